/*
 * Checks the reference search over every listed palette: FindInPalettes with each method, and the
 * FndRef dialog that fills its list on Enter or a method change. The fixture holds near misses of
 * "31" (310, 131, A31, 31-B, X 31, B31) and "31" twice in DMC, so each method's results differ.
 */
#include "choosers/FndRef.h"

#include "library/PaletteLoad.h"
#include "tests/choosers/ChoosersFixture.h"

using namespace tf;
using tf::test::ListRows;

namespace {

struct FndRefTest : test::ChoosersFixture {
    void SetUp() override {
        ChoosersFixture::SetUp();
        palette(PalDir, "DMC", "DMC Cotton",
                {{"31", "a", 1}, {"310", "b", 2}, {"A31", "c", 3}, {"31-B", "d", 4}, {"131", "e", 5}, {"31", "f", 6}});
        palette(PalDir, "ANC", "Anchor Cotton", {{"31", "x", 7}, {"403", "y", 8}});
        palette(DatDir, "U01", "My Silks",
                {{"31", "z", -1}, {"X 31", "blank", 9}, {"Col B", "b", 11}, {"B31", "w", 10}});
        listPalettes();
    }
    static std::vector<std::string> find(std::string_view pattern, int method) {
        MemRowList list;
        FindInPalettes(list, pattern, method);
        return ListRows(list);
    }
};

// Traced on the fixture: method 1 adds 31-B to the exact rows but not A31 or X 31, method 3 adds
// A31, B31 and X 31 but not 31-B, method 2 both; 310 and 131 never match. "b31" finding B31 shows
// case is ignored.
TEST_F(FndRefTest, SearchesEveryPaletteByMethod) {
    struct Case {
        const char* pattern;
        int method;
        std::vector<std::string> want;
    } cases[] = {
        // One row per palette; the palette holding the reference twice gives one.
        {"31", 0, {"31\tAnchor Cotton", "31\tDMC Cotton", "31\tMy Silks"}},
        {"31",
         2,
         {"31\tAnchor Cotton", "31\tDMC Cotton", "31\tDMC Cotton", "31\tMy Silks", "31-B\tDMC Cotton",
          "A31\tDMC Cotton", "B31\tMy Silks", "X 31\tMy Silks"}},
        {"31", 1, {"31\tAnchor Cotton", "31\tDMC Cotton", "31\tDMC Cotton", "31\tMy Silks", "31-B\tDMC Cotton"}},
        {"31",
         3,
         {"31\tAnchor Cotton", "31\tDMC Cotton", "31\tDMC Cotton", "31\tMy Silks", "A31\tDMC Cotton", "B31\tMy Silks",
          "X 31\tMy Silks"}},
        {"b31", 0, {"B31\tMy Silks"}},
        {"999", 2, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.want, find(c.pattern, c.method)) << c.pattern << " " << c.method;
}

TEST_F(FndRefTest, TheDialogSearchesOnEnterAndOnAMethodChange) {
    FndRef f;
    f.Load();
    // The dialog opens on method 2 with its result list in PaintLists[1]; preview stays off until
    // there are results.
    EXPECT_EQ(2, f.cMth.ListIndex());
    EXPECT_EQ(&f.cCol, PaintLists[1].data());
    EXPECT_FALSE(f.cPrv.Enabled());

    // Changing the method with nothing typed does nothing.
    f.cMth.SetListIndex(0);
    EXPECT_EQ(0, f.cCol.ListCount());

    f.cLoc.SetText("31");
    // The dialog sets the Enter key (13) to 0, taking it.
    const auto enter = [&] {
        int key = 13;
        emit f.cLoc.KeyPress(key);
        EXPECT_EQ(0, key);
    };
    enter();
    // Three rows, one per palette, since the method is still the 0 set above.
    EXPECT_EQ(3, f.cCol.ListCount());
    EXPECT_TRUE(f.cPrv.Enabled());
    EXPECT_EQ(-1, LastTop[2]);
    const int32_t w = ColW[2][FontState];
    EXPECT_GT(w, 0);

    f.cMth.SetListIndex(2);
    EXPECT_EQ(8, f.cCol.ListCount());
    EXPECT_GT(ColW[2][FontState], w); // "31-B" is wider than "31"

    // A blank entry keeps the results; a blank in front is searched with it.
    f.cLoc.SetText("   ");
    enter();
    EXPECT_EQ(8, f.cCol.ListCount());
    f.cLoc.SetText(" b");
    enter();
    // The leading blank is searched too, so B31 and 31-B do not match " b".
    EXPECT_EQ((std::vector<std::string>{"Col B\tMy Silks"}), ListRows(f.cCol));

    // Button 0 closes the dialog and clears PaintLists[1].
    f.cBtn(0).SetValue(true);
    EXPECT_TRUE(DlgClosed);
    EXPECT_FALSE(PaintLists[1]);
}

} // namespace

#include "library/Marks.h"

#include "library/FileCache.h"
#include "library/FileLists.h"
#include "tests/library/LibraryFixture.h"

using namespace tf;

namespace {

struct Marks : test::ListFixture {
    MemRowList to;

    void SetUp() override {
        ListFixture::SetUp();
        ResetMarks();
        ClearFileCache();
        ToMaps.clear();
        ToMapCount = 0;
        palette("U00",
                {{"310", "Black", 0}, {"321", "Red", 255}, {"3865", "Winter white", 0xF0F0F0}, {"B5200", "", 0}});
        LdPal(list, GetPalPath("U00"), "", "", true, false);
    }
    void TearDown() override {
        ResetMarks();
        ToMaps.clear();
        ToMapCount = 0;
        ListFixture::TearDown();
    }
    // A user map from U00 and its row in the map list.
    void map(const std::string& key, std::vector<MapRow> rows) {
        if (!rows.empty() || key.find('\\') == std::string::npos) {
            MapData m;
            m.Title = "Test to " + key;
            m.Rows = std::move(rows);
            ASSERT_TRUE(WriteMap(DatDir / (key + ".mpx"), m));
        }
        to.AddItem(key, static_cast<int32_t>(ToMaps.size()));
        ToMaps.push_back({key, "", "", 1});
        ToMapCount = static_cast<int16_t>(ToMaps.size());
        MapState.MapCount = 0; // the map-file index sees the new file
    }
    std::vector<std::string> marks() const {
        std::vector<std::string> m;
        for (const std::string& r : rows()) {
            size_t at = r.find(MarkLead);
            m.push_back(at == std::string::npos ? "" : r.substr(at + MarkLead.size()));
        }
        return m;
    }
};

} // namespace

TEST_F(Marks, CountsAddUpOverTheMapsInPlay) {
    map("U00-DMC", {{"310", {"a", "b"}}, {"321", {"c"}}, {"999", {"d"}}, {"3865", {}}});
    map("U00-ANC", {{"310", {"403"}}, {"B5200", {"1", "2", "3", "4"}}});
    to.SetListIndex(0);
    optAllBrand = true;
    AddMark(list, to);
    EXPECT_TRUE(MarksOn);
    EXPECT_EQ(marks(), (std::vector<std::string>{"3", "1", "", "4"}));
    EXPECT_EQ(list.List(0), "310\tBlack\t\xBB 3");
    EXPECT_EQ(MarkCnt, (std::vector<int16_t>{3, 1, 0, 4}));

    optAllBrand = false; // only the selected map
    AddMark(list, to);
    EXPECT_EQ(marks(), (std::vector<std::string>{"2", "1", "", ""}));
    AddMark(list, to); // marking again replaces the marks
    EXPECT_EQ(list.List(0), "310\tBlack\t\xBB 2");

    RmMark(list);
    EXPECT_FALSE(MarksOn);
    EXPECT_EQ(list.List(0), "310\tBlack");
    EXPECT_EQ(list.List(3), "B5200\t(no name)");
}

TEST_F(Marks, RoutesAreNotCountedButFlagEveryMark) {
    map("U00-DMC", {{"321", {"a"}}});
    map("U00-ANC\\ANC-MAD", {});
    optAllBrand = true;
    AddMark(list, to);
    EXPECT_EQ(marks(), (std::vector<std::string>{"", "1+?", "", ""}));

    // Only a route in play: nothing is counted and nothing marked.
    MemRowList routes;
    routes.AddItem("route", 1);
    RmMark(list);
    AddMark(list, routes);
    EXPECT_EQ(marks(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_FALSE(MarksOn);
}

TEST_F(Marks, UnreadableMapsAndEmptyChoicesCountNothing) {
    map("U00-DMC", {{"321", {"a"}}, {"310", {"b"}}});
    // Cut short: the rows before the damage count, as the conversion finds them.
    std::string bytes = *ReadWholeFile(DatDir / "U00-DMC.mpx");
    ASSERT_TRUE(WriteFileAtomic(DatDir / "U00-DMC.mpx", bytes.substr(0, bytes.size() - 1)));
    map("U00-ANC", {{"310", {"a"}}});
    ASSERT_TRUE(WriteFileAtomic(DatDir / "U00-ANC.mpx", "PLX" + bytes.substr(3))); // wrong signature
    to.AddItem("missing", 99);                                                     // indexes no record
    optAllBrand = true;
    AddMark(list, to);
    EXPECT_EQ(marks(), (std::vector<std::string>{"", "1", "", ""}));
    RmMark(list);
    EXPECT_FALSE(MarksOn);

    // Without maps the marks stay as they are; taking them off when there are none changes nothing.
    list.SetList(0, "310\tBlack\t\xBB 7");
    AddMark(list, MemRowList{});
    EXPECT_EQ(list.List(0), "310\tBlack\t\xBB 7");
    RmMark(list);
    EXPECT_EQ(list.List(0), "310\tBlack\t\xBB 7");
}

TEST_F(Marks, MarksUseThePaletteListAfterAnEditorLoadedAnotherPalette) {
    map("U00-DMC", {{"3865", {"a", "b"}}, {"100", {"c"}}});
    palette("U01", {{"100", "x", 0}, {"200", "y", 0}, {"3865", "z", 0}});
    MemRowList editor;
    LdPal(editor, GetPalPath("U01"), "", "", true, false);
    optAllBrand = true;
    AddMark(list, to);
    EXPECT_EQ(marks(), (std::vector<std::string>{"", "", "2", ""}));
}

TEST_F(Marks, ADescriptionThatBeginsWithTheMarkCharacterStaysWhole) {
    map("U00-DMC", {{"321", {"a", "b"}}, {"B5200", {"c"}}});
    list.SetList(1, "321\t\xBB marked");
    list.SetList(3, "B5200\t");
    AddMark(list, to);
    EXPECT_EQ(list.List(1), "321\t\xBB marked\t\xBB 2");
    EXPECT_EQ(list.List(3), "B5200\t\t\xBB 1"); // an empty description: the mark comes after it
    AddMark(list, to);
    EXPECT_EQ(list.List(1), "321\t\xBB marked\t\xBB 2");
    RmMark(list);
    EXPECT_EQ(list.List(1), "321\t\xBB marked");
    EXPECT_EQ(list.List(3), "B5200\t");
    EXPECT_EQ(CutMark("321\t\xBB 2"), "321\t\xBB 2"); // what follows the first TAB is the description
}

/*
 * Tests the stock editor's core through the globals StkHave, StkQty, StkUnit and StkRemark, which
 * UpdStkRow copies into StkRecs and a row's text, and which ShowStkRow fills back from a row.
 * LdStk and SvStk read and write a palette's stock file. SvStk reports a StockSave value. A file
 * found damaged, or changed since LdStk, is overwritten only when SvStk's third argument is true,
 * while a palette that is gone or replaced blocks writing either way. The fixture resets the
 * globals before and after each test.
 */
#include "editors/core/StockEdit.h"

#include "library/FileFormats.h"
#include "tests/editors/core/EditorsFixture.h"
#include "tests/WriteBlock.h"

#include <chrono>

using namespace tf;
using namespace std::string_literals;

namespace {

struct StockEdit : test::EditorsFixture {
    // Each row's text is reference, tab, description; the tests enter stock into rows 0 to 2 by
    // index.
    MemRowList list = rows({{"310\tBlack", 0}, {"B5200\tSnow White", 0xFFFFFF}, {"Ecru\tEcru", 0xC0E0F0}});
    std::filesystem::path path;

    void SetUp() override {
        EditorsFixture::SetUp();
        ResetStockEdit();
        // This is the stock file of palette code DMC; tests that write dat/DMC.stx themselves
        // write this same file.
        path = GetStkPath("DMC");
    }
    void TearDown() override {
        ResetStockEdit();
        EditorsFixture::TearDown();
    }
    // Enters stock for a row as the edit controls do.
    void enter(int row, int have, float qty, int unit, std::string remark = "") {
        StkHave = static_cast<int16_t>(have);
        StkQty = qty;
        StkUnit = static_cast<int16_t>(unit);
        StkRemark = std::move(remark);
        UpdStkRow(list, row);
    }
};

// A valid stock file begins with these five bytes; the wrong-signature case replaces the first
// three with PLX.
const std::string Header = "STX\x64\x00"s;

} // namespace

// QtyOfText stops at a second point, so 1.2.3 gives 1.2, and empty or lone-point text gives 0.
// ShortNum drops the leading zero (0.50 gives .5) and keeps seven significant digits, so
// 1.23456789 becomes 1.234568 and the eight-digit 12345678 switches to exponent form.
TEST(ShortNumber, SevenSignificantDigitsAndNoLeadingZero) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"2.5", "2.5"},
        {"0.50", ".5"},
        {"1.2.3", "1.2"},
        {"1234567", "1234567"},
        {"12345678", "1.234568E+07"},
        {"3", "3"},
        {"", "0"},
        {".", "0"},
        {"0.001", ".001"},
        {"100", "100"},
        {"1.23456789", "1.234568"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortNum(QtyOfText(c.typed)), c.shown) << c.typed;
}

TEST(StockKeys, OnlyDigitsAndThePointReachTheQuantity) {
    for (int k : {'0', '5', '9', '.'}) EXPECT_TRUE(IsQtyKey(k)) << k;
    // Letters, comma, minus, space and control codes are all refused.
    for (int k : {int('a'), int(','), int('-'), 8, 13, int(' ')}) EXPECT_FALSE(IsQtyKey(k)) << k;
    // CleanRemark trims both ends and turns commas and semicolons into spaces.
    EXPECT_EQ(CleanRemark(" a,b;c "), "a b c");
}

TEST_F(StockEdit, RowTextShowsStateQuantityAndUnit) {
    StkRecs.Resize(list.ListCount());
    // The row text gains a tab, a marker byte, the state text, the quantity in ShortNum form and
    // the unit name; unit 0 adds no name, as the Ecru row shows.
    enter(0, 1, 2.5f, 1, "r");
    enter(1, 2, 1, 2);
    enter(2, 1, .5f, 0);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"310\tBlack\t\xBB In stock 2.5 skeins",
                                                     "B5200\tSnow White\t\xBB Running low 1 metre",
                                                     "Ecru\tEcru\t\xBB In stock .5"}));
    EXPECT_EQ(StkRecs[0].Remark, "r");
    // Back to no stock: the row and its record are cleared, remark included.
    enter(0, 0, 2.5f, 1, "r");
    EXPECT_EQ(list.List(0), "310\tBlack");
    EXPECT_EQ(StkRecs[0].Remark, "");
    // A state above 0 with quantity 0 clears the row just the same.
    enter(1, 2, 0, 2);
    EXPECT_EQ(list.List(1), "B5200\tSnow White");
}

TEST_F(StockEdit, QuickEditShowsStateOneAndKeepsThePreviousUnit) {
    StkRecs.Resize(list.ListCount());
    enter(0, 2, 3, 2);
    // Quick mode shows a state-2 row as state 1, with its own unit 2.
    ShowStkRow(0, true);
    EXPECT_EQ(StkHave, 1);
    EXPECT_EQ(StkUnit, 2);
    // In quick mode a row without stock shows state 1 and quantity 0.
    ShowStkRow(1, true);
    EXPECT_EQ(StkHave, 1);
    EXPECT_EQ(StkQty, 0);
    EXPECT_EQ(StkUnit, 2) << "the previous row's unit stays";
    // Outside quick mode a row without stock shows state 0 and unit 0.
    ShowStkRow(1, false);
    EXPECT_EQ(StkHave, 0);
    EXPECT_EQ(StkUnit, 0);
    ShowStkRow(0, true, false);
    EXPECT_EQ(StkUnit, 2);
}

TEST_F(StockEdit, TheDocumentedRecordIsWrittenAndReadBack) {
    StkRecs.Resize(list.ListCount());
    // Only row 1 has stock, so the file holds just the B5200 record after the header.
    enter(1, 3, 2.5f, 0);
    ASSERT_EQ(SvStk(list, path).What, StockSave::Written);
    EXPECT_EQ(test::ReadAll(path), Header + "\x01\x00"s +
                                       "\xC5"
                                       "B5200"
                                       "\x03\x00\x00\x20\x40\x00\x00"s);

    // The new list differs in its second values, yet record B5200 still lands on row 1.
    MemRowList again = rows({{"310\tBlack", 0}, {"B5200\tSnow White", 0}, {"Ecru\tEcru", 0}});
    ResetStockEdit();
    LdStk(again, path);
    EXPECT_EQ(again.List(1), "B5200\tSnow White\t\xBB Used up 2.5");
    EXPECT_EQ(StkRecs[1].Have, 3);
    // StkReadWhole is true after a complete file; the junk and cut-short tests see it false.
    EXPECT_TRUE(StkReadWhole);
}

TEST_F(StockEdit, ReadingMatchesNumbersDropsEmptyRecordsAndKeepsTheLaterOfTwo) {
    MemRowList nums = rows({{"7\tA", 0}, {"310\tB", 0}, {"32768\tC", 0}, {"X\tD", 0}});
    dir.write("dat/DMC.stx", Header + "\x06\x00"s + //
                                 "\x00\x07"
                                 "\x01\x00\x00\x80\x3F\x00\x00"s + // 7, tag 0x00
                                 "\x40\x36\x01"
                                 "\x02\x00\x00\x00\x40\x01\x00"s + // 310, tag 0x40
                                 "\x80\x00\x80\x00\x00"
                                 "\x01\x00\x00\x40\x40\x00\x00"s + // 32768, tag 0x80
                                 "\xC1"
                                 "X"
                                 "\x00\x00\x00\x80\x3F\x00\x00"s + // state 0
                                 "\xC1"
                                 "9"
                                 "\x01\x00\x00\x80\x3F\x00\x00"s + // not in the palette
                                 "\xC2"
                                 "40"
                                 "\x01\x00\x00\x00\x00\x00\x00"s); // quantity 0, and no row
    // Records 7, 310 and 32768 land on their rows, the state-0 record leaves row X bare, and the
    // records for 9 and 40 find no row.
    LdStk(nums, path);
    EXPECT_EQ(texts(nums), (std::vector<std::string>{"7\tA\t\xBB In stock 1", "310\tB\t\xBB Running low 2 skeins",
                                                     "32768\tC\t\xBB In stock 3", "X\tD"}));
    StkHave = 1;
    StkQty = 4;
    // Row X gets stock while StkUnit and StkRemark keep their reset values.
    UpdStkRow(nums, 3);
    ASSERT_EQ(SvStk(nums, path).What, StockSave::Written);
    ResetStockEdit();
    auto data = ReadStock(path);
    ASSERT_TRUE(data);
    std::vector<std::string> refs;
    for (const StockRecord& r : data->Records) refs.push_back(r.Ref);
    EXPECT_EQ(refs, (std::vector<std::string>{"7", "310", "32768", "X", "9"}))
        << "the empty records are not written back; the one the palette lacks is kept, after the rows";

    // Two records of one reference: the later wins.
    dir.write("dat/DMC.stx", Header + "\x02\x00"s +
                                 "\xC1"
                                 "X"
                                 "\x01\x00\x00\x80\x3F\x00\x00"s +
                                 "\xC1"
                                 "X"
                                 "\x02\x00\x00\x00\x40\x00\x00"s);
    // LdStk on the same list replaces row X's entered stock with the file's later record.
    LdStk(nums, path);
    EXPECT_EQ(nums.List(3), "X\tD\t\xBB Running low 2");
}

TEST_F(StockEdit, SavingWithoutStockRemovesTheFileOnlyWhenTheUserClearedIt) {
    const std::string rec = "\xC3"
                            "310"
                            "\x01\x00\x00\x80\x3F\x00\x00"s;
    struct Case {
        const char* name;
        std::string bytes; // "" no file before
        bool clear;        // the user removes the stock shown
        StockSave saved;
        bool fileAfter;
    } cases[] = {
        {"no stock makes no file", "", false, StockSave::Unchanged, false},
        {"stock removed by the user", Header + "\x01\x00"s + rec, true, StockSave::Removed, false},
        {"wrong signature, nothing changed", "PLX\x64\x00\x01\x00"s + rec, false, StockSave::Unchanged, true},
        {"cut short with nothing shown", Header + "\x02\x00"s + rec.substr(0, 5), false, StockSave::Unchanged, true},
        {"cut short and cleared", Header + "\x02\x00"s + rec + rec.substr(0, 5), true, StockSave::Damaged, true},
    };
    for (const Case& c : cases) {
        // Each case starts from its own file, or from none, and from freshly reset globals.
        std::filesystem::remove(path);
        if (!c.bytes.empty()) dir.write("dat/DMC.stx", c.bytes);
        ResetStockEdit();
        LdStk(list, path);
        // Clearing gives row 0 state 0, which takes the stock it showed out of the file.
        if (c.clear) enter(0, 0, 0, 0);
        EXPECT_EQ(SvStk(list, path).What, c.saved) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), c.fileAfter) << c.name;
        if (c.fileAfter) {
            // A file that is kept is compared byte for byte, so Unchanged and Damaged leave it
            // untouched.
            EXPECT_EQ(test::ReadAll(path), c.bytes) << c.name;
        }
    }
}

TEST_F(StockEdit, AWrongSignatureIsDamageReplacedOnlyWhenTheUserAgrees) {
    dir.write("dat/DMC.stx", "junk");
    LdStk(list, path);
    EXPECT_FALSE(StkReadWhole);
    EXPECT_EQ(texts(list)[0], "310\tBlack");
    // With no edit there is nothing to save; after an edit SvStk reports Damaged and leaves the
    // junk in place until the third argument is true.
    EXPECT_EQ(SvStk(list, path).What, StockSave::Unchanged);
    enter(0, 1, 4, 0);
    EXPECT_EQ(SvStk(list, path).What, StockSave::Damaged);
    EXPECT_EQ(test::ReadAll(path), "junk");
    ASSERT_EQ(SvStk(list, path, true).What, StockSave::Written);
    ASSERT_TRUE(ReadStock(path));

    const std::string before = test::ReadAll(path);
    // While block is alive the save reports Failed, and the previous file stays byte for byte.
    test::WriteBlock block(path);
    enter(0, 1, 5, 0);
    EXPECT_EQ(SvStk(list, path).What, StockSave::Failed);
    EXPECT_EQ(test::ReadAll(path), before);
}

TEST_F(StockEdit, APaletteWithoutEntriesTouchesNothing) {
    // A file of the header and two zero bytes, read into a list with no rows.
    dir.write("dat/DMC.stx", Header + "\x00\x00"s);
    MemRowList none;
    LdStk(none, path);
    EXPECT_EQ(SvStk(none, path).What, StockSave::Unchanged);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(StockEdit, AnUnchangedStockWritesNothingAndKeepsWhatThePaletteDoesNotList) {
    const std::string kept = Header + "\x04\x00"s +                  //
                             "\xC2R2\x02\x00\x00\xC0\x3F\x00\x00"s + // R2, not in the palette
                             "\xC3"                                  //
                             "310\x01\x00\x00\x00\x00\x00\x00"s +    // quantity 0
                             "\xC4"                                  //
                             "Ecru\x01\x00\x00\x80\x3F\x00\x00"s +   // Ecru, then again
                             "\xC4"                                  //
                             "Ecru\x02\x00\x00\x00\x40\x00\x00"s;
    dir.write("dat/DMC.stx", kept);
    LdStk(list, path);
    enter(0, 1, 3, 0);
    enter(0, 0, 0, 0); // and back: nothing changed
    // The comparison is with the loaded stock, so entering a value and undoing it leaves even the
    // duplicate and quantity-0 records in place.
    EXPECT_EQ(SvStk(list, path).What, StockSave::Unchanged);
    EXPECT_EQ(test::ReadAll(path), kept);

    enter(1, 1, 3, 0);
    // A real edit rewrites the file: rows in list order, Ecru with only its later record, 310's
    // quantity-0 record dropped, and R2 appended after the rows.
    ASSERT_EQ(SvStk(list, path).What, StockSave::Written);
    EXPECT_EQ(test::ReadAll(path), Header + "\x03\x00"s +
                                       "\xC5"
                                       "B5200\x01\x00\x00\x40\x40\x00\x00"s +
                                       "\xC4"
                                       "Ecru\x02\x00\x00\x00\x40\x00\x00"s +
                                       "\xC2R2\x02\x00\x00\xC0\x3F\x00\x00"s);
}

TEST_F(StockEdit, AFileChangedSinceItWasReadIsWrittenOverOnlyWhenTheUserAgrees) {
    const std::string one = Header + "\x01\x00"s +
                            "\xC3"
                            "310\x01\x00\x00\x80\x3F\x00\x00"s;
    const std::string other = Header + "\x01\x00"s +
                              "\xC3"
                              "310\x01\x00\x00\x00\x40\x00\x00"s;
    struct Case {
        const char* name;
        std::string atLoad, meanwhile; // "" no file
    } cases[] = {
        {"made by another copy", "", one},
        {"removed by another copy", one, ""},
        {"written by another copy, same size", one, other},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (!c.atLoad.empty()) dir.write("dat/DMC.stx", c.atLoad);
        ResetStockEdit();
        LdStk(list, path);
        if (c.meanwhile.empty()) {
            std::filesystem::remove(path);
        } else {
            dir.write("dat/DMC.stx", c.meanwhile);
            // The new file has the same size as the loaded one, so its time is moved two seconds
            // past the stamp LdStk kept in StkStamp, which makes the change visible.
            std::filesystem::last_write_time(path, StkStamp.Time + std::chrono::seconds(2));
        }
        enter(2, 1, 9, 0);
        // Creating, removing or rewriting the file after LdStk each gives ChangedOutside and
        // leaves the other copy's file in place.
        EXPECT_EQ(SvStk(list, path).What, StockSave::ChangedOutside) << c.name;
        EXPECT_EQ(test::ReadAll(path), c.meanwhile) << c.name;
        EXPECT_EQ(SvStk(list, path, true).What, StockSave::Written) << c.name;
        auto data = ReadStock(path);
        ASSERT_TRUE(data) << c.name;
        // Records follow list order, so the newly stocked last row, Ecru, ends the file.
        EXPECT_EQ(data->Records.back().Ref, "Ecru") << c.name;
    }
}

TEST_F(StockEdit, AFileCutShortIsReplacedOnlyWhenTheUserAgrees) {
    const std::string damaged = Header + "\x05\x00"s +
                                "\xC3"
                                "310\x01\x00\x00\x80\x3F\x00\x00"s +
                                "\xC5"
                                "B5200\x02\x00\x00\x00\x40\x00\x00"s;
    dir.write("dat/DMC.stx", damaged);
    LdStk(list, path);
    // The file is cut short after two complete records; both are still shown.
    EXPECT_FALSE(StkReadWhole);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"310\tBlack\t\xBB In stock 1",
                                                     "B5200\tSnow White\t\xBB Running low 2", "Ecru\tEcru"}));
    EXPECT_EQ(SvStk(list, path).What, StockSave::Unchanged);
    enter(2, 1, 3, 0);
    // An edit gives Damaged and keeps the file; with the third argument true, a whole file of all
    // three stocked rows is written.
    EXPECT_EQ(SvStk(list, path).What, StockSave::Damaged);
    EXPECT_EQ(test::ReadAll(path), damaged);
    ASSERT_EQ(SvStk(list, path, true).What, StockSave::Written);
    auto data = ReadStock(path);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->Whole);
    EXPECT_EQ(data->Records.size(), 3u);
}

// Stock belongs to the palette the editor opened: once another copy deleted that palette, or gave
// its code to another, no stock file is written, whatever the user answers, for the next palette
// of the code would show it as its own.
TEST_F(StockEdit, NoStockIsWrittenForAPaletteThatIsGoneOrReplaced) {
    // Writes U00.plx with the given title and one entry.
    const auto palette = [](const std::string& title) {
        PaletteData pal;
        pal.Sig = "PLX";
        pal.Title = title;
        pal.Entries.push_back({"310", "Black", 0});
        ASSERT_TRUE(WritePalette(DatDir / "U00.plx", pal));
    };
    const auto upath = GetStkPath("U00");
    struct Case {
        const char* name;
        const char* meanwhile; // the title left under the code; "" none
        StockSave saved;
    } cases[] = {
        {"deleted", "", StockSave::PaletteGone},
        {"deleted and made anew", "Winter Ice", StockSave::PaletteGone},
        {"rewritten under its title", "Spring Alpha", StockSave::Written},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(upath);
        palette("Spring Alpha");
        ResetStockEdit();
        // The palette's identity is taken before loading; SvStk compares it with whatever U00.plx
        // is at save time.
        StkPalette = IdentityOf(DatDir / "U00.plx");
        LdStk(list, upath);
        std::filesystem::remove(DatDir / "U00.plx");
        // An empty meanwhile leaves the palette deleted; otherwise a palette with that title takes
        // the code.
        if (*c.meanwhile) palette(c.meanwhile);
        enter(0, 1, 2, 0);
        const StockSaved saved = SvStk(list, upath);
        EXPECT_EQ(saved.What, c.saved);
        if (c.saved == StockSave::PaletteGone) {
            // The result is Gone when no palette has the code, and Other when one with a different
            // title has it; the third argument true overrides neither.
            EXPECT_EQ(saved.Palette, *c.meanwhile ? FileNow::Other : FileNow::Gone);
            EXPECT_EQ(SvStk(list, upath, true).What, StockSave::PaletteGone);
        }
        // A stock file exists afterwards only for the palette rewritten under its own title.
        EXPECT_EQ(std::filesystem::exists(upath), c.saved == StockSave::Written);
    }
}

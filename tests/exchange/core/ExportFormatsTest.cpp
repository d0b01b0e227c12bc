/*
 * Checks the list export formats byte for byte, and the writing of export files. goldenFiles
 * spells out each format's expected bytes for a three-row sample list and for an empty list. The
 * single tests each probe one rule: the Wings key, long thread references, characters that would
 * shift fields, PmStitch and StitchCraft numbering, file naming and the row limit. The Export
 * fixture points the Documents folder into a temporary directory through XDG_CONFIG_HOME, so
 * WrExpFile writes there and ExpFile names the file it aimed at.
 */
#include "exchange/core/ExportFormats.h"

#include "foundation/Folders.h"
#include "tests/TempDir.h"
#include "tests/exchange/core/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tf;
using namespace tf::test;
using namespace std::string_literals;

namespace {

// In the threads format this colour is written as the decimal 1056816, its value unchanged.
constexpr int32_t C1 = 0x00102030;  // R 48, G 32, B 16
constexpr int32_t C2 = 0x00C0B0A0;  // R 160, G 176, B 192
// Rows with colour -1 are exported as this value, or as 255, 255, 255 where channels are written.
constexpr int32_t White = 16777215; // a thread without colour

// NoNameTxt equals the second row's description, which the formats then drop, as in the empty col
// description or the "N/A" of thr.
ExpFields sampleFields() {
    ExpFields f;
    f.ListName = "My List";
    f.ShortDesc = "Short";
    f.Key = "DMC";
    f.ListType = 2;
    f.BrandCode = 7;
    f.TypeCode = 3;
    f.CurPalName = "DMC Cotton";
    f.NoNameTxt = "(no name)";
    return f;
}

// One row with a mark column, one without description, one without colour.
MemRowList threeRows() {
    // The text after the second tab of row one appears in no expected file.
    MemRowList rows;
    rows.AddItem("310\tBlack\t\xBB 2", C1);
    rows.AddItem("B5200\t(no name)", C2);
    rows.AddItem("Ecru\tOff White", -1);
    return rows;
}

std::string wingsRecord(int r, int g, int b, std::string_view label) {
    // Each record is 36 bytes: three colour bytes, two zeros and a 31-byte label.
    return Bytes().u8(r).u8(g).u8(b).zeros(2).fill(label, 31, '\0');
}

std::string wingsEncoded(std::string plain) {
    // The key starts at 10 and grows by one per byte across the whole buffer, wrapping from 255 to
    // 0 as a uint8_t.
    uint8_t key = 10;
    for (char& c : plain) c = static_cast<char>(static_cast<uint8_t>(c) ^ key++);
    return plain;
}

struct Golden {
    int format;
    std::string three, empty;
};

// The files are spelled out field by field from their layouts, one record a line.
// clang-format off
std::vector<Golden> goldenFiles() {
    // The header alone is 99 bytes, with the key at offset 30, right after the 30-character title.
    auto colHeader = Bytes().raw("Tessoraine Floss Exported List").raw("DMC").i32(70000)
                         .fill("My List", 50).fill("Short", 10).i16(2).str();
    auto colRecord = [](std::string_view ref, std::string_view desc, int r, int g, int b, int i) {
        // The index i is written twice, counting from 1 for the first row.
        return Bytes().fill(ref, 10).fill(desc, 30).i16(r).i16(g).i16(b).i16(i).i16(i).i16(0).u8(32).str();
    };
    std::string col = colHeader + colRecord("310", "Black", 48, 32, 16, 1) + colRecord("B5200", "", 160, 176, 192, 2) +
                      colRecord("Ecru", "Off White", 255, 255, 255, 3);

    auto rngHeader = Bytes().fill("My List", 29, '\0').str();
    auto rngRecord = [](std::string_view label, int r, int g, int b) {
        return Bytes().fill(label, 29, '\0').u8(r).u8(g).u8(b).str();
    };
    // The row count follows the header, so an empty list is the header and two zero bytes.
    std::string rng = rngHeader + Bytes().i16(3).str() + rngRecord("310 Black", 48, 32, 16) +
                      rngRecord("B5200", 160, 176, 192) + rngRecord("Ecru Off White", 255, 255, 255);

    // The last field holds the row count less one: 2 for three rows, -1 for none.
    auto clrHeader = [](int last) { return Bytes().i16(5040).raw("DMC").fill("My List", 15).zeros(68).i32(last).str(); };
    auto clrRecord = [](std::string_view code, std::string_view desc, int r, int g, int b) {
        return Bytes().fill(code, 10).fill(desc, 40).fill(desc, 15, '\0').zeros(6).i16(r).i16(g).i16(b).zeros(7)
                   .i16(0).i16(0).str();
    };
    std::string clr = clrHeader(2) + clrRecord("DMC310", "Black", 48, 32, 16) +
                      clrRecord("DMCB5200", "", 160, 176, 192) + clrRecord("DMCEcru", "Off White", 255, 255, 255);

    // Key, then the reference right-aligned to seven places, the description padded to 20 and the
    // colour in decimal; the STOP line ends even an empty list.
    std::string threads = "\"DMC    310\",\"Black               \",1056816\r\n"
                          "\"DMC  B5200\",\"                    \",12628128\r\n"
                          "\"DMC   Ecru\",\"Off White           \",16777215\r\n"
                          "\"STOP\",\"\",0\r\n";
    std::string stop = "\"STOP\",\"\",0\r\n";

    auto pltHeader = [](int n) {
        return Bytes().fill("StitchCraft", 16, '\0').fill("Version  3.00", 16, '\0').fill("PLT File", 16, '\0')
                   .i16(200).i16(200).i16(n).str();
    };
    // Numbers count up from 20001 by row; the colour is the raw value, so the colourless row
    // carries White.
    auto pltRecord = [](std::string_view ref, int32_t colour, int number) {
        return Bytes().u8(3).u8(7).fill(ref, 8, '\0').i32(colour).i16(number).u8(1).u8(1).zeros(14).str();
    };
    std::string plt = pltHeader(3) + pltRecord("310", C1, 20001) + pltRecord("B5200", C2, 20002) +
                      pltRecord("Ecru", White, 20003);

    // A reference that is not a number is written into the name, joined to any description, and
    // the number field gets 0.
    std::string paint = "PAINT=My List\r\n\r\n"
                        "Black,310,48,32,16\r\n"
                        "B5200,0,160,176,192\r\n"
                        "Ecru Off White,0,255,255,255\r\n";
    // No header, so an empty list gives an empty file.
    std::string embird = "310,DMC Cotton,Black,48,32,16\r\n"
                         "B5200,DMC Cotton,,160,176,192\r\n"
                         "Ecru,DMC Cotton,Off White,255,255,255\r\n";
    std::string csvHeader = "DMC Cotton,,,,\r\nID,NAME,R,G,B\r\n";
    std::string csv = csvHeader + "310,Black,48,32,16\r\nB5200,,160,176,192\r\nEcru,Off White,255,255,255\r\n";

    auto tdbHeader = [](int n) { return Bytes().raw("PTT1").u8(1).i32(0).z("My List").i32(n).str(); };
    auto tdbRecord = [](std::string_view desc, std::string_view ref, int r, int g, int b) {
        return Bytes().u8(1).i32(0).z("Short").z(desc).z(ref).zeros(6).u8(8).u8(64).i32(3).u8(r).u8(g).u8(b).str();
    };
    std::string tdb = tdbHeader(3) + tdbRecord("Black", "310", 48, 32, 16) + tdbRecord("", "B5200", 160, 176, 192) +
                      tdbRecord("Off White", "Ecru", 255, 255, 255);

    // The no-name description is written as "N/A".
    std::string thr = "[ThreadItems]\r\n310,48,32,16,Black\r\nB5200,160,176,192,N/A\r\nEcru,255,255,255,Off White\r\n";

    // A four-byte row count stays plain; only the records after it are encoded, with one key run
    // over all three.
    std::string wings = Bytes().i32(3).raw(wingsEncoded(wingsRecord(48, 32, 16, "310-Black ") +
                                                        wingsRecord(160, 176, 192, "B5200  ") +
                                                        wingsRecord(255, 255, 255, "Ecru-Off.White ")));

    // Formats 4, 6 and 7 give the same bytes.
    return {
        {1, col, colHeader},
        {2, rng, rngHeader + "\0\0"s},
        {3, clr, clrHeader(-1)},
        {4, threads, stop},
        {5, plt, pltHeader(0)},
        {6, threads, stop},
        {7, threads, stop},
        {8, paint, "PAINT=My List\r\n\r\n"},
        {9, embird, ""},
        {10, csv, csvHeader},
        {11, tdb, tdbHeader(0)},
        {12, thr, "[ThreadItems]\r\n"},
        {13, wings, "\0\0\0\0"s},
    };
}
// clang-format on

struct Export : ::testing::Test {
    TempDir dir;
    std::string oldConfig;
    // Whether XDG_CONFIG_HOME was set before, so TearDown can restore or remove it.
    bool hadConfig = false;
    void SetUp() override {
        // The Documents folder of the tests: a user-dirs file under a private config folder.
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) {
            hadConfig = true;
            oldConfig = c;
        }
        // The user-dirs file names dir/docs as the Documents folder, and pointing XDG_CONFIG_HOME
        // at cfg makes it the one read.
        dir.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir / "docs").string() + "\"\n");
        setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
        // ExpFile is a global set by the write, so it is cleared for each test.
        ExpFile.clear();
    }
    void TearDown() override {
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
};

} // namespace

TEST(ExportFormats, GoldenBytesOfThreeRowsAndOfAnEmptyList) {
    ExpFields f = sampleFields();
    MemRowList rows = threeRows(), none;
    for (const Golden& g : goldenFiles()) {
        auto three = ExpBytes(g.format, f, rows);
        ASSERT_TRUE(three) << g.format;
        EXPECT_EQ(*three, g.three) << "format " << g.format;
        auto empty = ExpBytes(g.format, f, none);
        ASSERT_TRUE(empty) << g.format;
        EXPECT_EQ(*empty, g.empty) << "format " << g.format << " (empty list)";
    }
    EXPECT_EQ(ExpBytes(1, f, none)->size(), 99u);
    // Formats 0 and 14 give no bytes.
    EXPECT_FALSE(ExpBytes(0, f, rows));
    EXPECT_FALSE(ExpBytes(14, f, rows));
}

TEST(ExportFormats, WingsKeyRunsOnAcrossRecords) {
    auto bytes = ExpBytes(13, sampleFields(), threeRows());
    ASSERT_TRUE(bytes);
    // Byte 4 is the first encoded byte, key 10; byte 40 starts the second 36-byte record, where
    // the key has reached 10 + 36 = 46.
    EXPECT_EQ(uint8_t((*bytes)[4]), 48 ^ 10);
    EXPECT_EQ(uint8_t((*bytes)[5]), 32 ^ 11);
    EXPECT_EQ(uint8_t((*bytes)[40]), 160 ^ 46);
}

TEST(ExportFormats, LongReferencesNumberTheThreadList) {
    MemRowList rows;
    rows.AddItem("310\tBlack", 0);
    rows.AddItem("12345678\tLong", 5);
    // One reference longer than seven characters switches the whole list to numbered references
    // "#1", "#2", with each reference moved into the description field.
    for (int format : {4, 6, 7}) {
        EXPECT_EQ(*ExpBytes(format, sampleFields(), rows), "\"DMC     #1\",\"310                 \",0\r\n"
                                                           "\"DMC     #2\",\"12345678            \",5\r\n"
                                                           "\"STOP\",\"\",0\r\n")
            << format;
    }
}

TEST(ExportFormats, FieldsNeverShiftColumns) {
    ExpFields f = sampleFields();
    f.Key = "AB";
    f.CurPalName = "Cotton, Pearl";
    f.ListName = "A, \"B\"";
    MemRowList rows;
    rows.AddItem("3,1\tDark, \"red\"", 0);
    rows.AddItem("A12\tLight Blue", 0);
    rows.AddItem("-1.5e3 \t", 0);
    // Commas become blanks and, in the quoted formats 6 and 8, double quotes become single ones;
    // format 9 keeps double quotes.
    EXPECT_EQ(*ExpBytes(6, f, rows), "\"AB     3 1\",\"Dark  'red'         \",0\r\n"
                                     "\"AB     A12\",\"Light Blue          \",0\r\n"
                                     "\"AB -1.5e3 \",\"                    \",0\r\n"
                                     "\"STOP\",\"\",0\r\n");
    EXPECT_EQ(*ExpBytes(8, f, rows), "PAINT=A  'B'\r\n\r\n"
                                     "3 1 Dark  'red',0,0,0,0\r\n"
                                     "A12 Light Blue,0,0,0,0\r\n"
                                     "---,-1.5e3 ,0,0,0\r\n");
    EXPECT_EQ(*ExpBytes(9, f, rows), "3 1,Cotton  Pearl,Dark  \"red\",0,0,0\r\n"
                                     "A12,Cotton  Pearl,Light Blue,0,0,0\r\n"
                                     "-1.5e3 ,Cotton  Pearl,,0,0,0\r\n");
    EXPECT_EQ(ExpBytes(10, f, rows)->substr(0, 20), "Cotton  Pearl,,,,\r\nI");
    EXPECT_EQ(ExpBytes(12, f, rows)->substr(15, 22), "3 1,0,0,0,Dark  \"red\"\r");
    // The key field keeps its three characters.
    EXPECT_EQ(ExpBytes(1, f, rows)->substr(30, 3), "AB ");
    // In format 3 the key follows the two leading bytes.
    EXPECT_EQ(ExpBytes(3, f, rows)->substr(2, 3), "AB ");
    // The first clr record starts at 92, where the key "AB " precedes the reference, whose comma
    // is kept.
    EXPECT_EQ(ExpBytes(3, f, rows)->substr(92, 10), "AB 3,1    ");
}

TEST(ExportFormats, PmStitchNamesNonNumericReferences) {
    MemRowList rows;
    // Numeric references, even with blanks, sign or exponent, go to the number field and the
    // description, or "---" when it is empty or the no-name text, becomes the name; others join
    // reference and description into the name and leave 0, as "1e" and "." show.
    struct Case {
        std::string row, line;
    } cases[] = {
        {"A12\tLight Blue", "A12 Light Blue,0,"},
        {"310\t(no name)", "---,310,"},
        {"310\t", "---,310,"},
        {" +3.5 \tx", "x, +3.5 ,"},
        {"1e5\tx", "x,1e5,"},
        {"1e\tx", "1e x,0,"},
        {".\tx", ". x,0,"},
        {"\tx", " x,0,"},
        {"\t", "---,0,"},
    };
    for (const Case& c : cases) {
        rows.Clear();
        rows.AddItem(c.row, 0);
        EXPECT_EQ(*ExpBytes(8, sampleFields(), rows), "PAINT=My List\r\n\r\n" + c.line + "0,0,0\r\n") << c.row;
    }
}

TEST(ExportFormats, StitchCraftNumbersStartAgainEvery600Rows) {
    MemRowList rows;
    // 601 rows, one past the 600 after which numbering starts again.
    for (int i = 0; i < 601; ++i) rows.AddItem("1\t", 0);
    auto bytes = ExpBytes(5, sampleFields(), rows);
    ASSERT_TRUE(bytes);
    auto number = [&](int row) {
        // 54 header bytes, 32 per record, and the number 14 bytes into each record, low byte
        // first.
        size_t at = 54 + 32 * size_t(row) + 14;
        return uint8_t((*bytes)[at]) | uint8_t((*bytes)[at + 1]) << 8;
    };
    EXPECT_EQ(number(0), 20001);
    EXPECT_EQ(number(599), 20600);
    EXPECT_EQ(number(600), 20001);
}

TEST(ExportFormats, FileNamesStayInsideTheFolder) {
    struct Case {
        int format;
        std::string name;
        std::optional<std::string> file;
    } cases[] = {
        {1, "a.b c", "a_b_c.col"},
        {3, "a.b c", "abc.clr"},
        {9, "a.b c", "a.b c.txt"},
        // Windows programs read these files: what a Windows name cannot hold becomes "_" too.
        {9, "a:b?c*d<e>f|g\"h", "a_b_c_d_e_f_g_h.txt"},
        {13, " Snow. White? ", "Snow. White_.dat"},
        {5, "A Longer Name", "ALongerN.plt"},
        {6, "x/../y", "x____y.threads"},
        {4, "anything", "Custom.threads"},
        {10, " ../../etc/passwd ", "_._.._etc_passwd.csv"},
        // A leading "." would hide the file.
        {9, ".. -rf .x", "_. -rf .x.txt"},
        {13, ".hidden", "_hidden.dat"},
        {11,
         "a\\b\x01"
         "c\x7F",
         "a_b_c_.tdb"},
        {12, "   ", "DMC.thr"},
        {3, "...", "DMC.clr"},
        {13, ".", std::nullopt},
        {9, " .. ", std::nullopt},
    };
    // Rules differ per format: 1 turns dots and blanks to "_", 3 drops them, 5 drops blanks and
    // keeps eight characters, and 4 gave "Custom.threads"; blanks at the ends are trimmed and a
    // leading dot becomes "_". For 3 and 12 the key stands in when nothing is left, while "." and
    // " .. " give no name for 13 and 9.
    for (const Case& c : cases) {
        ExpFields f = sampleFields();
        f.ListName = c.name;
        EXPECT_EQ(ExpFileName(c.format, f), c.file) << c.format << " " << c.name;
    }
    ExpFields noKey = sampleFields();
    noKey.ListName = "";
    noKey.Key = "";
    // No list name and no key leave nothing to name the file by.
    EXPECT_FALSE(ExpFileName(9, noKey));
    EXPECT_FALSE(ExpFileName(0, noKey));
}

TEST(ExportFormats, MoreRowsThanAPaletteHoldsAreRefused) {
    MemRowList rows;
    // 32768 rows are refused and 32767 accepted, the largest count a signed 16-bit field holds.
    for (int i = 0; i < 32768; ++i) rows.AddItem("1\t", 0);
    EXPECT_FALSE(ExpBytes(9, sampleFields(), rows));
    rows.RemoveItem(0);
    EXPECT_TRUE(ExpBytes(9, sampleFields(), rows));
}

TEST_F(Export, WritesIntoDocumentsAndReplacesTheOldFileWhole) {
    ExpFields f = sampleFields();
    MemRowList three = threeRows(), one;
    one.AddItem("1\tx", 0);
    // Writing three rows and then one under the same name checks that the shorter file keeps no
    // tail of the longer one.
    for (int format = 1; format <= ExpFormatCount; ++format) {
        ASSERT_EQ(WrExpFile(format, f, three), ExpWrite::Written) << format;
        EXPECT_EQ(ExpFile.parent_path(), dir / "docs");
        EXPECT_EQ(ReadAll(ExpFile), *ExpBytes(format, f, three)) << format;
        ASSERT_EQ(WrExpFile(format, f, one), ExpWrite::Written) << format;
        EXPECT_EQ(ReadAll(ExpFile), *ExpBytes(format, f, one)) << format;
    }
    // Dots and blanks in the names follow the per-format rules, e.g. MyList.clr and My_List.col.
    EXPECT_EQ(ListDir(dir / "docs"),
              (std::vector<std::string>{"Custom.threads", "My List.csv", "My List.dat", "My List.tdb", "My List.thr",
                                        "My List.txt", "MyList.clr", "MyList.plt", "My_List.col", "My_List.dat",
                                        "My_List.rng", "My_List.threads"}));
}

TEST_F(Export, NamesAreWrittenAsTheSystemSpellsThem) {
    ExpFields f = sampleFields();
    f.ListName = "Caf\xE9";
    ASSERT_EQ(WrExpFile(9, f, threeRows()), ExpWrite::Written);
    // The file name's bytes differ from the list name's: the name is converted to the system's
    // spelling, not written byte for byte.
    EXPECT_EQ(ExpFile.filename().string(), "Caf\xC3\xA9.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "docs" / "Caf\xC3\xA9.txt"));
}

TEST_F(Export, AFailedWriteReportsFailureAndLeavesNoFile) {
    ExpFields f = sampleFields();
    // A plain file where the target folder should be makes the write fail.
    auto blocked = dir.write("blocked", "a file where the folder should be");
    EXPECT_EQ(WrExpFile(9, f, threeRows(), blocked), ExpWrite::Failed);
    // ExpFile still names the intended file, and the blocking file keeps its content.
    EXPECT_EQ(ExpFile, blocked / "My List.txt");
    EXPECT_EQ(ReadAll(blocked), "a file where the folder should be");

    f.ListName = "..";
    EXPECT_EQ(WrExpFile(9, f, threeRows(), dir / "out"), ExpWrite::NoFileName);
    EXPECT_TRUE(ExpFile.empty());

    // A name longer than the file system takes is told apart from a failed write.
    f.ListName = std::string(150, '\xE9');
    EXPECT_EQ(WrExpFile(9, f, threeRows(), dir / "out"), ExpWrite::NameTooLong);
    // Each of the 150 bytes takes two bytes in the system spelling, so the name is 300 bytes plus
    // ".txt".
    EXPECT_EQ(ExpFile.filename().native().size(), 304u);

    // A text too long for its counted field writes nothing and keeps the old file.
    f.ListName = "Old";
    ASSERT_EQ(WrExpFile(11, f, threeRows(), dir / "out"), ExpWrite::Written);
    std::string before = ReadAll(dir / "out/Old.tdb");
    MemRowList huge;
    // 40000 characters exceed what the counted field of tdb can take.
    huge.AddItem("1\t" + std::string(40000, 'x'), 0);
    EXPECT_EQ(WrExpFile(11, f, huge, dir / "out"), ExpWrite::Failed);
    EXPECT_EQ(ReadAll(dir / "out/Old.tdb"), before);
    // No partial or extra file is left beside the old one.
    EXPECT_EQ(ListDir(dir / "out"), std::vector<std::string>{"Old.tdb"});
}

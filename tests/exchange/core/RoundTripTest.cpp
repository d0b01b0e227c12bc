// Every export format that has an import reader, written and read back.
//
// What is lossy by design (the other programs' layouts cannot carry it):
// - every format: a thread without colour comes back white; the no-name text comes back empty.
// - PCStitch (.col): reference cut to 10 and description to 30 characters, both trimmed.
// - Cross Stitch Pro (.rng): reference and description share one 29-character text, split again
//   at its first blank, so a reference holding a blank loses its tail to the description.
// - thread lists (.threads): the description is cut to 20 characters and trimmed; commas become
//   blanks and double quotes "'"; references of 8 or more characters anywhere number the whole
//   list (#1, #2 ...) and move into the description; a 7-character reference with a blank in it
//   loses what stands before that blank.
// - PM Stitch Creator (.dat): a reference that is not a number becomes "0" and moves in front of
//   the description; an empty description comes back as "---"; commas become blanks, double
//   quotes "'", and blanks around fields are lost.
// - Embird (.txt), SewWhat-Pro (.csv), Floriani (.thr): commas become blanks; Floriani reads a
//   description "N/A" as empty.
// - PM Stitch Creator, Embird, SewWhat-Pro, Floriani: a CR or LF inside a text becomes a blank
//   (the thread lists keep them inside their quotes).
// - Tajima (.tdb): blanks in front of texts are lost.
// - Wings (.dat): reference, "-" and description share 31 characters with the description's blanks
//   turned into dots, split again at the first blank, "-" or ",".

#include "exchange/core/ExportFormats.h"
#include "exchange/core/ImportFormats.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

struct Want {
    std::string ref, desc;
};

struct Case {
    int format;
    std::vector<int> codes;
    std::string importName;
    int headerCount;
    Want tricky;
    std::vector<Want> first3 = {{"310", "Black"}, {"B5200", ""}, {"Ecru", "Off White"}};
};

} // namespace

TEST(RoundTrip, ExportThenImportGivesTheEntriesBack) {
    test::TempDir dir;
    ExpFields f;
    f.ListName = "My List";
    f.ShortDesc = "Short";
    f.Key = "DMC";
    f.CurPalName = "DMC Cotton";
    f.NoNameTxt = "(no name)";
    MemRowList rows;
    rows.AddItem("310\tBlack\t\xBB 2", 0x102030);
    rows.AddItem("B5200\t(no name)", 0xC0B0A0);
    rows.AddItem("Ecru\tOff White", -1);
    rows.AddItem("A-1 2\tDark, \"red\" shade of old rose pink", 0x0A0B0C);
    const int32_t colours[] = {0x102030, 0xC0B0A0, 0xFFFFFF, 0x0A0B0C};

    std::vector<Case> cases = {
        {1, {1, 2, 5, 16, 18}, "My List", -1, {"A-1 2", "Dark, \"red\" shade of old rose"}},
        {2, {3}, "My List", 4, {"A-1", "2 Dark, \"red\" shade of ol"}},
        {4, {6, 7, 13}, "Custom", -1, {"A-1 2", "Dark  'red' shade of"}},
        {6, {6, 7, 13}, "My_List", -1, {"A-1 2", "Dark  'red' shade of"}},
        {7, {6, 7, 13}, "My_List", -1, {"A-1 2", "Dark  'red' shade of"}},
        {8, {8}, "My List", -1, {"0", "A-1 2 Dark  'red' shade of old rose pink"}},
        {9, {9, 14}, "DMC Cotton", -1, {"A-1 2", "Dark  \"red\" shade of old rose pink"}},
        {10, {10}, "DMC Cotton", -1, {"A-1 2", "Dark  \"red\" shade of old rose pink"}},
        {11, {11}, "My List", 4, {"A-1 2", "Dark, \"red\" shade of old rose pink"}},
        {12, {12}, "My List", -1, {"A-1 2", "Dark  \"red\" shade of old rose pink"}},
        {13, {17}, "My List", -1, {"A", "1 2-Dark .\"red\".shade.of.old."}},
    };
    cases[5].first3 = {{"310", "Black"}, {"0", "B5200"}, {"0", "Ecru Off White"}};
    cases[10].first3[2].desc = "Off.White";

    for (const Case& c : cases) {
        ASSERT_EQ(WrExpFile(c.format, f, rows, dir.path()), ExpWrite::Written) << c.format;
        for (int code : c.codes) {
            ImpResult r = RdImpFile(code, ExpFile, ImpPurpose::Import);
            std::string what = "format " + std::to_string(c.format) + " code " + std::to_string(code);
            ASSERT_TRUE(r.Ok) << what;
            EXPECT_EQ(r.ImportName, c.importName) << what;
            EXPECT_EQ(r.HeaderCount, c.headerCount) << what;
            std::vector<Want> want = c.first3;
            want.push_back(c.tricky);
            ASSERT_EQ(r.Entries.size(), want.size()) << what;
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(r.Entries[i].Ref, want[i].ref) << what << " entry " << i;
                EXPECT_EQ(r.Entries[i].Desc, want[i].desc) << what << " entry " << i;
                EXPECT_EQ(r.Entries[i].Colour, colours[i]) << what << " entry " << i;
            }
        }
    }
}

TEST(RoundTrip, LineBreaksInsideTextsKeepTheRows) {
    test::TempDir dir;
    ExpFields f;
    f.ListName = "My\r\nList\rof\nmine";
    f.Key = "DMC";
    f.CurPalName = "DMC\r\nCotton\rof\nmine";
    MemRowList rows;
    rows.AddItem("a\r\nb\tc\r\nd", 0x010203);
    rows.AddItem("e\rf\tg\rh", 0x040506);
    rows.AddItem("i\nj\tk\nl", 0x070809);
    rows.AddItem("310\tBlack", 0);

    // The quoted fields of the thread lists carry the line breaks, which the import turns into blanks
    // as it does for every format.
    const std::vector<Want> blanks = {{"a  b", "c  d"}, {"e f", "g h"}, {"i j", "k l"}, {"310", "Black"}};
    struct LineCase {
        int format, code;
        std::string importName;
        std::vector<Want> want;
    } cases[] = {
        {4, 6, "Custom", blanks},
        {6, 7, "My__List_of_mine", blanks},
        {7, 13, "My__List_of_mine", blanks},
        {8, 8, "My  List of mine", {{"0", "a  b c  d"}, {"0", "e f g h"}, {"0", "i j k l"}, {"310", "Black"}}},
        {9, 9, "DMC  Cotton of mine", blanks},
        {10, 10, "DMC  Cotton of mine", blanks},
        {12, 12, "My__List_of_mine", blanks},
    };
    for (const LineCase& c : cases) {
        ASSERT_EQ(WrExpFile(c.format, f, rows, dir.path()), ExpWrite::Written) << c.format;
        ImpResult r = RdImpFile(c.code, ExpFile, ImpPurpose::Import);
        std::string what = "format " + std::to_string(c.format);
        ASSERT_TRUE(r.Ok) << what;
        EXPECT_EQ(r.ImportName, c.importName) << what;
        ASSERT_EQ(r.Entries.size(), c.want.size()) << what;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(r.Entries[i].Ref, c.want[i].ref) << what << " entry " << i;
            EXPECT_EQ(r.Entries[i].Desc, c.want[i].desc) << what << " entry " << i;
        }
        EXPECT_EQ(r.Entries.back().Colour, 0) << what;
    }
}

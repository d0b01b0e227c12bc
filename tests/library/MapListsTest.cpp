/*
 * Tests the map-list cache: writing and reading "title,key" lines, parsing and refusing damaged
 * lines, building the list from palettes and map files, merging the shipped and user lists,
 * filling rows and counts, and taking a code out of an exclusion list. SetUp loads the language
 * files from the source tree, so `to` holds the joining text the builder puts between the two
 * palette titles. AllPals is cleared in SetUp, and listAllPals fills it again from the shipped and
 * user palettes before each build.
 */
#include "library/MapLists.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace std::string_literals;

namespace {

struct MapListsTest : ::testing::Test {
    test::TempDir dir;
    std::string to, via;
    void SetUp() override {
        ResetOptions();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        // The language folder points at the source tree's data, so texts such as 0x5004 come from
        // the English file shipped with the program.
        LngDir = fs::path(TF_SOURCE_DIR) / "data/Languages";
        LdLang();
        ResetMapLookup();
        AllPals.clear();
        AllPalCount = 0;
        to = " " + GetText(0x5004) + " ";
        via = "(" + GetText(0x5005);
    }
    void TearDown() override {
        ResetMapLookup();
        ResetFolders();
        ResetOptions();
        AllPals.clear();
        AllPalCount = 0;
    }
    void palette(const fs::path& folder, const std::string& code, const std::string& title) {
        PaletteData p;
        p.Sig = folder == PalDir ? "P13" : "PLX";
        p.Title = title;
        p.Entries = {{"1", "One", 0x0000FF}};
        ASSERT_TRUE(WritePalette(folder / (code + ".plx"), p));
    }
    void map(const fs::path& folder, const std::string& key, const std::string& title) {
        MapData m;
        m.Sig = folder == MapDir ? "M13" : "MPX";
        m.Title = title;
        m.Rows = {{"1", {"1"}}};
        ASSERT_TRUE(WriteMap(folder / (key + ".mpx"), m));
    }
    void listAllPals() {
        MemRowList scratch;
        // The first call clears the list and takes every shipped palette, and the second adds the
        // user palettes.
        LstFiles(scratch, PalDir, "*.plx", AllPals, AllPalCount, LstClear);
        LstFiles(scratch, DatDir, "U??.plx", AllPals, AllPalCount, 0);
    }
    static std::vector<std::string> keys(const std::vector<MapListLine>& lines) {
        std::vector<std::string> k;
        for (const MapListLine& l : lines) k.push_back(l.Key);
        return k;
    }
};

TEST_F(MapListsTest, TitlesRoundTripThroughTheFile) {
    // In the file, `to` is written as "~" and the route part as "(@ B)", as the search below
    // expects.
    const std::string route = "A" + to + "C " + GetText(0x1003, "B");
    const std::vector<MapListLine> lines = {
        {"A" + to + "B", "AAA-BBB"},
        {route, "AAA-BBB\\BBB-CCC"},
        {"Tilde ~ one" + to + "Two (@ three", "U01-DMC"},
        {"Commas, in, the title" + to + "B", "@BBB-AAA"},
        {std::string(400, 'x') + to + "y", "U02-U03"},
        {"$1$ and $2$ stay" + to + "B", "DDD-BBB"},
    };
    ASSERT_TRUE(WriteMapList(GetMapsDat(1, false), lines));
    const std::string bytes = *ReadWholeFile(GetMapsDat(1, false));
    EXPECT_NE(std::string::npos, bytes.find("A~C (@ B),AAA-BBB\\BBB-CCC\r\n"));
    // A literal "~" in a title is written as "$1$" and a literal "(@" as "$2$", so the file's
    // separators are never confused with text.
    EXPECT_NE(std::string::npos, bytes.find("Tilde $1$ one~Two $2$ three,U01-DMC\r\n"));

    std::vector<MapListLine> read;
    bool damaged = true;
    ASSERT_TRUE(ReadMapList(GetMapsDat(1, false), read, damaged));
    EXPECT_FALSE(damaged);
    // Sizes must match, and the loop then compares every line except the last, which is checked
    // separately.
    ASSERT_EQ(lines.size() - 1, read.size() - 1);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Text, read[i].Text);
        EXPECT_EQ(lines[i].Key, read[i].Key);
    }
    // "$1$" written by a user cannot be told from an encoded "~": it reads back as one.
    EXPECT_EQ("~ and (@ stay" + to + "B", read.back().Text);
}

TEST_F(MapListsTest, LineBreaksInTitlesAreWrittenAsBlanks) {
    ASSERT_TRUE(WriteMapList(GetMapsDat(1, false), {{"Two\r\nlines\nhere", "AAA-BBB"}}));
    // Each of "\r" and "\n" becomes one blank, which is why "Two\r\nlines" gives two blanks.
    EXPECT_EQ("Two  lines here,AAA-BBB\r\n", *ReadWholeFile(GetMapsDat(1, false)));
}

// A line splits at its last comma, with blanks trimmed around title and key, so a title may hold
// commas. A key that is empty, ends in a backslash, looks like a path or is followed by another
// comma refuses the line.
TEST_F(MapListsTest, DamagedLinesAreSkippedAndReported) {
    struct Case {
        const char* line;
        bool ok;
        const char* text;
        const char* key;
    } cases[] = {
        {"A~B,AAA-BBB", true, "A~B", "AAA-BBB"},
        {"  A, with comma ~B  ,  AAA-BBB  ", true, "A, with comma ~B", "AAA-BBB"},
        {"Route (@ X),@AAA-BBB\\BBB-CCC", true, "Route (@ X)", "@AAA-BBB\\BBB-CCC"},
        {"no comma at all", false, "", ""},
        {"A~B,AAA-BBB\\", false, "", ""},
        {"A~B,../../etc/passwd", false, "", ""},
        {"A~B,", false, "", ""},
        {"A~B,AAA-BBB,", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string text, key;
        EXPECT_EQ(c.ok, ParseMapLine(c.line, text, key)) << c.line;
        if (c.ok) {
            EXPECT_EQ(c.text, text) << c.line;
            EXPECT_EQ(c.key, key) << c.line;
        }
    }

    // Line ends are mixed, the broken line has no comma, the title is 3000 characters long and the
    // last line has no line end: only the broken line is dropped.
    dir.write("dat/Maps.dat", "A~B,AAA-BBB\r\nbroken line\r\n" + std::string(3000, 'z') + ",CCC-DDD\nlast,EEE-FFF");
    std::vector<MapListLine> read;
    bool damaged = false;
    ASSERT_TRUE(ReadMapList(GetMapsDat(1, false), read, damaged));
    EXPECT_TRUE(damaged);
    EXPECT_EQ((std::vector<std::string>{"AAA-BBB", "CCC-DDD", "EEE-FFF"}), keys(read));
    EXPECT_EQ(3000u, read[1].Text.size());
    // A missing file returns false.
    EXPECT_FALSE(ReadMapList(dir / "missing.dat", read, damaged));
}

TEST_F(MapListsTest, UserListHoldsEveryRowWithALegOfTheUser) {
    palette(PalDir, "DMC", "DMC Cotton");
    palette(PalDir, "ANC", "Anchor Cotton");
    palette(DatDir, "U01", "My Silks");
    palette(DatDir, "U02", "My Wool");
    map(MapDir, "DMC-ANC", "DMC Cotton to Anchor Cotton");
    map(DatDir, "DMC-U01", "DMC Cotton to My Silks");    // a user map from a shipped palette
    map(DatDir, "U01-ANC", "My Silks to Anchor Cotton"); // from a user palette
    map(DatDir, "ANC-U02", "Anchor Cotton to My Wool");  // second leg of DMC-ANC\ANC-U02
    listAllPals();
    optCPalette = "ANC";
    const std::vector<MapListLine> user = BuildMapList({"DMC", "ANC", "U01", "U02"}, true);
    // Order follows the given palette codes. The shipped DMC-ANC appears only as the first leg of
    // a route ending in the user palette U02, and optCPalette is left as it was.
    EXPECT_EQ((std::vector<std::string>{"DMC-U01", "DMC-ANC\\ANC-U02", "ANC-U02", "U01-ANC", "U01-ANC\\ANC-U02"}),
              keys(user));
    EXPECT_EQ("DMC Cotton" + to + "My Silks", user[0].Text);
    EXPECT_EQ("ANC", optCPalette);

    const std::vector<MapListLine> all = BuildMapList({"DMC", "ANC", "U01", "U02"}, false);
    // The full build adds DMC-ANC itself, giving six keys.
    EXPECT_EQ(6u, all.size()); // DMC-ANC too, each key once
}

TEST_F(MapListsTest, BuildStopsWhenAskedAndRestoresThePalette) {
    for (const char* c : {"U01", "U02", "U03"}) palette(DatDir, c, c + " title"s);
    map(DatDir, "U01-U02", "U01 title to U02 title");
    map(DatDir, "U02-U03", "U02 title to U03 title");
    map(DatDir, "U03-U01", "U03 title to U01 title");
    listAllPals();
    optCPalette = "XYZ";
    std::vector<int> steps;
    // The callback gets the number of palettes done and their total, and returns whether to go on.
    // It is called at 1 and 2 of 3, giving 33 and 66, and the false at 2 ends the build with the
    // lines of U01 and U02 only.
    const std::vector<MapListLine> lines = BuildMapList({"U01", "U02", "U03"}, true, [&](int i, int n) {
        steps.push_back(i * 100 / n);
        return i < 2;
    });
    EXPECT_EQ((std::vector<int>{33, 66}), steps);
    EXPECT_EQ((std::vector<std::string>{"U01-U02", "U01-U02\\U02-U03", "U02-U03\\U03-U01", "U02-U03"}), keys(lines));
    // optCPalette is restored even when it names no palette.
    EXPECT_EQ("XYZ", optCPalette);
}

TEST_F(MapListsTest, ReverseMapsAreListedOnlyInTheirOwnBuild) {
    palette(PalDir, "DMC", "DMC Cotton");
    palette(PalDir, "ANC", "Anchor Cotton");
    map(MapDir, "DMC-ANC", "DMC Cotton to Anchor Cotton");
    map(MapDir, "@ANC-DMC", "Anchor Cotton to DMC Cotton");
    listAllPals();
    for (const bool reverse : {false, true}) {
        // The option changes what the index holds, so MapCount is cleared to rebuild it for each
        // build.
        optRevrsMap = reverse;
        MapState.MapCount = 0;
        const std::vector<MapListLine> lines = BuildMapList({"DMC", "ANC"}, false);
        const std::vector<std::string> want =
            reverse ? std::vector<std::string>{"DMC-ANC", "@ANC-DMC"} : std::vector<std::string>{"DMC-ANC"};
        EXPECT_EQ(want, keys(lines));
    }
    EXPECT_NE(GetMapsDat(1, true), GetMapsDat(2, true));
    EXPECT_NE(GetMapsDat(1, false), GetMapsDat(2, false));
}

TEST_F(MapListsTest, ListingSortsCountsAndLeavesOutExcludedTargets) {
    const std::string r = " " + GetText(0x1003, "M");
    const std::vector<MapListLine> shipped = {
        {"b" + to + "DMC", "BBB-DMC"},
        {"A" + to + "C" + r, "AAA-MMM\\MMM-CCC"},
        {"a" + to + "X", "AAA-XXX"},
        {"Shadowed" + to + "Z", "DMC-ZZZ"},
    };
    const std::vector<MapListLine> user = {{"U" + to + "DMC" + r, "U01-MMM\\@MMM-DMC"}, {"Mine" + to + "Z", "DMC-ZZZ"}};
    // The user's DMC-ZZZ takes the place of the shipped line with that key, and the new user key
    // is added at the end.
    const std::vector<MapListLine> merged = MergeMapLists(shipped, user);
    EXPECT_EQ((std::vector<std::string>{"BBB-DMC", "AAA-MMM\\MMM-CCC", "AAA-XXX", "U01-MMM\\@MMM-DMC", "DMC-ZZZ"}),
              keys(merged));

    optCPalette = "DMC";
    optNoConvTo = "XXX";
    MemRowList all, into;
    // A stale record and count are there to show that the fill replaces them.
    std::vector<FileRec> arr{FileRec{"old", "", "", 0}};
    int16_t count = 1;
    // "a to X" is left out because XXX is in optNoConvTo. Rows sort with case ignored ("A", "b",
    // "Mine", "U") and point into arr by their item data. Direct counts the two lines with no
    // route, Into the two ending in DMC, optCPalette, and those two also fill `into`.
    const MapListCounts counts = ListMapLines(merged, all, into, arr, count);
    std::vector<std::string> texts, named;
    for (int i = 0; i < all.ListCount(); ++i) {
        texts.push_back(all.List(i));
        named.push_back(arr[size_t(all.ItemData(i))].Name);
    }
    EXPECT_EQ((std::vector<std::string>{"A" + to + "C" + r, "b" + to + "DMC", "Mine" + to + "Z", "U" + to + "DMC" + r}),
              texts);
    EXPECT_EQ((std::vector<std::string>{"AAA-MMM\\MMM-CCC", "BBB-DMC", "DMC-ZZZ", "U01-MMM\\@MMM-DMC"}), named);
    EXPECT_EQ(4, count);
    EXPECT_EQ(2, counts.Direct);
    EXPECT_EQ(2, counts.Into);
    EXPECT_EQ(2, into.ListCount());
}

TEST_F(MapListsTest, ExclusionListLosesTheDeletedCode) {
    struct Case {
        const char* list;
        const char* want;
    } cases[] = {
        {"U01", ""},
        {"U01;DMC", "DMC"},
        {"DMC;U01", "DMC"},
        {"DMC;U01;ANC", "DMC;ANC"},
        {"U01;U01;DMC", "DMC"},
        {"DMC;ANC", "DMC;ANC"},
        {"", ""},
    };
    // Every copy of the code goes, the other codes keep their order joined by ";", and an empty
    // list stays empty.
    for (const Case& c : cases) EXPECT_EQ(c.want, RmExclCode(c.list, "U01")) << c.list;
}

} // namespace

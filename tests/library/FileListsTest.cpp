/*
 * Checks how palette, map and code-table files become on-screen lists. LstFiles fills a row list
 * and a parallel FileRec array from one folder and pattern, LdMapList lists the maps and two-map
 * routes usable from the current palette, and further helpers find a free user code, load a code
 * table and rename a palette inside its maps. Options such as optCPalette, optNoConvTo and
 * optRevrsMap steer these calls, so each case sets them first, and ResetMapLookup is called
 * whenever the maps on disk change. The listed helper follows each row's item data into the array
 * to read the name and flags behind it.
 */
#include "library/FileLists.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "tests/SpecialFiles.h"
#include "tests/TempDir.h"
#include "tests/WriteBlock.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tf;
using namespace std::string_literals;

namespace {

// Loads the language texts from the source tree so GetText gives real strings for the expected
// rows, and empties AllPals, which the route tests fill from the shipped palettes before calling
// LdMapList.
struct FileListsTest : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        ResetOptions();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        LngDir = fs::path(TF_SOURCE_DIR) / "data/Languages";
        LdLang();
        ResetMapLookup();
        AllPals.clear();
        AllPalCount = 0;
    }
    void TearDown() override {
        ResetMapLookup();
        ResetFolders();
        ResetOptions();
    }

    // Writes folder/code.plx with the signature its folder needs, so IsBadSig accepts it; only ANC
    // gets a second web address, which LstFilesKeepsLinksAndAppends checks.
    void palette(const fs::path& folder, const std::string& code, const std::string& title, int16_t type = 0,
                 bool trailer = true, std::vector<PalEntry> entries = {{"1", "One", 0x0000FF}}) {
        PaletteData p;
        p.Sig = folder == PalDir ? "P13" : "PLX";
        p.Title = title;
        p.Web1 = "https://" + code + ".example";
        p.Web2 = code == "ANC" ? "https://second.example" : "";
        p.HasTrailer = trailer;
        p.Type = type;
        p.Entries = std::move(entries);
        ASSERT_TRUE(WritePalette(folder / (code + ".plx"), p));
    }
    // Writes folder/key.mpx with the signature its folder needs; any @ prefix stays part of the
    // key and so of the file name.
    void map(const fs::path& folder, const std::string& key, const std::string& title,
             std::vector<MapRow> rows = {{"1", {"1"}}}) {
        MapData m;
        m.Sig = folder == MapDir ? "M13" : "MPX";
        m.Title = title;
        m.Rows = std::move(rows);
        ASSERT_TRUE(WriteMap(folder / (key + ".mpx"), m));
    }
};

// What a list shows: each row's text, and for each row the name and flags of the FileRec its item
// data points to.
struct Listed {
    std::vector<std::string> rows, names;
    std::vector<int16_t> flags;
};

// Checks that count matches the array size and that each row's item data is a valid index; a row
// whose index is not is reported and skipped rather than read out of range.
Listed listed(const RowList& list, const std::vector<FileRec>& arr, int16_t count) {
    Listed r;
    EXPECT_EQ(size_t(count), arr.size());
    for (int i = 0; i < list.ListCount(); ++i) {
        r.rows.push_back(list.List(i));
        int32_t k = list.ItemData(i);
        EXPECT_TRUE(k >= 0 && k < count) << "row " << i;
        if (k < 0 || k >= count) continue;
        r.names.push_back(arr[size_t(k)].Name);
        r.flags.push_back(arr[size_t(k)].Flags);
    }
    return r;
}

using Names = std::vector<std::string>;

} // namespace

// One folder pair holds a user and a shipped copy of a key, a reverse map beside its direct map,
// stock files and a wrong-signature file; each call of the program's table gives its own rows.
TEST_F(FileListsTest, LstFilesFlags) {
    // Types 2, 0 and 1 feed the type-filter cases; ANC is written without a trailer, so its type
    // reads 0 and it lands in the type-0 case.
    palette(PalDir, "DMC", "DMC Stranded Cotton", 2);
    palette(PalDir, "ANC", "Anchor", 0, false);
    palette(PalDir, "COS", "Cosmo", 1);
    palette(DatDir, "U00", "My reds", 2);
    palette(DatDir, "U01", "My blues", 0);
    // A user palette lying among the shipped ones is refused by its signature.
    PaletteData wrong;
    wrong.Title = "Wrong";
    // Left with its default signature, which the shipped folder refuses, so MAD appears in no
    // case.
    ASSERT_TRUE(WritePalette(PalDir / "MAD.plx", wrong));
    // Stock files beside DMC and U00 change their flags when the stock flag is asked for: compare
    // their 2 and 3 in the first case with 0 and 1 in the last.
    dir.write("dat/DMC.stx", "STX");
    dir.write("dat/U00.stx", "STX");
    map(DatDir, "DMC-ANC", "DMC Stranded Cotton to Anchor (mine)");
    map(DatDir, "DMC-U01", "DMC Stranded Cotton to My blues");
    map(MapDir, "DMC-ANC", "DMC Stranded Cotton to Anchor");
    map(MapDir, "DMC-COS", "DMC Stranded Cotton to Cosmo");
    // Reverse maps, marked by @: the one to ANC sits beside a direct DMC-ANC map and is left out,
    // while the one to U00 has no direct map and is listed.
    map(MapDir, "@DMC-ANC", "DMC Stranded Cotton to Anchor (deduced)");
    map(MapDir, "@DMC-U00", "DMC Stranded Cotton to My reds (deduced)");
    map(MapDir, "ANC-DMC", "Anchor to DMC Stranded Cotton");

    // One LstFiles call; group is passed as its last argument, and the type cases set it to the
    // palette type they want.
    struct Call {
        fs::path folder;
        std::string pattern;
        int flags;
        int16_t group = 0;
    };
    struct Case {
        const char* what;
        std::vector<Call> calls;
        std::string cur, noConvTo;
        Listed want;
    } cases[] = {
        {"all palettes, shipped then user, with stock flags",
         {{PalDir, "*.plx", 40}, {DatDir, "U??.plx", 32}},
         "",
         "",
         {{"Anchor", "Cosmo", "DMC Stranded Cotton", "My reds", "My blues"},
          {"ANC", "COS", "DMC", "U00", "U01"},
          {0, 0, 2, 3, 1}}},
        {"palettes of type 2 only",
         {{PalDir, "*.plx", 104, 2}, {DatDir, "U??.plx", 96, 2}},
         "",
         "",
         {{"DMC Stranded Cotton", "My reds"}, {"DMC", "U00"}, {2, 3}}},
        {"a palette without trailer has type 0",
         {{PalDir, "*.plx", 104, 0}, {DatDir, "U??.plx", 96, 0}},
         "",
         "",
         {{"Anchor", "My blues"}, {"ANC", "U01"}, {0, 1}}},
        {"the current palette's maps: the user's copy first, no reverse map beside a direct one",
         {{DatDir, "DMC-*.mpx", 28}, {MapDir, "DMC-*.mpx", 22}, {MapDir, "@DMC-*.mpx", 22}},
         "DMC",
         "",
         {{"Anchor (mine)", "My blues", "Cosmo", "My reds (deduced)"},
          {"DMC-ANC", "DMC-U01", "DMC-COS", "@DMC-U00"},
          {1, 1, 0, 0}}},
        {"targets excluded from conversion are left out",
         {{DatDir, "DMC-*.mpx", 28}, {MapDir, "DMC-*.mpx", 22}, {MapDir, "@DMC-*.mpx", 22}},
         "DMC",
         "ANC;U00",
         {{"My blues", "Cosmo"}, {"DMC-U01", "DMC-COS"}, {1, 0}}},
        {"candidate targets leave out the palette itself and palettes it has a user map to",
         {{DatDir, "U??.plx", 25}, {PalDir, "*.plx", 19}},
         "DMC",
         "",
         {{"My reds", "Cosmo"}, {"U00", "COS"}, {1, 0}}},
        {"full titles without the stock flag",
         {{PalDir, "*.plx", 8}, {DatDir, "U??.plx", 0}},
         "",
         "",
         {{"Anchor", "Cosmo", "DMC Stranded Cotton", "My reds", "My blues"},
          {"ANC", "COS", "DMC", "U00", "U01"},
          {0, 0, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        optCPalette = c.cur;
        optNoConvTo = c.noConvTo;
        // Every list starts with a left-over row and every array with three records; no wanted
        // list keeps that row, so each case's first call must start the list afresh.
        MemRowList list;
        list.AddItem("left over");
        std::vector<FileRec> arr(3);
        int16_t count = 3;
        for (const Call& call : c.calls) LstFiles(list, call.folder, call.pattern, arr, count, call.flags, call.group);
        Listed got = listed(list, arr, count);
        EXPECT_EQ(c.want.rows, got.rows);
        EXPECT_EQ(c.want.names, got.names);
        EXPECT_EQ(c.want.flags, got.flags);
    }
}

// A user palette cut short keeps its title (it is still offered to choose from, which tells that it
// cannot be read) but is no target for a new map.
TEST_F(FileListsTest, APaletteCutShortIsNoMapTarget) {
    palette(DatDir, "U00", "Whole");
    std::vector<PalEntry> threads;
    for (int i = 0; i < 20; ++i) threads.push_back({std::to_string(i), "Thread", i});
    palette(DatDir, "U01", "Cut short", 0, true, threads);
    const std::string bytes = test::ReadAll(DatDir / "U01.plx");
    // Keeping only the first half cuts the file inside its twenty entries, so the title still
    // reads but the whole palette does not.
    dir.write("dat/U01.plx", bytes.substr(0, bytes.size() / 2));
    optCPalette = "DMC";
    struct Case {
        int flags;
        Names rows;
    } cases[] = {{LstClear | LstStockFlag, {"Whole", "Cut short"}},
                 {LstClear | LstMapTargets | LstNotIgnored, {"Whole"}}};
    for (const Case& c : cases) {
        MemRowList list;
        std::vector<FileRec> arr;
        int16_t count = 0;
        LstFiles(list, DatDir, "U??.plx", arr, count, c.flags);
        EXPECT_EQ(c.rows, listed(list, arr, count).rows) << "flags " << c.flags;
    }
}

// A listed user palette is the file its code reads, whatever the case of its name; a second
// spelling of the same code is not listed beside it, and a file too large for a palette not at all.
TEST_F(FileListsTest, UserPalettesAreListedAsTheirCodesReadThem) {
    palette(DatDir, "u07", "Lower case");
    palette(DatDir, "U08", "Upper case");
    palette(DatDir, "u08", "Second spelling");
    // U30 is a 64 GiB sparse file with a good palette header and U31 a link to it; neither may be
    // listed.
    ASSERT_TRUE(test::SparseFile(DatDir / "U30.plx", off_t(64) << 30, "PLX\x04Huge\x00\x00\x00\x00\x00\x00"s));
    fs::create_symlink(DatDir / "U30.plx", DatDir / "U31.plx");
    MemRowList list;
    std::vector<FileRec> arr;
    int16_t count = 0;
    LstFiles(list, DatDir, "U??.plx", arr, count, LstClear | LstStockFlag);
    const Listed got = listed(list, arr, count);
    EXPECT_EQ((Names{"Lower case", "Upper case"}), got.rows);
    ASSERT_EQ((Names{"U07", "U08"}), got.names);
    // Each listed code must lead through GetPalPath to a readable file whose title is that row's
    // text, and the same file must also load through the cache.
    for (const std::string& code : got.names) {
        auto pal = ReadPalette(GetPalPath(code));
        ASSERT_TRUE(pal) << code;
        EXPECT_EQ(list.List(code == "U07" ? 0 : 1), pal->Title);
        EXPECT_TRUE(CachedPalette(GetPalPath(code))) << code;
    }
}

// LstFiles copies each file's web addresses into its FileRec without touching the WebAddr globals,
// and a second call with flags 0 appends: the pattern d* finds DMC.plx despite case, and its row
// points to index 1.
TEST_F(FileListsTest, LstFilesKeepsLinksAndAppends) {
    palette(PalDir, "ANC", "Anchor");
    palette(PalDir, "DMC", "DMC");
    WebAddr1 = "kept1";
    WebAddr2 = "kept2";
    MemRowList list;
    int16_t count = 0;
    std::vector<FileRec> arr;
    LstFiles(list, PalDir, "ANC.plx", arr, count, 8);
    LstFiles(list, PalDir, "d*", arr, count, 0);
    ASSERT_EQ(2, count);
    EXPECT_EQ("https://ANC.example", arr[0].Web1);
    EXPECT_EQ("https://second.example", arr[0].Web2);
    EXPECT_EQ("https://DMC.example", arr[1].Web1);
    EXPECT_EQ(1, list.ItemData(1));
    EXPECT_EQ("kept1", WebAddr1);
    EXPECT_EQ("kept2", WebAddr2);
}

// FileNameMatch ignores case, lets ? stand for exactly one character and * for any run, matches
// from the start of the name, and takes other characters, # and brackets among them, literally.
TEST(FileNameMatch, DosWildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"DMC.plx", "*.plx", true},           {"dmc.PLX", "*.plx", true},
        {"U0A.plx", "U??.plx", true},         {"U0.plx", "U??.plx", false},
        {"U0AB.plx", "U??.plx", false},       {"DMC-ANC.mpx", "DMC-*.mpx", true},
        {"@DMC-ANC.mpx", "DMC-*.mpx", false}, {"U02-U05.mpx", "*-U05.mpx", true},
        {"[#].plx", "[#].plx", true},         {"1.plx", "#.plx", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.match, FileNameMatch(c.name, c.pattern)) << c.name << " " << c.pattern;
}

// Usable maps from AAA over palettes AAA..EEE.
TEST_F(FileListsTest, LdMapListRoutes) {
    for (const char* code : {"AAA", "BBB", "CCC", "DDD", "EEE"}) palette(PalDir, code, code + "-title"s);
    // Suffix a route row carries after its target's title, built from the language text for the
    // middle palette's title.
    auto via = [](const char* middle) { return " " + GetText(0x1003, middle); };
    struct Case {
        const char* what;
        std::vector<std::string> maps;
        bool revrs;
        Listed want;
    } cases[] = {
        {"a direct map and a route through it",
         {"AAA-BBB", "BBB-CCC"},
         false,
         {{"BBB-title", "CCC-title" + via("BBB-title")}, {"AAA-BBB", "AAA-BBB\\BBB-CCC"}, {0, 0}}},
        {"two middle palettes give two routes",
         {"AAA-BBB", "BBB-CCC", "AAA-DDD", "DDD-CCC"},
         false,
         {{"BBB-title", "CCC-title" + via("BBB-title"), "CCC-title" + via("DDD-title"), "DDD-title"},
          {"AAA-BBB", "AAA-BBB\\BBB-CCC", "AAA-DDD\\DDD-CCC", "AAA-DDD"},
          {0, 0, 0, 0}}},
        {"a direct map suppresses every route",
         {"AAA-BBB", "BBB-CCC", "AAA-CCC", "AAA-DDD", "DDD-CCC"},
         false,
         {{"BBB-title", "CCC-title", "DDD-title"}, {"AAA-BBB", "AAA-CCC", "AAA-DDD"}, {0, 0, 0}}},
        {"a palette without maps of its own lists nothing", {"BBB-CCC", "CCC-DDD"}, false, {}},
        {"a reverse map counts only with reverse maps on", {"@AAA-BBB", "BBB-CCC"}, false, {}},
        {"a reverse map as first leg",
         {"@AAA-BBB", "BBB-CCC"},
         true,
         {{"BBB-title", "CCC-title" + via("BBB-title")}, {"@AAA-BBB", "@AAA-BBB\\BBB-CCC"}, {0, 0}}},
        // A key with "+" in front is the user's map in the data folder; a route with one of them as
        // either leg is the user's own too.
        {"the user's maps and routes are flagged as such",
         {"+AAA-BBB", "BBB-CCC", "AAA-DDD", "+DDD-EEE", "AAA-CCC"},
         false,
         {{"BBB-title", "CCC-title", "DDD-title", "EEE-title" + via("DDD-title")},
          {"AAA-BBB", "AAA-CCC", "AAA-DDD", "AAA-DDD\\DDD-EEE"},
          {FileInDatDir, 0, 0, FileInDatDir}}},
        {"a route through a user's first leg",
         {"+AAA-BBB", "BBB-CCC"},
         false,
         {{"BBB-title", "CCC-title" + via("BBB-title")},
          {"AAA-BBB", "AAA-BBB\\BBB-CCC"},
          {FileInDatDir, FileInDatDir}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty map folders, writes its own maps and rebuilds AllPals and
        // the map lookup before listing from AAA.
        fs::remove_all(MapDir);
        fs::create_directory(MapDir);
        for (const std::string& f : ListDir(DatDir))
            if (FileNameMatch(f, "*.mpx")) fs::remove(DatDir / f);
        for (std::string key : c.maps) {
            const bool own = key[0] == '+';
            if (own) key.erase(0, 1);
            // The title is made from the key's codes, skipping a leading @: key @AAA-BBB gives
            // "AAA-title to BBB-title".
            std::string src = key.substr(key[0] == '@' ? 1 : 0, 3), dst = key.substr(key.size() - 3);
            map(own ? DatDir : MapDir, key, src + "-title to " + dst + "-title");
        }
        optRevrsMap = c.revrs;
        ResetMapLookup();
        MemRowList pals;
        LstFiles(pals, PalDir, "*.plx", AllPals, AllPalCount, 8);
        optCPalette = "AAA";
        MemRowList list;
        std::vector<FileRec> arr(2);
        int16_t count = 2;
        LdMapList(list, arr, count, false);
        Listed got = listed(list, arr, count);
        EXPECT_EQ(c.want.rows, got.rows);
        EXPECT_EQ(c.want.names, got.names);
        EXPECT_EQ(c.want.flags, got.flags);
    }
}

// With full titles, LdMapList adds after the row already present, builds rows from the map titles,
// here "A to B" and "B to C", joined by the text GetText gives for 0x5004, and leaves out AAA-DDD
// because optNoConvTo names DDD.
TEST_F(FileListsTest, LdMapListFullTitlesAndExclusions) {
    for (const char* code : {"AAA", "BBB", "CCC", "DDD"}) palette(PalDir, code, code + "-title"s);
    map(MapDir, "AAA-BBB", "A to B");
    map(MapDir, "BBB-CCC", "B to C");
    map(MapDir, "AAA-DDD", "A to D");
    MemRowList pals;
    LstFiles(pals, PalDir, "*.plx", AllPals, AllPalCount, 8);
    optCPalette = "AAA";
    optNoConvTo = "DDD";
    MemRowList list;
    list.AddItem("kept");
    std::vector<FileRec> arr{FileRec{"kept", "", "", 0}};
    int16_t count = 1;
    LdMapList(list, arr, count, true);
    Listed got = listed(list, arr, count);
    std::string to = " " + GetText(0x5004) + " ";
    EXPECT_EQ((Names{"kept", "A" + to + "B", "A" + to + "C " + GetText(0x1003, "B")}), got.rows);
    EXPECT_EQ((Names{"kept", "AAA-BBB", "AAA-BBB\\BBB-CCC"}), got.names);
}

// GetFreeUsrPal gives the lowest unused user code, U02 while U00, U01 and U03 exist; once every
// code PadNum makes for 0 to 255 exists, it gives an empty string.
TEST_F(FileListsTest, GetFreeUsrPal) {
    for (const char* code : {"U00", "U01", "U03"}) palette(DatDir, code, code);
    EXPECT_EQ("U02", GetFreeUsrPal());
    for (int n = 0; n < 256; ++n) dir.write("dat/U" + PadNum(n, -2) + ".plx", "PLX");
    EXPECT_EQ("", GetFreeUsrPal());
}

// LdTbx appends one row per item with its code as item data, after the row already there; a wrong
// signature or a missing file adds nothing, so the list ends at three rows.
TEST_F(FileListsTest, LdTbx) {
    CodeTable t;
    t.Title = "Brands";
    t.Items = {{3, "DMC"}, {7, "Anchor"}};
    ASSERT_TRUE(WriteCodeTable(PalDir / "STIBRD.tbx", t));
    dir.write("prg/Palettes/BAD.tbx", "XYZ\x00\x00\x00"s);
    MemRowList list;
    list.AddItem("first", 1);
    LdTbx(list, PalDir / "STIBRD.tbx");
    LdTbx(list, PalDir / "BAD.tbx");
    LdTbx(list, PalDir / "MISSING.tbx");
    ASSERT_EQ(3, list.ListCount());
    EXPECT_EQ("Anchor", list.List(2));
    EXPECT_EQ(7, list.ItemData(2));
    EXPECT_EQ(3, list.ItemData(1));
}

// Renaming U05 from Old to New rewrites the maps from and to it, keeping every byte after the title.
TEST_F(FileListsTest, RnPalInMapsBothDirections) {
    palette(DatDir, "U05", "New");
    std::vector<MapRow> rows{{"310", {"403", "B5200"}}, {"Ecru", {"926"}}};
    // All three maps share the same rows so the bytes after each title can be compared; U02-DMC
    // neither starts nor ends at U05 and must stay unchanged byte for byte.
    map(DatDir, "U05-DMC", "Old to DMC Stranded Cotton", rows);
    map(DatDir, "U02-U05", "X to Old", rows);
    map(DatDir, "U02-DMC", "X to DMC", rows);
    // A shipped map copied into the data folder is no user map: it stays as it is.
    MapData shipped;
    shipped.Sig = "M13";
    shipped.Title = "Y to Old";
    ASSERT_TRUE(WriteMap(DatDir / "U03-U05.mpx", shipped));
    std::string shippedBytes = test::ReadAll(DatDir / "U03-U05.mpx");
    std::string before = test::ReadAll(DatDir / "U05-DMC.mpx");
    std::string unrelated = test::ReadAll(DatDir / "U02-DMC.mpx");
    optCPalette = "U05";

    // RnPalInMaps returns the files it left unchanged; the shipped copy is the only one here.
    EXPECT_EQ(Names{"U03-U05.mpx"}, RnPalInMaps("Old"));

    auto from = ReadMap(DatDir / "U05-DMC.mpx");
    auto to = ReadMap(DatDir / "U02-U05.mpx");
    ASSERT_TRUE(from && to);
    EXPECT_EQ("New to DMC Stranded Cotton", from->Title);
    EXPECT_EQ("X to New", to->Title);
    EXPECT_EQ("MPX", from->Sig);
    std::string after = test::ReadAll(DatDir / "U05-DMC.mpx");
    // Four bytes come before each map title, so the tails start at 4 plus the title's length, 26
    // for both titles.
    size_t oldTail = 4 + std::string("Old to DMC Stranded Cotton").size();
    size_t newTail = 4 + std::string("New to DMC Stranded Cotton").size();
    EXPECT_EQ(before.substr(oldTail), after.substr(newTail));
    EXPECT_EQ(unrelated, test::ReadAll(DatDir / "U02-DMC.mpx"));
    EXPECT_EQ(shippedBytes, test::ReadAll(DatDir / "U03-U05.mpx"));
    // No file ending in ~ may be left in the data folder once the rewrites are done.
    for (const auto& e : fs::directory_iterator(DatDir)) EXPECT_NE('~', e.path().string().back()) << e.path();
}

// The new title is 200 characters. U05-DMC, with a 100-character target part, and U05-MAD, whose
// write is blocked, come back unchanged in the returned list, while U05-ANC, with a short target,
// is renamed.
TEST_F(FileListsTest, RnPalInMapsKeepsMapsItCannotRewrite) {
    palette(DatDir, "U05", std::string(200, 'N'));
    map(DatDir, "U05-DMC", "Old to " + std::string(100, 'D'));
    map(DatDir, "U05-ANC", "Old to Anchor");
    map(DatDir, "U05-MAD", "Old to Madeira");
    // A write that fails.
    test::WriteBlock block(DatDir / "U05-MAD.mpx");
    std::string longBytes = test::ReadAll(DatDir / "U05-DMC.mpx");
    std::string madBytes = test::ReadAll(DatDir / "U05-MAD.mpx");
    optCPalette = "U05";
    EXPECT_EQ((Names{"U05-DMC.mpx", "U05-MAD.mpx"}), RnPalInMaps("Old"));
    EXPECT_EQ(longBytes, test::ReadAll(DatDir / "U05-DMC.mpx"));
    EXPECT_EQ(madBytes, test::ReadAll(DatDir / "U05-MAD.mpx"));
    EXPECT_EQ(std::string(200, 'N') + " to Anchor", ReadMap(DatDir / "U05-ANC.mpx")->Title);
    // Lifting the block lets later writes in this test reach U05-MAD again.
    block.lift();

    // A palette whose title cannot be read leaves every map alone.
    dir.write("dat/U05.plx", "PLX");
    std::string anc = test::ReadAll(DatDir / "U05-ANC.mpx");
    EXPECT_TRUE(RnPalInMaps("Old").empty());
    EXPECT_EQ(anc, test::ReadAll(DatDir / "U05-ANC.mpx"));
}

// A palette title may hold " to " itself (an exception rule keeps the lower-case word, an imported
// list name brings one): the target's name is what follows the source palette's title.
TEST_F(FileListsTest, APaletteTitleHoldingToNamesItsTargets) {
    // U00's own title holds " to ", so splitting its maps' titles at their first " to " would cut
    // its name in the wrong place.
    const std::string back = "Back to Basics Threads";
    palette(PalDir, "DMC", "DMC Stranded Cotton");
    palette(PalDir, "ANC", "Anchor");
    palette(DatDir, "U00", back);
    map(DatDir, "U00-DMC", back + " to DMC Stranded Cotton");
    map(DatDir, "ANC-U00", "Anchor to " + back);
    map(MapDir, "DMC-ANC", "DMC Stranded Cotton to Anchor");
    MemRowList pals;
    // AllPals holds the shipped palettes, then the user ones, so the titles of both kinds are
    // known when rows are named.
    LstFiles(pals, PalDir, "*.plx", AllPals, AllPalCount, LstClear);
    LstFiles(pals, DatDir, "U??.plx", AllPals, AllPalCount, 0);
    const std::string via = " " + GetText(0x1003, back), to = " " + GetText(0x5004) + " ";
    struct Case {
        const char* what;
        std::string cur;
        int how; // 0 the current palette's map files, 1 usable maps, 2 usable maps with full titles
        Names rows;
    } cases[] = {
        {"a map from it", "U00", 0, {"DMC Stranded Cotton"}},
        {"a map to it", "ANC", 0, {back}},
        {"its maps and routes", "U00", 1, {"Anchor " + GetText(0x1003, "DMC Stranded Cotton"), "DMC Stranded Cotton"}},
        {"a route through it", "ANC", 1, {back, "DMC Stranded Cotton" + via}},
        {"full titles", "ANC", 2, {"Anchor" + to + back, "Anchor" + to + "DMC Stranded Cotton" + via}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        optCPalette = c.cur;
        ResetMapLookup();
        MemRowList list;
        std::vector<FileRec> arr;
        int16_t count = 0;
        if (c.how == 0) {
            // The current palette's maps come from the data folder first, then from the shipped
            // folder; each row must show only the part of the title after the source palette's
            // title.
            LstFiles(list, DatDir, c.cur + "-*.mpx", arr, count, LstClear | LstAfterTo);
            LstFiles(list, MapDir, c.cur + "-*.mpx", arr, count, LstAfterTo | LstSkipListed);
        } else {
            LdMapList(list, arr, count, c.how == 2);
        }
        Names rows = listed(list, arr, count).rows;
        // Rows are sorted because the cases compare which rows appear, not their order.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(c.rows, rows);
    }

    // A rename replaces the old title where it stands; a map title that does not hold it there is
    // split at its first " to ", as before.
    palette(DatDir, "U00", "Basic Set");
    map(DatDir, "U00-ANC", "Old to Anchor");
    optCPalette = "U00";
    EXPECT_TRUE(RnPalInMaps(back).empty());
    EXPECT_EQ("Basic Set to DMC Stranded Cotton", RdHdr(DatDir / "U00-DMC.mpx", false, false, false));
    EXPECT_EQ("Anchor to Basic Set", RdHdr(DatDir / "ANC-U00.mpx", false, false, false));
    EXPECT_EQ("Basic Set to Anchor", RdHdr(DatDir / "U00-ANC.mpx", false, false, false));
}

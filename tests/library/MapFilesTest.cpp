/*
 * Tests the map lookups: turning keys into map files across the user data folder, the shipped map
 * folder and reverse maps; checking palette codes and map keys; reading one row of a map; and
 * working out palette and cache-file paths, map targets and exclusions. The Maps fixture gives
 * each test its own folders and a cleared lookup. It writes maps through WriteMap, with the
 * signature the folder requires, or byte by byte through BinOut when the rows hold counts the
 * writer refuses. Tests set MapState.MapCount to zero whenever the next lookup must build its file
 * index again.
 */
#include "library/MapFiles.h"

#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "library/FileFormats.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

using namespace tf;
namespace fs = std::filesystem;

namespace {

struct Maps : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        ResetOptions();
        ResetMapLookup();
    }
    void TearDown() override {
        ResetMapLookup();
        ResetOptions();
        ResetFolders();
    }
    // A map file with the signature its folder requires.
    fs::path map(const fs::path& folder, const std::string& name, std::vector<MapRow> rows = {{"310", {"403"}}}) {
        MapData m;
        m.Sig = folder == MapDir ? "M13" : "MPX";
        m.Title = "A to B";
        m.Rows = std::move(rows);
        fs::path p = folder / name;
        EXPECT_TRUE(WriteMap(p, m));
        return p;
    }
    // Bytes of a user map with rows written by hand (counts the writer refuses).
    fs::path rawMap(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
        // Layout as written here: signature, title, a 32-bit zero, a 16-bit row count, then per
        // row a byte with the number of targets followed by the references. The byte is the row
        // size minus one, so {"Ecru"} gives 0 and the "wide" row gives 6.
        BinOut out;
        PutBinStr(out, 3, "MPX");
        PutBinStr(out, LenStr8, "A to B");
        out.int32(0);
        out.int16(static_cast<int16_t>(rows.size()));
        for (const auto& r : rows) {
            out.byte(static_cast<uint8_t>(r.size() - 1));
            for (const std::string& ref : r) WrRef(out, ref);
        }
        fs::path p = DatDir / name;
        EXPECT_TRUE(out.save(p));
        return p;
    }
};

} // namespace

// With optRevrsMap off, the user DMC-ANC hides the shipped one and the reverse map is found under
// neither key. With it on, both "ANC-COS" and "@ANC-COS" find the reverse file and set MapRev,
// while DMC-ANC still gives the user file with MapRev false and an unknown key gives an empty
// path.
TEST_F(Maps, KeysResolveToUserThenShippedThenReverseMaps) {
    fs::path userOnly = map(DatDir, "U00-DMC.mpx");
    fs::path userAnc = map(DatDir, "DMC-ANC.mpx");
    map(MapDir, "DMC-ANC.mpx");
    fs::path shippedMad = map(MapDir, "DMC-MAD.mpx");
    fs::path reverse = map(MapDir, "@ANC-COS.mpx");

    struct Case {
        bool revrsMap;
        std::string key;
        fs::path path;
        bool rev;
    } cases[] = {
        {false, "U00-DMC", userOnly, false}, {false, "DMC-ANC", userAnc, false}, {false, "DMC-MAD", shippedMad, false},
        {false, "ANC-COS", {}, false},       {false, "@ANC-COS", {}, false},     {true, "ANC-COS", reverse, true},
        {true, "@ANC-COS", reverse, true},   {true, "DMC-ANC", userAnc, false},  {true, "DMC-XYZ", {}, false},
    };
    for (const Case& c : cases) {
        optRevrsMap = c.revrsMap;
        // The option changes from case to case, so the index is rebuilt each time.
        MapState.MapCount = 0;
        MapState.MapRev = !c.rev; // a miss leaves it alone, a hit sets it
        EXPECT_EQ(GetMapPath(c.key), c.path) << c.key << " " << c.revrsMap;
        // LastFile follows every lookup, so on a miss it is empty as well.
        EXPECT_EQ(LastFile, c.path);
        EXPECT_EQ(MapState.MapRev, c.path.empty() ? !c.rev : c.rev) << c.key;
    }
}

TEST_F(Maps, IndexIsBuiltOnceUntilInvalidated) {
    EXPECT_EQ(GetMapPath("DMC-ANC"), fs::path());
    EXPECT_EQ(MapState.MapCount, 0); // no file: listed again next time
    map(MapDir, "DMC-ANC.mpx");
    EXPECT_FALSE(GetMapPath("DMC-ANC").empty());
    EXPECT_EQ(MapState.MapCount, 1);
    // This file comes after the index was built, so it stays unseen until MapCount is cleared.
    fs::path later = map(DatDir, "U01-DMC.mpx");
    EXPECT_EQ(GetMapPath("U01-DMC"), fs::path());
    MapState.MapCount = 0;
    EXPECT_EQ(GetMapPath("U01-DMC"), later);
}

// The stored name differs from the key only in case. The file is still found, its row reads two
// targets, and a key in mixed case finds the same file.
TEST_F(Maps, FileNamedInAnotherCaseIsFoundAndOpened) {
    fs::path real = map(MapDir, "dmc-anc.MPX", {{"310", {"403", "9046"}}});
    fs::path found = GetMapPath("DMC-ANC");
    EXPECT_EQ(found, real);
    LdMapRow(found, "310", false);
    EXPECT_EQ(MapState.MapRowN, 2);
    EXPECT_EQ(MapState.MapRow[2], "9046");
    EXPECT_EQ(GetMapPath("Dmc-Anc"), real);
}

// Codes are three characters, such as "DMC", "U1F" or even "a.b". Keys are "X-Y" or "@X-Y" built
// from valid codes. A route of two legs joined by a backslash passes only with the second
// argument. Path separators, a leading dot, an embedded NUL, a doubled "@" and a trailing or third
// leg are refused.
TEST_F(Maps, MalformedCodesAndKeysNameNoFile) {
    map(DatDir, "U00-DMC.mpx");
    struct Case {
        std::string text;
        bool code, key, route;
    } cases[] = {
        {"DMC", true, false, false},        {"U1F", true, false, false},
        {"..x", false, false, false},       {".ab", false, false, false},
        {"a.b", true, false, false},        {"a/b", false, false, false},
        {"a\\b", false, false, false},      {std::string("a\0b", 3), false, false, false},
        {"DM", false, false, false},        {"DMCX", false, false, false},
        {"U00-DMC", false, true, true},     {"@DMC-ANC", false, true, true},
        {"@@DMC-ANC", false, false, false}, {"../-DMC", false, false, false},
        {"DMC_ANC", false, false, false},   {"U00-DMC\\@DMC-ANC", false, false, true},
        {"U00-DMC\\", false, false, false}, {"U00-DMC\\DMC-ANC\\ANC-MAD", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPalCode(c.text), c.code) << c.text;
        EXPECT_EQ(IsMapKey(c.text), c.key) << c.text;
        EXPECT_EQ(IsMapKey(c.text, true), c.route) << c.text;
        // Only refused texts are checked, because a refused text must never turn into a path.
        if (!c.code) {
            EXPECT_EQ(GetPalPath(c.text), fs::path()) << c.text;
        }
        if (!c.key) {
            EXPECT_EQ(GetMapPath(c.text), fs::path()) << c.text;
        }
    }
    // The one map on disk, U00-DMC, is a valid key and so is never looked up in this loop, which
    // leaves LastFile empty.
    EXPECT_EQ(LastFile, fs::path());
}

TEST_F(Maps, MapRowLookups) {
    fs::path p = rawMap("U00-DMC.mpx", {
                                           {"310", "403"},
                                           {"B5200", "1", "2"},
                                           {"Ecru"},
                                           {"wide", "1", "2", "3", "4", "5", "6"},
                                           {"after", "9"},
                                           {"310", "999"},
                                       });
    struct Case {
        std::string ref;
        int n;
        std::vector<std::string> targets;
    } cases[] = {
        {"310", 1, {"403"}}, // the first matching row wins
        {"B5200", 2, {"1", "2"}},
        {"b5200", 0, {}},                  // exact comparison
        {"403", 0, {}},                    // only a target
        {"Ecru", 0, {}},                   // a row without targets
        {"wide", 4, {"1", "2", "3", "4"}}, // more than four: the first four
        {"after", 1, {"9"}},               // rows after a wide one are read in step
        {"absent", 0, {}},
    };
    for (const Case& c : cases) {
        LdMapRow(p, c.ref, false);
        EXPECT_EQ(MapState.MapRowN, c.n) << c.ref;
        if (c.n == 0) continue;
        // Slot 0 holds the source reference and the targets follow from slot 1.
        EXPECT_EQ(MapState.MapRow[0], c.ref);
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(MapState.MapRow[size_t(i) + 1], c.targets[size_t(i)]) << c.ref;
    }

    // With the copy flag, the row also goes to MapRow2, and slots past its targets are emptied:
    // after B5200 with two targets, slot 3 is "".
    MapState.MapRow2.fill("stale");
    LdMapRow(p, "B5200", true);
    EXPECT_EQ(MapState.MapRow2[0], "B5200");
    EXPECT_EQ(MapState.MapRow2[2], "2");
    EXPECT_EQ(MapState.MapRow2[3], "");
    LdMapRow(p, "310", false);
    EXPECT_EQ(MapState.MapRow2[0], "B5200"); // without the copy flag MapRow2 stays
}

TEST_F(Maps, MissingRefusedAndDamagedMapsGiveNoRow) {
    fs::path good = map(DatDir, "U00-DMC.mpx");
    LdMapRow(good, "310", false);
    ASSERT_EQ(MapState.MapRowN, 1);

    // A missing file or an empty path sets the count to 0, but the row texts from the earlier read
    // remain.
    LdMapRow(DatDir / "U09-DMC.mpx", "310", false);
    EXPECT_EQ(MapState.MapRowN, 0);
    EXPECT_EQ(MapState.MapRow[1], "403"); // a missing file leaves the row alone
    LdMapRow({}, "310", false);
    EXPECT_EQ(MapState.MapRowN, 0);

    fs::path shippedSig = map(MapDir, "U00-DMC.mpx");
    // A map with the shipped signature, copied into the data folder, is refused there.
    fs::copy_file(shippedSig, DatDir / "U01-DMC.mpx");
    LdMapRow(DatDir / "U01-DMC.mpx", "310", false);
    EXPECT_EQ(MapState.MapRowN, 0);

    std::string bytes = test::ReadAll(good);
    // The file is one byte short, so its only row is unreadable.
    fs::path cut = dir.write("dat/U02-DMC.mpx", bytes.substr(0, bytes.size() - 1));
    LdMapRow(cut, "310", false);
    EXPECT_EQ(MapState.MapRowN, 0);
}

TEST_F(Maps, PalettePathsAndCacheFiles) {
    // A code starting with a capital "U" goes to the data folder and any other code to the palette
    // folder, so lower-case "u1f" lands in PalDir.
    EXPECT_EQ(GetPalPath("U1F"), DatDir / "U1F.plx");
    EXPECT_EQ(GetPalPath("DMC"), PalDir / "DMC.plx");
    EXPECT_EQ(GetPalPath("u1f"), PalDir / "u1f.plx");

    struct Case {
        int kind;
        bool shared, revrs;
        fs::path path;
    } cases[] = {
        {1, false, true, DatDir / "Maps.dat"},  {2, false, false, DatDir / "Maps@.dat"},
        {0, false, false, DatDir / "Maps.dat"}, {0, true, true, MapDir / "_Maps@.dat"},
        {1, true, true, MapDir / "_Maps.dat"},  {3, false, false, fs::path()},
        {-1, true, true, fs::path()},
    };
    for (const Case& c : cases) {
        optRevrsMap = c.revrs;
        EXPECT_EQ(GetMapsDat(c.kind, c.shared), c.path) << c.kind;
    }

    dir.write("dat/Maps.dat", "x");
    dir.write("dat/maps@.DAT", "x");
    dir.write("prg/Maps/_Maps.dat", "x");
    // Only the user cache files are removed, found in any case of the name, and the call still
    // returns true when none are left.
    EXPECT_TRUE(RmMapsDat(false));
    EXPECT_FALSE(fs::exists(dir / "dat/Maps.dat"));
    EXPECT_FALSE(fs::exists(dir / "dat/maps@.DAT"));
    EXPECT_TRUE(fs::exists(dir / "prg/Maps/_Maps.dat"));
    EXPECT_TRUE(RmMapsDat(false)); // nothing left to delete
}

TEST_F(Maps, TargetsAndExclusions) {
    struct Case {
        std::string key, to;
    } cases[] = {
        {"DMC-ANC", "ANC"},           {"@DMC-ANC", "ANC"}, {"U01-DMC\\DMC-ANC", "ANC"},
        {"U01-DMC\\@DMC-ANC", "ANC"}, {"DMC", "DMC"},      {"A-B-C", "B-C"},
    };
    // The target is what follows the first "-" of the last leg, without "@": "A-B-C" gives "B-C",
    // and "DMC" with no dash is returned whole.
    for (const Case& c : cases) EXPECT_EQ(GetMapTo(c.key), c.to) << c.key;

    optNoConvTo = "DMC;ANC";
    optNoSuggIn = "MAD";
    // Kind 1 is checked against optNoConvTo and kind 2 against optNoSuggIn: a listed code gives
    // false and an unlisted one true. Kinds 0 and 3 give false for a code on neither list.
    EXPECT_FALSE(ChkNotIgn("ANC", 1));
    EXPECT_TRUE(ChkNotIgn("MAD", 1));
    EXPECT_FALSE(ChkNotIgn("MAD", 2));
    EXPECT_TRUE(ChkNotIgn("ANC", 2));
    EXPECT_FALSE(ChkNotIgn("COS", 3));
    EXPECT_FALSE(ChkNotIgn("COS", 0));
}

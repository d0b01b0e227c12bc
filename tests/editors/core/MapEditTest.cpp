/*
 * Tests the map editor's core. It covers the two-step load of a user map against source and target
 * row lists, and the up to four equivalents kept for each source row. It also covers suggestions
 * by nearest colour, map titles, and the save on quit with each of its outcomes. A load runs
 * LdUsrMap1 first, which matches sources to rows and marks counts, then LdUsrMap2, which resolves
 * target references against the target list. SvUsrMap then writes, deletes or leaves the file,
 * judging by the records, DlgMode and a MapOrigin noted at load. DlgMode, DlgResult and
 * optCMapping are globals that SvUsrMap reads or changes, so each case sets them before the call.
 */
#include "editors/core/MapEdit.h"

#include "foundation/Colour.h"
#include "library/PaletteLoad.h"
#include "tests/ImmutableFile.h"
#include "tests/editors/core/EditorsFixture.h"
#include "tests/WriteBlock.h"

#include <optional>

using namespace tf;
using namespace std::string_literals;

namespace {

// Record i of recs belongs to row i of src: the first test finds B5200's targets in recs[1] and
// Ecru's in recs[2].
struct MapEdit : test::EditorsFixture {
    MemRowList src = rows({{"310\tBlack", 0}, {"B5200\tSnow White", 0xFFFFFF}, {"Ecru\tEcru", 0xC0E0F0}});
    // Two rows share the description White and the same colour, so only the reference tells "1"
    // from "2" when targets are resolved.
    MemRowList dst = rows({{"1\tWhite", 0xFFFFFF}, {"403\tBlack", 0}, {"387\tEcru", 0xC0E0F0}, {"2\tWhite", 0xFFFFFF}});
    std::vector<EqRec> recs = std::vector<EqRec>(3);

    // What the editor notes of `path` at its load.
    static MapOrigin noted(const std::filesystem::path& path) {
        // Only the stamp is filled in. The test at the Unlisted case sets FromPath, Unlisted and
        // Recs itself.
        MapOrigin o;
        o.Stamp = StampOf(path);
        return o;
    }
    MapData map(std::vector<MapRow> mapRows) {
        MapData m;
        m.Title = "DMC to Anchor";
        m.Rows = std::move(mapRows);
        return m;
    }
};

} // namespace

TEST_F(MapEdit, ReadingResolvesSourcesAndTargetsAgainstTheirLists) {
    // LdUsrMap1 returns 3: 310, B5200 and Ecru are found in src and 999 is skipped. B5200's second
    // row replaces its first, and only the first four of its six targets are kept, so its count
    // mark reads 4.
    int found = LdUsrMap1(map({{"310", {"403"}},
                               {"999", {"1"}},                                  // a source the palette lacks
                               {"Ecru", {"387", "88"}},                         // 88: missing from the target
                               {"B5200", {"1"}},                                // one source twice:
                               {"B5200", {"2", "1", "403", "387", "9", "8"}}}), // the later wins, four kept
                          src, recs);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(texts(src),
              (std::vector<std::string>{"310\tBlack\t\xBB 1", "B5200\tSnow White\t\xBB 4", "Ecru\tEcru\t\xBB 2"}));
    // LdUsrMap2 looks each reference up in dst. 88 has no row there, so its slot gets the
    // reference, a tab and the text passed in, with the colour RowMissing. 387 takes its row's
    // colour.
    LdUsrMap2(dst, recs, GetText(TxtMissingRef));
    EXPECT_EQ(recs[1].Count, 4);
    EXPECT_EQ(recs[1].Ref, (std::array<std::string, 4>{"2\tWhite", "1\tWhite", "403\tBlack", "387\tEcru"}));
    EXPECT_EQ(recs[2].Ref[1], "88\tnot in this palette");
    EXPECT_EQ(recs[2].Clr[1], RowMissing);
    EXPECT_EQ(recs[2].Clr[0], 0xC0E0F0);

    // Written back in list order with the missing target unchanged: the exact bytes.
    MapData out = MkUsrMap(src, recs, "T");
    EXPECT_EQ(MapBytes(out), "MPX\x01T\0\0\0\0\x03\0"s +           //
                                 "\x01\x40\x36\x01\x40\x93\x01"s + // 310: 403
                                 "\x04\xC5"
                                 "B5200"
                                 "\x00\x02\x00\x01\x40\x93\x01\x40\x83\x01"s + // B5200: 2 1 403 387
                                 "\x02\xC4"
                                 "Ecru"
                                 "\x40\x83\x01\x00\x58"s); // Ecru: 387 88
}

TEST_F(MapEdit, CountsShownAfterTheSourceRow) {
    EqRec rec;
    AddEquiv(rec, "1\tWhite", 0xFFFFFF);
    AddEquiv(rec, "2\tWhite", 0xFFFFFF);
    // With a non-zero count, the mark and the count are appended to the row as a field after the
    // description. With count zero the field is taken off again.
    ShowEqCnt(src, 0, rec);
    EXPECT_EQ(src.List(0), "310\tBlack\t\xBB 2");
    RemoveEquiv(rec, 0);
    RemoveEquiv(rec, 0);
    ShowEqCnt(src, 0, rec);
    EXPECT_EQ(src.List(0), "310\tBlack");
    // After both removals every slot is an empty string, not just the count reset.
    EXPECT_EQ(rec.Ref, (std::array<std::string, 4>{}));
    // A description of its own starting with the mark stays.
    src.SetList(1, "B5200\t\xBB White");
    ShowEqCnt(src, 1, rec);
    EXPECT_EQ(src.List(1), "B5200\t\xBB White");
}

TEST_F(MapEdit, AddAndRemoveKeepTheSlotsInOrder) {
    EqRec rec;
    MemRowList eq;
    for (std::string t : {"1\tWhite", "403\tBlack", "387\tEcru", "2\tWhite"}) {
        // CanAddEquiv checks the shown list: it refuses a row already present and refuses a fifth
        // row. AddEquiv refuses a fifth slot on its own.
        ASSERT_TRUE(CanAddEquiv(eq, t));
        ASSERT_TRUE(AddEquiv(rec, t, 0));
        eq.AddItem(t);
        EXPECT_FALSE(CanAddEquiv(eq, t)) << "no row twice";
    }
    EXPECT_FALSE(CanAddEquiv(eq, "9\tOther")) << "four at most";
    EXPECT_FALSE(AddEquiv(rec, "9\tOther", 0));
    // Removing slot 1 shifts the later slots down one place and clears the last, so 387 moves to
    // slot 1 and the count drops to 3.
    RemoveEquiv(rec, 1);
    EXPECT_EQ(rec.Count, 3);
    EXPECT_EQ(rec.Ref, (std::array<std::string, 4>{"1\tWhite", "387\tEcru", "2\tWhite", ""}));
}

TEST_F(MapEdit, SuggestFindsTheFirstNearestRowNotChosenYet) {
    const std::array<int32_t, 4> none = {-1, -1, -1, -1};
    // Row a has colour -1 and is never chosen by colour. d and e share 0x0000FF, so an exact match
    // must prefer the earlier row.
    MemRowList target = rows({{"a", -1}, {"b", 0x0000F0}, {"c", 0xFFFFFF}, {"d", 0x0000FF}, {"e", 0x0000FF}});
    struct Case {
        const char* name;
        int32_t colour;
        std::array<int32_t, 4> skip;
        int row;
    } cases[] = {
        {"exact colour: its first row", 0x0000FF, none, 3},
        {"nearest", 0x0000F2, none, 1},
        {"a chosen colour is skipped on every row that has it", 0x0000FF, {0x0000FF, -1, -1, -1}, 1},
        {"no row qualifies: row 0", 0x808080, {0x0000F0, 0xFFFFFF, 0x0000FF, -1}, 0},
    };
    // Trace for 0x0000F2: b differs by 2 in the low byte and d by 13, so row 1 wins. When 0x0000FF
    // is skipped, both d and e drop out and b is nearest. When every colour is skipped, the result
    // falls back to row 0.
    for (const Case& c : cases) EXPECT_EQ(SuggestEq(target, c.colour, c.skip), c.row) << c.name;
    // A list with only a colourless row still yields row 0; an empty list yields -1.
    EXPECT_EQ(SuggestEq(rows({{"a", -1}}), 0, none), 0);
    EXPECT_EQ(SuggestEq(MemRowList{}, 0, none), -1);

    EqRec rec;
    AddEquiv(rec, "d", 0x0000FF);
    // SkipClrs gives the colour of each filled slot and -1 for each empty one, which is the form
    // SuggestEq takes.
    EXPECT_EQ(SkipClrs(rec), (std::array<int32_t, 4>{0x0000FF, -1, -1, -1}));
}

TEST_F(MapEdit, TitleOverTheLimitShortensTheSource) {
    EXPECT_EQ(MkMapTitle("DMC", "Anchor"), "DMC to Anchor");
    // A 300-character source makes the title too long. The source is cut to 245 so that 245 plus
    // the 10 characters of " to Anchor" makes 255, and the target name is kept whole.
    std::string t = MkMapTitle(std::string(300, 's'), "Anchor");
    EXPECT_EQ(t.size(), 255u);
    EXPECT_EQ(t, std::string(245, 's') + " to Anchor");
}

TEST_F(MapEdit, QuitWritesDeletesOrLeavesTheMap) {
    auto path = DatDir / "DMC-ANC.mpx";
    std::vector<EqRec> empty(3), one(3);
    AddEquiv(one[0], "403\tBlack", 0);
    struct Case {
        const char* name;
        int16_t mode; // 0 a new map, -1 duplicated or modified
        bool fileBefore;
        const std::vector<EqRec>* recs;
        bool blocked; // the folder refuses the write
        MapSave saved;
        int16_t result;
        const char* mapping;
        bool fileAfter;
    } cases[] = {
        {"new map left empty", 0, false, &empty, false, MapSave::Unchanged, 0, "DMC-ANC", false},
        {"new map written", 0, false, &one, false, MapSave::Written, -1, "DMC-ANC", true},
        {"modified map emptied", -1, true, &empty, false, MapSave::Deleted, -1, "", false},
        {"emptied duplicate never written", -1, false, &empty, false, MapSave::Deleted, -1, "", false},
        {"write refused", -1, true, &one, true, MapSave::WriteFailed, 0, "DMC-ANC", true},
    };
    for (const Case& c : cases) {
        // The data folder is rebuilt for each case, so a file written by one case cannot decide
        // the next.
        std::filesystem::remove_all(DatDir);
        std::filesystem::create_directories(DatDir);
        const std::string before = "MPX\x03old\0\0\0\0\0\0"s;
        if (c.fileBefore) dir.write("dat/DMC-ANC.mpx", before);
        // The block lives in an optional inside the loop, so it is released at the end of each
        // case.
        std::optional<test::WriteBlock> block;
        if (c.blocked) block.emplace(path);
        DlgMode = c.mode;
        DlgResult = 0;
        optCMapping = "DMC-ANC";
        EXPECT_EQ(SvUsrMap(path, src, *c.recs, "DMC to Anchor", noted(path)), c.saved) << c.name;
        EXPECT_EQ(DlgResult, c.result) << c.name;
        EXPECT_EQ(optCMapping, c.mapping) << c.name;
        EXPECT_EQ(std::filesystem::is_regular_file(path), c.fileAfter) << c.name;
        if (c.blocked) {
            EXPECT_EQ(test::ReadAll(path), before) << c.name;
        }
    }
}

TEST_F(MapEdit, AModifiedMapKeepsTheEntriesOfReferencesThePaletteNoLongerLists) {
    // 999 was a reference of the palette until it was renamed: the editor cannot show its entry.
    const auto path = DatDir / "DMC-ANC.mpx";
    // The file on disk lists 999, which src does not have, between two sources that src does have.
    ASSERT_TRUE(WriteMap(path, map({{"310", {"403"}}, {"999", {"1", "2"}}, {"Ecru", {"387"}}})));
    const std::string before = test::ReadAll(path);
    struct Case {
        const char* name;
        void (*edit)(std::vector<EqRec>&);
        MapSave saved;
        std::vector<std::string> sources; // of the file after the Quit
    } cases[] = {
        {"nothing changed: nothing written", [](std::vector<EqRec>&) {}, MapSave::Unchanged, {"310", "999", "Ecru"}},
        {"removed and added back",
         [](std::vector<EqRec>& r) { RemoveEquiv(r[0], 0), AddEquiv(r[0], "403\tBlack", 0); },
         MapSave::Unchanged,
         {"310", "999", "Ecru"}},
        {"one added",
         [](std::vector<EqRec>& r) { AddEquiv(r[1], "1\tWhite", 0xFFFFFF); },
         MapSave::Written,
         {"310", "B5200", "Ecru", "999"}},
        {"every listed one removed",
         [](std::vector<EqRec>& r) { RemoveEquiv(r[0], 0), RemoveEquiv(r[2], 0); },
         MapSave::Written,
         {"999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("dat/DMC-ANC.mpx", before);
        // A fresh copy of src per case, so count marks left by the previous case do not carry
        // over.
        MemRowList list = src;
        MapOrigin origin = noted(path);
        origin.FromPath = true;
        std::vector<EqRec> loaded;
        // Passing Unlisted makes LdUsrMap1 keep the rows whose source src lacks. The return value
        // counts only the 2 sources it found.
        ASSERT_EQ(LdUsrMap1(*ReadMap(path), list, loaded, &origin.Unlisted), 2);
        LdUsrMap2(dst, loaded, "missing");
        // The records as loaded, before the edit, so SvUsrMap can tell a real change from one
        // undone again.
        origin.Recs = loaded;
        c.edit(loaded);
        DlgMode = -1;
        // Removing and re-adding the same target compares equal, so nothing is written and the
        // bytes stay as they were. Any real change writes the listed sources in list order, with
        // the unlisted 999 row appended last, unchanged. This holds even when every listed one was
        // emptied, so the file is written rather than deleted.
        EXPECT_EQ(SvUsrMap(path, list, loaded, "DMC to Anchor", origin), c.saved);
        auto after = ReadMap(path);
        ASSERT_TRUE(after);
        std::vector<std::string> sources;
        for (const MapRow& row : after->Rows) {
            sources.push_back(row.Src);
            if (row.Src == "999") {
                EXPECT_EQ(row.Targets, (std::vector<std::string>{"1", "2"})) << "as it was";
            }
        }
        EXPECT_EQ(sources, c.sources);
        if (c.saved == MapSave::Unchanged) {
            EXPECT_EQ(test::ReadAll(path), before);
        }
    }
}

TEST_F(MapEdit, AFileChangedSinceTheLoadIsNeitherReplacedNorDeletedUnlessTheUserSaysSo) {
    const auto path = DatDir / "DMC-ANC.mpx";
    const std::string theirs = MapBytes(map({{"Ecru", {"387"}}, {"310", {"1"}}}));
    std::vector<EqRec> one(3), none(3);
    AddEquiv(one[0], "403\tBlack", 0);
    struct Case {
        const char* name;
        bool fileAtLoad;
        const std::string* other; // what the second writer leaves, or null for no file
        int16_t mode;
        const std::vector<EqRec>* recs;
        MapSave after; // with the user's Yes
    } cases[] = {
        {"a new map's name taken meanwhile", false, &theirs, 0, &one, MapSave::Written},
        {"rewritten", true, &theirs, -1, &one, MapSave::Written},
        {"deleted", true, nullptr, -1, &one, MapSave::Written},
        {"rewritten, then emptied here", true, &theirs, -1, &none, MapSave::Deleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.fileAtLoad) {
            // The file exists before noted() is called only in the cases that had one at load.
            ASSERT_TRUE(WriteMap(path, map({{"310", {"403"}}})));
        }
        // Noted before the second writer acts, so the stamp no longer matches the file by the time
        // SvUsrMap runs.
        const MapOrigin origin = noted(path);
        if (c.other)
            dir.write("dat/DMC-ANC.mpx", *c.other);
        else
            std::filesystem::remove(path);
        DlgMode = c.mode;
        DlgResult = 0;
        optCMapping = "DMC-ANC";
        // Without the user's Yes, SvUsrMap only reports ChangedOutside. DlgResult, optCMapping and
        // the other writer's file, or its absence, are all left as they were.
        EXPECT_EQ(SvUsrMap(path, src, *c.recs, "DMC to Anchor", origin), MapSave::ChangedOutside);
        EXPECT_EQ(DlgResult, 0);
        EXPECT_EQ(optCMapping, "DMC-ANC");
        EXPECT_EQ(std::filesystem::exists(path) ? test::ReadAll(path) : "none", c.other ? theirs : "none");
        // The sixth argument carries the user's Yes. The same call then writes, or deletes when
        // the records are empty, and sets DlgResult to -1.
        EXPECT_EQ(SvUsrMap(path, src, *c.recs, "DMC to Anchor", origin, true), c.after);
        EXPECT_EQ(DlgResult, -1);
    }
}

TEST_F(MapEdit, ARefusedDeletionKeepsTheMapAndTheResult) {
    // Not a user map's signature: the deletion refuses it.
    const std::string bytes = "M13\x01T\0\0\0\0\0\0"s;
    auto path = dir.write("dat/DMC-ANC.mpx", bytes);
    DlgMode = -1;
    optCMapping = "DMC-ANC";
    // A file whose signature is not MPX is refused by the deletion: the result is DeleteFailed,
    // and both DlgResult and optCMapping are left unchanged.
    EXPECT_EQ(SvUsrMap(path, src, std::vector<EqRec>(3), "DMC to Anchor", noted(path)), MapSave::DeleteFailed);
    EXPECT_EQ(DlgResult, 0);
    EXPECT_EQ(optCMapping, "DMC-ANC");
    EXPECT_EQ(test::ReadAll(path), bytes);

    // A user map the system does not let go: its reason comes along.
    const auto user = dir.write("dat/DMC-U00.mpx", test::ReadAll(path).replace(0, 3, "MPX"));
    test::ImmutableFile locked(DatDir);
    if (!locked.Holds()) GTEST_SKIP() << "this file system or process cannot make a folder immutable";
    FileFault why = FileFault::None;
    // The last argument receives the system's reason for the failed deletion.
    EXPECT_EQ(SvUsrMap(user, src, std::vector<EqRec>(3), "DMC to Anchor", noted(user), false, &why),
              MapSave::DeleteFailed);
    EXPECT_EQ(why, FileFault::NoPermission);
}

TEST_F(MapEdit, SelectOnExitOnlyForANewMapWritten) {
    struct Case {
        bool checked;
        int16_t mode, result;
        int16_t after;
        const char* mapping;
    } cases[] = {
        {true, 0, -1, -2, "DMC-U01"},
        {false, 0, -1, -1, "old"},
        {true, 0, 0, 0, "old"},
        {true, -1, -1, -1, "old"},
    };
    for (const Case& c : cases) {
        optCMapping = "old";
        DlgMode = c.mode;
        DlgResult = c.result;
        SelMapOnExit(c.checked, DatDir / "DMC-U01.mpx");
        EXPECT_EQ(DlgResult, c.after);
        EXPECT_EQ(optCMapping, c.mapping);
    }
}

TEST_F(MapEdit, ADuplicatedReverseMapBecomesAUserMapTheLookupFinds) {
    MapData rev = map({{"310", {"403"}}});
    rev.Sig = "M13";
    // A reverse map lives in MapDir with the M13 signature and an @ before its name.
    ASSERT_TRUE(WriteMap(MapDir / "@ANC-DMC.mpx", rev));
    optRevrsMap = true;
    // With optRevrsMap set, mode 1 gives a path that ReadMap accepts even though the signature is
    // M13.
    auto from = EditMapSource(1, "@ANC-DMC");
    ASSERT_FALSE(from.empty());
    auto read = ReadMap(from);
    ASSERT_TRUE(read);
    ASSERT_EQ(LdUsrMap1(*read, src, recs), 1);
    LdUsrMap2(dst, recs, "missing");

    // The user map's name drops the @ and points into DatDir.
    auto to = UsrMapPath("@ANC-DMC");
    EXPECT_EQ(to, DatDir / "ANC-DMC.mpx");
    DlgMode = -1;
    ASSERT_EQ(SvUsrMap(to, src, recs, "Anchor to DMC", noted(to)), MapSave::Written);
    MapState.MapCount = 0;
    EXPECT_EQ(GetMapPath("ANC-DMC"), to);
}

TEST_F(MapEdit, MapsTheEditorRefusesToOpen) {
    // Mode 2 refuses a reverse name and a name with a folder part by returning an empty path.
    EXPECT_TRUE(EditMapSource(2, "@ANC-DMC").empty()) << "a reverse map is never a user map";
    EXPECT_TRUE(EditMapSource(2, "../x-y").empty());
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wrong signature for its folder", "M13\x01T\0\0\0\0\0\0"s},
        {"cut short", "MPX\x01T\0\0\0\0\x02\0\x01\x00\x07"s},
    };
    for (const Case& c : cases) {
        dir.write("dat/DMC-ANC.mpx", c.bytes);
        auto path = EditMapSource(2, "DMC-ANC");
        // A well-formed name gets its DatDir path even when the file's bytes are bad; ReadMap is
        // what rejects them.
        EXPECT_EQ(path, DatDir / "DMC-ANC.mpx");
        EXPECT_FALSE(ReadMap(path)) << c.name;
    }
    EXPECT_FALSE(ReadMap(EditMapSource(2, "DMC-XYZ"))) << "missing";
}

// Another copy may rename either palette while the editor is open: the map takes the titles they
// have when it is written, and keeps the one the editor showed while a palette cannot be read.
TEST_F(MapEdit, TheMapIsWrittenUnderTheTitlesItsPalettesHaveWhenItIsSaved) {
    const auto palette = [](const std::string& code, const std::string& title) {
        PaletteData pal;
        pal.Sig = "PLX";
        pal.Title = title;
        ASSERT_TRUE(WritePalette(DatDir / (code + ".plx"), pal));
    };
    palette("U00", "Spring Alpha");
    palette("U01", "Winter Ice");
    AddEquiv(recs[0], "403\tBlack", 0);
    const auto path = DatDir / "U00-U01.mpx";
    DlgMode = 0;
    // The title is changed on disk after the editor got "Spring Alpha", and the written header
    // shows the new one.
    palette("U00", "Spring Beta"); // renamed behind the editor's back
    ASSERT_EQ(SvUsrMap(path, src, recs, "Spring Alpha to Winter Ice", noted(path)), MapSave::Written);
    EXPECT_EQ(RdHdr(path, false, false, false), "Spring Beta to Winter Ice");

    std::filesystem::remove(path);
    std::filesystem::remove(DatDir / "U01.plx");
    // With U01 unreadable, the whole title passed in is written, so even U00's newer title is not
    // used.
    ASSERT_EQ(SvUsrMap(path, src, recs, "Spring Alpha to Winter Ice", noted(path)), MapSave::Written);
    EXPECT_EQ(RdHdr(path, false, false, false), "Spring Alpha to Winter Ice");
}

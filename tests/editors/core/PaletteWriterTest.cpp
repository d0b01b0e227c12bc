/*
 * Tests SvUsrPal, which turns the editor's rows and header fields from a PalSaveInput into a user
 * palette file. It picks the first free code for a new palette, and deletes an emptied palette
 * together with its maps and stock file. When the file changed since load, it asks or refuses
 * instead of writing. input() builds a request for a new palette. modify() builds a request to
 * rewrite an existing file, with the stamp and title read from it at that moment and deletion
 * agreed. Each test then changes single fields to reach one PalSaved outcome, and PalSaveChanged
 * tells whether that outcome changed anything on disk.
 */
#include "editors/core/PaletteWriter.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "tests/ImmutableFile.h"
#include "tests/TempDir.h"
#include "tests/WriteBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

namespace fs = std::filesystem;

struct PaletteWriter : ::testing::Test {
    test::TempDir dir;
    MemRowList rows;
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        ResetOptions();
        dir.write("prg/Languages/English.lng", "710F\r\nNew palette\r\n");
        LdLang();
    }
    void TearDown() override {
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }
    void add(const std::string& row, int32_t colour) { rows.AddItem(row, colour); }
    // A user palette file of `n` entries.
    fs::path userPalette(const std::string& code, int n) {
        PaletteData p;
        p.Title = "Palette " + code;
        for (int i = 0; i < n; ++i) p.Entries.push_back({std::to_string(i + 1), "Thread", i});
        auto path = DatDir / (code + ".plx");
        EXPECT_TRUE(WritePalette(path, p));
        return path;
    }
    PalSaveInput input() {
        // Mode, Code and PalPath keep their defaults, which these tests use as a new palette.
        PalSaveInput in;
        in.Rows = &rows;
        in.Name = "My Cottons";
        in.Web1 = "http://a.example";
        in.Web2 = "";
        in.Type = 3;
        in.Use = 5;
        return in;
    }
    PalSaveInput modify(const std::string& code) {
        PalSaveInput in = input();
        in.Mode = -1;
        in.Code = code;
        in.PalPath = DatDir / (code + ".plx");
        in.HadRows = true;
        // Stamp and title are taken from the file as it is now, so anything done to it after
        // modify() counts as an outside change.
        in.Stamp = StampOf(in.PalPath);
        in.LoadedTitle = RdHdr(in.PalPath, false, false, false);
        in.DeleteAgreed = true;
        return in;
    }
};

TEST_F(PaletteWriter, TheFileReadsBackWithTrimmedReferencesAndItsTrailer) {
    add(" 310 \tDark Red", 0x0000FF);
    add("0310\t", -1);
    add("B5200\tSnow White\twith a tab", 0xFFFFFF);
    add("7", 0x102030);
    // Each row is split at its first tab: the reference is trimmed, and the rest, later tabs
    // included, is the description. A row without a tab gets an empty description.
    auto r = SvUsrPal(input());
    ASSERT_EQ(r.What, PalSaved::Written);
    EXPECT_EQ(r.PalPath, DatDir / "U00.plx");
    auto back = ReadPalette(r.PalPath);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Sig, "PLX");
    EXPECT_EQ(back->Title, "My Cottons");
    EXPECT_EQ(back->Web1, "http://a.example");
    EXPECT_EQ(back->Web2, "");
    ASSERT_EQ(back->Entries.size(), 4u);
    std::vector<std::string> refs, descs;
    std::vector<int32_t> colours;
    for (const PalEntry& e : back->Entries) {
        refs.push_back(e.Ref);
        descs.push_back(e.Desc);
        colours.push_back(e.Colour);
    }
    EXPECT_EQ(refs, (std::vector<std::string>{"310", "0310", "B5200", "7"}));
    EXPECT_EQ(descs, (std::vector<std::string>{"Dark Red", "", "Snow White\twith a tab", ""}));
    EXPECT_EQ(colours, (std::vector<int32_t>{0x0000FF, -1, 0xFFFFFF, 0x102030}));
    EXPECT_TRUE(back->HasTrailer);
    EXPECT_EQ(back->Type, 3);
    EXPECT_EQ(back->Usage, 5);
    // 310 is stored as a 16-bit number, 0310 as text.
    std::string bytes = test::ReadAll(r.PalPath);
    EXPECT_NE(bytes.find(std::string("\x40\x36\x01", 3)), std::string::npos);
    EXPECT_NE(bytes.find("\xC4"
                         "0310"),
              std::string::npos);
}

TEST_F(PaletteWriter, ANewPaletteTakesTheFirstFreeCodeAndAClearedTitleTheDefault) {
    // U00, U01 and U03 are taken, so the gap U02 is used before any higher code.
    for (const char* code : {"U00", "U01", "U03"}) userPalette(code, 1);
    add("1\tOne", 1);
    PalSaveInput in = input();
    in.Name = "";
    auto r = SvUsrPal(in);
    ASSERT_EQ(r.What, PalSaved::Written);
    EXPECT_EQ(r.PalPath, DatDir / "U02.plx");
    EXPECT_EQ(r.Name, "New palette");
    EXPECT_EQ(RdHdr(r.PalPath, false, false, false), "New palette");
}

TEST_F(PaletteWriter, WithAllCodesTakenNothingIsWritten) {
    // A file under every one of the 256 codes, so no code is free.
    for (int n = 0; n < 256; ++n) dir.write("dat/U" + PadNum(n, -2) + ".plx", "PLX");
    std::string before = test::ReadAll(DatDir / "U00.plx");
    add("1\tOne", 1);
    auto r = SvUsrPal(input());
    EXPECT_EQ(r.What, PalSaved::NoFreeCode);
    EXPECT_TRUE(r.PalPath.empty());
    EXPECT_EQ(test::ReadAll(DatDir / "U00.plx"), before);
    EXPECT_FALSE(PalSaveChanged(r));
}

TEST_F(PaletteWriter, WithoutRowsANewOrDuplicatedPaletteWritesNothing) {
    auto source = userPalette("U05", 3);
    std::string before = test::ReadAll(source);
    PalSaveInput in = input();
    for (bool hadRows : {false, true}) { // create; a duplicate emptied by the user
        in.HadRows = hadRows;
        // A new palette without rows writes nothing, whether or not the list had rows before the
        // user emptied it.
        EXPECT_EQ(SvUsrPal(in).What, PalSaved::Nothing);
    }
    EXPECT_EQ(ListDir(DatDir), (std::vector<std::string>{"U05.plx"}));
    EXPECT_EQ(test::ReadAll(source), before);
}

TEST_F(PaletteWriter, AnEmptiedPaletteGoesWithItsMapsAndStock) {
    userPalette("U03", 2);
    userPalette("U30", 2);
    for (const char* name : {"U03-DMC.mpx", "DMC-U03.mpx", "U03-U30.mpx", "U30-DMC.mpx", "U03.stx", "U30.stx"})
        dir.write(std::string("dat/") + name, "x");
    optNoConvTo = "U03;U30";
    optNoSuggIn = "U03";
    // DeleteAgreed is set by modify(), so the empty list is deleted without asking.
    auto r = SvUsrPal(modify("U03"));
    EXPECT_EQ(r.What, PalSaved::Deleted);
    EXPECT_TRUE(PalSaveChanged(r));
    EXPECT_EQ(ListDir(DatDir), (std::vector<std::string>{"U30-DMC.mpx", "U30.plx", "U30.stx"}));
    // The next palette to get the code starts included everywhere.
    EXPECT_EQ(optNoConvTo, "U30");
    EXPECT_EQ(optNoSuggIn, "");
}

TEST_F(PaletteWriter, AnEmptiedPaletteStaysUntilTheUserAgrees) {
    userPalette("U03", 2);
    for (const char* name : {"U03-DMC.mpx", "U03.stx"}) dir.write(std::string("dat/") + name, "x");
    PalSaveInput in = modify("U03");
    in.DeleteAgreed = false;
    auto r = SvUsrPal(in);
    // Without the user's agreement the result is AskDelete and nothing is removed.
    EXPECT_EQ(r.What, PalSaved::AskDelete);
    EXPECT_FALSE(PalSaveChanged(r));
    EXPECT_EQ(ListDir(DatDir), (std::vector<std::string>{"U03-DMC.mpx", "U03.plx", "U03.stx"}));
}

TEST_F(PaletteWriter, AFileChangedOutsideIsReplacedOnlyWhenTheUserSaysSoAndNeverWhenItHoldsAnother) {
    struct Case {
        const char* name;
        const char* theirs; // the title the other writer leaves under the code; "" none
        bool empty;         // the editor's list was emptied
        FileNow outside;
        PalSaved over;  // with WriteOver
        PalSaved asNew; // with AsNew
    } cases[] = {
        {"rewritten", "Palette U00", false, FileNow::Changed, PalSaved::Written, PalSaved::ChangedOutside},
        {"rewritten, emptied here", "Palette U00", true, FileNow::Changed, PalSaved::Deleted, PalSaved::ChangedOutside},
        {"deleted", "", false, FileNow::Gone, PalSaved::ChangedOutside, PalSaved::Written},
        {"deleted, emptied here", "", true, FileNow::Gone, PalSaved::Nothing, PalSaved::Nothing},
        {"made anew", "Winter Ice", false, FileNow::Other, PalSaved::ChangedOutside, PalSaved::Written},
        {"made anew, emptied here", "Winter Ice", true, FileNow::Other, PalSaved::Nothing, PalSaved::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.Clear();
        if (!c.empty) add("1\tOne", 1);
        fs::remove_all(DatDir);
        fs::create_directories(DatDir);
        auto path = userPalette("U00", 2);
        PalSaveInput in = modify("U00");
        // Removed and, in most cases, rewritten after modify() noted the stamp, so the file no
        // longer matches what was loaded.
        fs::remove(path);
        std::string theirs;
        if (*c.theirs) {
            PaletteData p;
            p.Title = c.theirs;
            p.Entries.push_back({"9", "Theirs", 9});
            ASSERT_TRUE(WritePalette(path, p));
            theirs = test::ReadAll(path);
        }
        auto r = SvUsrPal(in);
        EXPECT_EQ(r.Outside, c.outside);
        EXPECT_EQ(r.What, c.empty && c.outside != FileNow::Changed ? PalSaved::Nothing : PalSaved::ChangedOutside);
        EXPECT_FALSE(PalSaveChanged(r));
        in.WriteOver = true;
        r = SvUsrPal(in);
        EXPECT_EQ(r.What, c.over);
        in.WriteOver = false;
        in.AsNew = true;
        // AsNew is only checked when the code does not still hold the same palette.
        if (c.outside != FileNow::Changed) {
            EXPECT_EQ(test::ReadAll(path), theirs);
            r = SvUsrPal(in);
            EXPECT_EQ(r.What, c.asNew);
            if (*c.theirs) {
                EXPECT_EQ(test::ReadAll(path), theirs);
            }
            if (c.asNew == PalSaved::Written) {
                EXPECT_TRUE(r.AsNew);
                EXPECT_EQ(r.PalPath, DatDir / (*c.theirs ? "U01.plx" : "U00.plx"));
                EXPECT_EQ(RdHdr(r.PalPath, false, false, false), "My Cottons");
            }
        }
    }
}

TEST_F(PaletteWriter, ANewPaletteIsMadeOnlyWhereNoneStandsAndInheritsNothingLeftUnderItsCode) {
    // Another copy takes U00 between the look for a free code and the write.
    const std::string theirs = "PLX\x05Their";
    // The hook runs before a write with its target path. Here it creates U00 just before the
    // write, and returning false lets the write go on.
    WriteFailHook = [&](const fs::path& p) {
        if (p.filename() == "U00.plx" && !fs::exists(p)) dir.write("dat/U00.plx", theirs);
        return false;
    };
    for (const char* name : {"U01-DMC.mpx", "DMC-U01.mpx", "U01.stx", "U02.stx"})
        dir.write(std::string("dat/") + name, "x");
    // Clearing the stale U01 from this option is part of what the test checks.
    optNoConvTo = "U01";
    add("1\tOne", 1);
    auto r = SvUsrPal(input());
    // Reset before any assertion can end the test early, so the hook cannot reach later tests.
    WriteFailHook = nullptr;
    ASSERT_EQ(r.What, PalSaved::Written);
    EXPECT_EQ(r.PalPath, DatDir / "U01.plx");
    EXPECT_EQ(test::ReadAll(DatDir / "U00.plx"), theirs);
    // The writer moved on to U01, and first removed the maps and stock file left under U01.
    // U02.stx belongs to another code and stays.
    EXPECT_EQ(ListDir(DatDir), (std::vector<std::string>{"U00.plx", "U01.plx", "U02.stx"}));
    EXPECT_EQ(optNoConvTo, "");
}

TEST_F(PaletteWriter, AModifiedPaletteLeftAsLoadedIsNotWritten) {
    auto path = userPalette("U03", 0);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Backdated, so an unneeded rewrite would show as a changed write time.
    fs::last_write_time(path, old);
    add("1\tOne", 1);
    add("2\tTwo", 2);
    // Built from the same rows and header that input() gives, so the save sees nothing changed.
    const PaletteData loaded = PalRowsToData(rows, "My Cottons", "http://a.example", "", 3, 5);
    PalSaveInput in = modify("U03");
    in.Loaded = &loaded;
    auto r = SvUsrPal(in);
    EXPECT_EQ(r.What, PalSaved::Nothing);
    EXPECT_FALSE(PalSaveChanged(r));
    EXPECT_EQ(fs::last_write_time(path), old);
    // Changing one row's colour is enough to make the save write.
    rows.SetItemData(1, 3);
    EXPECT_EQ(SvUsrPal(in).What, PalSaved::Written);
}

TEST_F(PaletteWriter, AnEmptiedPaletteThatMustStayStillCountsAsAChangeWhenItsMapsWent) {
    auto path = userPalette("U03", 2);
    dir.write("dat/DMC-U03.mpx", "x");
    dir.write("dat/U03-DMC.mpx/x", "x"); // a folder with something in it cannot go
    auto r = SvUsrPal(modify("U03"));
    EXPECT_EQ(r.What, PalSaved::DeleteFailed);
    // The deletion stopped at the palette, but DMC-U03.mpx had already gone. That removal counts,
    // so PalSaveChanged is true.
    EXPECT_EQ(r.Removed, 1);
    EXPECT_TRUE(PalSaveChanged(r));
    EXPECT_TRUE(ReadPalette(path));
    EXPECT_FALSE(fs::exists(DatDir / "DMC-U03.mpx"));

    // Nothing went at all: nothing to reload.
    r = SvUsrPal(modify("U03"));
    EXPECT_EQ(r.What, PalSaved::DeleteFailed);
    EXPECT_FALSE(PalSaveChanged(r));

    // The system's reason comes along.
    fs::remove_all(DatDir / "U03-DMC.mpx");
    test::ImmutableFile locked(DatDir);
    if (!locked.Holds()) GTEST_SKIP() << "this file system or process cannot make a folder immutable";
    r = SvUsrPal(modify("U03"));
    EXPECT_EQ(r.What, PalSaved::DeleteFailed);
    EXPECT_EQ(r.Why, FileFault::NoPermission);
}

TEST_F(PaletteWriter, AModifiedPaletteWithoutRowsAtLoadIsNotDeleted) {
    auto path = userPalette("U03", 0);
    PalSaveInput in = modify("U03");
    in.HadRows = false;
    // A palette that had no rows at load is not deleted for being empty.
    EXPECT_EQ(SvUsrPal(in).What, PalSaved::Nothing);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(PaletteWriter, AnUnreadablePaletteIsNeitherWrittenNorDeleted) {
    auto path = dir.write("dat/U03.plx", "PLX\x05"
                                         "Dam");
    PalSaveInput in = modify("U03");
    // With Readable false, nothing is written or deleted, whether the list is empty or has rows.
    in.Readable = false;
    EXPECT_EQ(SvUsrPal(in).What, PalSaved::Nothing);
    add("1\tOne", 1);
    EXPECT_EQ(SvUsrPal(in).What, PalSaved::Nothing);
    EXPECT_EQ(test::ReadAll(path), "PLX\x05"
                                   "Dam");
}

TEST_F(PaletteWriter, AFailedWriteLeavesTheOldBytes) {
    auto path = userPalette("U03", 2);
    std::string before = test::ReadAll(path);
    test::WriteBlock block(DatDir / "U03.plx"); // the file cannot be written
    add("1\tOne", 1);
    auto r = SvUsrPal(modify("U03"));
    EXPECT_EQ(r.What, PalSaved::WriteFailed);
    EXPECT_FALSE(PalSaveChanged(r));
    EXPECT_EQ(test::ReadAll(path), before);

    // A new palette that could not be written still has no file.
    test::WriteBlock newBlock(DatDir / "U00.plx");
    // The new palette's first free code is U00, which is blocked, so the result has no path.
    r = SvUsrPal(input());
    EXPECT_EQ(r.What, PalSaved::WriteFailed);
    EXPECT_TRUE(r.PalPath.empty());
}

TEST_F(PaletteWriter, AShorterPaletteEndsAtItsTrailer) {
    auto path = userPalette("U03", 40);
    add("1\tOne", 0x010203);
    ASSERT_EQ(SvUsrPal(modify("U03")).What, PalSaved::Written);
    std::string bytes = test::ReadAll(path);
    // The file equals the fresh bytes of the one-row palette exactly, so nothing of the 40-entry
    // file remains after the trailer.
    EXPECT_EQ(bytes, PaletteBytes(PalRowsToData(rows, "My Cottons", "http://a.example", "", 3, 5)));
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\x01\x03\x00\x05\x00", 5));
}

} // namespace
} // namespace tf

#include "library/UserFiles.h"

#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "library/FileFormats.h"
#include "tests/ImmutableFile.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tf;

namespace {

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
    }
    void TearDown() override {
        ResetFolders();
        ResetOptions();
    }

    void palette(const fs::path& folder, const std::string& name, const std::string& sig = "PLX") {
        PaletteData p;
        p.Sig = sig;
        p.Title = "Test";
        p.Entries = {{"1", "White", 0xFFFFFF}};
        ASSERT_TRUE(WritePalette(folder / name, p));
    }
    void map(const fs::path& folder, const std::string& name, const std::string& sig = "MPX") {
        MapData m;
        m.Sig = sig;
        m.Title = "Test to Test";
        m.Rows = {{"1", {"2"}}};
        ASSERT_TRUE(WriteMap(folder / name, m));
    }
    // The names left in a folder.
    static std::vector<std::string> names(const fs::path& folder) { return ListDir(folder); }

    test::TempDir dir;
};

} // namespace

TEST_F(UserFilesTest, APaletteGoesWithItsMapsFromAndToItAndItsStock) {
    palette(DatDir, "U0A.plx");
    palette(DatDir, "U01.plx");
    map(DatDir, "U0A-DMC.mpx");
    map(DatDir, "dmc-u0a.MPX"); // from a shipped palette, named in another case
    map(DatDir, "U01-U0A.mpx");
    map(DatDir, "U01-DMC.mpx");
    map(DatDir, "U0AB-DMC.mpx"); // another code that only begins the same
    dir.write("dat/U0A.stx", "STX");
    dir.write("dat/U0A.plx.bak", "PLX");
    dir.write("dat/U01.stx", "STX");
    // Shipped files with the same names are never touched.
    palette(PalDir, "U0A.plx", "P13");
    map(MapDir, "DMC-U0A.mpx", "M13");

    const PalDeletion done = DelUsrPal("u0a");
    EXPECT_TRUE(done.Gone);
    EXPECT_EQ(done.Removed, 5);
    EXPECT_TRUE(done.Left.empty());
    EXPECT_EQ(names(DatDir),
              (std::vector<std::string>{"U01-DMC.mpx", "U01.plx", "U01.stx", "U0A.plx.bak", "U0AB-DMC.mpx"}));
    EXPECT_EQ(names(PalDir), std::vector<std::string>{"U0A.plx"});
    EXPECT_EQ(names(MapDir), std::vector<std::string>{"DMC-U0A.mpx"});

    // Its map, its stock and the palette itself.
    EXPECT_EQ(DelUsrPal("U01").Removed, 3);
    EXPECT_EQ(names(DatDir), (std::vector<std::string>{"U0A.plx.bak", "U0AB-DMC.mpx"}));
}

TEST_F(UserFilesTest, WhatIsNoUserPaletteRemovesNothing) {
    palette(DatDir, "U02.plx");
    palette(DatDir, "DMC.plx");
    palette(DatDir, "U03.plx", "P13"); // the shipped signature in the data folder
    map(DatDir, "DMC-ANC.mpx");
    map(DatDir, "U03-DMC.mpx");
    dir.write("dat/U02.stx", "STX");
    const auto before = names(DatDir);
    for (const char* code : {"DMC", "", "U0", "U000", "U0G", "../U02", "U*", "U03"}) {
        const PalDeletion done = DelUsrPal(code);
        EXPECT_FALSE(done.Gone) << code;
        EXPECT_EQ(done.Removed, 0) << code;
        EXPECT_TRUE(done.Left.empty()) << code;
        EXPECT_EQ(names(DatDir), before) << code;
    }
    // Without a data folder to list.
    SetFolders(dir / "prg", dir / "none", dir / "tmp");
    EXPECT_FALSE(DelUsrPal("U02").Gone);
}

TEST_F(UserFilesTest, AFailedRemovalKeepsThePaletteWholeAndNamesWhatIsLeft) {
    palette(DatDir, "U04.plx");
    map(DatDir, "DMC-U04.mpx");
    // A folder with something in it cannot be removed, whoever runs the test.
    dir.write("dat/U04-DMC.mpx/x", "x");
    dir.write("dat/U04.stx", "STX");
    PalDeletion done = DelUsrPal("U04");
    EXPECT_FALSE(done.Gone);
    EXPECT_EQ(done.Removed, 2);
    EXPECT_EQ(done.Left, (std::vector<std::string>{"U04-DMC.mpx", "U04.plx"}));
    EXPECT_EQ(done.Why, FileFault::Other) << "the system gives no reason the user could act on";
    EXPECT_EQ(names(DatDir), std::vector<std::string>{"U04.plx"}) << "the others went; the palette stays whole";
    EXPECT_TRUE(ReadPalette(DatDir / "U04.plx"));

    // Once the map can go, a second try removes the rest.
    fs::remove_all(DatDir / "U04-DMC.mpx");
    done = DelUsrPal("U04");
    EXPECT_TRUE(done.Gone);
    EXPECT_TRUE(done.Left.empty());
    EXPECT_TRUE(names(DatDir).empty());

    // The palette file is gone already: its maps and stock still go, what cannot is named.
    dir.write("dat/U05-DMC.mpx/x", "x");
    map(DatDir, "DMC-U05.mpx");
    dir.write("dat/U05.stx", "STX");
    done = DelUsrPal("U05");
    EXPECT_TRUE(done.Gone);
    EXPECT_EQ(done.Removed, 2);
    EXPECT_EQ(done.Left, std::vector<std::string>{"U05-DMC.mpx"});
    EXPECT_TRUE(names(DatDir).empty());

    // A palette that cannot be read removes nothing at all.
    dir.write("dat/U06.plx/x", "x");
    map(DatDir, "U06-DMC.mpx");
    EXPECT_EQ(DelUsrPal("U06").Removed, 0);
    EXPECT_TRUE(fs::exists(DatDir / "U06-DMC.mpx"));
}

TEST_F(UserFilesTest, ARemovalTheSystemRefusesTellsItsReason) {
    palette(DatDir, "U04.plx");
    map(DatDir, "U04-DMC.mpx");
    dir.write("dat/U04.stx", "STX");
    {
        test::ImmutableFile locked(DatDir / "U04.stx");
        if (!locked.Holds()) GTEST_SKIP() << "this file system or process cannot make a file immutable";
        const PalDeletion done = DelUsrPal("U04");
        EXPECT_EQ(done.Left, (std::vector<std::string>{"U04.stx", "U04.plx"}));
        EXPECT_EQ(done.Why, FileFault::NoPermission);
    }
    map(DatDir, "DMC-U04.mpx");
    test::ImmutableFile locked(DatDir);
    FileFault why = FileFault::None;
    EXPECT_FALSE(DelUsrMap("DMC-U04", &why));
    EXPECT_EQ(why, FileFault::NoPermission);
}

// A code freed by a deletion is taken again by the next new palette, which must not inherit the
// exclusions of the palette that went.
TEST_F(UserFilesTest, ADeletedPaletteLeavesBothExclusionLists) {
    palette(DatDir, "U00.plx");
    palette(DatDir, "U01.plx");
    dir.write("dat/U01-DMC.mpx/x", "x"); // a folder with something in it cannot be removed
    optNoConvTo = "DMC;U00;U01";
    optNoSuggIn = "U01;U00";
    EXPECT_TRUE(DelUsrPal("U00").Gone);
    EXPECT_EQ(optNoConvTo, "DMC;U01");
    EXPECT_EQ(optNoSuggIn, "U01");
    // A palette that stays keeps its exclusions; one whose file is missing already loses them.
    EXPECT_FALSE(DelUsrPal("U01").Gone);
    EXPECT_EQ(optNoConvTo, "DMC;U01");
    EXPECT_EQ(optNoSuggIn, "U01");
    optNoConvTo = optNoSuggIn = "U02";
    EXPECT_TRUE(DelUsrPal("u02").Gone);
    EXPECT_EQ(optNoConvTo, "");
    EXPECT_EQ(optNoSuggIn, "");
}

TEST_F(UserFilesTest, OnlyASingleUserMapIsDeletedByItsKey) {
    map(DatDir, "U01-DMC.mpx");
    map(DatDir, "DMC-U01.mpx");
    map(DatDir, "U02-DMC.mpx", "M13");
    map(MapDir, "DMC-ANC.mpx", "M13");
    dir.write("dat/U03-DMC.mpx/x", "x");
    const auto before = names(DatDir);
    for (const char* key : {"@DMC-U01", "U01-DMC\\DMC-ANC", "U01", "", "../dat/U01-DMC", "U02-DMC", "U03-DMC"}) {
        EXPECT_FALSE(DelUsrMap(key)) << key;
        EXPECT_EQ(names(DatDir), before) << key;
    }
    EXPECT_EQ(names(MapDir), std::vector<std::string>{"DMC-ANC.mpx"});
    EXPECT_TRUE(DelUsrMap("u01-dmc"));
    EXPECT_EQ(names(DatDir), (std::vector<std::string>{"DMC-U01.mpx", "U02-DMC.mpx"}));
    // A map that is not there is no error: the shipped one of that key is never touched.
    for (const char* key : {"U01-DMC", "U09-DMC", "DMC-ANC"}) EXPECT_TRUE(DelUsrMap(key)) << key;
    EXPECT_EQ(names(MapDir), std::vector<std::string>{"DMC-ANC.mpx"});
}

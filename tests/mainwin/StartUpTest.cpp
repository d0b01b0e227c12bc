/*
 * Checks start-up helpers: the start switch read from a joined command line, where the data folder
 * lives, how SettleFolders fills and prepares the global folder paths, and where the default
 * window goes. Tests that settle folders end with ResetFolders so no later test sees their
 * globals.
 */
#include "mainwin/StartUp.h"

#include "foundation/Folders.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace tf;

// Quotes are dropped wherever they stand, so ""/I still gives 1. Anything else beside the switch
// gives 0, whether it is a second argument, a trailing space or another prefix character.
TEST(StartSwitch, IsTheWholeCommandLineWithoutQuotesInAnyCase) {
    struct Case {
        std::vector<std::string> args;
        int16_t expected;
    } cases[] = {
        {{"/I"}, 1}, {{"/i"}, 1},  {{"\"/K\""}, 2}, {{"/k"}, 2}, {{"/I", "x"}, 0},    {{}, 0},
        {{""}, 0},   {{"/K "}, 0}, {{"/X"}, 0},     {{"-I"}, 0}, {{"\"/", "I\""}, 0}, {{"\"\"/I"}, 1},
    };
    for (const Case& c : cases) {
        const std::string line = JoinCmdLine(c.args);
        EXPECT_EQ(ParseStartSwitch(line), c.expected) << "command line [" << line << "]";
    }
}

TEST(DataFolder, IsTheProgramFolderExactlyInPortableMode) {
    test::TempDir dir;
    const fs::path prg = dir / "prg", app = dir / "app";
    fs::create_directories(prg);
    // Without the marker file, the data folder is the product's own subfolder of the application
    // data folder.
    EXPECT_EQ(GetDatDir(prg, app), app / "TessoraineFloss");

    // Only the file's presence counts, whatever it holds.
    dir.write("prg/TessoraineFloss.$$$", "");
    EXPECT_EQ(GetDatDir(prg, app), prg);
}

TEST(DataFolder, SettlingCreatesTheFoldersAndAMissingApplicationDataFolder) {
    test::TempDir dir;
    // None of the three given folders exists beforehand, and the whole application data chain
    // under fresh is created along with the product's folder.
    SettleFolders(dir / "prg", dir / "fresh/home/.local/share", dir / "tmp");
    EXPECT_EQ(DatDir, dir / "fresh/home/.local/share/TessoraineFloss");
    EXPECT_EQ(CfgFile, DatDir / "TessoraineFloss.cfg");
    for (const fs::path* p : {&PrgDir, &DatDir, &TmpDir, &PalDir, &MapDir, &LngDir, &WebDbDir})
        EXPECT_TRUE(fs::is_directory(*p)) << *p;
    ResetFolders();
}

TEST(DataFolder, SettlingClearsWhatKilledSavesLeftInTheDataFolders) {
    test::TempDir dir;
    const fs::path dat = dir / "home/.local/share/TessoraineFloss";
    const std::vector<fs::path> left = {dir.write("home/.local/share/TessoraineFloss/.U00.plx.tf~aB3dE9", "x"),
                                        dir.write("home/.local/share/TessoraineFloss/WebDB/.dmc.htm.tf~aB3dE9", "x")};
    const fs::path mine = dir.write("home/.local/share/TessoraineFloss/U00.plx.tmp~backup", "the user's");
    // All three files are an hour old, so only their names decide. Leftovers of the form
    // .name.tf~suffix are removed, both in the data folder and its WebDB subfolder, while a
    // .tmp~backup file is kept.
    for (const fs::path& p : {left[0], left[1], mine})
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    SettleFolders(dir / "prg", dir / "home/.local/share", dir / "tmp");
    ASSERT_EQ(DatDir, dat);
    for (const fs::path& p : left) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(mine));
    ResetFolders();
}

TEST(DefaultWindow, IsTheDesignSizeCentredInTheWorkAreaRoundedHalfToEven) {
    struct Case {
        RECT work;
        WinRect expected;
    } cases[] = {
        {{0, 0, 19200, 13500}, {4860, 3405, 9480, 6690}},
        // A task bar at the left or at the top moves the work area's origin.
        {{900, 0, 19200, 13500}, {5310, 3405, 9480, 6690}},
        {{0, 600, 19200, 13500}, {4860, 3705, 9480, 6690}},
        // (9 / 2) = 4.5 rounds to 4, 1 + 4.5 = 5.5 to 6.
        {{0, 0, 9489, 6699}, {4, 4, 9480, 6690}},
        {{1, 1, 9490, 6700}, {6, 6, 9480, 6690}},
    };
    for (const Case& c : cases) {
        // For example, on 0,0,19200,13500 the left is (19200 - 9480) / 2 = 4860. With the work
        // area starting at 900, it is 900 + (18300 - 9480) / 2 = 5310.
        const WinRect r = DefaultWinRect(c.work, 9480, 6690);
        EXPECT_EQ(r.Left, c.expected.Left);
        EXPECT_EQ(r.Top, c.expected.Top);
        EXPECT_EQ(r.Width, c.expected.Width);
        EXPECT_EQ(r.Height, c.expected.Height);
    }
}

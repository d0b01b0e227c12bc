#include "exchange/ImportDirs.h"

#include "tests/exchange/ExchangeFixture.h"

using namespace tf;
using namespace tf::test;

namespace {

namespace fs = std::filesystem;

class ImportDirsTest : public ExchangeFixture {
protected:
    // The outcome of a search and the folders it leaves, relative to drive_c.
    struct Result {
        ImpSearch outcome;
        std::vector<std::string> dirs;
    };
    Result search(int code) {
        std::vector<fs::path> dirs{"untouched"};
        Result r{FindImpDirs(code, dirs), {}};
        for (const fs::path& d : dirs)
            r.dirs.push_back(d == "untouched" ? "untouched" : fs::relative(d, prefix() / "drive_c").generic_string());
        return r;
    }
    static std::string uninstall(const std::string& key) {
        return "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\" + key + "] 1\n";
    }
};

TEST_F(ImportDirsTest, MenuEntriesNameTheProgramCodesInMenuOrder) {
    const int codes[] = {1, 2, 5, 16, 18, 3, 4, 6, 7, 13, 8, 9, 14, 10, 11, 12, 15, 17};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ImpMenuCode(i), codes[i]) << i;
    EXPECT_EQ(ImpMenuCode(-1), 0);
    EXPECT_EQ(ImpMenuCode(18), 0);
}

TEST_F(ImportDirsTest, RegistryValuesLeadToTheFoldersWithTheProgramsFiles) {
    reg("system.reg", "[Software\\\\Wow6432Node\\\\M&R Technologies, Inc.\\\\Products\\\\211] 1\n"
                      "\"AppDataFolder\"=\"C:\\\\ProgramData\\\\PCStitch 10\\\\\"\n\n"
                      "[Software\\\\M&R Technologies, Inc.\\\\Products\\\\207] 1\n"
                      "\"TargetDir\"=\"C:\\\\PCStitch7\"\n\n" +
                          uninstall("Embird 2010") + "\"InstallLocation\"=\"\\\"C:\\\\Embird10\\\\\\\"\"\n\n" +
                          uninstall("Embird 2008") + "\"InstallLocation\"=\"C:\\\\Embird8\"\n\n" +
                          "[Software\\\\Ursa Software\\\\WinStitch] 1\n\"threads\"=\"\\\"C:\\\\WinStitch\\\"\"\n\n" +
                          "[Software\\\\Ursa Software\\\\WinStitch2009] 1\n\"threads\"=\"C:\\\\WinStitch9\"\n\n" +
                          uninstall("{51FEDE8F-663B-41E4-902E-FF314F02822B}") + "\"InstallLocation\"=\"\"\n");
    reg("user.reg", "[Software\\\\S & S Computing\\\\SewWhat-Pro\\\\Path] 1\n"
                    "\"Startup\"=\"\\\"C:\\\\SewWhat\\\"\"\n");
    driveC("ProgramData/PCStitch 10/Flosses/dmc.COL");
    driveC("PCStitch7/Flosses/readme.txt");
    driveC("Embird10/charts/Madeira.txt");
    driveC("Embird8/Charts/Sulky.TXT");
    driveC("WinStitch/DMC.threads");
    driveC("WinStitch9/threads/DMC.threads");
    driveC("SewWhat/threaddata/Robison.csv");
    struct Case {
        int code;
        ImpSearch outcome;
        std::vector<std::string> dirs;
    } cases[] = {
        // A value ending in "\" gets no second one; the 32-bit view of the key is read.
        {18, ImpSearch::Found, {"ProgramData/PCStitch 10/Flosses"}},
        {1, ImpSearch::NoFiles, {"untouched"}},
        // Embird and SewWhat-Pro values may be quoted; folder names match in any case.
        {14, ImpSearch::Found, {"Embird10/charts"}},
        {9, ImpSearch::Found, {"Embird8/Charts"}},
        {10, ImpSearch::Found, {"SewWhat/threaddata"}},
        // Another program's value is used as read: quotes make it no folder.
        {13, ImpSearch::NoFiles, {"untouched"}},
        {7, ImpSearch::NoFiles, {"untouched"}},
        // An empty or missing value means the program is not installed.
        {15, ImpSearch::NotInstalled, {"untouched"}},
        {2, ImpSearch::NotInstalled, {"untouched"}},
        {12, ImpSearch::NotInstalled, {"untouched"}},
        {0, ImpSearch::NotInstalled, {"untouched"}},
        {19, ImpSearch::NotInstalled, {"untouched"}},
    };
    for (const Case& c : cases) {
        Result r = search(c.code);
        EXPECT_EQ(r.outcome, c.outcome) << c.code;
        EXPECT_EQ(r.dirs, c.dirs) << c.code;
    }
}

TEST_F(ImportDirsTest, FoldersAreFoundUnderTheirOwnNamesWhateverTheirCharacters) {
    // Wine writes a character as its code; the folder on disk has it in UTF-8.
    const std::string thread = "\xE7\xB3\xB8";
    reg("system.reg", "[Software\\\\M&R Technologies, Inc.\\\\Products\\\\211] 1\n"
                      "\"AppDataFolder\"=\"C:\\\\ProgramData\\\\M&R Technologies\\\\PCStitch 10 \\x7cf8\"\n\n"
                      "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\Folders] 1\n"
                      "\"C:\\\\PM \\x7cf8\\\\Color\\\\\"=\"\"\n\n" +
                          uninstall("Embird 2010") + "\"InstallLocation\"=\"\\\"C:\\\\\\x00e9\\x7cf8\\\"\"\n");
    driveC("ProgramData/M&R Technologies/PCStitch 10 " + thread + "/Flosses/dmc.col");
    driveC("PM " + thread + "/Color/DMC.master");
    driveC("\xC3\xA9" + thread + "/charts/Madeira.txt");
    struct Case {
        int code;
        std::string dir;
    } cases[] = {
        {18, "ProgramData/M&R Technologies/PCStitch 10 " + thread + "/Flosses"},
        {4, "PM " + thread + "/Color"},
        {14, "\xC3\xA9" + thread + "/charts"},
    };
    for (const Case& c : cases) {
        Result r = search(c.code);
        EXPECT_EQ(r.outcome, ImpSearch::Found) << c.code;
        EXPECT_EQ(r.dirs, std::vector<std::string>{c.dir}) << c.code;
    }
}

TEST_F(ImportDirsTest, CrossStitchProPrefersItsInstallFolderThenColours) {
    struct Case {
        std::vector<std::string> files;
        const char* key;
        ImpSearch outcome;
        std::vector<std::string> dirs;
    } cases[] = {
        {{"CSP/a.rng", "CSP/Colours/b.rng"}, "Cross Stitch Professional Platinum_is1", ImpSearch::Found, {"CSP"}},
        {{"CSP/Colours/b.rng"}, "Cross Stitch Professional Platinum_is1", ImpSearch::Found, {"CSP/Colours"}},
        {{"CSP/Colours/b.rng"}, "Broderi_is1", ImpSearch::Found, {"CSP/Colours"}},
        {{"CSP/Colours/b.txt"}, "Broderi_is1", ImpSearch::NoFiles, {"untouched"}},
        {{"CSP/a.rng"}, "Other_is1", ImpSearch::NotInstalled, {"untouched"}},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove_all(prefix() / "drive_c", ec);
        for (const std::string& f : c.files) driveC(f);
        reg("system.reg", uninstall(c.key) + "\"InstallLocation\"=\"C:\\\\CSP\\\\\"\n");
        Result r = search(3);
        EXPECT_EQ(r.outcome, c.outcome) << c.key << " " << c.files[0];
        EXPECT_EQ(r.dirs, c.dirs) << c.key << " " << c.files[0];
    }
}

TEST_F(ImportDirsTest, PatternMakerOffersEveryColorFolderWithMasterFilesInRegistryOrder) {
    const std::string key = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\Folders] 1\n";
    reg("system.reg", key + "\"C:\\\\PM\\\\Color\\\\\"=\"\"\n\"C:\\\\PM\\\\Help\\\\\"=\"\"\n"
                            "\"C:\\\\Old\\\\COLOR\\\\\"=\"\"\n\"C:\\\\Empty\\\\Color\\\\\"=\"\"\n");
    driveC("PM/Color/DMC.master");
    driveC("PM/Help/x.master");
    driveC("Old/COLOR/Anchor.MASTER");
    driveC("Empty/Color/notes.txt");
    Result r = search(4);
    EXPECT_EQ(r.outcome, ImpSearch::Found);
    EXPECT_EQ(r.dirs, (std::vector<std::string>{"PM/Color", "Old/COLOR"}));

    // Installed, but without such a folder: not installed rather than no files.
    reg("system.reg", key + "\"C:\\\\PM\\\\Help\\\\\"=\"\"\n");
    EXPECT_EQ(search(4).outcome, ImpSearch::NotInstalled);
}

TEST_F(ImportDirsTest, FixedFoldersOfTheCommonApplicationData) {
    const std::string tajima = "ProgramData/Tajima/DGML By Pulse/ThreadDB/";
    // PCStitch 9 has no not-installed outcome.
    EXPECT_EQ(search(16).outcome, ImpSearch::NoFiles);
    // Tajima without its folder, or with an empty one, is not installed.
    EXPECT_EQ(search(11).outcome, ImpSearch::NotInstalled);
    fs::create_directories(prefix() / "drive_c" / tajima);
    EXPECT_EQ(search(11).outcome, ImpSearch::NotInstalled);
    driveC(tajima + "readme.txt");
    EXPECT_EQ(search(11).outcome, ImpSearch::NoFiles);
    driveC(tajima + "Isacord.tdb");
    EXPECT_EQ(search(11).dirs, (std::vector<std::string>{"ProgramData/Tajima/DGML By Pulse/ThreadDB"}));
    driveC("ProgramData/pcstitch 9/FLOSSES/dmc.col");
    Result r = search(16);
    EXPECT_EQ(r.outcome, ImpSearch::Found);
    EXPECT_EQ(r.dirs, (std::vector<std::string>{"ProgramData/pcstitch 9/FLOSSES"}));
}

TEST_F(ImportDirsTest, WithoutAPrefixNoProgramIsInstalled) {
    driveC("ProgramData/PCStitch 9/Flosses/dmc.col");
    EXPECT_EQ(search(16).outcome, ImpSearch::Found);
    setenv("WINEPREFIX", (dir / "none").c_str(), 1);
    for (int code = 1; code <= 18; ++code) EXPECT_EQ(search(code).outcome, ImpSearch::NotInstalled) << code;
}

} // namespace

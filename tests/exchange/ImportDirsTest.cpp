/*
 * Tests FindImpDirs, which looks for the folders where an import program keeps its list files. It
 * reads the registry files of the test Wine prefix and of other prefixes it finds in home, and
 * looks in fixed folders under drive_c. Folders qualify only when they hold files of the program's
 * kind. The fixture's reg writes registry text into the prefix and driveC creates files under
 * drive_c. The search helper seeds the output vector with an "untouched" marker, which shows that
 * the vector changes only when folders are found. The tests also cover the menu's order of program
 * codes, how registry values are read, and how ScanImpMenu's stamps tell whether its result is
 * still current.
 */
#include "exchange/ImportDirs.h"

#include "platform/WinePrefixes.h"
#include "tests/exchange/ExchangeFixture.h"

#include <functional>
#include <optional>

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
    // FindImpDirs replaces the vector only when it finds folders, so "untouched" survives every
    // other outcome.
    Result search(int code) {
        std::vector<fs::path> dirs{"untouched"};
        Result r{FindImpDirs(code, dirs), {}};
        for (const fs::path& d : dirs)
            r.dirs.push_back(d == "untouched" ? "untouched" : fs::relative(d, prefix() / "drive_c").generic_string());
        return r;
    }
    // Builds the header of an Uninstall subkey in registry-file text, with backslashes doubled as
    // such files store them.
    static std::string uninstall(const std::string& key) {
        return "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\" + key + "] 1\n";
    }
};

TEST_F(ImportDirsTest, MenuEntriesNameTheProgramCodesInMenuOrder) {
    // Menu position i maps to codes[i]. Positions outside 0 to 17 give 0.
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
    // PCStitch7's Flosses folder holds only a readme, so code 1 finds the program but no files.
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
    // The registry escape \x7cf8 stands for the character that the folders on disk spell in UTF-8.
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
        // drive_c is emptied between cases, and the error code ignores it being absent.
        fs::remove_all(prefix() / "drive_c", ec);
        for (const std::string& f : c.files) driveC(f);
        // Rewriting system.reg replaces the previous case's key.
        reg("system.reg", uninstall(c.key) + "\"InstallLocation\"=\"C:\\\\CSP\\\\\"\n");
        Result r = search(3);
        EXPECT_EQ(r.outcome, c.outcome) << c.key << " " << c.files[0];
        EXPECT_EQ(r.dirs, c.dirs) << c.key << " " << c.files[0];
    }
}

TEST_F(ImportDirsTest, PatternMakerOffersEveryColorFolderWithMasterFilesInRegistryOrder) {
    const std::string key = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\Folders] 1\n";
    // Only folders named Color, in any case, that hold master files are offered, in the order of
    // their registry values. The Help folder is left out despite its master file, and Empty/Color
    // has none.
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
    // An empty Tajima folder still counts as not installed; only files in it make the outcome
    // NoFiles.
    EXPECT_EQ(search(11).outcome, ImpSearch::NotInstalled);
    driveC(tajima + "readme.txt");
    EXPECT_EQ(search(11).outcome, ImpSearch::NoFiles);
    driveC(tajima + "Isacord.tdb");
    EXPECT_EQ(search(11).dirs, (std::vector<std::string>{"ProgramData/Tajima/DGML By Pulse/ThreadDB"}));
    // The folder names match in any case.
    driveC("ProgramData/pcstitch 9/FLOSSES/dmc.col");
    Result r = search(16);
    EXPECT_EQ(r.outcome, ImpSearch::Found);
    EXPECT_EQ(r.dirs, (std::vector<std::string>{"ProgramData/pcstitch 9/FLOSSES"}));
}

TEST_F(ImportDirsTest, PrefixesOfTheWineFrontEndsAreSearchedAndEachOffersItsFolders) {
    // PCStitch 9 keeps its lists in a fixed folder: one prefix of each front end holds some.
    const std::string flosses = "/drive_c/ProgramData/PCStitch 9/Flosses";
    const std::string prefixes[] = {
        ".wine",
        ".var/app/com.usebottles.bottles/data/bottles/bottles/Stitching",
        ".local/share/bottles/bottles/Embroidery",
        ".PlayOnLinux/wineprefix/PCStitch",
        "Games/pcstitch-9",
        ".cxoffice/Stitch Bottle",
        ".local/share/Steam/steamapps/compatdata/2000/pfx",
        "Library/steamapps/compatdata/3000/pfx",
    };
    for (const std::string& p : prefixes) {
        // Each prefix is marked by a registry file with the Wine header.
        dir.write("home/" + p + "/system.reg", "WINE REGISTRY Version 2\n");
        dir.write("home/" + p + flosses + "/dmc.col", "x");
    }
    // Lutris names each game's prefix in its own configuration; Steam lists its other libraries.
    dir.write("home/.config/lutris/games/pcstitch-9-1700000000.yml",
              "game:\n  exe: /x/PCStitch.exe\n  prefix: '~/Games/pcstitch-9'\nname: PCStitch 9\n");
    // The library file names a second library under home, so a prefix inside it is searched too.
    dir.write("home/.local/share/Steam/steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + home().string() + "/Library\"\n\t}\n}\n");
    // Found again through links, and folders that hold no prefix: neither is offered twice or at all.
    fs::create_directories(home() / ".steam");
    // The link reaches the same library a second time, and the folder without a registry file
    // holds no prefix. Neither adds a folder.
    fs::create_directory_symlink(home() / ".local/share/Steam", home() / ".steam/steam");
    fs::create_directories(home() / ".cxoffice/installers");
    // The prefix of WINEPREFIX comes first.
    driveC("ProgramData/PCStitch 9/Flosses/own.col");

    std::vector<fs::path> dirs;
    ASSERT_EQ(FindImpDirs(16, dirs), ImpSearch::Found);
    // The WINEPREFIX folder comes first, then each other prefix in the order listed above.
    std::vector<fs::path> want{prefix() / "drive_c/ProgramData/PCStitch 9/Flosses"};
    for (const std::string& p : prefixes) want.push_back(home() / (p + flosses));
    EXPECT_EQ(dirs, want);
}

TEST_F(ImportDirsTest, AProgramInstalledInOnePrefixIsFoundThere) {
    // Installed in a bottle without files, and with files in a PlayOnLinux prefix.
    const std::string key = "[Software\\\\Ursa Software\\\\WinStitch] 1\n\"threads\"=\"C:\\\\WinStitch\"\n";
    // This prefix has the program installed but no files in its folder.
    dir.write("home/.local/share/bottles/bottles/A/system.reg", "WINE REGISTRY Version 2\n" + key);
    EXPECT_EQ(search(13).outcome, ImpSearch::NoFiles);
    dir.write("home/.PlayOnLinux/wineprefix/B/system.reg", "WINE REGISTRY Version 2\n" + key);
    dir.write("home/.PlayOnLinux/wineprefix/B/drive_c/WinStitch/DMC.threads", "x");
    std::vector<fs::path> dirs;
    // Once the second prefix has files, only its folder is returned.
    EXPECT_EQ(FindImpDirs(13, dirs), ImpSearch::Found);
    EXPECT_EQ(dirs, std::vector<fs::path>{home() / ".PlayOnLinux/wineprefix/B/drive_c/WinStitch"});
}

TEST_F(ImportDirsTest, LutrisConfigurationsNameTheirPrefix) {
    const std::string home = this->home().string();
    struct Case {
        std::string yaml;
        std::optional<fs::path> prefix;
    } cases[] = {
        {"game:\n  prefix: /data/wine/pcstitch\n", fs::path("/data/wine/pcstitch")},
        {"game:\n  exe: x.exe\n  prefix: \"~/Games/My \\\"Stitch\\\"\"  # quoted\n",
         fs::path(home + "/Games/My \"Stitch\"")},
        {"game:\n  prefix: 'it''s'\n", std::nullopt},                     // not a full path
        {"wine:\n  prefix: /elsewhere\ngame:\n  exe: x\n", std::nullopt}, // not the game's
        {"game:\r\n  prefix: /crlf # comment\r\n", fs::path("/crlf")},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LutrisPrefix(c.yaml), c.prefix) << c.yaml;
}

TEST_F(ImportDirsTest, DriveCMovedByWinecfgHoldsTheFolders) {
    reg("system.reg", "[Software\\\\Ursa Software\\\\WinStitch] 1\n\"threads\"=\"C:\\\\WinStitch\"\n");
    // The moved drive holds the files, while the prefix's own drive_c keeps a stale copy that must
    // be ignored.
    dir.write("moved/WinStitch/DMC.threads", "x");
    dir.write("moved/programdata/PCStitch 9/Flosses/dmc.col", "x");
    driveC("WinStitch/Old.threads");
    fs::create_directories(prefix() / "dosdevices");
    // A c: link under dosdevices points drive C elsewhere. Results are reached through the link
    // path.
    fs::create_directory_symlink(dir / "moved", prefix() / "dosdevices/c:");
    const fs::path c = prefix() / "dosdevices/c:";
    const std::pair<int, fs::path> cases[] = {{13, c / "WinStitch"}, {16, c / "programdata/PCStitch 9/Flosses"}};
    for (const auto& [code, folder] : cases) {
        std::vector<fs::path> dirs;
        EXPECT_EQ(FindImpDirs(code, dirs), ImpSearch::Found) << code;
        EXPECT_EQ(dirs, std::vector<fs::path>{folder}) << code;
    }
}

TEST_F(ImportDirsTest, ValuesAreReadAsWindowsReadsThem) {
    // Expandable strings (str(2): and hex(2):), a trailing blank, "\\?\", ".." and names in any case.
    reg("system.reg", "#arch=win64\n\n"
                      "[Software\\\\Wow6432Node\\\\M&R Technologies, Inc.\\\\Products\\\\207] 1\n"
                      "\"TargetDir\"=str(2):\"%ProgramFiles(x86)%\\\\M&R Technologies\\\\PCStitch 7\\\\\"\n\n"
                      "[Software\\\\M&R Technologies, Inc.\\\\Products\\\\209] 1\n"
                      // "%ProgramData%\PCStitch Pro 9"
                      "\"AppDataFolder\"=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,44,00,61,00,74,00,\\\n"
                      "  61,00,25,00,5c,00,50,00,43,00,53,00,39,00,00,00\n\n"
                      "[Software\\\\Ursa Software\\\\WinStitch] 1\n\"threads\"=\"C:\\\\WinStitch\\\\threads \"\n\n"
                      "[Software\\\\Ursa Software\\\\WinStitch2009] 1\n"
                      "\"threads\"=\"\\\\\\\\?\\\\C:\\\\WinStitch\\\\threads\"\n\n" +
                          uninstall("Embird 2010") + "\"InstallLocation\"=\"C:\\\\Temp\\\\..\\\\Embird\"\n");
    driveC("Program Files (x86)/M&R Technologies/PCStitch 7/Flosses/dmc.col");
    driveC("programdata/PCS9/Flosses/dmc.col");
    driveC("WinStitch/threads/DMC.threads");
    driveC("Embird/charts/Madeira.txt");
    driveC("programdata/tajima/DGML By Pulse/ThreadDB/Isacord.tdb");
    struct Case {
        int code;
        std::string dir;
    } cases[] = {
        {1, "Program Files (x86)/M&R Technologies/PCStitch 7/Flosses"},
        {5, "programdata/PCS9/Flosses"},
        {13, "WinStitch/threads"},
        {7, "WinStitch/threads"},
        {14, "Embird/charts"},
        {11, "programdata/tajima/DGML By Pulse/ThreadDB"},
    };
    for (const Case& c : cases) {
        Result r = search(c.code);
        EXPECT_EQ(r.outcome, ImpSearch::Found) << c.code;
        EXPECT_EQ(r.dirs, std::vector<std::string>{c.dir}) << c.code;
    }
}

TEST_F(ImportDirsTest, TheMenusGreyingHoldsUntilWhatItRestsOnChanges) {
    const std::string key = "[Software\\\\Ursa Software\\\\WinStitch] 1\n\"threads\"=\"C:\\\\WinStitch\"\n";
    reg("system.reg", key);
    driveC("Elsewhere/readme.txt");
    // Installed is indexed by menu position, not by program code.
    ImpMenuState state = ScanImpMenu();
    EXPECT_TRUE(state.Installed[9]);   // WinStitch 2010
    EXPECT_FALSE(state.Installed[8]);  // WinStitch 2009
    EXPECT_TRUE(state.Installed[3]);   // PCStitch 9 can only lack files
    EXPECT_FALSE(state.Installed[14]); // Tajima without its folder
    EXPECT_TRUE(ImpMenuCurrent(state.Stamps));
    // Files the search never looked at change nothing.
    driveC("Elsewhere/notes.txt");
    dir.write("home/notes.txt", "x");
    EXPECT_TRUE(ImpMenuCurrent(state.Stamps));

    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"the registry", [&] { reg("system.reg", key + "\n"); }},
        {"a folder looked into", [&] { driveC("ProgramData/Tajima/DGML By Pulse/ThreadDB/a.tdb"); }},
        {"a missing folder made in another case", [&] { driveC("winstitch/DMC.threads"); }},
        {"a new prefix", [&] { dir.write("home/.cxoffice/New/system.reg", "WINE REGISTRY Version 2\n"); }},
        {"a Lutris game", [&] { dir.write("home/.local/share/lutris/games/x.yml", "game:\n  prefix: /x\n"); }},
    };
    for (const Change& c : changes) {
        // Each change is checked against a fresh scan, so it alone must make the stamps stale.
        state = ScanImpMenu();
        ASSERT_TRUE(ImpMenuCurrent(state.Stamps)) << c.what;
        c.make();
        EXPECT_FALSE(ImpMenuCurrent(state.Stamps)) << c.what;
    }
    // The Tajima folder made by an earlier change now counts as installed.
    EXPECT_TRUE(ScanImpMenu().Installed[14]);
}

TEST_F(ImportDirsTest, WithoutAPrefixNoProgramIsInstalled) {
    driveC("ProgramData/PCStitch 9/Flosses/dmc.col");
    EXPECT_EQ(search(16).outcome, ImpSearch::Found);
    // WINEPREFIX names a folder that does not exist, so even code 16, otherwise never reported as
    // not installed, is reported so.
    setenv("WINEPREFIX", (dir / "none").c_str(), 1);
    for (int code = 1; code <= 18; ++code) EXPECT_EQ(search(code).outcome, ImpSearch::NotInstalled) << code;
}

} // namespace

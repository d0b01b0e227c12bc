/*
 * Checks the reader of Wine registry files against a throwaway prefix. The fixture points
 * WINEPREFIX at a temporary folder, writes system.reg, user.reg and userdef.reg there and clears
 * the reader's cache. Each test then reads values through RegGetVal, RegGetWide or RegGetSect,
 * maps Windows paths with RegPathToFolder, or expands variables with RegExpandEnv. The files hold
 * every form the reader must decode: escapes, hex(2) lines wrapped with a backslash, dword and
 * binary values, a repeated key and a 32-bit view. Parsed files are cached, so each test starts
 * and ends with RegClearCache, and a test that rewrites a file relies on the cache noticing the
 * change.
 */
#include "platform/Registry.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tf;

namespace {

namespace fs = std::filesystem;

// A Wine prefix with small registry files, in the form Wine writes them.
class RegistryTest : public ::testing::Test {
protected:
    // Keeps the caller's WINEPREFIX, and whether it was set at all, so TearDown can restore it or
    // unset it. Clearing the cache after the switch stops files parsed for another prefix from
    // answering here.
    void SetUp() override {
        const char* old = std::getenv("WINEPREFIX");
        if (old) m_old = old;
        m_hadOld = old != nullptr;
        setenv("WINEPREFIX", dir.path().c_str(), 1);
        RegClearCache();
        // The machine keys, in Wine's escaped form: each doubled backslash in the file is one key
        // separator once read, so the C++ literal doubles it again. Software\Acme\Stitch appears
        // twice; the Where case expects the first section's value, so the later repeat is ignored.
        dir.write("system.reg", "WINE REGISTRY Version 2\n"
                                ";; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
                                "[Software\\\\Acme\\\\Stitch] 1700000000\n"
                                "#time=1d9f0a1b2c3d4e5\n"
                                "\"Escapes\"=\"a\\\\b\\\"c\\a\\b\\e\\f\\n\\r\\t\\v|\\101\\x41\"\n"
                                "\"Accent\"=\"Caf\\x00e9\"\n"
                                "\"Utf8\"=\"Caf\xC3\xA9\"\n"
                                "\"Greek\"=\"\\x03a9mega\"\n"
                                "\"Count\"=dword:0000002a\n"
                                "\"Minus\"=dword:ffffffff\n"
                                "\"Expand\"=hex(2):25,00,50,00,41,00,\\\n"
                                "  54,00,48,00,25,00,00,00\n"
                                "\"Typed\"=str(2):\"C:\\\\x\"\n"
                                "\"MixedCase\"=\"found\"\n"
                                "@=\"the default\"\n"
                                "\"Empty\"=\"\"\n"
                                "\"NoBytes\"=hex(1):\n"
                                "\"Flag\"=hex:01,00\n"
                                "\n"
                                "[Software\\\\Wow6432Node\\\\Acme\\\\Stitch] 1700000000\n"
                                "\"Where\"=\"32-bit view\"\n"
                                "\n"
                                "[Software\\\\Acme\\\\Stitch] 1700000001\n"
                                "\"Where\"=\"ignored repeat\"\n"
                                "\n"
                                "[Software\\\\Acme\\\\Plain] 1700000000\n"
                                "\"Where\"=\"plain view\"\n"
                                "\n"
                                "[Software\\\\Acme\\\\Types] 1700000000\n"
                                "\"None\"=hex(0):\n"
                                "\"Two\"=hex:34,12\n"
                                "\"Three\"=hex:01,02,03\n"
                                "\"Dw\"=dword:00000007\n"
                                "\"Multi\"=str(7):\"a\\0b\\0\"\n"
                                "\"Text\"=\"t\"\n"
                                "\"\\x3a9\"=\"\\x03a9mega\"\n"
                                "\n"
                                "[Software\\\\Acme\\\\Nothing] 1700000000\n"
                                "\n"
                                "[Software\\\\Classes\\\\.stx] 1700000000\n"
                                "@=\"machine class\"\n"
                                "\"Machine\"=\"m\"\n");
        // user.reg ends its lines with CRLF, which the reader must take as readily as LF. Its .stx
        // class overrides the machine's default value but not the names that only the machine's
        // key has.
        dir.write("user.reg", "WINE REGISTRY Version 2\r\n"
                              "[Software\\\\S & S Computing\\\\SewWhat-Pro\\\\Path] 1700000000\r\n"
                              "\"Startup\"=\"\\\"C:\\\\Program Files\\\\SewWhat\\\"\"\r\n"
                              "\r\n"
                              "[Software\\\\Classes\\\\.stx] 1700000000\r\n"
                              "@=\"user class\"\r\n");
        // This file is what HKU\.Default reads; another user id under HKU finds nothing.
        dir.write("userdef.reg", "WINE REGISTRY Version 2\n[Control Panel\\\\Desktop] 1\n\"Wallpaper\"=\"none\"\n");
    }
    // Restores or removes WINEPREFIX and clears the cache again, so no later test is answered from
    // this prefix's parsed files.
    void TearDown() override {
        if (m_hadOld)
            setenv("WINEPREFIX", m_old.c_str(), 1);
        else
            unsetenv("WINEPREFIX");
        RegClearCache();
    }

    // A read's return code together with the text it left behind, so a failed read shows the
    // untouched start value.
    struct Read {
        int32_t code;
        std::string text;
    };
    // Reads a value as a string (type "S") into a RegValue whose text starts as "(default)". A
    // read that fails, or finds no data, leaves that text, which the cases expect.
    static Read text(std::string_view root, std::string_view key, std::string_view name) {
        RegValue v{"(default)", 0};
        int32_t code = RegGetVal(root, key, name, "S", v);
        return {code, v.Text};
    }

    test::TempDir dir;

private:
    std::string m_old;
    bool m_hadOld = false;
};

// Root names match in any case. A partial name such as "HKEY" or an empty name gives 0, the value
// for no root.
TEST_F(RegistryTest, RootsAreKnownByNameInAnyCase) {
    EXPECT_EQ(RegGetRoot("hkcu"), 0x80000001u);
    EXPECT_EQ(RegGetRoot("HKLM"), 0x80000002u);
    EXPECT_EQ(RegGetRoot("HKU"), 0x80000003u);
    EXPECT_EQ(RegGetRoot("HKCC"), 0x80000005u);
    EXPECT_EQ(RegGetRoot("HKDD"), 0x80000006u);
    EXPECT_EQ(RegGetRoot("Hkcr"), 0x80000000u);
    EXPECT_EQ(RegGetRoot("HKEY"), 0u);
    EXPECT_EQ(RegGetRoot(""), 0u);
}

// Code and text are checked together, because failures such as RegBadType or RegNotFound must
// leave "(default)" untouched. NoBytes, an empty hex(1), is found but also leaves it. A trailing
// backslash on the key and an empty name read the key's @ value.
TEST_F(RegistryTest, StringValuesDecodeEveryEscapeAndKeepOnlyCp1252Texts) {
    struct Case {
        const char* root;
        const char* key;
        const char* name;
        int32_t code;
        std::string text;
    } cases[] = {
        {"HKLM", "Software\\Acme\\Stitch", "Escapes", RegOk, "a\\b\"c\a\b\x1b\f\n\r\t\v|AA"},
        {"HKLM", "Software\\Acme\\Stitch", "Accent", RegOk, "Caf\xE9"},
        {"HKLM", "Software\\Acme\\Stitch", "Utf8", RegOk, "Caf\xE9"},
        {"HKLM", "Software\\Acme\\Stitch", "Greek", RegNotFound, "(default)"},
        {"HKLM", "Software\\Acme\\Stitch", "Expand", RegOk, "%PATH%"},
        {"HKLM", "Software\\Acme\\Stitch", "Typed", RegOk, "C:\\x"},
        {"HKLM", "software\\ACME\\stitch", "MIXEDCASE", RegOk, "found"},
        {"HKLM", "Software\\Acme\\Stitch\\", "", RegOk, "the default"},
        {"HKLM", "Software\\Acme\\Stitch", "Empty", RegOk, ""},
        {"HKLM", "Software\\Acme\\Stitch", "NoBytes", RegOk, "(default)"},
        {"HKLM", "Software\\Acme\\Stitch", "Count", RegBadType, "(default)"},
        {"HKLM", "Software\\Acme\\Stitch", "Missing", RegNotFound, "(default)"},
        {"HKLM", "Software\\Acme\\Missing", "Where", RegNotFound, "(default)"},
        // The 32-bit view comes first, then the plain key.
        {"HKLM", "Software\\Acme\\Stitch", "Where", RegOk, "32-bit view"},
        {"HKLM", "Software\\Acme\\Plain", "Where", RegOk, "plain view"},
        {"HKCU", "Software\\S & S Computing\\SewWhat-Pro\\Path", "Startup", RegOk, "\"C:\\Program Files\\SewWhat\""},
        {"HKU", ".Default\\Control Panel\\Desktop", "Wallpaper", RegOk, "none"},
        {"HKU", "S-1-5-21\\Control Panel\\Desktop", "Wallpaper", RegNotFound, "(default)"},
        // HKCR: the user's classes first, then the machine's.
        {"HKCR", ".stx", "", RegOk, "user class"},
        {"HKCR", ".stx", "Machine", RegOk, "m"},
        {"HKCC", "Software", "x", RegNotFound, "(default)"},
        {"HKDD", "Software", "x", RegNotFound, "(default)"},
        {"HKXX", "Software\\Acme\\Stitch", "Accent", RegNoRoot, "(default)"},
    };
    for (const Case& c : cases) {
        Read r = text(c.root, c.key, c.name);
        EXPECT_EQ(r.code, c.code) << c.root << "\\" << c.key << " " << c.name;
        EXPECT_EQ(r.text, c.text) << c.root << "\\" << c.key << " " << c.name;
    }
}

// Number starts at 5, so an untouched result stays 5. Count is dword 0000002a, read as 42, and
// Minus, ffffffff, as -1. The two bytes 01,00 of Flag read as a flag give -1. Reading the
// four-byte Count as a flag is RegMoreData, an unknown type letter X is RegOk with nothing
// written, and "d" works as "D".
TEST_F(RegistryTest, NumbersAndFlagsReadTheirBytes) {
    struct Case {
        const char* name;
        const char* type;
        int32_t code;
        int32_t number;
    } cases[] = {
        {"Count", "D", RegOk, 42},      {"Minus", "d", RegOk, -1},        {"Flag", "B", RegOk, -1},
        {"Count", "B", RegMoreData, 5}, {"Missing", "D", RegNotFound, 5}, {"Count", "X", RegOk, 5},
    };
    for (const Case& c : cases) {
        RegValue v{"", 5};
        EXPECT_EQ(RegGetVal("HKLM", "Software\\Acme\\Stitch", c.name, c.type, v), c.code) << c.name << c.type;
        EXPECT_EQ(v.Number, c.number) << c.name << c.type;
    }
}

// RegGetSect lists a key's values as name=value texts, each ended by a NUL, with one more NUL
// after the last: 36 code units here. The binary 34,12 shows as the little-endian number 0x1234 =
// 4660, the dword as 7, and the escaped name as its character. The three-byte binary and the
// multi-string value are left out. An empty key gives just two NULs; a missing key or root gives
// an empty string and its own code.
TEST_F(RegistryTest, SectionListsTheValuesAsStoredAndEndsWithNuls) {
    std::u16string s;
    EXPECT_EQ(RegGetSect("HKLM", "Software\\Acme\\Types", s), RegOk);
    EXPECT_EQ(s, std::u16string(u"None=\0Two=4660\0Dw=7\0Text=t\0\u03A9=\u03A9mega\0\0", 36));
    EXPECT_EQ(RegGetSect("HKLM", "Software\\Acme\\Nothing", s), RegOk);
    EXPECT_EQ(s, std::u16string(u"\0\0", 2));
    EXPECT_EQ(RegGetSect("HKLM", "Software\\Acme\\Missing", s), RegNotFound);
    EXPECT_EQ(s, u"");
    EXPECT_EQ(RegGetSect("NONE", "Software\\Acme\\Types", s), RegNoRoot);
    EXPECT_EQ(s, u"");
}

// RegGetWide returns UTF-16, so the character that the narrow read reports as not found comes back
// whole here. Failure codes and the untouched start value behave as in the narrow read.
TEST_F(RegistryTest, WideStringsKeepEveryCharacter) {
    struct Case {
        const char* key;
        const char* name;
        int32_t code;
        std::u16string text;
    } cases[] = {
        {"Software\\Acme\\Stitch", "Greek", RegOk, u"\u03A9mega"},
        {"Software\\Acme\\Stitch", "Utf8", RegOk, u"Caf\u00E9"},
        {"Software\\Acme\\Stitch", "Expand", RegOk, u"%PATH%"},
        {"Software\\Acme\\Stitch", "NoBytes", RegOk, u"(default)"},
        {"Software\\Acme\\Stitch", "Count", RegBadType, u"(default)"},
        {"Software\\Acme\\Stitch", "Missing", RegNotFound, u"(default)"},
        {"Software\\Acme\\Stitch", "Where", RegOk, u"32-bit view"},
    };
    for (const Case& c : cases) {
        std::u16string v = u"(default)";
        EXPECT_EQ(RegGetWide("HKLM", c.key, c.name, v), c.code) << c.name;
        EXPECT_EQ(v, c.text) << c.name;
    }
    // An unknown root fails with RegNoRoot for the wide read too.
    std::u16string v;
    EXPECT_EQ(RegGetWide("HKXX", "Software\\Acme\\Stitch", "Greek", v), RegNoRoot);
}

// A missing registry file or prefix folder counts as RegNotFound, not as an error of its own, for
// value reads and section reads alike.
TEST_F(RegistryTest, MissingPrefixOrFileIsNotFound) {
    fs::remove(dir / "user.reg");
    // With user.reg gone, HKCU finds nothing even though system.reg is still there.
    EXPECT_EQ(text("HKCU", "Software\\S & S Computing\\SewWhat-Pro\\Path", "Startup").code, RegNotFound);
    setenv("WINEPREFIX", (dir / "no-such-prefix").c_str(), 1);
    EXPECT_EQ(text("HKLM", "Software\\Acme\\Plain", "Where").code, RegNotFound);
    std::u16string s;
    EXPECT_EQ(RegGetSect("HKLM", "Software\\Acme\\Types", s), RegNotFound);
}

// The first read fills the cache. After the rewrite, the next call reads the new file with no
// RegClearCache between.
TEST_F(RegistryTest, AChangedFileIsReadAgain) {
    EXPECT_EQ(text("HKLM", "Software\\Acme\\Plain", "Where").text, "plain view");
    dir.write("system.reg", "WINE REGISTRY Version 2\n[Software\\\\Acme\\\\Plain] 1\n\"Where\"=\"changed, longer\"\n");
    EXPECT_EQ(text("HKLM", "Software\\Acme\\Plain", "Where").text, "changed, longer");
}

// C: maps to drive_c, and D: goes through the dosdevices/d: link. Each part matches an existing
// folder in any case and takes that folder's spelling; a part with no folder is kept as written.
TEST_F(RegistryTest, WindowsPathsBecomeFoldersOfThePrefix) {
    fs::create_directories(dir / "drive_c/Program Files/PCStitch 10/Flosses");
    fs::create_directories(dir / "drive_c/ProgramData/PCStitch 10 \xE7\xB3\xB8");
    fs::create_directories(dir / "elsewhere/Charts");
    fs::create_directories(dir / "dosdevices");
    fs::create_directory_symlink(dir / "elsewhere", dir / "dosdevices/d:");
    struct Case {
        const char16_t* win;
        fs::path folder;
    } cases[] = {
        {u"C:\\Program Files\\PCStitch 10\\Flosses\\", dir / "drive_c/Program Files/PCStitch 10/Flosses"},
        {u"c:\\PROGRAM FILES\\pcstitch 10\\flosses", dir / "drive_c/Program Files/PCStitch 10/Flosses"},
        {u"C:\\Program Files\\Missing\\Flosses", dir / "drive_c/Program Files/Missing/Flosses"},
        // A folder named with a character outside cp1252, in any case.
        {u"C:\\programdata\\pcstitch 10 \u7CF8", dir / "drive_c/ProgramData/PCStitch 10 \xE7\xB3\xB8"},
        {u"C:\\\xD800", {}}, // a lone surrogate
        {u"D:\\charts", dir / "dosdevices/d:/Charts"},
        {u"C:", dir / "drive_c"},
        {u"\\\\server\\share\\Flosses", {}},
        {u"Program Files\\Flosses", {}},
        {u"C:Flosses", {}},
        {u"1:\\x", {}},
        {u"", {}},
        // Forms Windows accepts: a trailing blank or dot, steps up (never above the drive), "\\?\".
        {u"C:\\Program Files\\PCStitch 10\\Flosses ", dir / "drive_c/Program Files/PCStitch 10/Flosses"},
        {u"C:\\Program Files.\\PCStitch 10\\Flosses. .", dir / "drive_c/Program Files/PCStitch 10/Flosses"},
        {u"C:\\Program Files\\Missing\\..\\PCStitch 10\\.\\Flosses", dir / "drive_c/Program Files/PCStitch 10/Flosses"},
        {u"C:\\..\\..\\Program Files", dir / "drive_c/Program Files"},
        {u"\\\\?\\C:\\Program Files\\PCStitch 10\\Flosses", dir / "drive_c/Program Files/PCStitch 10/Flosses"},
        {u"\\\\?\\C:\\Program Files\\..\\etc", {}},
        {u"\\\\?\\D:\\charts ", dir / "dosdevices/d:/charts "},
    };
    // UNC paths, relative paths, the drive-relative "C:Flosses", a non-letter drive, an empty text
    // and a lone surrogate all give an empty path. Under "\\?\" the path is taken literally: ".."
    // is refused, and a trailing blank and the given case are kept.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(RegPathToFolder(cases[i].win), cases[i].folder) << i;
}

// When dosdevices/c: links elsewhere, C: follows the link even though drive_c holds the same
// folders, and the result keeps the link in its path.
TEST_F(RegistryTest, DriveCMovedByWinecfgIsFollowed) {
    fs::create_directories(dir / "moved/ProgramData/Tajima");
    fs::create_directories(dir / "drive_c/ProgramData/Tajima");
    fs::create_directories(dir / "dosdevices");
    fs::create_directory_symlink(dir / "moved", dir / "dosdevices/c:");
    EXPECT_EQ(RegPathToFolder(u"C:\\programdata\\tajima"), dir / "dosdevices/c:/ProgramData/Tajima");
}

// RegExpandEnv takes the prefix's variables: its #arch line, ProfileList, the Session Manager and
// user Environment keys, and USER for the profile folder. In a win64 prefix %ProgramFiles% is the
// x86 folder. ProgramData and ALLUSERSPROFILE both come from ProfileList's %SystemDrive%\Shared,
// giving C:\Shared. Names match in any case.
TEST_F(RegistryTest, ExpandableStringsTakeTheVariablesOfThePrefix) {
    // A 64-bit prefix (system.reg says #arch=win64) with a moved common application-data folder
    // and a variable of the user's own; the rest are Wine's defaults.
    dir.write("system.reg",
              "WINE REGISTRY Version 2\n\n#arch=win64\n\n"
              "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\ProfileList] 1\n"
              "\"ProgramData\"=str(2):\"%SystemDrive%\\\\Shared\"\n\n"
              "[System\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\Environment] 1\n"
              "\"windir\"=str(2):\"%SystemRoot%\"\n\n"
              "[Software\\\\Stitch] 1\n"
              // "%ProgramFiles(x86)%\\M&R\\" wrapped over two lines, as Wine writes hex(2).
              "\"Hex\"=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,6c,00,65,00,\\\n"
              "  73,00,28,00,78,00,38,00,36,00,29,00,25,00,5c,00,4d,00,26,00,52,00,5c,00,00,00\n"
              "\"Str\"=str(2):\"%programfiles%\\\\PCStitch 7\"\n"
              "\"Plain\"=\"%ProgramFiles%\"\n");
    // The user's own Threads variable builds on %APPDATA%, which depends on USER, set just below
    // to a known name.
    dir.write("user.reg", "WINE REGISTRY Version 2\n[Environment] 1\n\"Threads\"=str(2):\"%APPDATA%\\\\Threads\"\n");
    const char* oldUser = std::getenv("USER");
    const std::string user = oldUser ? oldUser : "";
    setenv("USER", "stitcher", 1);
    struct Case {
        std::u16string text, expanded;
    } cases[] = {
        {u"%ProgramFiles%|%ProgramFiles(x86)%|%CommonProgramFiles%",
         u"C:\\Program Files (x86)|C:\\Program Files (x86)|C:\\Program Files (x86)\\Common Files"},
        {u"%ProgramData%|%ALLUSERSPROFILE%|%SystemDrive%", u"C:\\Shared|C:\\Shared|C:"},
        {u"%SystemRoot%|%WINDIR%", u"C:\\windows|C:\\windows"},
        {u"%USERPROFILE%|%LOCALAPPDATA%", u"C:\\users\\stitcher|C:\\users\\stitcher\\AppData\\Local"},
        {u"%threads%", u"C:\\users\\stitcher\\AppData\\Roaming\\Threads"},
        // Unknown names, a lone "%" and an empty name stay as written.
        {u"%Nothing%%ProgramData%|50%|%%", u"%Nothing%C:\\Shared|50%|%%"},
    };
    // Expansion covers the texts given here and values typed str(2) or hex(2); the plain string
    // value below keeps its %...%.
    for (const Case& c : cases) EXPECT_EQ(RegExpandEnv(c.text), c.expanded);
    std::u16string v;
    EXPECT_EQ(RegGetWide("HKLM", "Software\\Stitch", "Hex", v), RegOk);
    EXPECT_EQ(v, u"C:\\Program Files (x86)\\M&R\\");
    EXPECT_EQ(text("HKLM", "Software\\Stitch", "Str").text, "C:\\Program Files (x86)\\PCStitch 7");
    // A plain string is never expanded.
    EXPECT_EQ(text("HKLM", "Software\\Stitch", "Plain").text, "%ProgramFiles%");

    // A 32-bit prefix has no ProgramFiles(x86).
    dir.write("system.reg", "WINE REGISTRY Version 2\n\n#arch=win32\n");
    // With #arch=win32, %ProgramFiles% is the plain folder and %ProgramFiles(x86)% is unknown, so
    // it stays as written.
    EXPECT_EQ(RegExpandEnv(u"%ProgramFiles%|%ProgramFiles(x86)%"), u"C:\\Program Files|%ProgramFiles(x86)%");
    setenv("USER", user.c_str(), 1);
}

// A names B and B names x%A%, a chain with no end. The expansion still stops, giving a text that
// starts with xxxx and stays under 40 characters. A value naming itself four times would grow
// fourfold each round; its result is held to 32767 characters.
TEST_F(RegistryTest, VariablesNamingEachOtherEndTheirChain) {
    dir.write("user.reg", "WINE REGISTRY Version 2\n[Environment] 1\n\"A\"=str(2):\"%B%\"\n\"B\"=str(2):\"x%A%\"\n"
                          "\"Four\"=str(2):\"%Four%%Four%%Four%%Four%\"\n");
    const std::u16string v = RegExpandEnv(u"%A%");
    EXPECT_EQ(v.substr(0, 4), u"xxxx");
    EXPECT_LT(v.size(), 40u);
    // A variable that names itself four times grows no further than Windows lets a text grow.
    EXPECT_LE(RegExpandEnv(u"%Four%").size(), 32767u);
}

// RegSetPrefix overrides WINEPREFIX for value reads and path mapping alike; an empty path goes
// back to the variable's prefix.
TEST_F(RegistryTest, AnotherPrefixCanBeRead) {
    test::TempDir other;
    other.write("system.reg", "WINE REGISTRY Version 2\n[Software\\\\Acme\\\\Plain] 1\n\"Where\"=\"other prefix\"\n");
    RegSetPrefix(other.path());
    EXPECT_EQ(text("HKLM", "Software\\Acme\\Plain", "Where").text, "other prefix");
    // Path mapping follows the same prefix, so C:\x lands in the other prefix's drive_c.
    EXPECT_EQ(RegPathToFolder(u"C:\\x"), other / "drive_c/x");
    RegSetPrefix({});
    EXPECT_EQ(text("HKLM", "Software\\Acme\\Plain", "Where").text, "plain view");
}

} // namespace

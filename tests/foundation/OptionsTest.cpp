/*
 * Tests the configuration file. RdCfg reads key=value lines from CfgFile into the opt globals,
 * holding each value to its range and the window rectangle to the given WindowLimits. FormatCfg
 * renders the 42 CR LF lines, and WrCfg writes them after merging with the file as it is now:
 * options this run changed win, and the others take the file's values. The fixture resets options
 * and folders around each test.
 */
#include "foundation/Options.h"

#include "foundation/Folders.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

// A work area of 12000 x 9000 twips below a 600-twip bar, on a 12000 x 9600 screen; the main window
// is designed at 9480 x 6690.
const WindowLimits limits{{0, 600, 12000, 9600}, 12000, 9600, 9480, 6690};

// Taken before any test runs, so from the initialisers of the header.
const std::string initialCfg = FormatCfg({});

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        // CfgFile points into the test's own folder so that reads and writes stay there.
        CfgFile = dir / "TessoraineFloss.cfg";
    }
    void TearDown() override {
        ResetOptions();
        ResetFolders();
    }
    void read(std::string_view text) {
        dir.write("TessoraineFloss.cfg", text);
        RdCfg(limits);
    }
    test::TempDir dir;
};

// Splits at CR LF; a tail without CR LF is tagged "<no CR LF>" so that a missing final line break
// shows in the comparison.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> r;
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            r.push_back(text.substr(from) + "<no CR LF>");
            break;
        }
        r.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return r;
}

} // namespace

// FontSize is rounded half to even and held to 0-3, and text that is not a number gives 0.
// RealCstr is read in tenths up to 1.0. Only "YES", in any case, is true. Quotes inside a value
// are dropped, a comma ends a value, a later line wins, and a line starting with "'" is a comment.
TEST_F(Options, ValuesAreReadInTheirKeysForms) {
    struct Case {
        const char* line;
        std::function<bool()> check;
    } cases[] = {
        {"FontSize=9", [] { return optFontSize == 3; }},
        {"FontSize=-2", [] { return optFontSize == 0; }},
        {"FontSize=abc", [] { return optFontSize == 0; }},
        {"FontSize=2.5", [] { return optFontSize == 2; }},
        {"FontSize=3.5", [] { return optFontSize == 3; }},
        {"FontSize=99999", [] { return optFontSize == 3; }},
        {"SortRefs= 5 ", [] { return optSortRefs == 5; }},
        {"RealCstr=7", [] { return optRealCstr == 0.7f; }},
        {"RealCstr=15", [] { return optRealCstr == 1.0f; }},
        {"PlaySnds=yes", [] { return optPlaySnds; }},
        {"PlaySnds=Y", [] { return !optPlaySnds; }},
        {"PlaySnds=1", [] { return !optPlaySnds; }},
        {"$AutoChk=YES", [] { return optAutoChk; }},
        {"language=French", [] { return optLanguage == "English"; }},
        {"NoConvTo=\"ANC;M\"AD\"", [] { return optNoConvTo == "ANC;MAD"; }},
        {"BckImage=\"Linen, washed.jpg\"", [] { return optBckImage == "Linen"; }},
        {"BckImage=\"\"", [] { return optBckImage.empty(); }},
        {"'CtlFocus=NO", [] { return optCtlFocus; }},
        {"WriteLog=1,WriteLog=2", [] { return optWriteLog == 2; }},
        {"CPalette=\"DMC\"\r\nCPalette=\"ANC\"", [] { return optCPalette == "ANC"; }},
        {"Help-Hlp = YES", [] { return optHelpHlp; }},
        {"$Version=9.99.99", [] { return true; }},
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults so that one case's value cannot satisfy another's
        // check.
        ResetOptions();
        read(c.line);
        EXPECT_TRUE(c.check()) << c.line;
    }
}

// A name with a slash, a backslash or ".." falls back to "English" and "_Default.jpg", while a
// cp1252 letter and a space are accepted.
TEST_F(Options, FileNamesWithAFolderPartFallBackToTheDefault) {
    for (const char* bad : {"../../etc/passwd", "/tmp/x", "sub\\x", "..", "a..b"}) {
        ResetOptions();
        optLanguage = optBckImage = "set";
        read(std::string("Language=\"") + bad + "\"\r\nBckImage=\"" + bad + "\"\r\n");
        EXPECT_EQ(optLanguage, "English") << bad;
        EXPECT_EQ(optBckImage, "_Default.jpg") << bad;
    }
    const std::string french = std::string("Fran") + '\xE7' + "ais"; // cp1252
    read("Language=\"" + french + "\"\r\nBckImage=\"Aida 14.jpg\"\r\n");
    EXPECT_EQ(optLanguage, french);
    EXPECT_EQ(optBckImage, "Aida 14.jpg");
}

// The value is "left;top;width;height" in twips. With two values, the left is taken, the top keeps
// its 1000 and the second value is raised to the design height 6690. In the fourth case the window
// is pushed back inside 12000 x 9600: 12000 - 9480 = 2520 and 9600 - 6690 = 2910. Unreadable text
// still sets the design size.
TEST_F(Options, WindowRectangleIsHeldToTheScreenAndTheWorkArea) {
    struct Case {
        const char* value;
        int32_t left, top, width, height;
    } cases[] = {
        {"\"300;900;9600;7200\"", 300, 900, 9600, 7200},
        {"\"100;200\"", 100, 1000, 9480, 6690},          // left and height only; the height at least the design's
        {"\"-500;0;20000;20000\"", 0, 600, 12000, 9600}, // larger than the work area: its top-left corner
        {"\"11000;9000;9480;6690\"", 2520, 2910, 9480, 6690},
        {"garbage", 1000, 1000, 9480, 6690},
    };
    for (const Case& c : cases) {
        optWinLeft = optWinTop = 1000;
        optWinWidth = optWinHeight = 0;
        read(std::string("WindowSz=") + c.value);
        EXPECT_EQ(optWinLeft, c.left) << c.value;
        EXPECT_EQ(optWinTop, c.top) << c.value;
        EXPECT_EQ(optWinWidth, c.width) << c.value;
        EXPECT_EQ(optWinHeight, c.height) << c.value;
    }
}

TEST_F(Options, DefaultsAreWrittenAsFortyTwoLines) {
    std::vector<std::string> expected = {
        "[Tessoraine Floss]",
        "$Version=1.14.00",
        "$AutoChk=NO",
        "",
        "'-=- Options -=-",
        "Language=\"English\"",
        "BckImage=\"_Default.jpg\"",
        "InColour=NO",
        "CtlFocus=YES",
        "ShwHKeys=NO",
        "FontSize=1",
        "Help-Hlp=NO",
        "PlaySnds=YES",
        "NoConvTo=\"\"",
        "NoSuggIn=\"\"",
        "AnimBall=NO",
        "RealView=NO",
        "RealCstr=5",
        "RealIcon=0",
        "WriteLog=0",
        "",
        "'-=- Main -=-",
        "AllBrand=YES",
        "ShowMapM=YES",
        "CplAbbrv=NO",
        "SortRefs=0",
        "CrossMap=NO",
        "RevrsMap=NO",
        "SugEquiv=NO",
        "CPalette=\"\"",
        "CMapping=\"\"",
        "WebAddDB=NO",
        "WebStock=NO",
        "WebTextr=NO",
        "SimpleEd=NO",
        "CsvComma=NO",
        "Friendly=YES",
        "PalRange=0",
        "Maximize=NO",
        "WindowSz=\"1260;1755;9480;6690\"",
        "",
        "'-=- End -=-",
    };
    // WrCfg takes the maximised flag and the restored rectangle.
    ASSERT_TRUE(WrCfg({false, 1260, 1755, 9480, 6690}));
    EXPECT_EQ(lines(test::ReadAll(CfgFile)), expected);

    // Maximised: no rectangle, so the next start keeps its default one for the restored window.
    expected[38] = "Maximize=YES";
    expected.erase(expected.begin() + 39);
    EXPECT_EQ(lines(FormatCfg({true, 1, 2, 3, 4})), expected);
}

TEST_F(Options, ResetGivesTheSameDefaultsAsTheStartOfTheProcess) {
    // initialCfg was taken during static initialisation, so ResetOptions must restore exactly the
    // initialisers' values.
    EXPECT_EQ(FormatCfg({}), initialCfg);
}

TEST_F(Options, ReadWriteReadKeepsEveryValue) {
    read("Language=Deutsch\r\nBckImage=\"\"\r\nShwHKeys=YES\r\nFontSize=0\r\nRealCstr=7\r\nRealIcon=11\r\n"
         "WriteLog=2\r\nAllBrand=NO\r\nSortRefs=7\r\nCPalette=\"U0A\"\r\nCMapping=\"DMC-ANC\"\r\n"
         "NoSuggIn=\"KRE;MAD\"\r\nPalRange=6\r\nMaximize=NO\r\nWindowSz=\"480;960;10000;8000\"\r\n");
    // The values read go through format, write, reset and read, and the second rendering must
    // equal the first.
    std::string first = FormatCfg({optMaximize, optWinLeft, optWinTop, optWinWidth, optWinHeight});
    EXPECT_NE(first.find("RealCstr=7\r\n"), std::string::npos);
    ASSERT_TRUE(WrCfg({optMaximize, optWinLeft, optWinTop, optWinWidth, optWinHeight}));
    ResetOptions();
    RdCfg(limits);
    EXPECT_EQ(FormatCfg({optMaximize, optWinLeft, optWinTop, optWinWidth, optWinHeight}), first);
    EXPECT_EQ(optLanguage, "Deutsch");
    EXPECT_EQ(optWinWidth, 10000);
}

TEST_F(Options, AMissingFileLeavesTheDefaultsAndAFailedWriteKeepsTheOldFile) {
    // With no file, RdCfg leaves the defaults.
    RdCfg(limits);
    EXPECT_EQ(optLanguage, "English");
    EXPECT_TRUE(optPlaySnds);

    dir.write("TessoraineFloss.cfg", "FontSize=2\r\n");
    CfgFile = dir / "no-such-folder" / "TessoraineFloss.cfg";
    // The write fails because the folder is not there, and the existing file keeps its contents.
    EXPECT_FALSE(WrCfg({}));
    EXPECT_EQ(test::ReadAll(dir / "TessoraineFloss.cfg"), "FontSize=2\r\n");
}

// Only BckImage and SortRefs changed in this run, so they replace the file's values, while the
// font size, exclusions, report mode and palette come from the file. Maximize and WindowSz follow
// the argument, not the file's Maximize=YES.
TEST_F(Options, AtQuitOnlyTheOptionsChangedInThisRunReplaceWhatAnotherCopyWroteMeanwhile) {
    read("FontSize=1\r\nNoSuggIn=\"\"\r\nWriteLog=0\r\nCPalette=\"DMC\"\r\nBckImage=\"_Default.jpg\"\r\n"
         "SortRefs=0\r\n");
    // This copy changes the texture and the sort order; another copy, quitting first, writes its
    // font size, exclusions, report mode, palette and a sort order of its own.
    optBckImage = "Linen.jpg";
    optSortRefs = 3;
    dir.write("TessoraineFloss.cfg", "FontSize=3\r\nNoSuggIn=\"KRE;MAD\"\r\nWriteLog=2\r\nCPalette=\"U01\"\r\n"
                                     "BckImage=\"_Default.jpg\"\r\nSortRefs=5\r\nMaximize=YES\r\n");
    ASSERT_TRUE(WrCfg({false, 1260, 1755, 9480, 6690}));
    const std::string file = test::ReadAll(CfgFile);
    for (const char* line :
         {"FontSize=3\r\n", "NoSuggIn=\"KRE;MAD\"\r\n", "WriteLog=2\r\n", "CPalette=\"U01\"\r\n",
          "BckImage=\"Linen.jpg\"\r\n", "SortRefs=3\r\n", "Maximize=NO\r\n", "WindowSz=\"1260;1755;9480;6690\"\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
    // Written once, whole: the 42 lines of the format.
    EXPECT_EQ(lines(file).size(), 42u);
}

TEST_F(Options, AnOptionChangedAndPutBackTakesTheFilesValueAndAGoneFileKeepsThisRunsValues) {
    read("PlaySnds=YES\r\n");
    optPlaySnds = false;
    // Setting a value and putting it back counts as no change, so the file's PlaySnds=NO wins;
    // Friendly did change and is written as NO.
    optPlaySnds = true;
    optFriendly = false;
    dir.write("TessoraineFloss.cfg", "PlaySnds=NO\r\nFriendly=YES\r\n");
    ASSERT_TRUE(WrCfg({}));
    std::string file = test::ReadAll(CfgFile);
    EXPECT_NE(file.find("PlaySnds=NO\r\n"), std::string::npos);
    EXPECT_NE(file.find("Friendly=NO\r\n"), std::string::npos);

    ResetOptions();
    std::filesystem::remove(CfgFile);
    // Once the file is gone, every value of this run is written, the untouched PlaySnds included.
    RdCfg(limits);
    optFontSize = 2;
    ASSERT_TRUE(WrCfg({}));
    file = test::ReadAll(CfgFile);
    EXPECT_NE(file.find("FontSize=2\r\n"), std::string::npos);
    EXPECT_NE(file.find("PlaySnds=YES\r\n"), std::string::npos);
}

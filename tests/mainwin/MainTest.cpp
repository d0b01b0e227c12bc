/*
 * Tests the main window end to end by building a temporary program folder and data folder of
 * palettes and maps, starting a Main window over them, driving its controls, and checking the
 * lists, the global option variables, the files written and the prompts caught by hooks. The
 * fixture shares program-wide state with the code under test: StartDirs, the opt* globals, and the
 * prompt, sound, browser and event-loop hooks. SetUp and TearDown reset all of it. A test that
 * wants a remembered choice must call options() before start(). A test that starts a second window
 * must first destroy the old one, call resetAll() and set StartDirs again.
 */
#include "mainwin/Main.h"

#include "exchange/core/FileNames.h"
#include "foundation/BinaryIo.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "mainwin/MainDialogs.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "platform/Http.h"
#include "platform/Opener.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/FormUtil.h"
#include "settings/core/Md5.h"
#include "platform/WindowHook.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"
#include "settings/TestMenu.h"
#include "settings/Update.h"
#include "settings/core/UpdateList.h"
#include "tests/WriteBlock.h"
#include "tests/GuiTest.h"
#include "tests/ListRows.h"
#include "tests/LocalHttpServer.h"
#include "tests/mainwin/FixtureFiles.h"
#include "tests/TempDir.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

using namespace tf;
using tf::test::ListRefs;
using tf::test::ListRows;
using tf::test::map;
using tf::test::palette;
using tf::test::ReadAll;
using tf::test::WaitUntil;

namespace {

// A program folder of three shipped palettes with their maps, and a data folder with one user
// palette and a user map to it:
//   DMC-ANC (DMC to Anchor), ANC-COS (Anchor to Cosmo), @DMC-COS (reverse map DMC to Cosmo),
//   DMC-U00 (the user's map to "My Silks").
class MainTest : public ::testing::Test {
protected:
    // resetAll runs first so that no global left by an earlier test leaks in. dat is
    // app/TessoraineFloss, the data folder where the options file and the user's palettes and maps
    // live.
    void SetUp() override {
        resetAll();
        prg = dir / "prg";
        app = dir / "app";
        dat = app / "TessoraineFloss";
        // Every folder is made before the palette, map and file writers below put files into it.
        for (const fs::path& p : {prg / "Languages", prg / "Palettes", prg / "Maps", prg / "Sounds", dat})
            fs::create_directories(p);
        // The English language file comes from the source tree. GetText and MessageText in the
        // expectations read from it, the same as the window does.
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "data/Languages/English.lng", prg / "Languages/English.lng");
        // A sound file holding just four bytes; the hook set below only counts plays, so its
        // content is never used.
        dir.write("prg/Sounds/TessoraineFloss1.wav", "RIFF");

        // The colour of each entry is given as a number whose lowest byte is red. For example, Red
        // 0x2020C0 is published later as bgcolor=#c02020.
        palette(prg / "Palettes/DMC.plx", "P13", "DMC Cotton",
                {{"310", "Black", 0x000000},
                 {"321", "Red", 0x2020C0},
                 {"3865", "Winter White", 0xF0F8F8},
                 {"150", "Dusty Rose", 0x6040B0}});
        palette(prg / "Palettes/ANC.plx", "P13", "Anchor Cotton",
                {{"403", "Black", 0x000000}, {"9046", "Red", 0x2020C8}, {"2", "White", 0xFFFFFF}});
        palette(prg / "Palettes/COS.plx", "P13", "Cosmo Cotton",
                {{"600", "Black", 0x101010}, {"800", "Red", 0x2020B0}});
        // The user palette carries the tag "PLX" and the user map "MPX", while the shipped files
        // carry "P13" and "M13", as the fixture's helpers write them.
        palette(dat / "U00.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}, {"2", "Ruby", 0x2010C0}});
        map(prg / "Maps/DMC-ANC.mpx", "M13", "DMC Cotton to Anchor Cotton", {{"310", {"403"}}, {"321", {"9046"}}});
        map(prg / "Maps/ANC-COS.mpx", "M13", "Anchor Cotton to Cosmo Cotton", {{"403", {"600"}}, {"9046", {"800"}}});
        // The '@' file is listed only when reverse maps are allowed, by "Deduced" (option box 3)
        // or optRevrsMap, as the tests further down show.
        map(prg / "Maps/@DMC-COS.mpx", "M13", "DMC Cotton to Cosmo Cotton", {{"310", {"600"}}});
        map(dat / "DMC-U00.mpx", "MPX", "DMC Cotton to My Silks", {{"321", {"2"}}});

        // Program folder, data parent and temporary folder. The temporary-folder tests clear the
        // last one so the program picks one itself.
        StartDirs = {prg, app, dir / "tmp"};
        // Each prompt is recorded along with how many rows the source list held when it appeared,
        // or -1 if no window exists yet. The prompt is answered with -1.
        QstPromptHook = [this](const std::string& text, bool) {
            messages.push_back(text);
            rowsAtMessage = main ? main->cD0Col(0).ListCount() : -1;
            return int16_t(-1);
        };
        // Counts plays, so tests can tell how many sounds a sequence made.
        PlaySoundHook = [this](const fs::path&) { ++sounds; };
    }
    // The window is destroyed before the hooks are cleared, so anything it does while going down
    // still reaches this fixture's hooks.
    void TearDown() override {
        main.reset();
        QstPromptHook = nullptr;
        PlaySoundHook = nullptr;
        resetAll();
    }
    // Static, and also called mid-test before a second start(). It clears StartDirs too, so
    // callers must set them again afterwards.
    static void resetAll() {
        StartDirs = {};
        ResetProgramState();
    }

    // An options file holding the defaults and the choices that `set` makes.
    void options(const std::function<void()>& set) {
        // Starting from reset options means the file holds the defaults plus only what set
        // changes. The second reset means the window must read those choices back from the file
        // instead of finding them already in the globals.
        ResetOptions();
        set();
        std::string text = FormatCfg(WinPlacement{true});
        dir.write("app/TessoraineFloss/TessoraineFloss.cfg", text);
        ResetOptions();
    }

    // EXPECT rather than ASSERT, so a window that never finishes initialising is reported and
    // still returned to the test.
    Main& start(const std::string& cmdLine = {}) {
        main = std::make_unique<Main>(cmdLine);
        main->Show();
        EXPECT_TRUE(WaitUntil([] { return Initialised; }));
        return *main;
    }
    // Presses Quit (button 0) and waits until the quit sequence has hidden the window.
    void quit() {
        main->cBtn(0).SetValue(true);
        EXPECT_TRUE(WaitUntil([this] { return !main->isVisible(); }));
    }

    // Returns an empty string when nothing is selected (index -1). Otherwise it returns the
    // reference part of the selected row's text, via GetRef.
    static std::string selectedRef(const ListControl& list) {
        return list.ListIndex() < 0 ? std::string() : GetRef(list.List(list.ListIndex()));
    }
    // In this void helper, a failed ASSERT returns from the helper only, so the calling test goes
    // on with the previous palette still chosen.
    void choosePalette(const std::string& title) {
        const int row = main->cD0Frm.Find(title);
        ASSERT_GE(row, 0) << title;
        main->cD0Frm.SetListIndex(row);
    }
    // The selected row's item data is an index into ToMaps. No selection gives an empty name.
    std::string mapName() const {
        const int row = main->cD0To.ListIndex();
        return row < 0 ? std::string() : ToMaps.at(size_t(main->cD0To.ItemData(row))).Name;
    }

    // The root of the temporary tree that SetUp fills. Paths like "app/TessoraineFloss/…" in
    // dir.write are relative to it.
    test::TempDir dir;
    fs::path prg, app, dat;
    std::unique_ptr<Main> main;
    // Filled by the prompt hook in order. rowsAtMessage and sounds are written by the hooks too.
    std::vector<std::string> messages;
    int rowsAtMessage = -1;
    int sounds = 0;
};

} // namespace

// With no options file, the first palette in alphabetical order is chosen. Anchor's only map goes
// to Cosmo, and 403's equivalent there is 600.
TEST_F(MainTest, FirstStartShowsThePalettesWithTheDefaultsOn) {
    Main& m = start();
    EXPECT_EQ(ListRows(m.cD0Frm),
              (std::vector<std::string>{"Anchor Cotton", "Cosmo Cotton", "DMC Cotton", "My Silks"}));
    // No options file: the first palette in the box, with its entries and its map.
    EXPECT_EQ(optCPalette, "ANC");
    EXPECT_EQ(ListRefs(m.cD0Col(0)), (std::vector<std::string>{"403", "9046", "2"}));
    EXPECT_EQ(selectedRef(m.cD0Col(0)), "403");
    EXPECT_EQ(ListRows(m.cD0To), (std::vector<std::string>{"Cosmo Cotton"}));
    EXPECT_EQ(optCMapping, "ANC-COS");
    EXPECT_EQ(ListRefs(m.cD0Col(1)), (std::vector<std::string>{"600"}));
    // Legend 5 shows the source list's count: Anchor has three entries, hence " (3)".
    EXPECT_EQ(m.eD0Lgd(5).Caption(), " (3)");
    // "Search in all", "Show marks", sounds and focus-follows-mouse are on.
    EXPECT_EQ(m.cD0Opt(0).Value(), 1);
    EXPECT_EQ(m.cD0Opt(1).Value(), 1);
    EXPECT_EQ(m.cD0Opt(5).Value(), 0);
    EXPECT_TRUE(optPlaySnds);
    EXPECT_TRUE(optCtlFocus);
    // Eight sort orders are offered, and the first is chosen by default.
    EXPECT_EQ(m.cD0Srt.ListCount(), 8);
    EXPECT_EQ(m.cD0Srt.ListIndex(), 0);
    EXPECT_EQ(m.Caption(), "Tessoraine Floss");
    EXPECT_EQ(HashTextId, 0x1007);
    EXPECT_TRUE(messages.empty());
}

// Once the window is up the focus stands on Quit with the pointer, so that a first key changes no
// palette unseen; Tab runs down the source side, then down the target side.
TEST_F(MainTest, TheFocusStartsOnQuitAndTabRunsDownEachSide) {
    // Activation is awaited first, and the short wait lets any focus change queued at activation
    // take place before the check.
    Main& m = start();
    ASSERT_TRUE(WaitUntil([&] { return m.isActiveWindow(); }));
    QTest::qWait(50);
    EXPECT_TRUE(m.cBtn(0).HasFocus());
    // "Search in all" is on, so "Convert to" above it takes no focus.
    ASSERT_FALSE(m.cD0To.Enabled());
    struct Case {
        Control* from;
        Control* to;
    } cases[] = {{&m.cD0Opt(2), &m.cD0Srt}, {&m.cD0Loc, &m.cD0Opt(0)}, {&m.cD0Opt(0), &m.cD0Opt(4)}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.from->SetFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // On failure, names the control that actually took the focus.
        EXPECT_TRUE(c.to->HasFocus()) << c.from->Name() << " to "
                                      << Control::fromWidget(QApplication::focusWidget())->Name();
    }
}

// The choices are made through the controls, and quitting must write each of them to the options
// file in the data folder.
TEST_F(MainTest, QuitWritesTheOptionsFileWithTheChoicesMade) {
    Main& m = start();
    choosePalette("DMC Cotton");
    EXPECT_EQ(optCPalette, "DMC");
    m.cD0Srt.SetListIndex(2);
    m.cD0Opt(1).SetValue(0);
    m.cD0Opt(5).SetValue(1);
    quit();

    EXPECT_TRUE(Quitting);
    const std::string cfg = ReadAll(dat / "TessoraineFloss.cfg");
    // Each setting is one line ending in CRLF. Only the key of WindowSz is matched, since the size
    // depends on the screen.
    for (const char* line : {"CPalette=\"DMC\"\r\n", "CMapping=\"DMC-ANC\"\r\n", "SortRefs=2\r\n", "ShowMapM=NO\r\n",
                             "SugEquiv=YES\r\n", "AllBrand=YES\r\n", "Maximize=NO\r\n", "WindowSz="})
        EXPECT_NE(cfg.find(line), std::string::npos) << line << " in\n" << cfg;
}

// The folder is made after start, so the window loaded normally and only the write at quit fails.
TEST_F(MainTest, AnOptionsFileThatCannotBeWrittenIsToldAtQuit) {
    Main& m = start();
    // A folder in the file's place cannot be replaced by a file, whoever runs the program.
    fs::create_directories(dat / "TessoraineFloss.cfg");
    m.cD0Srt.SetListIndex(2);
    quit();
    EXPECT_TRUE(Quitting);
    ASSERT_EQ(messages.size(), 1u);
    // Exactly one prompt, the text with id 0x122A carrying the file's full path. The quit still
    // completes and the folder is left in place.
    EXPECT_EQ(messages[0], GetText(0x122A, (dat / "TessoraineFloss.cfg").string()));
    EXPECT_NE(messages[0].find((dat / "TessoraineFloss.cfg").string()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dat / "TessoraineFloss.cfg"));
}

TEST_F(MainTest, TheOptionsSaveAtQuitTellsTheSystemsReason) {
    const fs::path cfg = dat / "TessoraineFloss.cfg";
    Main& m = start();
    // WriteBlock makes writing this path fail with EROFS. The expected prompt pairs the path with
    // the read-only fault text.
    test::WriteBlock block(cfg, EROFS);
    m.cD0Srt.SetListIndex(2);
    quit();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetText(0x7762, cfg.string(), FaultText(FileFault::ReadOnly)));
}

TEST_F(MainTest, PortableModeKeepsTheUsersFilesInTheProgramFolder) {
    // A TessoraineFloss.$$$ file in the program folder switches to portable mode. User files are
    // then read from and written to prg, and the data folder's palette is not seen.
    dir.write("prg/TessoraineFloss.$$$", "anything");
    palette(prg / "U01.plx", "PLX", "Portable Wools", {{"W1", "Moss", 0x208020}});
    Main& m = start();
    EXPECT_EQ(DatDir, prg);
    EXPECT_EQ(WebDbDir, prg / "WebDB");
    EXPECT_GE(m.cD0Frm.Find("Portable Wools"), 0);
    EXPECT_LT(m.cD0Frm.Find("My Silks"), 0);
    quit();
    EXPECT_TRUE(fs::exists(prg / "TessoraineFloss.cfg"));
    EXPECT_FALSE(fs::exists(dat / "TessoraineFloss.cfg"));
}

// The DMC palette has two forward maps of its own, DMC-ANC and DMC-U00. The reverse map and the
// two-step route only appear under the options switched on below.
TEST_F(MainTest, ChoosingAPaletteListsItsMapsAndAnEntryItsEquivalents) {
    Main& m = start();
    choosePalette("DMC Cotton");
    // The user's map and the shipped one, in the box's order.
    EXPECT_EQ(ListRows(m.cD0To), (std::vector<std::string>{"Anchor Cotton", "My Silks"}));

    // "Deduced" adds the reverse map.
    m.cD0Opt(3).SetValue(1);
    // Turning "Deduced" off must remove the reverse map again, not only add it.
    EXPECT_EQ(ListRows(m.cD0To), (std::vector<std::string>{"Anchor Cotton", "Cosmo Cotton", "My Silks"}));
    m.cD0Opt(3).SetValue(0);
    EXPECT_EQ(ListRows(m.cD0To), (std::vector<std::string>{"Anchor Cotton", "My Silks"}));

    // "Deduce" adds the two-step route to Cosmo through Anchor.
    m.cD0Opt(4).SetValue(1);
    ASSERT_EQ(ListRows(m.cD0To),
              (std::vector<std::string>{"Anchor Cotton", "Cosmo Cotton (via Anchor Cotton)", "My Silks"}));
    m.cD0To.SetListIndex(1);
    // A route is remembered as its two map names joined by a backslash.
    EXPECT_EQ(optCMapping, "DMC-ANC\\ANC-COS");

    // "Search in all" is on: an entry's equivalents come from every map, the route's included.
    // Row 1 in file order; the rows carry marks ("Show marks" is on).
    m.cD0Col(0).SetListIndex(1);
    ASSERT_EQ(selectedRef(m.cD0Col(0)), "321");
    // 321 maps to 9046 through DMC-ANC, to 800 through the route (9046 then ANC-COS), and to 2
    // through DMC-U00. That is three rows, matching legend 6's " (3)".
    EXPECT_EQ(ListRefs(m.cD0Col(1)), (std::vector<std::string>{"9046", "800", "2"}));
    EXPECT_EQ(m.eD0Lgd(6).Caption(), " (3)");

    // Only the selected map once it is off.
    m.cD0Opt(0).SetValue(0);
    // With "Search in all" off, only the selected route answers (800), and "Convert to" becomes
    // usable.
    EXPECT_EQ(ListRefs(m.cD0Col(1)), (std::vector<std::string>{"800"}));
    EXPECT_TRUE(m.cD0To.Enabled());
}

// A palette file cut short is told when it is chosen, once: loading it again by code (another sort
// order, an option box, a relisting) says nothing more, choosing it anew after another does.
TEST_F(MainTest, APaletteThatCannotBeReadIsToldOncePerChoice) {
    // Four threads are written, then the same file is cut in half below, since dat is
    // app/TessoraineFloss.
    palette(dat / "U01.plx", "PLX", "Small Box",
            {{"1", "Onyx", 0x080808}, {"2", "Ruby", 0x2010C0}, {"3", "Jade", 0x208020}, {"4", "Pearl", 0xF0F0F0}});
    const std::string bytes = ReadAll(dat / "U01.plx");
    dir.write("app/TessoraineFloss/U01.plx", bytes.substr(0, bytes.size() / 2));
    palette(dat / "U02.plx", "PLX", "Empty Box", {});
    Main& m = start();
    // The expected prompt is message 82 around the palette's title. It is cleared first, so only
    // prompts from the choices below are counted.
    const std::vector<std::string> told{MessageText(82, "\xABSmall Box\xBB")};
    messages.clear();
    choosePalette("Small Box");
    EXPECT_EQ(messages, told);
    // The prompt appears after the list has been emptied, so it never shows beside rows of the
    // damaged file.
    EXPECT_EQ(rowsAtMessage, 0);
    EXPECT_EQ(m.eD0Lgd(5).Caption(), " (0)");
    // Three loads by code (a sort change, toggling option box 2, and SelMap(3)) must not repeat
    // the prompt.
    m.cD0Srt.SetListIndex(1);
    m.cD0Opt(2).SetValue(1 - m.cD0Opt(2).Value());
    m.SelMap(3);
    EXPECT_EQ(messages, told);

    // A palette without threads is no damaged file.
    choosePalette("Empty Box");
    EXPECT_EQ(messages, told);
    choosePalette("Small Box");
    // Choosing the damaged palette again after another one shows the prompt a second time.
    EXPECT_EQ(messages, std::vector<std::string>(2, told[0]));
}

TEST_F(MainTest, AUserMapHidesTheShippedMapOfTheSameName) {
    // A user map with the shipped map's file name DMC-ANC, so only one of the two can be listed.
    map(dat / "DMC-ANC.mpx", "MPX", "DMC Cotton to Anchor (mine)", {{"310", {"2"}}});
    Main& m = start();
    choosePalette("DMC Cotton");
    EXPECT_EQ(ListRows(m.cD0To), (std::vector<std::string>{"Anchor (mine)", "My Silks"}));
    // The listed map carries the FileInDatDir flag, so it is the user's copy.
    EXPECT_TRUE(ToMaps.at(size_t(m.cD0To.ItemData(0))).Flags & FileInDatDir);
}

TEST_F(MainTest, ASortChangeKeepsTheSelectedEntry) {
    // The remembered palette comes from the options file, so the window opens on DMC with its
    // entries in file order.
    options([] { optCPalette = "DMC"; });
    Main& m = start();
    ASSERT_EQ(ListRefs(m.cD0Col(0)), (std::vector<std::string>{"310", "321", "3865", "150"}));
    m.cD0Col(0).SetListIndex(1);
    ASSERT_EQ(selectedRef(m.cD0Col(0)), "321");

    m.cD0Srt.SetListIndex(2); // by name
    EXPECT_EQ(optSortRefs, 2);
    // Sorted by name: Black, Dusty Rose, Red, Winter White, which gives 310, 150, 321, 3865. The
    // selection follows 321 to its new row 2.
    EXPECT_EQ(ListRefs(m.cD0Col(0)), (std::vector<std::string>{"310", "150", "321", "3865"}));
    EXPECT_EQ(selectedRef(m.cD0Col(0)), "321");
    // SortBusy must be clear once the sort returns, or later sort changes would be held back.
    EXPECT_FALSE(SortBusy);

    // "Translate expressions" keeps it too; "Deduced" goes back to the first entry.
    m.cD0Opt(2).SetValue(1);
    EXPECT_EQ(selectedRef(m.cD0Col(0)), "321");
    m.cD0Opt(3).SetValue(1);
    EXPECT_EQ(m.cD0Col(0).ListIndex(), 0);
}

// DMC-XYZ no longer exists and no other map has the target "XYZ", so the first listed map,
// DMC-ANC, is selected and remembered in its place.
TEST_F(MainTest, ARememberedMapThatIsGoneGivesTheSameTargetElseTheFirstMap) {
    options([] {
        optCPalette = "DMC";
        optCMapping = "DMC-XYZ";
    });
    Main& m = start();
    EXPECT_EQ(m.cD0To.ListIndex(), 0);
    EXPECT_EQ(optCMapping, "DMC-ANC");
    // A second start in the same test: the old window goes first, then the state, then StartDirs,
    // which resetAll cleared.
    main.reset();

    // A route to Cosmo is no longer listed ("Deduce" off), but the reverse map to Cosmo is.
    resetAll();
    StartDirs = {prg, app, dir / "tmp"};
    options([] {
        optCPalette = "DMC";
        optCMapping = "DMC-ANC\\ANC-COS";
        optRevrsMap = true;
    });
    Main& again = start();
    EXPECT_EQ(again.cD0To.List(again.cD0To.ListIndex()), "Cosmo Cotton");
    // The remembered target Cosmo is kept through the reverse map, and optCMapping is rewritten to
    // that map's name.
    EXPECT_EQ(optCMapping, "@DMC-COS");
}

TEST_F(MainTest, APaletteWithoutMapsEmptiesAndDisablesConvertTo) {
    Main& m = start();
    // No map starts from Cosmo, so the target side stays empty.
    choosePalette("Cosmo Cotton");
    EXPECT_EQ(m.cD0To.ListCount(), 0);
    EXPECT_FALSE(m.cD0To.Enabled());
    EXPECT_FALSE(m.cD0Opt(0).Enabled());
    EXPECT_EQ(optCMapping, "");
    // Once the program is up, the box blinks to draw the eye.
    EXPECT_EQ(BlinkCount, 10);
    EXPECT_EQ(m.cD0Col(1).ListCount(), 0);
}

TEST_F(MainTest, QuitRunsOnceWhenPressedTwiceOrClosedMeanwhile) {
    Main& m = start();
    // Only the sound made by this quit is counted; any made during start are excluded.
    const int before = sounds;
    // A second press and a close request arrive while the sequence lets events run.
    QTimer::singleShot(30, &m, [&m] {
        m.cBtn(0).SetValue(true);
        m.close();
    });
    m.cBtn(0).SetValue(true);
    EXPECT_TRUE(WaitUntil([&m] { return !m.isVisible(); }));
    // The second press and the close arrive while the first sequence runs, and they must neither
    // start it again nor play a second sound.
    EXPECT_EQ(m.quitRuns(), 1);
    EXPECT_EQ(sounds - before, 1);
    EXPECT_TRUE(Quitting);
}

TEST_F(MainTest, ClosingTheWindowRunsTheQuitSequence) {
    Main& m = start();
    m.close();
    EXPECT_TRUE(WaitUntil([&m] { return !m.isVisible(); }));
    EXPECT_EQ(m.quitRuns(), 1);
    // Closing the window writes the options file, just as the Quit button does.
    EXPECT_TRUE(fs::exists(dat / "TessoraineFloss.cfg"));
}

TEST_F(MainTest, EscClosesWhatIsOpenAndNeverQuitsWhileCtrlQQuits) {
    Main& m = start();
    QApplication::setActiveWindow(&m);
    ASSERT_TRUE(WaitUntil([&m] { return m.isActiveWindow(); }));
    // An open "+" menu and an open drop-down take the first Esc; the next ones reach the window.
    bool menuClosed = false, listClosed = false;
    // The timer fires while the menu opened by button 5 is up, and presses Esc in it. The check
    // right after relies on the press returning only once the menu has closed.
    QTimer::singleShot(50, &m, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        if (menu) QTest::keyClick(menu, Qt::Key_Escape);
        menuClosed = menu && !menu->isVisible();
    });
    m.cBtn(5).SetValue(true);
    EXPECT_TRUE(menuClosed);
    auto* box = static_cast<QComboBox*>(m.cD0Frm.widget());
    // The palette box's drop-down is opened directly, and Esc must close it without reaching the
    // window.
    box->showPopup();
    ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    listClosed = WaitUntil([] { return QApplication::activePopupWidget() == nullptr; });
    EXPECT_TRUE(listClosed);
    // Esc is sent to the window, the palette box, the source list and Quit. None of these may
    // start the quit sequence.
    for (QWidget* w : {static_cast<QWidget*>(&m), m.cD0Frm.widget(), m.cD0Col(0).widget(), m.cBtn(0).widget()})
        QTest::keyClick(w, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.quitRuns(), 0);
    // No options file yet, which shows that no quit sequence ran.
    EXPECT_FALSE(fs::exists(dat / "TessoraineFloss.cfg"));

    // The key goes to the control that has the focus, and the window sees it first.
    QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&m] { return !m.isVisible(); }));
    EXPECT_EQ(m.quitRuns(), 1);
    EXPECT_TRUE(fs::exists(dat / "TessoraineFloss.cfg"));
}

// What a logout or a shutdown asks: the quit sequence without a sound, a message or a browser, also
// from inside a dialog, whose event loop ends with the program's; the session's request to keep the
// data writes the same files and lets the program go on.
TEST_F(MainTest, TheSystemsRequestToEndRunsTheQuitSequenceAndEndsEveryLoop) {
    // The real loop-ender is kept so it can be restored at the end of the test.
    const auto endLoops = EndEventLoops;
    std::vector<std::string> opened;
    OpenUrlHook = [&](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return true;
    };
    // Turns the report on and writes a report log to the temporary folder: four zero bytes, three
    // 16-bit length-prefixed strings, then four zero bytes. ReportDirty marks the log as holding
    // data not yet published.
    const auto logged = [this] {
        optWriteLog = 1;
        choosePalette("DMC Cotton");
        BinOut log;
        for (const char* s : {"DMC Cotton", "310", "Black"}) PutBinStr(log, LenStr16, s);
        dir.write("tmp/Report.dat", std::string("\0\0\0\0", 4) + log.bytes() + std::string(4, '\0'));
        ReportDirty = true;
    };
    const fs::path cfg = dat / "TessoraineFloss.cfg", page = dat / "WebDB" / "Report.htm";

    Main& m = start();
    logged();
    // KeepRunData writes the options file and the report page but leaves the window up and counts
    // no quit.
    m.KeepRunData();
    EXPECT_NE(ReadAll(cfg).find("WriteLog=1\r\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(page));
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.quitRuns(), 0);
    // Both files are removed so that the checks after EndRun see files written by that call.
    fs::remove(cfg);
    fs::remove(page);

    // A dialog is open, with its own loop.
    QEventLoop dialog;
    int ended = 0;
    // Ending the program's loops must also end the dialog's nested loop, and it is counted to show
    // it happened once.
    EndEventLoops = [&] {
        ++ended;
        dialog.quit();
    };
    int before = -1;
    // Pressing button 1 runs this Options hook, which opens a nested loop and asks EndRun from
    // inside it 20 ms later.
    Dialogs.Options = [&] {
        before = sounds;
        QTimer::singleShot(20, &m, [&m] { m.EndRun(); });
        dialog.exec();
    };
    m.cBtn(1).SetValue(true);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(Quitting);
    // The sound count is unchanged from when the dialog opened, so the quit made no sound.
    EXPECT_EQ(sounds, before);
    EXPECT_TRUE(fs::is_regular_file(page));
    EXPECT_NE(ReadAll(cfg).find("CPalette=\"DMC\"\r\n"), std::string::npos);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages.empty());
    // A second request while ending changes nothing; the session's request neither.
    m.EndRun();
    m.KeepRunData();
    EXPECT_EQ(m.quitRuns(), 1);
    EndEventLoops = endLoops;
    OpenUrlHook = nullptr;
}

TEST_F(MainTest, TheSystemsRequestToEndWhileTheWindowFillsIsCarriedOutOnceItIsFilled) {
    const auto endLoops = EndEventLoops;
    int ended = 0;
    EndEventLoops = [&] { ++ended; };
    options([] { optCPalette = "DMC"; });
    main = std::make_unique<Main>();
    Main& m = *main;
    m.Show();
    bool during = false;
    // Queued, so EndRun arrives while the window is still filling. The sequence must wait for the
    // fill and then run once.
    QMetaObject::invokeMethod(
        &m,
        [&] {
            during = !Initialised;
            m.EndRun();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return ended == 1; }));
    EXPECT_TRUE(during);
    EXPECT_EQ(m.quitRuns(), 1);
    // The file still holds the remembered palette, showing the saved options came from a fully
    // loaded window.
    EXPECT_NE(ReadAll(dat / "TessoraineFloss.cfg").find("CPalette=\"DMC\"\r\n"), std::string::npos);
    EndEventLoops = endLoops;
}

TEST_F(MainTest, TheStartMessageShowsOnceAfterTheRememberedPalette) {
    struct Case {
        const char* cmdLine;
        int kind;
    } cases[] = {{"/I", 11}, {"\"/k\"", 12}, {"/I now", 0}};
    for (const Case& c : cases) {
        messages.clear();
        Main& m = start(c.cmdLine);
        if (c.kind == 0) {
            EXPECT_TRUE(messages.empty()) << c.cmdLine;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.cmdLine;
            EXPECT_EQ(messages[0], MessageText(c.kind));
            // Rows already exist at the prompt, so the message came after the remembered palette
            // had loaded.
            EXPECT_GT(rowsAtMessage, 0);
        }
        // A later activation shows nothing more.
        m.Show();
        QTest::qWait(30);
        EXPECT_LE(messages.size(), 1u);
        // Each case needs a fresh window and fresh state, and StartDirs must be set again after
        // resetAll.
        main.reset();
        resetAll();
        StartDirs = {prg, app, dir / "tmp"};
    }
}

TEST_F(MainTest, ASortChangeDuringALoadIsDoneOnceTheLoadEnds) {
    options([] { optCPalette = "DMC"; });
    Main& m = start();
    m.cD0Col(0).SetListIndex(1);
    ASSERT_EQ(selectedRef(m.cD0Col(0)), "321");

    // "Translate expressions" reloads the palette; the sort order changes while it loads.
    const auto pump = ProcessEventsHook;
    bool armed = true;
    ProcessEventsHook = [&] {
        if (armed) {
            armed = false;
            m.cD0Srt.SetListIndex(2);
        }
        pump();
    };
    m.cD0Opt(2).SetValue(1);
    ProcessEventsHook = pump;

    EXPECT_FALSE(armed);
    EXPECT_EQ(optSortRefs, 2);
    // The sort held back during the load is applied once the load ends, and 321 stays selected.
    EXPECT_EQ(ListRefs(m.cD0Col(0)), (std::vector<std::string>{"310", "150", "321", "3865"}));
    EXPECT_EQ(selectedRef(m.cD0Col(0)), "321");
    // The reload does not lose the palette's two maps.
    EXPECT_EQ(m.cD0To.ListCount(), 2);
}

TEST_F(MainTest, TheLayoutFitsTheListsToTheWindow) {
    Main& m = start();
    // Rows as high as the painter draws them, and the two halves side by side within the window.
    EXPECT_EQ(m.cD0Col(0).RowHeight(), RowH);
    // The visible row count is the window height minus 3180, divided by the row height and
    // rounded. For example, a height of 6000 with rows of 225 gives 2820 / 225 = 12.53, which
    // rounds to 13.
    EXPECT_EQ(VisRows, int16_t(std::floor((m.Height() - 3180) / RowH + 0.5)));
    const float right = m.cD0Prv(1).Left() + m.cD0Prv(1).Width();
    // The left preview ends before the right one begins, so the halves do not overlap.
    EXPECT_LT(m.cD0Prv(0).Left() + m.cD0Prv(0).Width(), m.cD0Prv(1).Left());
    EXPECT_LE(right, m.ScaleWidth());
    EXPECT_LE(m.cBtn(0).Left() + m.cBtn(0).Width(), m.ScaleWidth());
    EXPECT_LE(m.cBtn(0).Top() + m.cBtn(0).Height(), m.ScaleHeight());
    EXPECT_GE(m.cBtn(0).Top(), m.cD0Prv(0).Top() + m.cD0Prv(0).Height());
}

// Only F10 with Alt, or with Alt and Ctrl, opens the test menu. Adding Shift or using another key
// does not.
TEST(TestMenuKey, IsAltF10OrCtrlAltF10Only) {
    struct Case {
        int key, shift;
        bool expected;
    } cases[] = {
        {vbKeyF10, vbAltMask, true},   {vbKeyF10, vbAltMask | vbCtrlMask, true},   {vbKeyF10, 0, false},
        {vbKeyF10, vbCtrlMask, false}, {vbKeyF10, vbAltMask | vbShiftMask, false}, {vbKeyF1, vbAltMask, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTestMenuKey(c.key, c.shift), c.expected) << c.key << " " << c.shift;
}

TEST_F(MainTest, WithoutAnyPaletteTheWindowStaysEmpty) {
    // All four palettes are removed, shipped and user, so the palette box has nothing to list.
    for (const char* f :
         {"prg/Palettes/DMC.plx", "prg/Palettes/ANC.plx", "prg/Palettes/COS.plx", "app/TessoraineFloss/U00.plx"})
        fs::remove(dir / f);
    options([] { optCPalette = "DMC"; });
    Main& m = start();
    EXPECT_EQ(m.cD0Frm.ListCount(), 0);
    EXPECT_FALSE(m.cD0Flg(0).widget()->isVisible()) << "a flag for no palette";
    // An option that reloads the palette finds none to load, and lists no map for it either.
    m.cD0Opt(3).SetValue(1);
    EXPECT_EQ(m.cD0Col(0).ListCount(), 0);
    EXPECT_EQ(m.cD0To.ListCount(), 0);
    EXPECT_EQ(m.cD0Col(1).ListCount(), 0);
    quit();
    // The remembered palette is written back unchanged, even though it could not be loaded.
    EXPECT_NE(ReadAll(dat / "TessoraineFloss.cfg").find("CPalette=\"DMC\""), std::string::npos);
}

TEST_F(MainTest, WaitsOnTheTimerEndWhenItIsNotRunning) {
    Main& m = start();
    // With the timer stopped, the palette load and the quit must still finish rather than wait for
    // a tick that never comes.
    m.cD0Tim.SetEnabled(false);
    // The first paint of a new palette and the fade at quit are the timer's work.
    choosePalette("DMC Cotton");
    EXPECT_EQ(m.cD0Col(0).ListCount(), 4);
    quit();
    EXPECT_TRUE(Quitting);
}

TEST_F(MainTest, TheDebuggingKeysOpenTheDebuggingOptionsWithoutClickOrHourglass) {
    Main& m = start();
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ControlModifier}) {
        bool isMenu = false, hourglass = true;
        int soundsAtOpen = -1;
        const int before = sounds;
        // When a modal window appears, records whether it is the test menu, the hourglass state
        // and the sound count, then closes the menu with its button 0.
        test::OnModal([&](QWidget* w) {
            auto* menu = dynamic_cast<TestMenu*>(w);
            isMenu = menu != nullptr;
            hourglass = HourglassOn;
            soundsAtOpen = sounds;
            if (menu) menu->cBtn(0).SetValue(true);
        });
        QWidget* target = m.focusWidget() ? m.focusWidget() : &m;
        QTest::keyClick(target, Qt::Key_F10, mods);
        EXPECT_TRUE(isMenu);
        EXPECT_FALSE(hourglass);
        EXPECT_EQ(soundsAtOpen, before);
    }
    // Without Alt, F10 opens nothing.
    bool opened = false;
    // Hides any modal that Ctrl+F10 might open, so that a wrong opening fails the test instead of
    // blocking it.
    QTimer::singleShot(300, &m, [&opened] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            w->hide();
        }
    });
    QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, Qt::Key_F10, Qt::ControlModifier);
    QTest::qWait(400);
    EXPECT_FALSE(opened);
    quit();
}

TEST_F(MainTest, QuitRemovesThisCopysTemporaryFolderAndNoOther) {
    test::TempDir runtime;
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    const std::string oldRuntime = was ? was : "";
    // Points the runtime folder at a fresh temporary tree so that private temporary folders are
    // made inside it. The previous value is restored after quit.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // A second copy's temporary folder, holding a file that must outlive this copy's quit.
    CopyTmpDir other(PrivateTmpDir()); // a copy that runs on
    std::ofstream(other.path() / "Report.dat") << "two threads looked up";
    // With no temporary folder given, the program makes its own.
    StartDirs.Tmp.clear();
    start();
    const fs::path own = TmpDir;
    quit();
    if (was)
        setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    // Both folders sit under the same parent, yet this copy's is its own and is the only one
    // removed.
    EXPECT_EQ(own.parent_path(), other.path().parent_path());
    EXPECT_NE(own, other.path());
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(ReadAll(other.path() / "Report.dat"), "two threads looked up");
}

TEST_F(MainTest, ATemporaryFolderSomeoneElseTookGivesThisCopyOneOfItsOwnAndNothingGoesElsewhere) {
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const std::optional<std::string> runtimeWas = saved("XDG_RUNTIME_DIR"), tmpWas = saved("TMPDIR");
    const fs::path cwdWas = fs::current_path();
    const fs::path temp = dir / "shared-tmp";
    // The temporary folder name the program would use for this user, made in advance and then
    // handed to another user id below.
    const fs::path squatted = temp / ("TessoraineFloss-" + std::to_string(::getuid()));
    const fs::path work = dir / "work";
    fs::create_directories(squatted);
    fs::create_directories(work);
    // Another user's folder of that name, which this user cannot enter.
    ASSERT_EQ(::chmod(squatted.c_str(), 0700), 0);
    ASSERT_EQ(::chown(squatted.c_str(), 4242, 4242), 0);
    // In the first case a folder of its own can be made under the shared temporary folder. In the
    // second, TMPDIR names a folder that does not exist.
    struct Case {
        const char* what;
        fs::path tmpdir;
        bool made; // a folder of its own could be made
    } cases[] = {{"squatted", temp, true}, {"nowhere to make one", temp / "missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QUrl> opened;
        OpenUrlHook = [&](const QUrl& url) { return opened.push_back(url), true; };
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", c.tmpdir.c_str(), 1);
        // The working folder is switched to an empty one, which must still be empty after quit, so
        // no temporary file falls back to it.
        fs::current_path(work);
        StartDirs.Tmp.clear();
        messages.clear();
        Main& m = start();
        choosePalette("DMC Cotton");
        // Message 64 names the missing folder. It is shown once, at start, only when no folder
        // could be made.
        const std::string noFolder = MessageText(64, QuoteStr(PathText(temp / "missing"), true));
        EXPECT_EQ(messages, c.made ? std::vector<std::string>{} : std::vector<std::string>{noFolder});
        messages.clear();
        m.MkHtml(1);
        const fs::path own = TmpDir;
        if (c.made) {
            EXPECT_TRUE(messages.empty());
            const fs::path page = own / "TessoraineFloss.htm";
            EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(page.string()))});
            EXPECT_TRUE(fs::is_regular_file(page));
            const fs::path base = own.parent_path();
            EXPECT_EQ(base.parent_path(), temp);
            // rfind(…, 0) == 0 tests that the new folder's name begins with the taken name
            // followed by "-".
            EXPECT_EQ(base.filename().string().rfind(squatted.filename().string() + "-", 0), 0u) << base;
            struct stat st {};
            ASSERT_EQ(::lstat(base.c_str(), &st), 0);
            // The folder of its own must be private to its owner, mode 0700, and owned by the
            // running user.
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_EQ(st.st_uid, ::getuid());
        } else {
            // With nowhere to make one, TmpDir stays empty and publishing a page repeats message
            // 64 and opens nothing.
            EXPECT_TRUE(own.empty());
            EXPECT_EQ(messages, std::vector<std::string>{noFolder});
            EXPECT_TRUE(opened.empty());
        }
        quit();
        main.reset();
        OpenUrlHook = nullptr;
        fs::current_path(cwdWas);
        EXPECT_TRUE(fs::is_empty(work));
        // The other user's folder is never written into, in either case.
        EXPECT_TRUE(fs::is_empty(squatted));
        if (c.made) {
            EXPECT_FALSE(fs::exists(own.parent_path())) << "the folder of its own goes at quit";
        }
        ResetProgramState();
        StartDirs = {prg, app, dir / "tmp"};
    }
    if (runtimeWas) setenv("XDG_RUNTIME_DIR", runtimeWas->c_str(), 1);
    if (tmpWas)
        setenv("TMPDIR", tmpWas->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(MainTest, QuitDuringADownloadEndsItAndLeavesNoFile) {
    Main& m = start();
    test::LocalHttpServer server;
    // 300000 bytes sent in pieces of 1000 every 10 ms take about three seconds, so Quit pressed at
    // 150 ms lands in mid-download.
    QByteArray body(300000, 'x');
    server.answer("setup.exe", {.body = body, .piece = 1000, .everyMs = 10});
    HttpUseSystemProxy = false;
    QTimer::singleShot(150, &m, [&m] { m.cBtn(0).SetValue(true); });
    EXPECT_FALSE(DnlFile(server.url("setup.exe"), TmpDir / "setup.exe", true));
    HttpUseSystemProxy = true;
    EXPECT_TRUE(DnlAborted);
    EXPECT_TRUE(WaitUntil([&m] { return !m.isVisible(); }));
    EXPECT_EQ(m.quitRuns(), 1);
    // The aborted download leaves no partial file behind.
    EXPECT_TRUE(fs::is_empty(TmpDir));
}

TEST_F(MainTest, TheDownloadPanelCoversTheWindowWithItsProgressCentred) {
    Main& m = start();
    choosePalette("DMC Cotton");
    test::LocalHttpServer server;
    // The server stops after 150017 of 300034 bytes, so the progress stays at that point while the
    // layout is measured.
    server.answer("setup.exe", {.body = QByteArray(300034, 'x'), .piece = 1000, .everyMs = 1, .stallAt = 150017});
    HttpUseSystemProxy = false;
    // Answers the info dialog with -2 and reports a found update pointing at the local server, so
    // pressing button 3 goes straight to the download.
    Dialogs.Info = [] { DlgResult = -2; };
    Dialogs.ChkUpdate = [&server](UpdateFound& f) {
        UpdVer = "1.15.00";
        UpdSize = 300034;
        f = {UpdVer, server.url(""), "setup.exe", std::string(32, '0')};
        return true;
    };
    // The progress text expected at the stall point: the version, then the bytes received and the
    // total, each formatted with digit groups.
    const std::string half = GetText(0x1006, "1.15.00", FmtGrp(150017), FmtGrp(300034));
    std::vector<std::string> under; // the controls that lie over the panel
    QString shown;
    QRect label, panel;
    auto* poll = new QTimer(&m);
    // Polls every 5 ms until the progress text matches. It then records every visible child of the
    // window whose centre is not covered by the panel, captures the label and the panel, and
    // quits.
    QObject::connect(poll, &QTimer::timeout, &m, [&] {
        if (m.eD0Upd.Caption() != half) return;
        poll->stop();
        for (Control* c : m.Controls()) {
            QWidget* w = c->widget();
            if (c == &m.imUpd || !w || w->parentWidget() != &m || !w->isVisible()) continue;
            QWidget* top = m.childAt(w->geometry().center());
            if (top != m.imUpd.widget() && !m.imUpd.widget()->isAncestorOf(top)) under.push_back(c->Name());
        }
        auto* l = static_cast<QLabel*>(m.eD0Upd.widget());
        shown = l->text();
        label = QRect(l->mapTo(&m, QPoint(0, 0)), l->size());
        panel = m.imUpd.widget()->geometry();
        EXPECT_GE(label.width(), l->fontMetrics().horizontalAdvance(shown)) << "the whole text";
        m.cBtn(0).SetValue(true);
    });
    poll->start(5);
    m.cBtn(3).SetValue(true);
    HttpUseSystemProxy = true;
    EXPECT_TRUE(DnlAborted);
    EXPECT_EQ(shown.toStdString(), half);
    // The text after << is built only when the check fails, which is when the vector has an
    // element.
    EXPECT_TRUE(under.empty()) << under.front();
    // The panel covers the whole window, and the label's centre is within one pixel of the panel's
    // centre on both axes.
    EXPECT_TRUE(panel.contains(m.rect()));
    EXPECT_LE(std::abs(label.center().x() - panel.center().x()), 1);
    EXPECT_LE(std::abs(label.center().y() - panel.center().y()), 1);
}

TEST_F(MainTest, APublishedPageOpensInTheBrowser) {
    std::vector<std::string> opened;
    OpenUrlHook = [&](const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        return true;
    };
    Main& m = start();
    choosePalette("DMC Cotton");
    // No thread template here: every image fails and its row keeps a colour cell.
    optWebTextr = true;
    optRealView = true;
    optRealCstr = 0.5f;
    m.MkHtml(2);
    OpenUrlHook = nullptr;
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(opened, (std::vector<std::string>{(WebDbDir / "dmc.htm").string()}));
    const std::string page = ReadAll(WebDbDir / "dmc.htm");
    EXPECT_NE(page.find("<h1>DMC Cotton</h1>"), std::string::npos);
    // Red 0x2020C0 is written as bgcolor=#c02020, beside its reference and name.
    EXPECT_NE(page.find("<td align=center bgcolor=#c02020></td><td align=center>321</td><td>Red</td>"),
              std::string::npos);
    // The content list gains one line for the published palette, its file name and title.
    EXPECT_EQ(ReadAll(WebDbDir / "_Content.dat"), "DMC,DMC Cotton\r\n");
    EXPECT_TRUE(optRealView);
    EXPECT_EQ(optRealCstr, 0.5f);
    EXPECT_FALSE(HourglassOn);
}

TEST_F(MainTest, APageNoBrowserOpensIsNamedWhereItStays) {
    OpenUrlHook = [](const QUrl&) { return false; };
    Main& m = start();
    choosePalette("DMC Cotton");
    struct Case {
        int id;
        fs::path page;
        int message;
    } cases[] = {{1, TmpDir / "TessoraineFloss.htm", 54}, {2, WebDbDir / "dmc.htm", 53}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        messages.clear();
        m.MkHtml(c.id);
        EXPECT_EQ(messages, std::vector<std::string>{MessageText(c.message, QuoteStr(c.page.string(), true))});
        // The page is still written, even though no browser opened it.
        EXPECT_TRUE(fs::is_regular_file(c.page));
    }
    OpenUrlHook = nullptr;
}

TEST_F(MainTest, APageThatCannotBeWrittenIsShownAndNotOpened) {
    int opened = 0;
    OpenUrlHook = [&](const QUrl&) { return ++opened, true; };
    Main& m = start();
    choosePalette("DMC Cotton");
    // An existing content list and index, which must come through a failed publish unchanged.
    dir.write("app/TessoraineFloss/WebDB/_Content.dat", "ANC,Anchor Cotton\r\n");
    dir.write("app/TessoraineFloss/WebDB/index.htm", "old index");
    // A folder where the page should go makes writing the page fail.
    fs::create_directories(WebDbDir / "dmc.htm");
    m.MkHtml(2);
    OpenUrlHook = nullptr;
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(messages.size(), 1u);
    // One prompt, text 0x1225, names the page that could not be written, and the browser is never
    // asked.
    EXPECT_EQ(messages[0], GetText(0x1225, (WebDbDir / "dmc.htm").string()));
    EXPECT_EQ(ReadAll(WebDbDir / "_Content.dat"), "ANC,Anchor Cotton\r\n");
    EXPECT_EQ(ReadAll(WebDbDir / "index.htm"), "old index");
    EXPECT_FALSE(HourglassOn);
}

TEST_F(MainTest, QuitOpensAWrittenReportOnceTheWindowIsMinimised) {
    struct Case {
        const char* what;
        int mode;
        bool logged;
        bool pageBlocked;
        bool opens;
        bool browser = true;
    };
    // The modes are the values given to optWriteLog. "logged" writes a report log, "pageBlocked"
    // puts a folder where the page goes, and "opens" tells whether the browser is asked.
    const Case cases[] = {
        {"report off", 0, true, false, false},
        {"nothing logged", 1, false, false, false},
        {"a written report", 1, true, false, true},
        {"a report that cannot be written", 2, true, true, false},
        // The window comes back for the message, which names the page to open by hand.
        {"no browser", 1, true, false, true, false},
    };
    for (const Case& c : cases) {
        std::vector<int> statesAtOpen, statesAtMessage;
        // Each browser call must be for the report page. The window state is recorded at the call,
        // and the case decides whether the browser succeeds.
        OpenUrlHook = [&](const QUrl& url) {
            EXPECT_EQ(url.toLocalFile().toStdString(), (WebDbDir / "Report.htm").string()) << c.what;
            statesAtOpen.push_back(main->WindowState());
            return c.browser;
        };
        messages.clear();
        QstPromptHook = [&](const std::string& text, bool) {
            messages.push_back(text);
            statesAtMessage.push_back(main->WindowState());
            return int16_t(-1);
        };
        start();
        optWriteLog = int16_t(c.mode);
        if (c.logged) {
            choosePalette("DMC Cotton");
            BinOut log;
            for (const char* s : {"DMC Cotton", "310", "Black"}) PutBinStr(log, LenStr16, s);
            dir.write("tmp/Report.dat", std::string("\0\0\0\0", 4) + log.bytes() + std::string(4, '\0'));
            ReportDirty = true;
        }
        if (c.pageBlocked) fs::create_directories(WebDbDir / "Report.htm");
        quit();
        OpenUrlHook = nullptr;
        // The browser is asked at most once, with the window state at 1. The page exists exactly
        // when it is opened.
        EXPECT_EQ(statesAtOpen, c.opens ? std::vector<int>{1} : std::vector<int>{}) << c.what;
        EXPECT_EQ(fs::is_regular_file(WebDbDir / "Report.htm"), c.opens) << c.what;
        EXPECT_EQ(messages,
                  c.browser
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{MessageText(53, QuoteStr((WebDbDir / "Report.htm").string(), true))})
            << c.what;
        // Only a failing browser brings a message, naming the page, with the window state back at
        // 0.
        EXPECT_EQ(statesAtMessage, c.browser ? std::vector<int>{} : std::vector<int>{0}) << c.what;
        // The report log in the temporary folder is gone after quit, in every case.
        EXPECT_FALSE(fs::exists(TmpDir / "Report.dat")) << c.what;
        main.reset();
        resetAll();
        StartDirs = {prg, app, dir / "tmp"};
        // The next case starts with no published report page.
        fs::remove_all(dat / "WebDB");
        QstPromptHook = nullptr;
    }
}

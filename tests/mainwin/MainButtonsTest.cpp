// The buttons and the "+" menu of the main window with fake dialogs in the opener table.

#include "mainwin/Main.h"

#include "editors/UsrPal.h"
#include "editors/UsrStk.h"
#include "exchange/ExpPal.h"
#include "exchange/ImportDirs.h"
#include "exchange/core/FileNames.h"
#include "foundation/Cp1252.h"

#include "foundation/BinaryIo.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "mainwin/HelpCopy.h"
#include "mainwin/MainDialogs.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "platform/Opener.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/Messages.h"
#include "settings/core/Md5.h"
#include "settings/core/UpdateList.h"
#include "tests/GuiTest.h"
#include "tests/ImmutableFile.h"
#include "tests/LocalHttpServer.h"
#include "tests/TempDir.h"
#include "tests/UpdateListFile.h"
#include "tests/mainwin/FixtureFiles.h"
#include "tests/WriteBlock.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QLineEdit>

#include <cstdlib>
#include <map>
#include <memory>

using namespace tf;
using tf::test::map;
using tf::test::palette;
using tf::test::ReadAll;
using tf::test::WaitUntil;

namespace {

// Shipped DMC, ANC and COS with DMC-ANC and ANC-COS; the user's U00 with DMC-U00 and U00-ANC.
class MainButtonsTest : public ::testing::Test {
protected:
    // Each test starts from a program state reset here and a temporary tree of its own. The tree
    // holds a program folder with the English language file, three shipped palettes and two
    // shipped maps, plus a data folder with the user's palette U00 and two maps to and from it.
    // XDG_CONFIG_HOME is pointed at the tree's cfg folder so that its user-dirs.dirs file decides
    // where the Documents folder lies. The earlier value is kept so that TearDown can put it back.
    void SetUp() override {
        resetAll();
        prg = dir / "prg";
        // dat lies below dir/app, the second entry given to StartDirs further down. Later writes
        // to "app/TessoraineFloss/..." are read back through dat, so both name the same folder.
        dat = dir / "app/TessoraineFloss";
        docs = dir / "docs";
        for (const fs::path& p : {prg / "Languages", prg / "Palettes", prg / "Maps", dat, dir / "cfg"})
            fs::create_directories(p);
        // TF_SOURCE_DIR gives the source tree, so the real English texts are used and MessageText,
        // QuestionText and GetText match what the window shows.
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "data/Languages/English.lng", prg / "Languages/English.lng");
        // Shipped palettes carry the signature "P13" and the user's the signature "PLX"; shipped
        // maps carry "M13" and user maps "MPX". The deletion tests depend on this, because a file
        // with a shipped signature is never handled as the user's own.
        palette(prg / "Palettes/DMC.plx", "P13", "DMC Cotton", {{"310", "Black", 0x000000}, {"321", "Red", 0x2020C0}});
        palette(prg / "Palettes/ANC.plx", "P13", "Anchor Cotton", {{"403", "Black", 0x000000}});
        palette(prg / "Palettes/COS.plx", "P13", "Cosmo Cotton", {{"600", "Black", 0x101010}});
        palette(dat / "U00.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}});
        map(prg / "Maps/DMC-ANC.mpx", "M13", "DMC Cotton to Anchor Cotton", {{"310", {"403"}}});
        map(prg / "Maps/ANC-COS.mpx", "M13", "Anchor Cotton to Cosmo Cotton", {{"403", {"600"}}});
        map(dat / "DMC-U00.mpx", "MPX", "DMC Cotton to My Silks", {{"310", {"1"}}});
        map(dat / "U00-ANC.mpx", "MPX", "My Silks to Anchor Cotton", {{"1", {"403"}}});
        // Only XDG_DOCUMENTS_DIR is named here, so help copies, exports and stock lists go to
        // docs. The update tests rewrite this file to name a downloads folder instead.
        dir.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + docs.string() + "\"\n");
        // An empty oldConfig stands for "was not set", so TearDown unsets the variable rather than
        // setting it to an empty string.
        oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);

        // StartDirs must be set again after every resetAll, since resetAll empties it. The order
        // is program folder, the folder holding the data folder, then the temporary folder.
        StartDirs = {prg, dir / "app", dir / "tmp"};
        // The prompt hook files each text under messages when msg is true and under questions
        // otherwise, then returns answer. The tests use -1 as Yes and 0 as No: DeletingAMap keeps
        // the map with 0 and removes it with -1.
        QstPromptHook = [this](const std::string& text, bool msg) {
            (msg ? messages : questions).push_back(text);
            return answer;
        };
        // Sounds are swallowed, so no test waits for or depends on audio.
        PlaySoundHook = [](const fs::path&) {};
        // Every URL the window would open is recorded instead and reported as opened.
        // AFileTheDesktopCannotOpenIsNamedForTheUserToOpen replaces this hook with one that
        // returns false.
        OpenUrlHook = [this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        };
    }
    // The window is destroyed first, while the hooks still point at this fixture, and only then
    // are the hooks cleared. The environment variable is restored and the shared program state is
    // reset last, so the next test starts from scratch.
    void TearDown() override {
        main.reset();
        QstPromptHook = nullptr;
        PlaySoundHook = nullptr;
        OpenUrlHook = nullptr;
        if (oldConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        resetAll();
    }
    // This is static so that tests that start several windows in a loop can call it between
    // passes. It clears StartDirs before ResetProgramState.
    static void resetAll() {
        StartDirs = {};
        ResetProgramState();
    }
    // An options file holding the defaults and the choices that `set` makes.
    void options(const std::function<void()>& set) {
        // Options are reset before set() runs, so the written file differs from the defaults only
        // by what set() chose. The second reset after writing puts the in-memory options back to
        // the defaults. A later start() therefore sees those choices only by reading the file.
        ResetOptions();
        set();
        // The file is written where the data folder lies, under the name the program reads at
        // start-up; WinPlacement{true} goes into it along with the options.
        dir.write("app/TessoraineFloss/TessoraineFloss.cfg", FormatCfg(WinPlacement{true}));
        ResetOptions();
    }
    // Any earlier window is destroyed when the unique_ptr is replaced. Returning only after
    // Initialised means the first activation has listed the palettes and chosen the remembered
    // ones.
    Main& start() {
        main = std::make_unique<Main>();
        main->Show();
        EXPECT_TRUE(WaitUntil([] { return Initialised; }));
        return *main;
    }
    // An ASSERT inside a void helper only returns from the helper, so a title that is missing
    // fails the test but lets the caller go on.
    void choosePalette(const std::string& title) {
        const int row = main->cD0Frm.Find(title);
        ASSERT_GE(row, 0) << title;
        main->cD0Frm.SetListIndex(row);
    }
    // The "Convert to" list shows each map by its target's title, not by the map's full "X to Y"
    // title, so the tests look maps up by the target palette's name.
    void chooseMap(const std::string& title) {
        const int row = main->cD0To.Find(title);
        ASSERT_GE(row, 0) << title;
        main->cD0To.SetListIndex(row);
    }
    // The row's item data is an index into ToMaps, so this returns the map's key, such as
    // "U00-ANC", or a route of keys. It returns an empty string when nothing is selected.
    std::string mapName() const {
        const int row = main->cD0To.ListIndex();
        return row < 0 ? std::string() : ToMaps.at(size_t(main->cD0To.ItemData(row))).Name;
    }
    // This returns the row's text, which is the palette's title, not its code.
    std::string palName() const {
        const int row = main->cD0Frm.ListIndex();
        return row < 0 ? std::string() : main->cD0Frm.List(row);
    }
    // This emits the item's Click directly, so the "+" menu never opens and no event loop is
    // needed to pick the item.
    void item(int index) { emit main->m_mr(index).Click(); }
    // "Edit this palette" as a rename: the editor writes palette `code` (one thread) under `title`.
    void renameTo(const std::string& code, const std::string& title) {
        // The code and title are captured by value because the fake editor runs after renameTo has
        // returned its locals. DlgResult -1 together with PalRenamed is the outcome the window
        // treats as a renamed palette (see EditorChangesResetTheMapListCaches).
        Dialogs.UsrPal = [this, code, title] {
            palette(dat / (code + ".plx"), "PLX", title.c_str(), {{"1", "Onyx", 0x080808}});
            DlgResult = -1;
            PalRenamed = true;
        };
        // Item 2 opens the palette editor in mode 2, as
        // EditorsGetTheirModeAndTheWindowRelistsAfterAChange shows.
        item(2);
    }

    test::TempDir dir;
    fs::path prg, dat, docs;
    std::string oldConfig;
    std::unique_ptr<Main> main;
    std::vector<std::string> messages, questions, opened;
    // The default answer -1 means every question is answered Yes unless a test says otherwise.
    int16_t answer = -1;
};

TEST_F(MainButtonsTest, AnEmptyEntryLeavesItsControlDisabled) {
    // Each entry pairs a MainDialogs member, named by pointer to member, with the buttons (cBtn)
    // and "+" menu items (m_mr) that depend on it.
    struct Entry {
        std::function<void()> MainDialogs::*entry;
        std::vector<int> buttons, items;
    } entries[] = {
        {&MainDialogs::Options, {1}, {}},   {&MainDialogs::Web, {2}, {}},     {&MainDialogs::Info, {3}, {}},
        {&MainDialogs::Maps, {4}, {}},      {&MainDialogs::Pals, {6}, {}},    {&MainDialogs::UsrPal, {}, {0, 1, 2}},
        {&MainDialogs::UsrMap, {}, {5, 7}}, {&MainDialogs::UsrStk, {}, {11}}, {&MainDialogs::ImpPal, {}, {13}},
        {&MainDialogs::ExpPal, {}, {14}},   {&MainDialogs::FndRef, {}, {15}},
    };
    // The two passes check both directions: with every entry empty its controls must be disabled,
    // and with every entry filled they must be enabled.
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "every entry filled" : "every entry empty");
        resetAll();
        StartDirs = {prg, dir / "app", dir / "tmp"};
        // Dialogs = {} clears every entry, including those the table does not name, so only the
        // filled pass supplies dialogs.
        Dialogs = {};
        if (filled)
            for (const Entry& e : entries) Dialogs.*e.entry = [] {};
        options([] {
            optCPalette = "U00";
            optCMapping = "U00-ANC";
        });
        Main& m = start();
        // This waits because button 4 may be enabled after Initialised is already true; the map
        // assertion below then makes sure the remembered map is the current one.
        ASSERT_TRUE(WaitUntil([&] { return m.cBtn(4).Enabled() == filled; }));
        ASSERT_EQ("U00-ANC", mapName());
        for (const Entry& e : entries) {
            for (int b : e.buttons) EXPECT_EQ(filled, m.cBtn(b).Enabled()) << "cBtn " << b;
            for (int i : e.items) EXPECT_EQ(filled, m.m_mr(i).Enabled()) << "m_mr " << i;
        }
        // What needs no dialog is there in any case.
        for (int i : {3, 8, 10, 12}) EXPECT_TRUE(m.m_mr(i).Enabled()) << "m_mr " << i;
        // The window is dropped so that the next pass builds a new one, which reads the new
        // Dialogs and options.
        main.reset();
    }
}

TEST_F(MainButtonsTest, EditorsGetTheirModeAndTheWindowRelistsAfterAChange) {
    Main& m = start();
    choosePalette("My Silks");
    std::vector<int> modes;
    int16_t result = 0;
    // One fake stands in for both editors and records DlgMode. Items 0, 1 and 2 open the palette
    // editor in modes 0 to 2, and items 5, 6 and 7 open the map editor in the same modes.
    Dialogs.UsrPal = Dialogs.UsrMap = [&] {
        modes.push_back(DlgMode);
        DlgResult = result;
    };
    struct Case {
        int item, mode;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 0}, {6, 1}, {7, 2}};
    for (const Case& c : cases) {
        modes.clear();
        item(c.item);
        EXPECT_EQ(std::vector<int>{c.mode}, modes) << "item " << c.item;
    }

    // A new palette written by the editor is listed and selected.
    palette(dat / "U01.plx", "PLX", "My Wools", {{"W", "Moss", 0x208020}});
    // The editor reports a new palette by leaving its code in optCPalette with DlgResult -1, and
    // the window then lists and selects it by title.
    Dialogs.UsrPal = [] {
        optCPalette = "U01";
        DlgResult = -1;
    };
    item(0);
    EXPECT_EQ("My Wools", palName());

    // A new map to select: "Search in all" goes off and the map of the remembered target is chosen.
    choosePalette("DMC Cotton");
    // This precondition makes the later check of optAllBrand show a change made by the map
    // editor's result.
    ASSERT_TRUE(optAllBrand);
    map(dat / "DMC-COS.mpx", "MPX", "DMC Cotton to Cosmo Cotton", {{"310", {"600"}}});
    // DlgResult -2 with a new key in optCMapping makes the window switch "Search in all" off, set
    // cD0Opt(0) to 0, enable the target list and select that map.
    Dialogs.UsrMap = [] {
        optCMapping = "DMC-COS";
        DlgResult = -2;
    };
    item(5);
    EXPECT_FALSE(optAllBrand);
    EXPECT_EQ(0, m.cD0Opt(0).Value());
    EXPECT_TRUE(m.cD0To.Enabled());
    EXPECT_EQ("DMC-COS", mapName());
}

TEST_F(MainButtonsTest, EditorChangesResetTheMapListCaches) {
    start();
    choosePalette("My Silks");
    // Each case pairs an editor outcome with whether the map caches must be dropped. A rename, a
    // palette deletion (optCPalette cleared) or a new map resets them. An unchanged title, a
    // cancelled editor (DlgResult 0) or a modified map leaves them alone.
    struct Case {
        const char* what;
        int item;
        std::function<void()> editor;
        bool reset;
    } cases[] = {
        {"a palette written without a new title", 2, [] { DlgResult = -1; }, false},
        {"a palette renamed", 2,
         [] {
             DlgResult = -1;
             PalRenamed = true;
         },
         true},
        {"a palette the editor deleted", 2,
         [] {
             DlgResult = -1;
             optCPalette.clear();
         },
         true},
        {"nothing done", 5, [] { DlgResult = 0; }, false},
        {"a new map", 5, [] { DlgResult = -1; }, true},
        {"a map modified", 7, [] { DlgResult = -1; }, false},
    };
    for (const Case& c : cases) {
        choosePalette("My Silks");
        chooseMap("Anchor Cotton");
        // A Maps.dat file and a MapCount of 7 are set before each case. A reset then shows as the
        // file being gone and the count being changed, and their survival shows that no reset
        // happened.
        dir.write("app/TessoraineFloss/Maps.dat", "x~y,U00-ANC\r\n");
        MapState.MapCount = 7;
        Dialogs.UsrPal = Dialogs.UsrMap = c.editor;
        item(c.item);
        EXPECT_EQ(c.reset, !fs::exists(dat / "Maps.dat")) << c.what;
        EXPECT_EQ(c.reset, MapState.MapCount != 7) << c.what;
    }
    // The map editor deleted the map it modified: that counts as a change of the maps.
    choosePalette("My Silks");
    chooseMap("Anchor Cotton");
    dir.write("app/TessoraineFloss/Maps.dat", "x~y,U00-ANC\r\n");
    // Deleting the file and clearing optCMapping is how the map editor reports that it deleted the
    // map it was editing, and the window must count that as a change of the maps.
    Dialogs.UsrMap = [this] {
        fs::remove(dat / "U00-ANC.mpx");
        optCMapping.clear();
        DlgResult = -1;
    };
    item(7);
    EXPECT_FALSE(fs::exists(dat / "Maps.dat"));
}

// "Back to Basics Threads": the target is what follows the palette's own title, and a rename
// replaces that title where it stands in the maps from and to the palette.
TEST_F(MainButtonsTest, APaletteTitleHoldingToKeepsItsMapTitlesWhole) {
    // The title itself contains " to ", so splitting map titles at the first " to " would cut it.
    // The window instead takes what follows the palette's full title as the target.
    palette(dat / "U01.plx", "PLX", "Back to Basics Threads", {{"1", "Onyx", 0x080808}});
    map(dat / "U01-DMC.mpx", "MPX", "Back to Basics Threads to DMC Cotton", {{"1", {"310"}}});
    map(dat / "ANC-U01.mpx", "MPX", "Anchor Cotton to Back to Basics Threads", {{"403", {"1"}}});
    Main& m = start();
    choosePalette("Back to Basics Threads");
    ASSERT_EQ(1, m.cD0To.ListCount());
    EXPECT_EQ("DMC Cotton", m.cD0To.List(0));
    EXPECT_EQ("DMC Cotton", CurMapName);

    renameTo("U01", "Basic Set");
    // RdHdr reads back the title stored in each map file, showing that the rename replaced the old
    // title on whichever side of the map it stood.
    EXPECT_EQ("Basic Set to DMC Cotton", RdHdr(dat / "U01-DMC.mpx", false, false, false));
    EXPECT_EQ("Anchor Cotton to Basic Set", RdHdr(dat / "ANC-U01.mpx", false, false, false));
    EXPECT_EQ("Basic Set", palName());
    EXPECT_EQ("DMC Cotton", m.cD0To.List(0));
}

// A map whose title cannot be rewritten keeps its old one, and the user is told which.
TEST_F(MainButtonsTest, ARenameNamesTheMapsWhoseTitlesCouldNotBeChanged) {
    start();
    choosePalette("My Silks");
    // WriteBlock keeps U00-ANC.mpx from being written again for as long as block lives. The rename
    // still rewrites the other map, and exactly one message names the title that stayed.
    test::WriteBlock block(dat / "U00-ANC.mpx"); // the map cannot be written again
    renameTo("U00", "Small Box");
    EXPECT_EQ("DMC Cotton to Small Box", RdHdr(dat / "DMC-U00.mpx", false, false, false));
    EXPECT_EQ("My Silks to Anchor Cotton", RdHdr(dat / "U00-ANC.mpx", false, false, false));
    EXPECT_EQ(std::vector<std::string>{MessageText(80, "\xABMy Silks to Anchor Cotton\xBB")}, messages);
}

// Every way a palette goes or gets a new title brings the local site up to date: a code given again
// never shows the page or title of the palette that had it before.
TEST_F(MainButtonsTest, TheSiteFollowsEveryDeletionAndRename) {
    Main& m = start();
    // This drives the real palette editor as the user would, through OnModal: cBtn(4) deletes the
    // last row and cBtn(0) quits. Because the palette has a single row, it ends up empty.
    const auto emptyInEditor = [](QWidget* w) {
        auto* editor = dynamic_cast<UsrPal*>(w);
        ASSERT_TRUE(editor);
        editor->cBtn(4).SetValue(true); // delete the last row
        editor->cBtn(0).SetValue(true); // quit
    };
    // The installed palette editor is kept, because the third case replaces Dialogs.UsrPal and
    // each pass must start with this one.
    const std::function<void()> editor = Dialogs.UsrPal;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string content, index; // "" for the palette's page gone from the site
        std::vector<std::string> told;
    } cases[] = {
        {"deleted with the menu", [this] { item(3); }, "DMC,DMC Cotton\r\n", "", {}},
        {"emptied in the editor",
         [&] {
             test::OnModal(emptyInEditor);
             item(2);
         },
         "DMC,DMC Cotton\r\n",
         "",
         {MessageText(3)}},
        {"deleted, and a new palette under its code published",
         [&] {
             item(3);
             Dialogs.UsrPal = [this] {
                 palette(dat / "U00.plx", "PLX", "Big Box", {{"7", "Jade", 0x208020}});
                 optCPalette = "U00";
                 DlgResult = -1;
             };
             item(0);
             m.MkHtml(2);
         },
         "U00,Big Box\r\nDMC,DMC Cotton\r\n",
         "<a href=\"./u00.htm\">Big Box</a>",
         {}},
        {"renamed, then published",
         [&] {
             renameTo("U00", "Big Box");
             EXPECT_EQ(ReadAll(WebDbDir / "_Content.dat"), "U00,Big Box\r\nDMC,DMC Cotton\r\n");
             m.MkHtml(2);
         },
         "U00,Big Box\r\nDMC,DMC Cotton\r\n",
         "<a href=\"./u00.htm\">Big Box</a>",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass rebuilds the starting site. Both palettes are published, the shipped one
        // first, so _Content.dat lists them in that order before the change.
        fs::remove_all(WebDbDir);
        palette(dat / "U00.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}});
        // SelMap(3) is called before each choice of palette here, the same way in every pass, so
        // the passes start alike.
        m.SelMap(3);
        choosePalette("DMC Cotton");
        m.MkHtml(2);
        choosePalette("My Silks");
        m.MkHtml(2);
        ASSERT_EQ(ReadAll(WebDbDir / "_Content.dat"), "DMC,DMC Cotton\r\nU00,My Silks\r\n");
        Dialogs.UsrPal = editor;
        messages.clear();
        c.change();
        // A republished palette moves to the front of _Content.dat, which is why the expected
        // contents list U00 first after a new palette or a rename.
        EXPECT_EQ(ReadAll(WebDbDir / "_Content.dat"), c.content);
        const std::string index = ReadAll(WebDbDir / "index.htm");
        // Every case removes the old title from the index. The cases then split on whether u00.htm
        // must be gone or carry the new title.
        EXPECT_EQ(index.find("My Silks"), std::string::npos);
        EXPECT_NE(index.find("<a href=\"./dmc.htm\">DMC Cotton</a>"), std::string::npos);
        if (c.index.empty()) {
            EXPECT_EQ(index.find("u00.htm"), std::string::npos);
            EXPECT_FALSE(fs::exists(WebDbDir / "u00.htm"));
        } else {
            EXPECT_NE(index.find(c.index), std::string::npos);
            EXPECT_NE(ReadAll(WebDbDir / "u00.htm").find("<h1>Big Box</h1>"), std::string::npos);
        }
        EXPECT_TRUE(fs::exists(WebDbDir / "dmc.htm"));
        EXPECT_EQ(c.told, messages);
    }

    // A site that cannot be written is told; the palette is gone all the same.
    fs::remove_all(WebDbDir);
    palette(dat / "U00.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}});
    m.SelMap(3);
    choosePalette("My Silks");
    m.MkHtml(2);
    // With _Content.dat unwritable the deletion still goes ahead. The user is told the path once,
    // and u00.htm stays because the site could not be brought up to date.
    test::WriteBlock block(WebDbDir / "_Content.dat");
    messages.clear();
    item(3);
    EXPECT_FALSE(fs::exists(dat / "U00.plx"));
    EXPECT_EQ(std::vector<std::string>{MessageText(81, PathText(WebDbDir / "_Content.dat"))}, messages);
    EXPECT_TRUE(fs::exists(WebDbDir / "u00.htm"));
}

// A new title is checked against every palette, also while "Convert from" lists only a range.
TEST_F(MainButtonsTest, ANewTitleMustDifferFromEveryPaletteWhateverTheRange) {
    // Range 2 lists none of the fixture's palettes, so the "Convert from" list is empty. PalTitles
    // must still hold every title for the new-title check.
    options([] { optPalRange = 2; });
    Main& m = start();
    ASSERT_EQ(0, m.cD0Frm.ListCount());
    std::string shown;
    Dialogs.UsrPal = [&shown] {
        // A real palette editor is built on PalTitles and fed a lower-case copy of a shipped
        // title, followed by key code 13 (Enter). The field then shows "(Dmc Cotton)" and message
        // 5 appears, so the comparison ignores case.
        ASSERT_TRUE(PalTitles);
        UsrPal f(*PalTitles);
        f.Load();
        f.cTxt(0).SetText("dmc cotton");
        int key = 13;
        emit f.cTxt(0).KeyPress(key);
        shown = static_cast<QLineEdit*>(f.cTxt(0).widget())->text().toStdString();
    };
    item(0);
    EXPECT_EQ("(Dmc Cotton)", shown);
    EXPECT_EQ(std::vector<std::string>{MessageText(5)}, messages);
}

TEST_F(MainButtonsTest, MapChooserChoiceTurnsDeduceOnAndSearchInAllOff) {
    Main& m = start();
    choosePalette("Anchor Cotton");
    ASSERT_TRUE(optAllBrand);
    ASSERT_FALSE(optCrossMap);
    // The chooser returns a route of two shipped map keys joined by a backslash. The window then
    // turns on optCrossMap, sets cD0Opt(4) to 1 and turns optAllBrand off.
    Dialogs.Maps = [] {
        optCPalette = "DMC";
        optCMapping = "DMC-ANC\\ANC-COS";
    };
    m.cBtn(4).SetValue(true);
    EXPECT_TRUE(optCrossMap);
    EXPECT_EQ(1, m.cD0Opt(4).Value());
    EXPECT_FALSE(optAllBrand);
    EXPECT_EQ("DMC Cotton", palName());
    EXPECT_EQ("DMC-ANC\\ANC-COS", mapName());

    // Nothing changed in the dialog: nothing is selected again.
    choosePalette("Anchor Cotton");
    // The empty dialog leaves optCPalette and optCMapping as they were, so no selection is made
    // again and the palette chosen just before stays.
    Dialogs.Maps = [] {};
    m.cBtn(4).SetValue(true);
    EXPECT_EQ("Anchor Cotton", palName());
}

// Another copy of the program changes the files behind this one's lists: a choice the lists do not
// hold is listed first and then selected; one whose file is gone is told, and the window keeps what
// it showed.
TEST_F(MainButtonsTest, AChoiceTheStaleListsDoNotHoldIsRelistedOrToldGone) {
    Main& m = start();
    choosePalette("DMC Cotton");
    // cD0Opt(0) is set to 0 and row 1 of the first colour list is selected, so the later checks of
    // GetRef can show that the row survived a refused choice.
    m.cD0Opt(0).SetValue(0);
    m.cD0Col(0).SetListIndex(1);
    // This builds the "gone" message with the quoted title. Kind 0x70 is used for palettes and
    // 0x71 for maps in the checks below.
    const auto gone = [](int kind, const std::string& name) { return MessageText(kind, QuoteStr(name, true)); };

    // The palette chooser offers the other copy's new palette.
    palette(dat / "U01.plx", "PLX", "Autumn Leaves", {{"A1", "Amber", 0x2080C0}});
    // U01.plx was written after the lists were made, so the chooser's code is not yet listed. The
    // window must list it first and then select it, with no message.
    Dialogs.Pals = [] {
        optCPalette = "U01";
        RangeChg = false;
    };
    m.cBtn(6).SetValue(true);
    EXPECT_EQ(palName(), "Autumn Leaves");
    EXPECT_EQ(optCPalette, "U01");
    EXPECT_TRUE(messages.empty());

    // The map chooser offers a map the other copy made for the palette shown.
    choosePalette("DMC Cotton");
    map(dat / "DMC-COS.mpx", "MPX", "DMC Cotton to Cosmo Cotton", {{"310", {"600"}}, {"321", {"600"}}});
    Dialogs.Maps = [] {
        optCPalette = "DMC";
        optCMapping = "DMC-COS";
    };
    m.cBtn(4).SetValue(true);
    EXPECT_EQ(mapName(), "DMC-COS");
    EXPECT_NE(m.cD0Col(1).ListCount(), 0);
    EXPECT_TRUE(messages.empty());

    // "Convert to" still lists a map the other copy deleted.
    chooseMap("Anchor Cotton");
    // The map file goes while "Convert to" still offers it. Row 1 is selected again first, so that
    // the refused choice can be seen to keep the colour row with reference "321".
    fs::remove(dat / "DMC-U00.mpx");
    m.cD0Col(0).SetListIndex(1);
    chooseMap("My Silks");
    EXPECT_EQ(messages, std::vector<std::string>{gone(0x71, "DMC Cotton to My Silks")});
    EXPECT_LT(m.cD0To.Find("My Silks"), 0);
    EXPECT_NE(mapName(), "DMC-U00");
    EXPECT_EQ(GetRef(m.cD0Col(0).List(m.cD0Col(0).ListIndex())), "321");

    // "Convert from" and the palette chooser still offer a palette the other copy deleted.
    messages.clear();
    // The palette file goes while "Convert from" still lists it. Choosing it brings message 0x70,
    // drops it from the list and keeps the previous palette and colour row.
    fs::remove(dat / "U00.plx");
    choosePalette("My Silks");
    EXPECT_EQ(messages, std::vector<std::string>{gone(0x70, "My Silks")});
    EXPECT_EQ(palName(), "DMC Cotton");
    EXPECT_EQ(GetRef(m.cD0Col(0).List(m.cD0Col(0).ListIndex())), "321");
    EXPECT_LT(m.cD0Frm.Find("My Silks"), 0);
    messages.clear();
    fs::remove(dat / "U01.plx");
    // The palette chooser returns a code whose file is gone. optCPalette falls back to the palette
    // still shown instead of keeping the missing code.
    Dialogs.Pals = [] {
        optCPalette = "U01";
        RangeChg = false;
    };
    m.cBtn(6).SetValue(true);
    EXPECT_EQ(messages, std::vector<std::string>{gone(0x70, "Autumn Leaves")});
    EXPECT_EQ(palName(), "DMC Cotton");
    EXPECT_EQ(optCPalette, "DMC");
}

TEST_F(MainButtonsTest, PaletteChooserRangeChangeRelistsConvertFrom) {
    Main& m = start();
    // RangeChg false means the chooser only picked a palette, so the list is not rebuilt.
    Dialogs.Pals = [] {
        optCPalette = "COS";
        RangeChg = false;
    };
    m.cBtn(6).SetValue(true);
    EXPECT_EQ("Cosmo Cotton", palName());

    // The fixture's palettes are all of type 0: range 2 (type 1) lists none of them.
    Dialogs.Pals = [] {
        optPalRange = 2;
        RangeChg = true;
    };
    choosePalette("My Silks");
    chooseMap("Anchor Cotton");
    m.cBtn(6).SetValue(true);
    EXPECT_EQ(0, m.cD0Frm.ListCount());
    EXPECT_NE(std::string::npos, m.eD0Lgd(0).Caption().find("(" + LCase(GetText(0x5112)) + ")"));
    EXPECT_TRUE(WaitUntil([&] { return !m.cBtn(4).Enabled(); }));
    // No palette is listed, so none is current: nothing is shown and nothing acts on one.
    for (int i : {0, 1}) EXPECT_EQ(0, m.cD0Col(i).ListCount()) << i;
    EXPECT_EQ(0, m.cD0To.ListCount());
    // With no current palette, optCMapping is cleared and every item that acts on a palette or map
    // is disabled, including both "send" items m_mrh.
    EXPECT_EQ("", optCMapping);
    for (int i : {1, 2, 3, 5, 6, 7, 8, 11, 14}) EXPECT_FALSE(m.m_mr(i).Enabled()) << "m_mr " << i;
    for (int i : {0, 1}) EXPECT_FALSE(m.m_mrh(i).Enabled()) << "m_mrh " << i;
    Dialogs.Pals = [] {
        optPalRange = 1;
        RangeChg = true;
    };
    m.cBtn(6).SetValue(true);
    // Range 1 lists all four of the fixture's palettes again, and the items that depend on a
    // current palette are enabled once more.
    EXPECT_EQ(4, m.cD0Frm.ListCount());
    for (int i : {1, 5, 11, 14}) EXPECT_TRUE(m.m_mr(i).Enabled()) << "m_mr " << i;
}

TEST_F(MainButtonsTest, OptionsWebAndInformationResults) {
    Main& m = start();
    choosePalette("DMC Cotton");
    // A reload selects the first entry again.
    m.cD0Col(0).SetListIndex(1);
    bool reload = false;
    // The Options fake sets PalReload. With a reload, the first colour list goes back to row 0;
    // without one, row 1 chosen above stays.
    Dialogs.Options = [&] { PalReload = reload; };
    for (const bool r : {false, true}) {
        reload = r;
        m.cBtn(1).SetValue(true);
        EXPECT_EQ(r ? 0 : 1, m.cD0Col(0).ListIndex());
    }
    EXPECT_EQ(GetText(0x001F), m.cBtn(6).ToolTipText());

    std::vector<int> pages;
    // MkHtml calls are recorded by mode. Of the five Web results tried, two lead to pages, in
    // modes 1 and 2, and one opens WebLink; the others leave no trace here.
    Dialogs.MkHtml = [&](int mode) { pages.push_back(mode); };
    int16_t webResult = 0;
    Dialogs.Web = [&] {
        EXPECT_EQ("DMC Cotton", WebPalName);
        WebLink = "https://example.com/dmc";
        DlgResult = webResult;
    };
    for (int16_t r : {0, 1, 2, 3, 9}) {
        webResult = r;
        m.cBtn(2).SetValue(true);
    }
    EXPECT_EQ((std::vector<int>{1, 2}), pages);
    EXPECT_EQ(std::vector<std::string>{"https://example.com/dmc"}, opened);

    // Help is asked for, then opened in the browser on Yes.
    opened.clear();
    dir.write("prg/Help/TessoraineFloss-en.html", "<html></html>");
    // With answer 0 the help question (QuestionText 4) is asked and refused, so no URL is opened
    // even though the help file exists.
    Dialogs.Info = [] { DlgResult = -1; };
    answer = 0;
    m.cBtn(3).SetValue(true);
    EXPECT_EQ(std::vector<std::string>{QuestionText(4)}, questions);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MainButtonsTest, UpdateSequence) {
    // The setup's bytes are written to a file only to get their MD5 digest. The download fake
    // writes the same bytes, so a digest of "digest" is right and any other value is wrong.
    const std::string setupBytes = "setup of version 1.15.00";
    dir.write("setup.bin", setupBytes);
    const std::string digest = GetFileMD5(dir / "setup.bin");
    struct Case {
        const char* what;
        bool offered;
        std::string setup, md5;
        bool auto_;
        bool loads;
        bool quitWhileLoading;
        int message; // 0 none
        bool kept;
    } cases[] = {
        {"no update, asked for", false, "", "", false, true, false, 28, false},
        {"no update, automatic check", false, "", "", true, true, false, 0, false},
        {"no digest", true, "TF-1.15.00-setup.exe", "", false, true, false, 29, false},
        {"wrong digest", true, "TF-1.15.00-setup.exe", std::string(32, '0'), false, true, false, 29, false},
        {"failed download", true, "TF-1.15.00-setup.exe", digest, false, false, false, 27, false},
        {"a name leading out of the folder", true, "../x", digest, false, true, false, 27, false},
        {"quit while downloading", true, "TF-1.15.00-setup.exe", digest, false, true, true, 0, false},
        {"a good setup is kept and named, the program stays open", true, "TF-1.15.00-setup.exe", digest, false, true,
         false, 38, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh state and window, because a case may have quit the window
        // (quitWhileLoading) or left update state behind.
        resetAll();
        StartDirs = {prg, dir / "app", dir / "tmp"};
        messages.clear();
        questions.clear();
        Main& m = start();
        std::vector<std::string> fetched;
        std::vector<fs::path> keptFiles;
        Dialogs.Info = [] { DlgResult = -2; };
        // The check fake fills UpdateFound with a version, a site, the setup name, the list's URL
        // and true, and returns whether an update is offered.
        Dialogs.ChkUpdate = [&](UpdateFound& f) {
            f = {"1.15.00", "https://example.com/", c.setup, "https://example.com/_updates.dat", true};
            return c.offered;
        };
        // The download fake asserts that progress is shown and that the update image is visible
        // while loading. It records the URL and can press Quit in the middle. Only when the case
        // loads does it write the bytes, atomically.
        Dialogs.DnlFile = [&](const std::string& url, const fs::path& dest, bool progress) {
            EXPECT_TRUE(progress);
            EXPECT_TRUE(m.imUpd.Visible());
            fetched.push_back(url);
            if (c.quitWhileLoading) m.cBtn(0).SetValue(true);
            if (c.loads) WriteFileAtomic(dest, setupBytes);
            return c.loads;
        };
        // KeepSetup counts as verified only for the file in TmpDir under the offered name and only
        // when the case's digest is the right one. The kept path is then under dir/Downloads,
        // which the success message names.
        Dialogs.KeepSetup = [&](const fs::path& setup) {
            keptFiles.push_back(setup);
            SetupKept kept;
            kept.Verified = setup == TmpDir / c.setup && c.md5 == digest;
            if (kept.Verified) kept.Path = dir / "Downloads" / c.setup;
            return kept;
        };
        // AutoUpdChk with DlgResult -2 makes button 3 run the check as the start-up check would.
        // The "no update" automatic case must then say nothing, while the one asked for gives
        // message 28.
        if (c.auto_) {
            AutoUpdChk = true;
            DlgResult = -2;
        }
        m.cBtn(3).SetValue(true);
        AutoUpdChk = false;

        const std::string keptName = c.kept ? QuoteStr(PathText(dir / "Downloads" / c.setup), true) : "";
        EXPECT_EQ(c.message ? std::vector<std::string>{MessageText(c.message, keptName)} : std::vector<std::string>{},
                  messages);
        // A name that leads out of the folder ("../x") is refused before any download, so nothing
        // is fetched for it.
        const bool downloads = c.offered && c.setup != "../x";
        EXPECT_EQ(downloads ? std::vector<std::string>{"https://example.com/" + c.setup} : std::vector<std::string>{},
                  fetched);
        // KeepSetup runs only after a completed download that was not interrupted by Quit and had
        // an acceptable name. Every case must end with the update image hidden and the hourglass
        // off.
        const bool checks = c.offered && c.loads && !c.quitWhileLoading && c.setup != "../x";
        EXPECT_EQ(checks ? std::vector<fs::path>{TmpDir / c.setup} : std::vector<fs::path>{}, keptFiles);
        EXPECT_EQ(c.quitWhileLoading ? 1 : 0, m.quitRuns());
        EXPECT_FALSE(m.imUpd.Visible());
        EXPECT_FALSE(HourglassOn);
        main.reset();
    }
}

TEST_F(MainButtonsTest, TheUpdateCheckSaysWhatItFoundAndKeepsNoRefusedSetup) {
    test::LocalHttpServer server;
    std::string closed;
    {
        // The server is destroyed at the end of this block, so "closed" names an address where
        // connections are refused.
        test::LocalHttpServer gone;
        closed = gone.site();
    }
    const std::string setup = "TessoraineFloss-1.15.00-setup.exe";
    const QByteArray setupBytes = "MZ a setup of version 1.15.00";
    dir.write("setup.bin", setupBytes.toStdString());
    server.answer(setup, {.body = setupBytes});
    // Each list holds a single record with the given version, the setup's real size and the given
    // digest string.
    const auto list = [&](int32_t version, const std::string& md5) {
        return test::Answer{
            .body = QByteArray::fromStdString(test::OneRecordList(version, int32_t(setupBytes.size()), md5))};
    };
    struct Case {
        const char* what;
        bool refused;
        test::Answer answer;
        bool automatic;
        int message; // 0 none
    } cases[] = {
        {"a server that refuses the connection", true, {}, false, 39},
        {"no list on the server", false, {.status = 404, .body = "not found"}, false, 39},
        {"a list that cannot be read", false, {.body = "<html>garbage</html>"}, false, 39},
        {"the automatic check stays silent", true, {}, true, 0},
        {"a list offering nothing newer", false, list(11300, std::string(32, 'A')), false, 28},
        {"a setup whose record gives no digest", false, list(11500, ""), false, 29},
        {"a setup with another digest", false, list(11500, std::string(32, 'A')), false, 29},
        {"a right setup that the downloads folder cannot take", false, list(11500, GetFileMD5(dir / "setup.bin")),
         false, 52},
    };
    // The downloads folder lies below a regular file: no folder can be made there.
    const fs::path downloads = dir / "blocker/Downloads";
    // A regular file named "blocker" makes the downloads folder below it impossible to create, so
    // even a right setup cannot be kept and message 52 names that folder.
    dir.write("blocker", "a file");
    dir.write("cfg/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + downloads.string() + "\"\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetAll();
        StartDirs = {prg, dir / "app", dir / "tmp"};
        messages.clear();
        Main& m = start();
        // UpdSite is set after start() so that the window's check goes to the local server, or to
        // the closed one.
        UpdSite = c.refused ? closed : server.site();
        server.answer("_updates.dat", c.answer);
        Dialogs.Info = [] { DlgResult = -2; };
        if (c.automatic) {
            AutoUpdChk = true;
            DlgResult = -2;
        }
        m.cBtn(3).SetValue(true);
        AutoUpdChk = false;
        const std::string tried = "http://" + UpdSite + "/_updates.dat";
        // Message 39 names the list URL that was tried, and message 52 names the quoted downloads
        // folder. The other messages take no argument here.
        const std::string named = c.message == 39 ? tried : c.message == 52 ? QuoteStr(PathText(downloads), true) : "";
        EXPECT_EQ(c.message ? std::vector<std::string>{MessageText(c.message, named)} : std::vector<std::string>{},
                  messages);
        // In every case no setup file is left in TmpDir; a setup that was refused or could not be
        // kept is removed.
        EXPECT_FALSE(fs::exists(TmpDir / setup));
        main.reset();
    }
}

TEST_F(MainButtonsTest, TheBusyPointerShowsOverEveryControlFromTheCheckToItsAnswer) {
    // BitmapCursor is what this returns when no override cursor is set, so it stands for "the
    // normal pointer".
    const auto pointer = [] {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? c->shape() : Qt::BitmapCursor;
    };
    struct Case {
        const char* what;
        bool automatic, offered;
    } cases[] = {
        {"asked for, nothing newer", false, false},
        {"asked for, an offer", false, true},
        {"the check at start-up, an offer", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Main& m = start();
        std::vector<Qt::CursorShape> during, atAnswer;
        Dialogs.Info = [] { DlgResult = -2; };
        // Setting ListRead to true makes the fake's answer count as a list that was read, so the
        // outcome depends only on whether an update is offered.
        Dialogs.ChkUpdate = [&](UpdateFound& f) {
            during.push_back(pointer());
            f.ListRead = true;
            return c.offered;
        };
        QstPromptHook = [&](const std::string&, bool) {
            atAnswer.push_back(pointer());
            return int16_t(0);
        };
        if (c.automatic) {
            AutoUpdChk = true;
            DlgResult = -2;
        }
        m.cBtn(3).SetValue(true);
        AutoUpdChk = false;
        // The wait cursor must be up exactly once, during the check, and gone both when the answer
        // box appears and afterwards.
        EXPECT_EQ(during, std::vector<Qt::CursorShape>{Qt::WaitCursor});
        // The answer (the offer, or "nothing newer") shows the box's own pointer.
        EXPECT_EQ(atAnswer, std::vector<Qt::CursorShape>{Qt::BitmapCursor});
        EXPECT_EQ(pointer(), Qt::BitmapCursor);
        // The reset comes at the end of each pass, not at its start, because the first pass uses
        // the state that SetUp prepared.
        main.reset();
        resetAll();
        StartDirs = {prg, dir / "app", dir / "tmp"};
    }
}

TEST_F(MainButtonsTest, NoSecondDialogWhileOneIsOpen) {
    Main& m = start();
    int pals = 0, stock = 0;
    Dialogs.Pals = [&] { ++pals; };
    Dialogs.UsrStk = [&] { ++stock; };
    // While the Options dialog is open, its fake tries to open the palette chooser and the stock
    // editor. Both must be refused, and once it has closed, the chooser opens normally.
    Dialogs.Options = [&] {
        m.cBtn(6).SetValue(true);
        item(11);
    };
    m.cBtn(1).SetValue(true);
    EXPECT_EQ(0, pals);
    EXPECT_EQ(0, stock);
    m.cBtn(6).SetValue(true);
    EXPECT_EQ(1, pals);
}

TEST_F(MainButtonsTest, NothingOpensOnceTheQuitSequenceHasBegun) {
    Main& m = start();
    choosePalette("My Silks");
    int shown = 0, clicked = 0;
    // Every dialog entry just counts, so any dialog that opens after Quit has begun shows as shown
    // > 0.
    for (auto entry : {&MainDialogs::Options, &MainDialogs::Web, &MainDialogs::Info, &MainDialogs::Maps,
                       &MainDialogs::Pals, &MainDialogs::UsrPal, &MainDialogs::UsrMap, &MainDialogs::UsrStk,
                       &MainDialogs::FndRef, &MainDialogs::ImpPal, &MainDialogs::ExpPal})
        Dialogs.*entry = [&] { ++shown; };
    // Ctrl+Q, then at once every button (but "+", whose menu would wait for the user), every item and
    // the debugging keys.
    bool debugging = false, looked = false;
    // The 30 ms timer fires after Ctrl+Q has begun the quit sequence, and from inside it. Button 5
    // is left out because its menu would block waiting for input.
    QTimer::singleShot(30, &m, [&] {
        for (int b : {1, 2, 3, 4, 6}) m.cBtn(b).SetValue(true);
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 15}) item(i);
        emit m.m_mri(0).Click();
        emit m.m_mrx(0).Click();
        emit m.m_mrh(0).Click();
        // If Alt+F10 had opened a modal window, the keyClick below would not return until it
        // closed. This later timer notes such a window and hides it so that the test goes on.
        QTimer::singleShot(100, &m, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                debugging = true;
                w->hide();
            }
            looked = true;
        });
        QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, Qt::Key_F10, Qt::AltModifier);
        // clicked reaching 1 shows the timer's lambda ran to its end once and was not cut short by
        // the quit.
        ++clicked;
    });
    QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, Qt::Key_Q, Qt::ControlModifier);
    // The test waits until the window has hidden and the inner timer has looked for a modal
    // window. The expectations below then hold for the finished quit.
    ASSERT_TRUE(WaitUntil([&] { return !m.isVisible() && looked; }));
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(debugging);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(opened.empty());
}

// A user who clicks as soon as the window shows: the first activation lets events run while it lists
// the palettes and chooses the remembered ones, and what arrives meanwhile opens nothing on the
// half-filled window. Once it is done, "+" opens its menu over the whole window.
TEST_F(MainButtonsTest, NothingOpensUntilTheFirstActivationHasFilledTheWindow) {
    // Remembered choices make the first activation do real work: listing the palettes and
    // selecting them.
    options([] {
        optCPalette = "DMC";
        optCMapping = "DMC-ANC";
    });
    int shown = 0;
    for (auto entry : {&MainDialogs::Options, &MainDialogs::Web, &MainDialogs::Info, &MainDialogs::Maps,
                       &MainDialogs::Pals, &MainDialogs::UsrPal, &MainDialogs::UsrMap, &MainDialogs::UsrStk,
                       &MainDialogs::FndRef, &MainDialogs::ImpPal, &MainDialogs::ExpPal})
        Dialogs.*entry = [&] { ++shown; };
    // Any menu or window that opens is noted with what the window showed then, and closed.
    struct Opened {
        bool menu, palettes, map;
    };
    std::vector<Opened> seen;
    main = std::make_unique<Main>();
    Main& m = *main;
    QTimer closer;
    // Every 5 ms the closer notes any pop-up, or any modal window other than the main one,
    // together with whether the palettes were filled and the remembered map chosen at that moment.
    // It then hides it so that nothing blocks.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        QWidget* window = QApplication::activeModalWidget();
        if (!menu && (!window || window == &m)) return;
        seen.push_back({menu != nullptr, m.cD0Frm.widget()->isEnabled() && m.cD0Frm.ListIndex() >= 0,
                        m.cD0To.ListIndex() >= 0 && m.m_mr(6).Enabled()});
        (menu ? menu : window)->hide();
    });
    closer.start(5);
    bool during = false;
    // Show posts the first activation; the queued call below is posted after it and so runs inside
    // the activation's first wait.
    m.Show();
    // Posted after the activation that Show posts: it runs inside the activation's first wait.
    QMetaObject::invokeMethod(
        &m,
        [&] {
            // during shows that the clicks really arrived before Initialised, so that the rest of
            // the test is meaningful.
            during = !Initialised;
            // cBtn(0), which quits, and Escape are among the clicks, so the window staying visible
            // shows that Quit did not begin on the half-filled window.
            for (int b : {5, 1, 2, 3, 4, 6, 0}) m.cBtn(b).SetValue(true);
            for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 15}) item(i);
            emit m.m_mri(0).Click();
            emit m.m_mrx(0).Click();
            emit m.m_mrh(0).Click();
            QTest::keyClick(&m, Qt::Key_F10, Qt::AltModifier);
            QTest::keyClick(&m, Qt::Key_Escape);
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([] { return Initialised; }));
    QTest::qWait(50);
    EXPECT_TRUE(during) << "the clicks came after the first activation";
    EXPECT_EQ(seen.size(), 0u) << (seen.empty() || seen[0].menu ? "a menu" : "a window") << " opened";
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(m.isVisible()) << "Quit began on the half-filled window";
    EXPECT_EQ(palName(), "DMC Cotton");
    EXPECT_EQ(mapName(), "DMC-ANC");

    seen.clear();
    // After initialisation, "+" must open its menu once, and at that time the palette list is
    // enabled and selected, a map is chosen and item 6 is enabled.
    m.cBtn(5).SetValue(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].menu);
    EXPECT_TRUE(seen[0].palettes);
    EXPECT_TRUE(seen[0].map);
}

TEST_F(MainButtonsTest, StockEditorSetsTheStockFlag) {
    Main& m = start();
    choosePalette("My Silks");
    // The fake stock editor only creates the stock file. The window must find it afterwards and
    // set FileHasStock on the palette's record.
    Dialogs.UsrStk = [this] { dir.write("app/TessoraineFloss/U00.stx", "STX"); };
    item(11);
    const int32_t rec = m.cD0Frm.ItemData(m.cD0Frm.ListIndex());
    EXPECT_TRUE(FrmPals.at(size_t(rec)).Flags & FileHasStock);
    EXPECT_TRUE(FrmPals.at(size_t(rec)).Flags & FileInDatDir);
    EXPECT_TRUE(m.cD0Flg(2).Visible());
}

// Two copies of the program: this one listed "My Silks" as U00; meanwhile the other deleted it and
// made "Autumn Leaves", which got U00 again. Whatever this copy is asked to do with the palette it
// shows acts on nothing: it lists the palettes again and says why.
TEST_F(MainButtonsTest, AStaleCopyNeverActsOnThePaletteThatTookTheCodeOfTheOneItShows) {
    Main& m = start();
    std::vector<std::string> ran;
    // Any editor or page that runs lands in ran, so an empty ran shows that nothing acted on the
    // palette now holding the code.
    Dialogs.UsrPal = [&] { ran.push_back("palette editor"); };
    Dialogs.UsrStk = [&] { ran.push_back("stock editor"); };
    // The Web fake answers 3 and pages are recorded, so the publish case would leave a trace in
    // ran if it reached a page.
    Dialogs.Web = [] { DlgResult = 3; };
    Dialogs.MkHtml = [&](int) { ran.push_back("page"); };
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"delete", [this] { item(3); }},
        {"edit", [this] { item(2); }},
        {"duplicate", [this] { item(1); }},
        {"stock", [this] { item(11); }},
        {"send", [this] { emit main->m_mrh(0).Click(); }},
        {"publish", [&m] { m.cBtn(2).SetValue(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        palette(dat / "U00.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}});
        m.SelMap(3);
        choosePalette("My Silks");
        // The other copy.
        fs::remove(dat / "U00.plx");
        palette(dat / "U00.plx", "PLX", "Autumn Leaves", {{"5", "Rust", 0x2050A0}});
        dir.write("app/TessoraineFloss/U00.stx", "STX\x64\x00\x00\x00");
        // Snapshotting the new file lets the check below prove that the action changed none of its
        // bytes.
        const std::string theirs = ReadAll(dat / "U00.plx");
        messages.clear();
        ran.clear();
        c.act();
        EXPECT_EQ(ReadAll(dat / "U00.plx"), theirs);
        EXPECT_TRUE(fs::exists(dat / "U00.stx"));
        EXPECT_TRUE(fs::exists(dat / "DMC-U00.mpx"));
        EXPECT_FALSE(fs::exists(docs / "_PAL_My_Silks"));
        EXPECT_TRUE(ran.empty());
        // Each case ends with message 96 naming the old title and with the list rebuilt. The old
        // title is gone from it and the new one is offered.
        EXPECT_EQ(messages, std::vector<std::string>{MessageText(96, "\xABMy Silks\xBB")});
        EXPECT_LT(m.cD0Frm.Find("My Silks"), 0);
        EXPECT_GE(m.cD0Frm.Find("Autumn Leaves"), 0);
    }

    // A map the other copy deleted and made anew under its key is not deleted either.
    palette(dat / "U00.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}});
    m.SelMap(3);
    choosePalette("My Silks");
    chooseMap("Anchor Cotton");
    // The map is replaced under the same key with a new title, so the window's entry no longer
    // matches the file. Item 8 refuses with message 97 and keeps the file.
    fs::remove(dat / "U00-ANC.mpx");
    map(dat / "U00-ANC.mpx", "MPX", "My Silks to Anchor Cotton (theirs)", {{"1", {"403"}}});
    messages.clear();
    item(8);
    EXPECT_TRUE(fs::exists(dat / "U00-ANC.mpx"));
    EXPECT_EQ(messages, std::vector<std::string>{MessageText(97, "\xAB"
                                                                 "Anchor Cotton\xBB")});
    // Listed again, the map is the one there now, and it goes on Yes.
    messages.clear();
    // After the relisting, the entry shows the file's present title, and deleting it with the
    // default Yes answer succeeds without a message.
    chooseMap("Anchor Cotton (theirs)");
    item(8);
    EXPECT_FALSE(fs::exists(dat / "U00-ANC.mpx"));
    EXPECT_TRUE(messages.empty());
}

// The deletion questions name what they delete and what goes with it, and Enter answers No.
TEST_F(MainButtonsTest, TheDeletionQuestionsNameWhatGoesAndDefaultToNo) {
    map(dat / "U00-COS.mpx", "MPX", "My Silks to Cosmo Cotton", {{"1", {"600"}}});
    dir.write("app/TessoraineFloss/U00.stx", "STX\x64\x00\x00\x00");
    Main& m = start();
    choosePalette("My Silks");
    m.MkHtml(2);
    answer = 0;
    std::vector<bool> defNo;
    // QstDefNo is sampled at each question, so defNo shows that both deletion questions make No
    // the default answer.
    QstPromptHook = [&](const std::string& text, bool msg) {
        if (!msg) defNo.push_back(QstDefNo);
        (msg ? messages : questions).push_back(text);
        return answer;
    };
    // The palette deletion is asked first, then the map deletion. Answer 0 refuses both, so both
    // files stay for the checks below.
    item(3);
    chooseMap("Anchor Cotton");
    item(8);
    ASSERT_EQ(questions.size(), 2u);
    // The palette question names the stock list and the site page, because both exist here, and
    // every map to or from the palette, in this order.
    EXPECT_EQ(questions[0], "Delete the palette \xABMy Silks\xBB?\n\n"
                            "With it go its stock list, its page on your web site and its maps \xAB"
                            "DMC Cotton to My "
                            "Silks\xBB, \xABMy Silks to Anchor Cotton\xBB and \xABMy Silks to Cosmo Cotton\xBB.\n\n"
                            "This cannot be undone.");
    EXPECT_EQ(questions[1], "Delete the map \xABMy Silks to Anchor Cotton\xBB?\n\nThis cannot be undone.");
    EXPECT_EQ(defNo, (std::vector<bool>{true, true}));
    EXPECT_TRUE(fs::exists(dat / "U00.plx"));
    EXPECT_TRUE(fs::exists(dat / "U00-ANC.mpx"));
}

TEST_F(MainButtonsTest, DeletingAPaletteThatCannotGoKeepsTheChoice) {
    start();
    choosePalette("My Silks");
    // With answer 0 the palette stays chosen and its exclusions stay untouched.
    optNoConvTo = "DMC;U00";
    answer = 0;
    item(3);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].find("Delete the palette \xABMy Silks\xBB?"), 0u);
    EXPECT_TRUE(fs::exists(dat / "U00.plx"));
    EXPECT_EQ("U00", optCPalette);

    // A deletion that fails (here a shipped palette, which is never deleted) keeps the choice, and
    // the user is told.
    answer = -1;
    choosePalette("DMC Cotton");
    item(3);
    EXPECT_EQ("DMC", optCPalette);
    EXPECT_EQ("DMC;U00", optNoConvTo);
    EXPECT_EQ(std::vector<std::string>{MessageText(32)}, messages);
    EXPECT_EQ("DMC Cotton", palName());
    EXPECT_TRUE(fs::exists(prg / "Palettes/DMC.plx"));
    EXPECT_TRUE(fs::exists(dat / "DMC-U00.mpx"));
}

TEST_F(MainButtonsTest, DeletingAPaletteRemovesItsFilesAndItsExclusions) {
    map(dat / "U00-COS.mpx", "MPX", "My Silks to Cosmo Cotton", {{"1", {"600"}}});
    dir.write("app/TessoraineFloss/U00.stx", "STX");
    Main& m = start();
    choosePalette("My Silks");
    // Only the deleted palette's code leaves the exclusion lists; "DMC;U00;ANC" becomes "DMC;ANC",
    // keeping the order of what stays.
    optNoConvTo = "DMC;U00;ANC";
    optNoSuggIn = "U00";
    item(3);
    // The palette, its stock list, its maps in both directions and the added map to the third
    // shipped palette all go. Another palette is then selected and no message is shown.
    for (const char* f : {"U00.plx", "U00.stx", "U00-ANC.mpx", "U00-COS.mpx", "DMC-U00.mpx"})
        EXPECT_FALSE(fs::exists(dat / f)) << f;
    EXPECT_EQ("DMC;ANC", optNoConvTo);
    EXPECT_EQ("", optNoSuggIn);
    EXPECT_EQ("Anchor Cotton", palName());
    EXPECT_LT(m.cD0Frm.Find("My Silks"), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainButtonsTest, APaletteThatCannotWhollyGoIsShownAsItIsLeft) {
    // This is the expected list of what is left: the failed map first and the palette last, as
    // UserFilesTest also shows.
    const std::string left = "\xABU00-COS.mpx\xBB, \xABU00.plx\xBB";
    // A folder with something in it cannot be removed, whoever runs the test.
    dir.write("app/TessoraineFloss/U00-COS.mpx/x", "x");
    dir.write("app/TessoraineFloss/U00.stx", "STX");
    Main& m = start();
    choosePalette("My Silks");
    item(3);
    // The palette stays whole and chosen; what went is no longer offered.
    EXPECT_TRUE(fs::exists(dat / "U00.plx"));
    for (const char* f : {"U00.stx", "U00-ANC.mpx", "DMC-U00.mpx"}) EXPECT_FALSE(fs::exists(dat / f)) << f;
    EXPECT_EQ("My Silks", palName());
    // The palette stays chosen and its single colour row is still listed, while the map that did
    // go is no longer offered as a target.
    EXPECT_EQ(1, m.cD0Col(0).ListCount());
    EXPECT_LT(m.cD0To.Find("Anchor Cotton"), 0);
    EXPECT_EQ(std::vector<std::string>{MessageText(41, left)}, messages);

    // The palette file is gone already, removed by another copy: the window lets it go too, says
    // so, and removes nothing more.
    messages.clear();
    // The palette file goes behind the window's back. Item 3 then gives message 96, drops the
    // palette from the list and removes no other file.
    fs::remove(dat / "U00.plx");
    item(3);
    EXPECT_LT(m.cD0Frm.Find("My Silks"), 0);
    EXPECT_EQ("Anchor Cotton", palName());
    EXPECT_EQ(std::vector<std::string>{MessageText(96, "\xABMy Silks\xBB")}, messages);
}

TEST_F(MainButtonsTest, AnEmptiedPaletteTheEditorCannotWhollyDeleteIsShownAsItIsLeft) {
    // As above, this folder makes the palette's full deletion fail when the emptied palette is
    // deleted from within the editor.
    dir.write("app/TessoraineFloss/U00-COS.mpx/x", "x"); // a folder with something in it cannot go
    Main& m = start();
    choosePalette("My Silks");
    ASSERT_GE(m.cD0To.Find("Anchor Cotton"), 0);
    // The Maps.dat file is written so that its removal afterwards shows that the map lists were
    // dropped for what went.
    dir.write("app/TessoraineFloss/Maps.dat", "x~y,U00-ANC\r\n");
    // The user empties the palette in the editor and quits it.
    test::OnModal([](QWidget* w) {
        auto* editor = dynamic_cast<UsrPal*>(w);
        ASSERT_TRUE(editor);
        editor->cBtn(4).SetValue(true);
        editor->cBtn(0).SetValue(true);
    });
    item(2);
    // The window reports the partial deletion with text 0x711D, and the palette file stays on
    // disk.
    EXPECT_EQ(std::vector<std::string>{GetText(0x711D)}, messages);
    EXPECT_TRUE(fs::exists(dat / "U00.plx"));
    EXPECT_FALSE(fs::exists(dat / "U00-ANC.mpx"));
    // What went is no longer offered, nor kept in the map lists.
    EXPECT_EQ("My Silks", palName());
    EXPECT_LT(m.cD0To.Find("Anchor Cotton"), 0);
    EXPECT_FALSE(fs::exists(dat / "Maps.dat"));
}

TEST_F(MainButtonsTest, DeletingAMap) {
    Main& m = start();
    choosePalette("My Silks");
    chooseMap("Anchor Cotton");
    // Answer 0 (No) keeps the map, and answer -1 (Yes) removes it. Since it was the palette's only
    // listed target, "Convert to" ends up empty.
    answer = 0;
    item(8);
    EXPECT_TRUE(fs::exists(dat / "U00-ANC.mpx"));
    answer = -1;
    item(8);
    EXPECT_FALSE(fs::exists(dat / "U00-ANC.mpx"));
    EXPECT_EQ(0, m.cD0To.ListCount());
    EXPECT_TRUE(messages.empty());

    // A map file gone already, removed by another copy: the map goes from the window, which says so.
    map(dat / "U00-COS.mpx", "MPX", "My Silks to Cosmo Cotton", {{"1", {"600"}}});
    // Choosing another palette and then this one again relists the targets, so that the new map is
    // offered.
    choosePalette("DMC Cotton");
    choosePalette("My Silks");
    chooseMap("Cosmo Cotton");
    fs::remove(dat / "U00-COS.mpx");
    item(8);
    EXPECT_EQ(0, m.cD0To.ListCount());
    EXPECT_EQ(std::vector<std::string>{MessageText(97, "\xAB"
                                                       "Cosmo Cotton\xBB")},
              messages);
    messages.clear();

    // A route is no file of its own: nothing is removed, the choice stays and the user is told.
    optCMapping = "DMC-U00\\U00-ANC";
    fs::copy_file(dat / "DMC-U00.mpx", dat / "U00-ANC.mpx");
    item(8);
    EXPECT_EQ("DMC-U00\\U00-ANC", optCMapping);
    EXPECT_TRUE(fs::exists(dat / "DMC-U00.mpx"));
    EXPECT_TRUE(fs::exists(dat / "U00-ANC.mpx"));
    EXPECT_EQ(std::vector<std::string>{MessageText(32)}, messages);
}

TEST_F(MainButtonsTest, ADeletionTheSystemRefusesSaysWhy) {
    dir.write("app/TessoraineFloss/U00.stx", "STX");
    start();
    choosePalette("My Silks");
    // Text 0x124A is the reason given when the system refuses for lack of permission. It fills the
    // argument of both refusal messages below.
    const std::string reason = GetText(0x124A);
    {
        test::ImmutableFile locked(dat / "U00.stx");
        // The check needs a file that even its owner cannot remove. Where that cannot be made, the
        // rest of this test is skipped.
        if (!locked.Holds()) GTEST_SKIP() << "this file system or process cannot make a file immutable";
        item(3);
        // The stock file fails, so the palette is kept too. The message lists both files and then
        // the reason.
        EXPECT_EQ(std::vector<std::string>{GetText(0x701F, "\xABU00.stx\xBB, \xABU00.plx\xBB", reason)}, messages);
    }
    messages.clear();
    map(dat / "U00-COS.mpx", "MPX", "My Silks to Cosmo Cotton", {{"1", {"600"}}});
    choosePalette("DMC Cotton");
    choosePalette("My Silks");
    chooseMap("Cosmo Cotton");
    // An immutable data folder keeps any file in it from being removed, so the map deletion fails
    // with message 0x701E and the map stays chosen.
    test::ImmutableFile locked(dat);
    item(8);
    EXPECT_EQ(std::vector<std::string>{GetText(0x701E, reason)}, messages);
    EXPECT_EQ("U00-COS", optCMapping);
}

TEST_F(MainButtonsTest, HelpUsCopiesTheUsersFileIntoDocuments) {
    start();
    choosePalette("My Silks");
    emit main->m_mrh(0).Click();
    // The copy is named "_PAL_" followed by the title with spaces replaced by underscores. It must
    // be byte for byte the palette file.
    const fs::path copy = docs / "_PAL_My_Silks";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(*ReadWholeFile(dat / "U00.plx"), *ReadWholeFile(copy));
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("\xAB_PAL_My_Silks\xBB"));

    // A second send replaces the copy; the user's link of that name is written where it points, a
    // link to a folder is refused, naming the copy.
    dir.write("docs/_PAL_My_Silks", "old copy");
    emit main->m_mrh(0).Click();
    EXPECT_EQ(*ReadWholeFile(dat / "U00.plx"), *ReadWholeFile(copy));
    fs::remove(copy);
    dir.write("elsewhere", "an older copy");
    fs::create_symlink(dir / "elsewhere", copy);
    emit main->m_mrh(0).Click();
    EXPECT_TRUE(fs::is_symlink(copy));
    EXPECT_EQ(*ReadWholeFile(dat / "U00.plx"), *ReadWholeFile(dir / "elsewhere"));
    fs::remove(copy);
    fs::create_directories(dir / "folder");
    fs::create_symlink(dir / "folder", copy);
    messages.clear();
    emit main->m_mrh(0).Click();
    EXPECT_EQ(messages, std::vector<std::string>{GetText(0x7761, "\xAB_PAL_My_Silks\xBB", FaultText(FileFault::Link))});
    EXPECT_TRUE(fs::is_symlink(copy));
    fs::remove(copy);

    // The map copy is named after both titles.
    chooseMap("Anchor Cotton");
    emit main->m_mrh(1).Click();
    EXPECT_TRUE(fs::exists(docs / "_MAP_My_Silks_TO_Anchor_Cotton"));

    // A full disk is told as such.
    messages.clear();
    {
        // The block is lifted at the end of this scope, so only the send inside it meets the write
        // failure, which is reported with the NoSpace fault.
        test::WriteBlock full(copy);
        emit main->m_mrh(0).Click();
    }
    EXPECT_EQ(messages,
              std::vector<std::string>{GetText(0x7761, "\xAB_PAL_My_Silks\xBB", FaultText(FileFault::NoSpace))});

    // Documents cannot be written: no thanks, the user is told.
    messages.clear();
    fs::remove_all(docs);
    // A file where the Documents folder should be means no copy can be made, and the message is
    // message 30 instead of a thank-you.
    dir.write("docs", "a file where the folder should be");
    emit main->m_mrh(0).Click();
    EXPECT_EQ(std::vector<std::string>{MessageText(30)}, messages);
}

// The export and stock dialogs as the user drives them: Export clicked, then the dialog closed.
void DriveExportAndStockDialogs() {
    Dialogs.ExpPal = [] {
        ExpPal d;
        d.Load();
        emit d.cBtn(1).Click();
        d.Unload();
    };
    Dialogs.UsrStk = [] {
        UsrStk d;
        d.Load();
        emit d.cBtn(1).Click();
        emit d.cBtn(0).Click();
        d.Unload();
    };
}

TEST_F(MainButtonsTest, AFileAlreadyThereIsReplacedOnlyAfterYes) {
    start();
    choosePalette("My Silks");
    DriveExportAndStockDialogs();
    // Every other question is answered Yes.
    std::string asked;
    int16_t replace = 0;
    QstPromptHook = [&](const std::string& text, bool msg) {
        (msg ? messages : questions).push_back(text);
        // Only the replace question for this case's file gets the case's answer; every other
        // question is answered Yes, so only that question decides the outcome.
        return text == asked ? replace : int16_t(-1);
    };
    struct Case {
        const char* what;
        std::string name;
        std::function<void()> write;
    } cases[] = {
        {"Embird export", "My Silks.txt", [this] { emit main->m_mrx(8).Click(); }},
        {"stock list", "My_Silks.csv", [this] { item(11); }},
        {"Help us copy", "_PAL_My_Silks", [this] { emit main->m_mrh(0).Click(); }},
    };
    for (const Case& c : cases) {
        // For each output the test first refuses and then accepts. Because 0 converts to false and
        // -1 to true, the trace label reads "No" for 0 and "Yes" for -1.
        for (int16_t yes : {0, -1}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", Yes" : ", No"));
            dir.write("docs/" + c.name, "the user's own file");
            questions.clear();
            messages.clear();
            replace = yes;
            // The expected question is QuestionText 14 with the quoted full path of the file that
            // already exists in docs.
            asked = QuestionText(14, QuoteStr((docs / c.name).string(), true));
            c.write();
            if (!yes) {
                // The question's own words say that nothing is written: nothing follows it.
                EXPECT_EQ(questions.empty() ? "" : questions.back(), asked);
                EXPECT_EQ(messages, std::vector<std::string>{});
                EXPECT_EQ(*ReadWholeFile(docs / c.name), "the user's own file");
            } else {
                EXPECT_NE(std::find(questions.begin(), questions.end(), asked), questions.end());
                EXPECT_NE(*ReadWholeFile(docs / c.name), "the user's own file");
            }
        }
    }
}

TEST_F(MainButtonsTest, AFileTheDesktopCannotOpenIsNamedForTheUserToOpen) {
    start();
    choosePalette("My Silks");
    DriveExportAndStockDialogs();
    // The desktop is made to refuse every file, so each output must be named in message 68 for the
    // user to open by hand.
    OpenUrlHook = [](const QUrl&) { return false; };
    struct Case {
        const char* what;
        fs::path file;
        std::function<void()> open;
    } cases[] = {
        {"name exceptions", dat / "_NmExUsr.txt", [this] { item(10); }},
        {"stock list", docs / "My_Silks.csv", [this] { item(11); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        c.open();
        EXPECT_EQ(messages, std::vector<std::string>{MessageText(68, QuoteStr(c.file.string(), true))});
    }
}

TEST_F(MainButtonsTest, HelpCopyNamesStayShortAndPlain) {
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"_PAL_Tab\there", "_PAL_Tab_here"},
        {"_PAL_" + std::string(300, 'a'), "_PAL_" + std::string(245, 'a')},
        // "é" takes two bytes on disk: the cut never halves it.
        {"_PAL_" + std::string(244, 'a') + "\xE9\xE9", "_PAL_" + std::string(244, 'a')},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The limit of 250 bytes holds for the whole name on disk. 300 letters after "_PAL_" are
        // cut to 245, since 5 + 245 = 250. After 244 letters the first "é" would need two bytes
        // and reach 251, so both "é" are dropped and no character is split.
        const fs::path p = HelpCopyName(c.name, shown, 250);
        EXPECT_EQ(c.shown, shown);
        EXPECT_LE(p.native().size(), 250u);
    }
}

TEST_F(MainButtonsTest, ExceptionFileIsMadeFromTheTemplateOnlyWhenMissing) {
    // This template in the program's Palettes folder is the source for the user's exception file.
    dir.write("prg/Palettes/_NmExUsr.txt", "; template\r\n");
    start();
    // Answer 0 (No) creates nothing and opens nothing. Answer -1 copies the template and opens the
    // copy. An existing user file is opened as it is, without being overwritten.
    answer = 0;
    item(10);
    EXPECT_FALSE(fs::exists(dat / "_NmExUsr.txt"));
    EXPECT_TRUE(opened.empty());
    answer = -1;
    item(10);
    EXPECT_EQ("; template\r\n", *ReadWholeFile(dat / "_NmExUsr.txt"));
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(std::string::npos, opened[0].find("_NmExUsr.txt"));
    dir.write("app/TessoraineFloss/_NmExUsr.txt", "DMC\r\n");
    item(10);
    EXPECT_EQ("DMC\r\n", *ReadWholeFile(dat / "_NmExUsr.txt"));

    // It cannot be made: the user is told and nothing is opened.
    opened.clear();
    fs::remove(dat / "_NmExUsr.txt");
    // The path is blocked so the file cannot be made. Message 31 follows and no URL is opened.
    test::WriteBlock block(dat / "_NmExUsr.txt");
    item(10);
    EXPECT_EQ(std::vector<std::string>{MessageText(31)}, messages);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MainButtonsTest, ShowMyWebPagesSaysHowToMakeOneBeforeTheSiteExists) {
    start();
    // Before any index.htm exists, item 12 explains with text 0x1228 how to make a site and opens
    // nothing. Once the file exists, its path is opened.
    item(12);
    EXPECT_EQ(messages, std::vector<std::string>{GetText(0x1228)});
    EXPECT_TRUE(opened.empty());

    messages.clear();
    dir.write("app/TessoraineFloss/WebDB/index.htm", "<html></html>");
    item(12);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("WebDB/index.htm"), std::string::npos) << opened[0];
}

TEST_F(MainButtonsTest, ShowMyWebPagesSaysSoWhenTheFirstPageIsNoFile) {
    start();
    const fs::path index = dir / "app/TessoraineFloss/WebDB/index.htm";
    // A folder, a FIFO and a dangling link each stand where index.htm is expected. mkfifo is the
    // POSIX call, and each case must give message 0x1292 naming the path and open nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a folder", [&] { fs::create_directories(index / "inside"); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0); }},
        {"a link to nothing", [&] { fs::create_symlink(dir / "gone.htm", index); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // remove_all clears whatever the previous case left, whether folder, FIFO or link, so each
        // case starts with nothing at that path.
        fs::remove_all(index);
        make();
        messages.clear();
        opened.clear();
        item(12);
        EXPECT_EQ(messages, std::vector<std::string>{GetText(0x1292, QuoteStr(PathText(index), true))});
        EXPECT_TRUE(opened.empty());
    }
}

// The hot keys of a window: Alt and the letter marked in the caption of a button or check box, or of
// a label that leads to a control, for each such control of the window, shown or not (what is
// hidden now may be shown later).
std::map<QString, QStringList> HotKeys(QWidget* window) {
    // The map is keyed by the key sequence's text, so two captions marking the same letter land in
    // one list and a list longer than one means a clash.
    std::map<QString, QStringList> keys;
    const auto add = [&](const QString& caption) {
        // QKeySequence::mnemonic gives an empty sequence for a caption with no marked letter, and
        // such captions are skipped.
        if (const QKeySequence key = QKeySequence::mnemonic(caption); !key.isEmpty())
            keys[key.toString()].push_back(caption);
    };
    // The window() test leaves out controls of dialogs parented to this window, so each window's
    // keys are checked only against its own.
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window) add(b->text());
    // Labels count only when they have a buddy, because only then does their letter lead anywhere.
    for (auto* l : window->findChildren<QLabel*>())
        if (l->window() == window && l->buddy()) add(l->text());
    return keys;
}

TEST_F(MainButtonsTest, EveryWindowsHotKeysAreItsOwn) {
    options([] {
        // optShwHKeys is on so that the captions carry their marked letters. The remembered
        // palette and map make the map-dependent controls present.
        optShwHKeys = true;
        optCPalette = "U00";
        optCMapping = "U00-ANC";
    });
    Main& m = start();
    ASSERT_EQ("U00-ANC", mapName());
    ASSERT_FALSE(HotKeys(&m).empty());
    std::vector<std::string> checked;
    // check records the form's name in visiting order and fails for every key that more than one
    // caption marks.
    const auto check = [&](QWidget* window) {
        auto* form = dynamic_cast<Form*>(window);
        ASSERT_TRUE(form);
        checked.push_back(form->Name());
        for (const auto& [key, captions] : HotKeys(window))
            EXPECT_EQ(captions.size(), 1) << form->Name() << ": " << key.toStdString() << " for \""
                                          << captions.join(QStringLiteral("\", \"")).toStdString() << "\"";
    };
    check(&m);
    // Each acts: Alt and the letter of a box's caption ticks or unticks the box (and back).
    int boxes = 0;
    // Only visible, enabled check boxes reached through a label's buddy are pressed, each twice.
    // The two presses must tick and then untick the box, and at least five boxes must be found.
    for (auto* label : m.findChildren<QLabel*>()) {
        auto* box = qobject_cast<QCheckBox*>(label->buddy());
        if (!box || !box->isVisible() || !box->isEnabled()) continue;
        ++boxes;
        for (const bool was : {box->isChecked(), !box->isChecked()}) {
            QTest::keySequence(m.focusWidget() ? m.focusWidget() : &m, QKeySequence::mnemonic(label->text()));
            EXPECT_TRUE(WaitUntil([&] { return box->isChecked() != was; })) << label->text().toStdString();
        }
    }
    EXPECT_GE(boxes, 5);
    // Every dialog, opened as the window opens it.
    const auto open = [&](const std::function<void()>& how) {
        test::OnModal([&](QWidget* w) {
            check(w);
            if (auto* form = dynamic_cast<Form*>(w); form && form->QuitButton())
                form->QuitButton()->SetValue(true);
            else
                w->hide();
        });
        how();
    };
    for (int b : {1, 2, 3, 4, 6}) open([&] { m.cBtn(b).SetValue(true); });
    for (int i : {0, 1, 2, 5, 6, 7, 11, 15}) open([&] { item(i); });
    open([&] { emit m.m_mrx(4).Click(); });
    open([&] {
        // A .col file is placed in the import folder, and DlgMode and ImpDirs are set, before the
        // import dialog is called straight from Dialogs.
        dir.write("imp/dmc.col", "x");
        DlgMode = 18;
        ImpDirs = {dir / "imp"};
        Dialogs.ImpPal();
    });
    open([&] { QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, Qt::Key_F10, Qt::AltModifier); });
    // The expected names follow the order of the calls above: three palette-editor and three
    // map-editor modes, then the stock editor, the search, export, import, and the window that
    // Alt+F10 opens.
    EXPECT_EQ(checked, (std::vector<std::string>{"Main", "Options", "Web", "Info", "Maps", "Pals", "UsrPal", "UsrPal",
                                                 "UsrPal", "UsrMap", "UsrMap", "UsrMap", "UsrStk", "FndRef", "ExpPal",
                                                 "ImpPal", "TestMenu"}));
}

// Presses each key on the pop-up menu that is up, one key per menu as they open. A menu still up
// some time later (its key acted not) is closed, so that the test cannot hang.
void PressOnMenus(std::vector<Qt::Key> keys) {
    // The timer is parented to qApp so that it outlives this function; it removes itself with
    // deleteLater once done.
    auto* poll = new QTimer(qApp);
    // The keys, the last menu pressed and the deadline sit in shared pointers because the lambda
    // is copied into the connection and must keep state between ticks.
    auto left = std::make_shared<std::vector<Qt::Key>>(std::move(keys));
    // Remembering the last menu keeps a key from being pressed twice on a menu that stays up.
    // QPointer becomes null when that menu is destroyed.
    auto last = std::make_shared<QPointer<QWidget>>();
    auto deadline = std::make_shared<QDeadlineTimer>(3000);
    QObject::connect(poll, &QTimer::timeout, [poll, left, last, deadline] {
        QWidget* menu = QApplication::activePopupWidget();
        // A key is pressed only on a visible pop-up that is not the one already handled, and the
        // first key left is removed once it has been pressed.
        if (menu && menu->isVisible() && menu != *last && !left->empty()) {
            *last = menu;
            QTest::keyClick(menu, left->front());
            left->erase(left->begin());
        }
        // When every key has been used and no menu is up, the work is done. After 3 seconds the
        // remaining menus are closed one by one instead, so a key that did not act cannot hang the
        // test.
        if (left->empty() && !QApplication::activePopupWidget()) {
            poll->deleteLater();
        } else if (deadline->hasExpired()) {
            while (QWidget* up = QApplication::activePopupWidget()) up->close();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

TEST_F(MainButtonsTest, EveryMenusLettersAreItsOwnAndPressingOneActs) {
    options([] {
        optShwHKeys = true;
        optCPalette = "U00";
        optCMapping = "U00-ANC";
    });
    Main& m = start();
    ASSERT_EQ("U00-ANC", mapName());
    // The "+" menu and three of its submenus are each checked for at least two marked letters and
    // for no letter marked twice.
    for (MenuItem* owner : {&m.m_more, &m.m_mr(13), &m.m_mr(14), &m.m_mr(97)}) {
        std::map<QString, QStringList> letters;
        for (QAction* a : owner->menu()->actions())
            if (const QKeySequence key = QKeySequence::mnemonic(a->text()); !key.isEmpty())
                letters[key.toString()].push_back(a->text());
        EXPECT_GE(letters.size(), 2u) << owner->Name();
        for (const auto& [key, captions] : letters)
            EXPECT_EQ(captions.size(), 1) << owner->Name() << ": " << key.toStdString() << " for \""
                                          << captions.join(QStringLiteral("\", \"")).toStdString() << "\"";
    }
    // "+" then a letter opens its item's dialog; in a submenu too.
    struct Case {
        std::vector<Qt::Key> keys;
        std::string dialog;
    } cases[] = {
        {{Qt::Key_E}, "UsrPal"}, {{Qt::Key_A}, "UsrMap"}, {{Qt::Key_F}, "FndRef"}, {{Qt::Key_X, Qt::Key_S}, "ExpPal"}};
    for (const Case& c : cases) {
        std::string shown;
        test::OnModal([&](QWidget* w) {
            auto* form = dynamic_cast<Form*>(w);
            shown = form ? form->Name() : "?";
            if (form && form->QuitButton())
                form->QuitButton()->SetValue(true);
            else
                w->hide();
        });
        // The key presser must be scheduled before "+" is clicked, because showing the menu blocks
        // in its own event loop until an item is chosen.
        PressOnMenus(c.keys);
        m.cBtn(5).SetValue(true);
        EXPECT_TRUE(WaitUntil([&] { return !shown.empty(); })) << c.dialog;
        EXPECT_EQ(shown, c.dialog);
        // The next case starts only when no modal window or menu is left up, so that its keys
        // cannot land on the previous case's menu.
        EXPECT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); }));
    }
}

} // namespace

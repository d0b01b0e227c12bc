/*
 * Tests the main window's import and export menus: submenu captions, greying of import entries by
 * what a Wine registry under the test's folder says is installed, reuse of that check while the
 * registry file keeps its size and time, and the messages that follow the import and export
 * dialogs. The fixture builds one shipped and one user palette in a temporary folder and points
 * WINEPREFIX and HOME there. It records every prompt's text in messages instead of showing it, and
 * restores the environment afterwards. Tests change the registry only through reg(), which drops
 * the registry cache so the next menu opening reads the new file.
 */
#include "mainwin/Main.h"

#include "exchange/ImportDirs.h"
#include "exchange/core/ExportFormats.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/Converter.h"
#include "mainwin/MainDialogs.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "platform/Registry.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/Messages.h"
#include "tests/GuiTest.h"
#include "tests/TempDir.h"
#include "tests/mainwin/FixtureFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace tf;
using tf::test::WaitUntil;

namespace {

namespace fs = std::filesystem;

// The main window over two palettes (one of them the user's), with a Wine prefix of its own and
// fake import and export dialogs.
class MainExchangeTest : public ::testing::Test {
protected:
    // The environment and program state are reset before Main is built, so its start-up sees only
    // this folder's palettes and prefix.
    void SetUp() override {
        // A home folder of the test's own, so that no Wine prefix of the machine is searched.
        for (const char* name : {"WINEPREFIX", "HOME"}) {
            // An unset variable is kept as nullopt, so TearDown can unset it again rather than set
            // it to an empty string.
            const char* old = std::getenv(name);
            m_oldEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("WINEPREFIX", (dir / "wine").c_str(), 1);
        fs::create_directories(dir / "home");
        setenv("HOME", (dir / "home").c_str(), 1);
        // Drops whatever was read under the previous prefix.
        RegClearCache();
        ResetProgramState();
        ResetImportDirs();
        const fs::path prg = dir / "prg", dat = dir / "app/TessoraineFloss";
        for (const fs::path& p : {prg / "Languages", prg / "Palettes", prg / "Maps", dat}) fs::create_directories(p);
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "data/Languages/English.lng", prg / "Languages/English.lng");
        test::palette(prg / "Palettes/DMC.plx", "P13", "DMC Cotton", {{"310", "Black", 0}, {"321", "Red", 0x2020C0}});
        test::palette(dat / "U00.plx", "PLX", "@Embird - Silks", {{"1", "Onyx", 0x080808}});
        StartDirs = {prg, dir / "app", dir / "tmp"};
        // Every prompt answers -1 and leaves its text behind, for the tests to compare with
        // MessageText.
        QstPromptHook = [this](const std::string& text, bool) {
            messages.push_back(text);
            return int16_t(-1);
        };
        main = std::make_unique<Main>();
        main->Show();
        // Stops the test here if start-up never finishes.
        ASSERT_TRUE(WaitUntil([] { return Initialised; }));
    }
    void TearDown() override {
        // Main goes first, while the prompt hook is still set, so any prompt during its
        // destruction is still recorded and not shown.
        main.reset();
        QstPromptHook = nullptr;
        ResetImportDirs();
        ExpRows = nullptr;
        ExpFile.clear();
        StartDirs = {};
        ResetProgramState();
        // Each variable gets back its old value, or is unset if it had none.
        for (const auto& [name, value] : m_oldEnv)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        RegClearCache();
    }
    void reg(const std::string& lines) {
        // The header line comes first, then the keys; the cache is cleared after writing so the
        // next check reads this file.
        dir.write("wine/system.reg", "WINE REGISTRY Version 2\n\n" + lines);
        RegClearCache();
    }
    // The entries enabled once the menu has opened and the check of its greying has ended.
    std::vector<int> enabledImports() {
        // Opening the menu starts the check; the entries are read only after it is no longer
        // pending.
        emit main->m_mr(13).AboutToShow();
        EXPECT_TRUE(WaitUntil([&] { return !main->ImportCheckPending(); }));
        std::vector<int> on;
        for (int i = 0; i < 18; ++i)
            if (main->m_mri(i).Enabled()) on.push_back(i);
        return on;
    }
    // Emits the signal directly, with no mouse event.
    static void click(Control& c) { emit c.Click(); }

    test::TempDir dir;
    std::unique_ptr<Main> main;
    std::vector<std::string> messages;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_oldEnv;
};

// Backslashes are doubled twice: once for C++ and once for the registry file's own escaping.
const char* const PcStitch10 = "[Software\\\\M&R Technologies, Inc.\\\\Products\\\\211] 1\n"
                               "\"AppDataFolder\"=\"C:\\\\PCStitch\"\n\n";
const char* const Embird2008 = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Embird 2008] 1\n"
                               "\"InstallLocation\"=\"C:\\\\Embird\"\n\n";

TEST_F(MainExchangeTest, SubmenusNameThePrograms) {
    EXPECT_EQ(main->m_mri(0).Caption(), GetText(0x7041));
    EXPECT_EQ(main->m_mri(3).Caption(), GetText(0x7050));
    EXPECT_EQ(main->m_mri(17).Caption(), GetText(0x7051));
    EXPECT_EQ(main->m_mrx(4).Caption(), GetText(0x7036));
    EXPECT_EQ(main->m_mrx(5).Caption(), GetText(0x7035));
    EXPECT_EQ(main->m_mrx(12).Caption(), GetText(0x703D));
}

TEST_F(MainExchangeTest, ProgramsThatAreNotInstalledAreGreyedEachTimeTheImportMenuOpens) {
    // No prefix: nothing is installed.
    EXPECT_EQ(enabledImports(), std::vector<int>{});
    reg(PcStitch10);
    // PCStitch 9 (entry 3) lives in the prefix's common application data: it can only lack files.
    EXPECT_EQ(enabledImports(), (std::vector<int>{3, 4}));
    reg(std::string(PcStitch10) + Embird2008);
    EXPECT_EQ(enabledImports(), (std::vector<int>{3, 4, 11}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainExchangeTest, ImportMenuKeepsItsGreyingWhileTheRegistryKeepsItsTime) {
    reg(PcStitch10);
    EXPECT_EQ(enabledImports(), (std::vector<int>{3, 4}));
    // Another program in a file of the same size and time: the search is not made again.
    const fs::path file = dir / "wine/system.reg";
    const auto time = fs::last_write_time(file);
    std::string other = PcStitch10;
    // "209" has as many characters as "211", so the file keeps its size; with its time put back
    // below, the check sees no change.
    other.replace(other.find("211"), 3, "209");
    reg(other);
    fs::last_write_time(file, time);
    EXPECT_EQ(enabledImports(), (std::vector<int>{3, 4}));
    // Once the time changes, the greying follows the file.
    fs::last_write_time(file, time + std::chrono::seconds(1));
    // With the key now 209, entry 4 is greyed and entry 2 enabled; the repeat shows the new result
    // holds.
    EXPECT_EQ(enabledImports(), (std::vector<int>{2, 3}));
    EXPECT_EQ(enabledImports(), (std::vector<int>{2, 3}));
}

TEST_F(MainExchangeTest, ImportMenuTellsWhatTheSearchFoundOrOpensTheDialog) {
    reg(std::string(PcStitch10) + Embird2008);
    // A colour file under the PCStitch folder gives PCStitch 10 something to import, while Embird
    // has none.
    dir.write("wine/drive_c/PCStitch/Flosses/dmc.col", "x");
    int opened = 0;
    std::vector<fs::path> dirsSeen;
    // The dialog hook checks the mode, keeps the folders it was given, and closes with -1 after
    // choosing U00 under a new name.
    Dialogs.ImpPal = [&] {
        ++opened;
        EXPECT_EQ(DlgMode, 18);
        dirsSeen = ImpDirs;
        DlgResult = -1;
        optCPalette = "U00";
        ImpPalName = "Silks & Satins";
        DlgClosed = true;
    };
    click(main->m_mri(11)); // Embird 2008: installed, no charts
    click(main->m_mri(1));  // PCStitch Pro 8: not installed
    ASSERT_EQ(messages.size(), 2u);
    // DlgMode is set before each MessageText call, because the expected text is built under that
    // mode.
    DlgMode = 9;
    EXPECT_EQ(messages[0], MessageText(25));
    DlgMode = 2;
    EXPECT_EQ(messages[1], MessageText(24));
    EXPECT_EQ(opened, 0);

    click(main->m_mri(4)); // PCStitch 10
    EXPECT_EQ(opened, 1);
    // Only the Flosses folder that holds the file is handed to the dialog.
    EXPECT_EQ(dirsSeen, std::vector<fs::path>{dir / "wine/drive_c/PCStitch/Flosses"});
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], MessageText(26, QuoteStr("Silks & Satins", true)));
    EXPECT_NE(messages[2].find("Silks & Satins"), std::string::npos);
    // After the import, the palette list selects U00's title from its file.
    ASSERT_GE(main->cD0Frm.ListIndex(), 0);
    EXPECT_EQ(main->cD0Frm.List(main->cD0Frm.ListIndex()), "@Embird - Silks");

    // Quit in the dialog: nothing follows.
    Dialogs.ImpPal = [] { DlgResult = 0; };
    click(main->m_mri(4));
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(MainExchangeTest, ExportMenuHandsThePaletteListOverAndNamesTheFileOnlyWhenWritten) {
    const RowList* rowsSeen = nullptr;
    int formatSeen = 0;
    bool write = true;
    // The hook keeps what it was handed and names the file; write decides whether it reports -1
    // (written) or 0.
    Dialogs.ExpPal = [&] {
        rowsSeen = ExpRows;
        formatSeen = DlgMode;
        ExpFile = dir / "Documents/DMC_Cotton.threads";
        DlgResult = write ? -1 : 0;
    };
    click(main->m_mrx(4));
    EXPECT_EQ(formatSeen, 6);
    EXPECT_EQ(rowsSeen, &main->cD0Col(0));
    // The row list is handed over only for the dialog's lifetime.
    EXPECT_EQ(ExpRows, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    // Message 23 names the written file, quoted.
    EXPECT_EQ(messages[0], MessageText(23, QuoteStr((dir / "Documents/DMC_Cotton.threads").string(), true)));

    // A failed export has shown its own message: no second one.
    write = false;
    // Entry 5 opens format 5; with result 0 the message count stays at one.
    click(main->m_mrx(5));
    EXPECT_EQ(formatSeen, 5);
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace

#pragma once
// The fixture of the import and export dialogs' tests: the program's folders and the shipped
// English texts in a fresh folder, a Wine prefix of its own (WINEPREFIX), and every global the
// dialogs touch back to its start-up state. Messages are caught, never shown; what the dialogs
// hand to the browser is caught in `opened`.

#include "exchange/ImportDirs.h"
#include "exchange/core/ExportFormats.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/Converter.h"
#include "library/PaletteLoad.h"
#include "platform/Opener.h"
#include "platform/Registry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"
#include "tests/GuiTest.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tf::test {

class ExchangeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A home folder of the test's own, so that no Wine prefix of the machine is searched.
        for (const char* name : {"WINEPREFIX", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            m_oldEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        std::filesystem::create_directories(prefix());
        std::filesystem::create_directories(home());
        setenv("WINEPREFIX", prefix().c_str(), 1);
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        RegClearCache();
        ResetOptions();
        ResetDialogProtocol();
        ResetTheme();
        ResetPainterSlots();
        ResetImportDirs();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        std::filesystem::copy_file(std::filesystem::path(TF_SOURCE_DIR) / "data/Languages/English.lng",
                                   LngDir / "English.lng");
        optLanguage = "English";
        LdLang();
        NoNameTxt = GetText(0x1001);
        QstPromptHook = [this](const std::string& text, bool msgMode) {
            messages.push_back(text);
            EXPECT_TRUE(msgMode);
            return int16_t(-1);
        };
        OpenUrlHook = [this](const QUrl& url) {
            opened.push_back(url.toString().toStdString());
            return true;
        };
    }
    void TearDown() override {
        QstPromptHook = nullptr;
        OpenUrlHook = nullptr;
        AppHelpFile.clear();
        for (const auto& [name, value] : m_oldEnv)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        RegClearCache();
        ResetImportDirs();
        ExpRows = nullptr;
        ExpFile.clear();
        CurPalName.clear();
        ResetPainterSlots();
        ResetTheme();
        ResetDialogProtocol();
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }

    std::filesystem::path prefix() const { return dir / "wine"; }
    std::filesystem::path home() const { return dir / "home"; }
    // Writes a registry file of the prefix (system.reg, user.reg) from its key and value lines.
    void reg(const std::string& file, const std::string& lines) const {
        dir.write("wine/" + file, "WINE REGISTRY Version 2\n;; test\n\n" + lines);
        RegClearCache();
    }
    // A file below the prefix's drive_c.
    std::filesystem::path driveC(const std::string& path, const std::string& bytes = "x") const {
        return dir.write("wine/drive_c/" + path, bytes);
    }

    // The shipped help page in the help folder; its address at `section`.
    std::string shippedHelp(const char* section) const {
        std::filesystem::create_directories(HlpDir);
        std::filesystem::copy_file(std::filesystem::path(TF_DATA_DIR) / "Help/TessoraineFloss-en.html",
                                   HlpDir / "TessoraineFloss-en.html",
                                   std::filesystem::copy_options::overwrite_existing);
        QUrl url = QUrl::fromLocalFile(QString::fromStdString((HlpDir / "TessoraineFloss-en.html").string()));
        url.setFragment(QString::fromLatin1(section));
        return url.toString().toStdString();
    }

    TempDir dir;
    std::vector<std::string> messages;
    std::vector<std::string> opened;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_oldEnv;
};

} // namespace tf::test

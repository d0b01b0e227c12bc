/*
 * Gives each settings test a fresh program, data and temporary folder inside its own TempDir,
 * loads the English texts from the source tree, and collects every download progress text in
 * `progress`. SetUp first resets options, dialog protocol, theme, update list and update state,
 * then notes HOME and XDG_CONFIG_HOME as they were. TearDown restores those variables, clears the
 * hooks and limits a test may have set, and resets the same globals in about the reverse order,
 * with the folders last.
 */
#pragma once
// The fixture of the settings dialogs' and the update's tests: the program's folders in a fresh
// temporary folder, the shipped English texts, and every global they touch back to its start-up
// state.

#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "platform/Http.h"
#include "platform/Opener.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"
#include "settings/Update.h"
#include "tests/GuiTest.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tf::test {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        ResetDialogProtocol();
        ResetTheme();
        ResetUpdateList();
        ResetUpdate();
        // SetFolders comes before MkFolders, which creates the folders just named inside the
        // TempDir.
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        LngDir = fs::path(TF_SOURCE_DIR) / "data/Languages";
        optLanguage = "English";
        // LdLang reads LngDir and optLanguage, so both are set before it.
        LdLang();
        HttpUseSystemProxy = false;
        DnlTextId = 0x1006;
        // Every progress text a download writes is appended to `progress`; the lambda holds
        // `this`, so TearDown clears it before the fixture goes away.
        DnlLabel = [this](const std::string& text) { progress.push_back(text); };
        // A missing variable is noted as nullopt, so that TearDown can unset it rather than set it
        // to an empty text.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            m_env.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : m_env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        DnlLabel = nullptr;
        DnlTextId = 0;
        HttpUseSystemProxy = true;
        HttpIdleTimeoutMs = 30000;
        QstPromptHook = nullptr;
        OpenUrlHook = nullptr;
        PlaySoundHook = nullptr;
        AppHelpFile.clear();
        QstUpd = {};
        ResetUpdate();
        ResetUpdateList();
        ResetTheme();
        ResetDialogProtocol();
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }
    TempDir dir;
    // The progress texts written to DnlLabel.
    std::vector<std::string> progress;

private:
    // Name and start-up value of each environment variable TearDown puts back, nullopt where it
    // was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_env;
};

} // namespace tf::test

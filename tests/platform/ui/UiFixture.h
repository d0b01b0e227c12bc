#pragma once
// The common fixture of the forms layer's tests: a language file of its own, the program's folders
// in a fresh temporary folder, and every global of the layer back to its start-up state.

#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "platform/Opener.h"
#include "platform/SoundPlayer.h"
#include "platform/WindowHook.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"
#include "tests/GuiTest.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace tf::test {

// A plain window to hold the controls under test.
class Host : public Form {
public:
    Host() : Form("Host", 7200, 6000) {}
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        ResetDialogProtocol();
        ResetTheme();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        language({"0002", "&Quit", "0013", "Show &marks", "0FFF", "en", "1100", "Question", "1101", "&Yes", "1102",
                  "&No", "1103", "Delete this palette?", "1200", "Information", "121A", "Imported %1."});
    }
    void TearDown() override {
        QstPromptHook = nullptr;
        OpenUrlHook = nullptr;
        PlaySoundHook = nullptr;
        AppHelpFile.clear();
        QstUpd = {};
        ResetTheme();
        ResetWindowHook();
        ResetDialogProtocol();
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }
    // Writes the language file from its lines and loads it.
    void language(std::initializer_list<std::string_view> lines) {
        std::string text;
        for (std::string_view l : lines) (text += l) += "\r\n";
        dir.write("prg/Languages/English.lng", text);
        optLanguage = "English";
        LdLang();
    }
    TempDir dir;
};

} // namespace tf::test

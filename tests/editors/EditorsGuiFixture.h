/*
 * Prepares the editors' forms over a fixture library in a fresh temporary folder. It supplies the
 * shipped English texts and a prompt hook that records each question and replies with answer. It
 * also points XDG_CONFIG_HOME at a config folder whose user-dirs.dirs names docs as the documents
 * folder. TearDown restores the variable, drops the hooks and resets the globals in roughly the
 * reverse order. palette() writes a palette with the program's writer and places it by the first
 * letter of its code.
 */
#pragma once
// The editors' forms over a fixture library: the shipped English texts, the program's folders in a
// fresh temporary folder, palettes and maps made by the program's writers, and every global the
// editors touch back to its start-up state.

#include "editors/core/StockEdit.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/Converter.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "platform/Opener.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"
#include "tests/GuiTest.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tf::test {

class EditorsGuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        ResetDialogProtocol();
        ResetTheme();
        ResetPainterSlots();
        ResetPaletteLoad();
        ResetMapLookup();
        ResetStockEdit();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        dir.write("prg/Languages/English.lng",
                  ReadAll(std::filesystem::path(TF_SOURCE_DIR) / "data/Languages/English.lng"));
        // The language must be chosen and loaded before GetText can return the no-name text.
        optLanguage = "English";
        LdLang();
        NoNameTxt = GetText(TxtNoName);
        QstPromptHook = [this](const std::string& text, bool) {
            messages.push_back(text);
            return int16_t(answer);
        };
        dir.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir / "docs").string() + "\"\n");
        // The old value is kept so that TearDown can restore it; when there was none, or it was
        // empty, TearDown unsets the variable instead.
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) oldConfig = c;
        setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    }
    void TearDown() override {
        if (oldConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        QstPromptHook = nullptr;
        OpenUrlHook = nullptr;
        ResetStockEdit();
        ResetMapLookup();
        ResetPaletteLoad();
        ResetPainterSlots();
        ResetTheme();
        ResetDialogProtocol();
        ResetLanguage();
        ResetOptions();
        ResetFolders();
        CurPalName.clear();
    }

    void palette(const std::string& code, const std::string& title, std::vector<PalEntry> entries) {
        PaletteData p;
        // A code starting with U is a user palette, stored in DatDir and signed PLX; any other
        // code is shipped, stored in PalDir and signed P13. The code must not be empty.
        const bool user = code[0] == 'U';
        p.Sig = user ? "PLX" : "P13";
        p.Title = title;
        p.Entries = std::move(entries);
        ASSERT_TRUE(WritePalette((user ? DatDir : PalDir) / (code + ".plx"), p));
    }

    TempDir dir;
    std::vector<std::string> messages;
    int answer = -1;
    std::string oldConfig;
};

} // namespace tf::test

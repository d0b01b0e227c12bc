/*
 * Gives each editor-form test a fresh temporary folder tree, the shipped English texts, a prompt
 * hook that records every question and replies with answer, a silent sound hook, and three titles
 * for the conversion list. SetUp clears every global before building anything, and TearDown drops
 * the hooks before clearing again, so no test sees another's state. palette() writes a palette
 * file through the program's own writer.
 */
#pragma once
// Folders, the English texts and recorded messages for the tests of the editors' forms.

#include "foundation/Colour.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/FileFormats.h"
#include "library/PaletteLoad.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tf::test {

struct EditorFixture : ::testing::Test {
    TempDir dir;
    MemRowList titles; // what "Convert from" lists
    std::vector<std::string> messages;
    int answer = -1; // to every question: -1 Yes, 0 No

    void SetUp() override {
        // Cleared before the folders are set, so leftovers from an earlier test cannot leak into
        // this one.
        resetAll();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        // The texts must be in the language folder before LdLang reads them, so the copy has to
        // follow MkFolders.
        std::filesystem::copy_file(std::filesystem::path(TF_SOURCE_DIR) / "data/Languages/English.lng",
                                   LngDir / "English.lng");
        LdLang();
        QstPromptHook = [this](const std::string& text, bool) {
            messages.push_back(text);
            return int16_t(answer);
        };
        PlaySoundHook = [](const std::filesystem::path&) {};
        for (const char* t : {"DMC Stranded Cotton", "Red", "Anchor"}) titles.AddItem(t);
    }
    void TearDown() override {
        // The hooks capture this, so they are dropped before the fixture goes away.
        QstPromptHook = nullptr;
        PlaySoundHook = nullptr;
        resetAll();
    }
    static void resetAll() {
        ResetDialogProtocol();
        ResetOptions();
        ResetPaletteLoad();
        ResetPainterSlots();
        ResetTheme();
        ResetColour();
        ResetLanguage();
        ResetFolders();
    }

    // A palette file (shipped with `shipped`) holding the entries.
    std::filesystem::path palette(const std::string& code, const std::string& title, std::vector<PalEntry> entries,
                                  bool shipped = false) {
        PaletteData p;
        // A shipped palette goes to PalDir signed P13, and a user palette goes to DatDir signed
        // PLX.
        p.Sig = shipped ? "P13" : "PLX";
        p.Title = title;
        p.Web1 = "http://one.example";
        p.Web2 = "http://two.example";
        p.Type = 2;
        p.Usage = 5;
        p.Entries = std::move(entries);
        auto path = (shipped ? PalDir : DatDir) / (code + ".plx");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(WritePalette(path, p));
        return path;
    }
};

} // namespace tf::test

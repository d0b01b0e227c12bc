/*
 * Each test gets fresh program, data and temporary folders under its own directory and the English
 * texts from the source tree; TearDown clears the hooks and runs the same reset, so no test sees
 * another's options, file lists or folders. Prompts are recorded instead of shown and sounds are
 * not played. A test writes palettes and maps with palette() and map(), then calls listPalettes()
 * to fill the lists the choosers read.
 */
#pragma once
// Program and data folders for the choosers' tests, with the English texts, and the palette and
// map files they list, made by the project's writers.

#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"
#include "tests/GuiTest.h"
#include "tests/ListRows.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf::test {

struct ChoosersFixture : ::testing::Test {
    TempDir dir;
    std::vector<std::string> messages;

    void SetUp() override {
        reset();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        LngDir = std::filesystem::path(TF_SOURCE_DIR) / "data/Languages";
        LdLang();
        // The text of every prompt is kept in messages and answered with -1, so a test can check
        // what would have been asked.
        QstPromptHook = [this](const std::string& text, bool) {
            messages.push_back(text);
            return int16_t(-1);
        };
        PlaySoundHook = [](const std::filesystem::path&) {};
    }
    void TearDown() override {
        QstPromptHook = nullptr;
        PlaySoundHook = nullptr;
        reset();
    }
    // Static, so SetUp and TearDown share it; each list's count is a separate value, zeroed beside
    // its list.
    static void reset() {
        ResetOptions();
        ResetMapLookup();
        ResetDialogProtocol();
        ResetPainterSlots();
        ClearFileCache();
        for (auto* a : {&AllPals, &FrmPals, &AvlMaps, &BrwPals}) a->clear();
        AllPalCount = FrmPalCount = AvlMapCount = BrwPalCount = 0;
        ResetLanguage();
        ResetFolders();
    }

    void palette(const std::filesystem::path& folder, const std::string& code, const std::string& title,
                 std::vector<PalEntry> entries = {{"1", "One", 0x0000FF}}, int16_t type = 0) {
        PaletteData p;
        // The signature follows the folder: "P13" in PalDir, "PLX" anywhere else; map() does the
        // same with MapDir.
        p.Sig = folder == PalDir ? "P13" : "PLX";
        p.Title = title;
        p.Type = type;
        p.Entries = std::move(entries);
        ASSERT_TRUE(WritePalette(folder / (code + ".plx"), p));
    }
    void map(const std::filesystem::path& folder, const std::string& key, const std::string& title) {
        MapData m;
        m.Sig = folder == MapDir ? "M13" : "MPX";
        m.Title = title;
        m.Rows = {{"1", {"1"}}};
        ASSERT_TRUE(WriteMap(folder / (key + ".mpx"), m));
    }
    // AllPals and FrmPals as the main window lists them: the shipped palettes, then the user's.
    void listPalettes() {
        MemRowList scratch;
        // For each list the first call clears it (LstClear) and lists PalDir; the second, with 0,
        // adds DatDir's user palettes after them.
        for (auto [arr, count] : {std::pair{&AllPals, &AllPalCount}, std::pair{&FrmPals, &FrmPalCount}}) {
            LstFiles(scratch, PalDir, "*.plx", *arr, *count, LstClear);
            LstFiles(scratch, DatDir, "U??.plx", *arr, *count, 0);
        }
    }
};

} // namespace tf::test

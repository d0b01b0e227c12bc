/*
 * Each test gets a fresh temporary tree with its program, data and temp folders set before the
 * option, palette, map, colour and near-colour state is reset. A small language file built from
 * Texts is then loaded, and this fixture's measures are installed with the list width set to 3000.
 * TearDown undoes the global state again. The helpers write palette files for the fillers to read,
 * and copy a MemRowList's row texts, item data or references into vectors for comparison.
 */
#pragma once
// Folders, options, a language file and fixed font measures for the tests of the list fillers.

#include "foundation/Colour.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/Wait.h"
#include "library/FileFormats.h"
#include "library/ListMeasures.h"
#include "library/MapFiles.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf::test {

struct ListFixture : ::testing::Test {
    TempDir dir;
    FixedMeasures measures;
    MemRowList list;

    // The texts the fillers put into rows, with a route text that holds pattern characters.
    static constexpr const char* Texts = "0001\nunused\n"
                                         "1001\n(no name)\n"
                                         "1002\nnot in this palette\n"
                                         "1003\n(via %1)\n"
                                         "1004\n(nearest)\n"
                                         "1005\nSuggested\n";

    void SetUp() override {
        // The folders must be set first, because useTexts writes the language file under the prg
        // folder and loads it by name.
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        ResetOptions();
        ResetPaletteLoad();
        ResetMapLookup();
        ResetNearColour();
        ResetColour();
        useTexts(Texts);
        // NoNameTxt is read only after useTexts, so it takes its text from the file just loaded
        // and not from an earlier language.
        NoNameTxt = GetText(TxtNoName);
        SetListMeasures(&measures);
        list.SetListWidth(3000);
    }
    void TearDown() override {
        // A test may install an event hook, and clearing it here keeps it out of the next test.
        ProcessEventsHook = nullptr;
        // The measures pointer points at this fixture's own member, so it is cleared before the
        // fixture goes away.
        SetListMeasures(nullptr);
        ResetPaletteLoad();
        ResetMapLookup();
        ResetNearColour();
        ResetLanguage();
        ResetOptions();
        ResetFolders();
    }

    // A test can call this again with other texts to replace the ones loaded in SetUp.
    void useTexts(const std::string& texts) {
        dir.write("prg/Languages/English.lng", texts);
        optLanguage = "English";
        LdLang();
    }

    // A user palette file (or a shipped one with shipped = true) with the given entries.
    std::filesystem::path palette(const std::string& code, std::vector<PalEntry> entries,
                                  const std::string& title = "Test Cotton", bool shipped = false) {
        PaletteData p;
        p.Sig = shipped ? "P13" : "PLX";
        p.Title = title;
        p.Entries = std::move(entries);
        p.Type = 3;
        p.Usage = 6;
        // Shipped palettes carry "P13" and go to PalDir, user palettes carry "PLX" and go to
        // DatDir, each named after the code.
        auto path = (shipped ? PalDir : DatDir) / (code + ".plx");
        // EXPECT rather than ASSERT, so the path is returned even when the write fails.
        EXPECT_TRUE(WritePalette(path, p));
        return path;
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> r;
        for (int i = 0; i < list.ListCount(); ++i) r.push_back(list.List(i));
        return r;
    }
    std::vector<int32_t> items() const {
        std::vector<int32_t> r;
        for (int i = 0; i < list.ListCount(); ++i) r.push_back(list.ItemData(i));
        return r;
    }
    std::vector<std::string> refs() const {
        std::vector<std::string> r;
        for (int i = 0; i < list.ListCount(); ++i) r.push_back(GetRef(list.List(i)));
        return r;
    }
};

} // namespace tf::test

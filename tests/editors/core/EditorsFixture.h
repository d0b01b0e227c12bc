#pragma once
// Folders, options and the texts of the editors for their core tests.

#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/MapFiles.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tf::test {

struct EditorsFixture : ::testing::Test {
    TempDir dir;
    std::optional<std::string> oldConfig;

    static constexpr const char* Texts = "1002\nnot in this palette\n"
                                         "7303\nQuantity\n7305\nRemark\n7306\nReference\n7307\nDescription\n"
                                         "7310\nNone\n7311\nIn stock\n7312\nRunning low\n7313\nUsed up\n"
                                         "7320\n(no unit)\n7321\n@1(Skein,Skeins)\n7322\n@1(metre,metres)\n";

    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        ResetOptions();
        ResetDialogProtocol();
        ResetMapLookup();
        dir.write("prg/Languages/English.lng", Texts);
        optLanguage = "English";
        LdLang();
        // The Documents folder of the tests: a user-dirs file under a private config folder.
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) oldConfig = c;
        dir.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir / "docs").string() + "\"\n");
        setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    }
    void TearDown() override {
        if (oldConfig)
            setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ResetLanguage();
        ResetMapLookup();
        ResetDialogProtocol();
        ResetOptions();
        ResetFolders();
    }

    // A list of thread rows: reference, TAB, description; the item value is the colour.
    static MemRowList rows(const std::vector<std::pair<std::string, int32_t>>& items) {
        MemRowList list;
        for (auto& [text, colour] : items) list.AddItem(text, colour);
        return list;
    }
    static std::vector<std::string> texts(const RowList& list) {
        std::vector<std::string> v;
        for (int i = 0; i < list.ListCount(); ++i) v.push_back(list.List(i));
        return v;
    }
};

} // namespace tf::test

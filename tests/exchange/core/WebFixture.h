#pragma once
// Folders and texts for the page tests: a program folder with a small language file and the two
// pictures of the web folder, a data folder and a temporary folder, all inside one test folder.

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/ThreadImage.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tf::test {

inline constexpr std::string_view WebTexts = "6001\r\nColour\r\n6002\r\nReference\r\n6003\r\nDescription\r\n"
                                             "6004\r\nOur palettes\r\n6005\r\nBack to the index\r\n6006\r\nStock\r\n"
                                             "6007\r\nReport\r\n6008\r\nPalette %1\r\n6009\r\nIn %1\r\n"
                                             "7311\r\nIn stock\r\n7312\r\nTo buy\r\n7315\r\nLent\r\n"
                                             "7321\r\n@1(Skein,Skeins)\r\n7328\r\nMetres\r\n";

class WebFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("prg/Languages/English.lng", WebTexts);
        dir.write("prg/Web/background.png", "tile");
        dir.write("prg/Web/logo.png", "logo");
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        optLanguage = "English";
        LdLang();
        // The palettes the pages are made of: a site line whose palette is gone leaves the site.
        paletteFile("DMC", "DMC stranded cotton");
        paletteFile("ANC", "Anchor");
    }
    // The palette of a code (a user palette for "U" codes), with no thread.
    void paletteFile(const std::string& code, const std::string& title) {
        const std::filesystem::path path = GetPalPath(code);
        PaletteData pal;
        pal.Sig = RequiredSig(path);
        pal.Title = title;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(WritePalette(path, pal));
    }
    void TearDown() override {
        ResetLanguage();
        ResetFolders();
        ResetThreadImage();
        optRealCstr = 0.5f;
        optWriteLog = 0;
    }
    TempDir dir;
};

// The file's bytes, "" when there is none.
inline std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline size_t countOf(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

} // namespace tf::test

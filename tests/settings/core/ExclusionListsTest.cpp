/*
 * Checks the helpers behind the exclusion lists of codes. SplitCodes and JoinCodes turn a
 * ';'-separated text into codes and back, and CommitIgnList builds the new text from the old one,
 * the codes that have rows and the rows left unchecked. ChkNoConvMaps tells whether a change of
 * the list touches a code some map file converts into, using the map files the NoConvMaps fixture
 * puts in the program and data folders of a TempDir.
 */
#include "settings/core/ExclusionLists.h"

#include "foundation/Folders.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

TEST(ExclusionLists, SplitSkipsEmptyItemsAndJoinRestoresTheList) {
    EXPECT_EQ(SplitCodes(""), std::vector<std::string>{});
    EXPECT_EQ(SplitCodes("DMC"), std::vector<std::string>{"DMC"});
    // Leading, trailing and doubled separators yield no empty codes.
    EXPECT_EQ(SplitCodes(";DMC;;ANC;"), (std::vector<std::string>{"DMC", "ANC"}));
    EXPECT_EQ(JoinCodes({"DMC", "ANC", "U01"}), "DMC;ANC;U01");
    EXPECT_EQ(JoinCodes({}), "");
}

TEST(ExclusionLists, CommitKeepsRowlessCodesAndAnUnchangedText) {
    const std::vector<std::string> listed = {"ANC", "DMC", "U01"};
    struct Case {
        const char* what;
        const char* old;
        std::vector<std::string> unchecked;
        const char* expect;
    };
    // Codes in `listed` are rows, and any other old code has no row and is kept. When the
    // resulting set equals the old one the old text comes back unchanged, so "U01;ANC" with both
    // rows unchecked stays "U01;ANC". Otherwise the unchecked rows come first in their order, then
    // the row-less codes in their old order, so "XYZ;DMC" with ANC and DMC unchecked gives
    // "ANC;DMC;XYZ".
    const Case cases[] = {
        {"nothing excluded, nothing unchecked", "", {}, ""},
        {"all rows unchecked", "", {"ANC", "DMC", "U01"}, "ANC;DMC;U01"},
        {"same codes in another order keep the text", "U01;ANC", {"ANC", "U01"}, "U01;ANC"},
        {"a row-less code follows the unchecked rows", "XYZ;DMC", {"ANC", "DMC"}, "ANC;DMC;XYZ"},
        {"row-less codes keep their old order", "U7F;DMC;QQQ", {"DMC"}, "U7F;DMC;QQQ"},
        {"checking a row drops its code only", "QQQ;DMC;U7F", {}, "QQQ;U7F"},
        {"all checked with only row-less codes left", "XYZ", {}, "XYZ"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommitIgnList(c.old, listed, c.unchecked), c.expect) << c.what;
}

struct NoConvMaps : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        // A map name pairs two codes with '-', and the lower-case dmc-anc.MPX still counts as a
        // map into ANC; JPC gets only a palette, so no map leads into it.
        dir.write("dat/DMC-U01.mpx", "x");
        dir.write("prg/Maps/dmc-anc.MPX", "x");
        dir.write("prg/Maps/@COS-DMC.mpx", "x");
        dir.write("prg/Palettes/JPC.plx", "x");
    }
    void TearDown() override { ResetFolders(); }
};

TEST_F(NoConvMaps, OnlyAddedOrRemovedCodesWithAMapIntoThemCount) {
    struct Case {
        const char* oldList;
        const char* newList;
        bool expect;
    };
    const Case cases[] = {
        {"", "", false},           {"ANC;U01", "U01;ANC", false}, // the same codes
        {"", "JPC", false},                                       // no map leads into it
        {"", "U01", true},                                        // a user map in the data folder
        {"", "ANC", true},                                        // a shipped map, named in another case
        {"", "DMC", true},                                        // a shipped reverse map
        {"ANC", "", true},                                        // removed
        {"ANC;JPC", "ANC", false}, {"JPC", "JPC;XYZ", false},
    };
    // True only when a code added or removed has a map leading into it; the same codes in another
    // order give false.
    for (const Case& c : cases)
        EXPECT_EQ(ChkNoConvMaps(c.oldList, c.newList), c.expect) << '"' << c.oldList << "\" -> \"" << c.newList << '"';
}

} // namespace

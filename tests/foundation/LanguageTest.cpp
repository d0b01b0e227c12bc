/*
 * Tests the language table. LdLang reads "<optLanguage>.lng" from LngDir into TextTab, which is
 * ordered by id and indexed from 1. GetText looks up an id and fills %1 to %4 with its arguments.
 * It also chooses a word from @n(one,many) groups by the value of argument n, expands @XXXX
 * references to other entries, and treats "&" hot-key marks according to optShwHKeys and its
 * escape flag. Options, language and folders are globals, so the fixture resets them around each
 * test.
 */
#include "foundation/Language.h"

#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/RowList.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOptions();
        ResetLanguage();
        // Each test gets a fresh folder to write its language files into.
        LngDir = dir.path();
    }
    void TearDown() override {
        ResetOptions();
        ResetLanguage();
        ResetFolders();
    }
    // Writes English.lng from CR LF lines and loads it.
    void load(std::initializer_list<std::string_view> lines, std::string_view name = "English") {
        std::string text;
        // Each line ends in CR LF, the last one included.
        for (std::string_view l : lines) (text += l) += "\r\n";
        dir.write(std::string(name) + ".lng", text);
        // optLanguage picks the file that LdLang reads.
        optLanguage = name;
        LdLang();
    }
    test::TempDir dir;
};

} // namespace

// A line of exactly four hex digits, in either case, starts an entry. Lines before the first id,
// blank lines and lines starting with ";" (indented or not) are skipped without ending the entry.
// Surrounding spaces are trimmed.
TEST_F(Language, FileLinesBecomeEntries) {
    load({"Lines before the first id are dropped",
          "0100",
          "  Open  ",
          "\\N",
          "a file",
          "0101",
          "Open",
          "a file",
          "; a comment does not end the entry",
          "",
          "  ;indented comment",
          "again",
          "0fff",
          "en",
          "0102",
          "Face",
          "done",
          "7FFF",
          "\\n",
          "\\n",
          "FFFF",
          "beyond the ids",
          "0103",
          "last entry without an id after it"});
    EXPECT_EQ(GetText(0x0100), "Open\n\na file");
    EXPECT_EQ(GetText(0x0101), "Open\na file\nagain");
    EXPECT_EQ(GetText(0x0FFF), "en") << "an id line may be lower case";
    // "Face" is four hex digits, so it starts an entry of its own and leaves 0102 with no text.
    // FACE and FFFF are then dropped along with the lines that follow them.
    EXPECT_EQ(GetText(0x0102), "") << "a text line of four hex digits starts an entry";
    EXPECT_EQ(GetText(0xFACE), "FACE?") << "FACE and FFFF are no text ids and are left out";
    EXPECT_EQ(GetText(0x7FFF), "\n\n");
    EXPECT_EQ(GetText(0x0103), "last entry without an id after it");
    // An id with no entry gives its four upper-case hex digits followed by "?".
    EXPECT_EQ(GetText(0x0000), "0000?");
    EXPECT_EQ(TextCount, 6);
    // Entries sit at 1 to TextCount in ascending id order; the six are 0100, 0101, 0FFF, 0102,
    // 7FFF and 0103.
    for (int i = 2; i <= TextCount; ++i) EXPECT_LT(TextTab[size_t(i - 1)].Num, TextTab[size_t(i)].Num);
    EXPECT_FALSE(LngMissing);
}

// Entries with the same id are ordered by text ignoring case, so Alpha, alpha2 and beta follow x
// with its lower id.
TEST_F(Language, SameIdEntriesStandInCaseInsensitiveOrder) {
    load({"0200", "beta", "0200", "Alpha", "0200", "alpha2", "0100", "x"});
    ASSERT_EQ(TextCount, 4);
    EXPECT_EQ(TextTab[1].Key, "x");
    EXPECT_EQ(TextTab[2].Key, "Alpha");
    EXPECT_EQ(TextTab[3].Key, "alpha2");
    EXPECT_EQ(TextTab[4].Key, "beta");
}

// An unknown name, a name with a folder part and an empty name all fall back to English and
// rewrite optLanguage.
TEST_F(Language, MissingFilesFallBackToEnglishThenToTheEmptyTable) {
    load({"0001", "Hello"});
    for (const char* name : {"Klingon", "../English", "/etc/English", ""}) {
        optLanguage = name;
        LdLang();
        EXPECT_EQ(optLanguage, "English") << name;
        EXPECT_EQ(GetText(1), "Hello") << name;
        EXPECT_FALSE(LngMissing);
    }

    fs::remove(dir / "English.lng");
    optLanguage = "Klingon";
    LdLang();
    // With no English file either, LngMissing is set and the table keeps one entry whose id 0
    // gives an empty text. A file with no entries gives the same table but does not count as
    // missing.
    EXPECT_TRUE(LngMissing);
    EXPECT_EQ(TextCount, 1);
    EXPECT_EQ(GetText(0), "");
    EXPECT_EQ(GetText(0x1203), "1203?");

    load({"; only comments", "Some text", ""}, "Empty");
    EXPECT_FALSE(LngMissing);
    EXPECT_EQ(TextCount, 1);
    EXPECT_EQ(GetText(0), "");
    EXPECT_EQ(GetText(1), "0001?");
}

TEST_F(Language, PlaceholdersPluralsAndNestedTexts) {
    load({"0001", "Found %1 @1(entry,entries)", "0002", "@1(file,files) in @1(folder,folders), %1 @1(file,files)",
          "0003", "Write to %1 or %2", "0004", "%1 then %2", "0005", "Code @0FFF, not @0fff", "0006",
          "@2(one,many) %2 of %1 @1(a,b)", "0FFF", "en"});
    struct Case {
        int id;
        const char *s1, *s2, *expected;
    } cases[] = {
        {1, "3", "", "Found 3 entries"},
        {1, "1", "", "Found 1 entry"},
        {1, "0", "", "Found 0 entries"},
        {1, "0.5", "", "Found 0.5 entries"},
        {1, " 1 ", "", "Found 1 entry"},
        {1, "1.5", "", "Found 1.5 entries"},
        {1, "", "", "Found %1 @1(entry,entries)"},
        {1, "   ", "", "Found %1 @1(entry,entries)"},
        {1, "  12 ", "", "Found 12 entries"},
        {2, "2", "", "files in folders, 2 files"},
        {3, "stitch@example.org", "@1(x,y)", "Write to stitch@example.org or @1(x,y)"},
        {4, "%2", "two", "%2 then two"},
        {5, "", "", "Code en, not @0fff"},
        {6, "1", "5", "many 5 of 1 a"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetText(c.id, c.s1, c.s2), c.expected) << c.id << " with " << c.s1;
    // The last flag pads the result with a space on each side.
    EXPECT_EQ(GetText(1, "", "", "", "", false, true), " Found %1 @1(entry,entries) ");
    // An argument goes in as it is: its NUL bytes are no "&" nor "@".
    using namespace std::string_literals;
    // The s suffix makes std::string literals that keep their embedded NUL bytes, which a plain C
    // string would end at.
    EXPECT_EQ(GetText(4, "a\0b"s, "\0@0FFF&&\0"s), "a\0b then \0@0FFF&&\0"s);
    EXPECT_EQ(GetText(4, "\0"s, "x"s, {}, {}, true), "\0 then x"s);
}

// Arguments go in during a single pass, so a "%2" or "@1(" inside an argument is never read again.
// Without escaping or hot keys, the text's own "&" is removed and its "&&" becomes "&", while an
// argument's "&" stays. With escaping, every "&" is doubled, the arguments' included.
TEST_F(Language, ArgumentsGoInAsTheyAreInOnePass) {
    load({"0001", "Exported as %1.", "0002", "Saved as %1 in the %2 folder", "0003", "%3 see %4", "0004",
          "&Save %1 && %2", "0005", "%1 @1(file,files) of %2", "0006", "@1(%2 file,%2 files)"});
    struct Case {
        bool shwHKeys, ampEscape;
        int id;
        const char *s1, *s2, *s3, *s4, *expected;
    } cases[] = {
        // A file name with "&" and a release note with "%n" are shown as they are.
        {false, false, 1, "\xABOdd _names_ & _tags_.txt\xBB", "", "", "",
         "Exported as \xABOdd _names_ & _tags_.txt\xBB."},
        {false, true, 1, "\xABOdd _names_ & _tags_.txt\xBB", "", "", "",
         "Exported as \xABOdd _names_ && _tags_.txt\xBB."},
        {true, false, 1, "A&B", "", "", "", "Exported as A&B."},
        {false, false, 1, "Tom && Jerry", "", "", "", "Exported as Tom && Jerry."},
        {false, false, 2, "Sale %2 off.txt", "Charts", "", "", "Saved as Sale %2 off.txt in the Charts folder"},
        {false, false, 2, "%1%2", "%1", "", "", "Saved as %1%2 in the %1 folder"},
        {false, false, 3, "", "", "Fixes & features: 100% better, see %1 and %4.", "x.exe",
         "Fixes & features: 100% better, see %1 and %4. see x.exe"},
        {false, false, 5, "2", "@1(a,b) %1", "", "", "2 files of @1(a,b) %1"},
        // The text's own marks keep working beside an argument's "&".
        {false, false, 4, "R&D", "&x", "", "", "Save R&D & &x"},
        {true, false, 4, "R&D", "&x", "", "", "&Save R&D & &x"},
        {false, true, 4, "R&D", "&x", "", "", "&&Save R&&D && &&x"},
        // A group's chosen word is still read for placeholders.
        {false, false, 6, "1", "one", "", "", "one file"},
        {false, false, 6, "3", "%1", "", "", "%1 files"},
    };
    for (const Case& c : cases) {
        optShwHKeys = c.shwHKeys;
        EXPECT_EQ(GetText(c.id, c.s1, c.s2, c.s3, c.s4, c.ampEscape), c.expected)
            << c.id << " with " << c.s1 << " shwHKeys " << c.shwHKeys << " ampEscape " << c.ampEscape;
    }
}

// A reference needs four hex digits right after "@", and fewer are left as text. "@00021" reads
// 0002 and keeps the "1". A reference inside the word not chosen disappears with it, as with "1
// file".
TEST_F(Language, NestedIdsAreResolvedUpToTheEndOfTheText) {
    load({"0001", "See @0002",
          "0002", "more",
          "0003", "See @000",
          "0004", "See @00",
          "0005", "See @",
          "0006", "See @00021",
          "0007", "@0002",
          "0008", "%1 @1(file,files @0002)",
          "0009", "@1(one,many)@0002",
          "000A", "@0002@0002"});
    struct Case {
        int id;
        const char *s1, *expected;
    } cases[] = {
        {1, "", "See more"}, {3, "", "See @000"},      {4, "", "See @00"}, {5, "", "See @"},     {6, "", "See more1"},
        {7, "", "more"},     {8, "2", "2 files more"}, {8, "1", "1 file"}, {9, "3", "manymore"}, {10, "", "moremore"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetText(c.id, c.s1), c.expected) << c.id << " with " << c.s1;
}

// A text's "&" mark is dropped unless optShwHKeys is set, and its "&&" becomes "&". With the
// escape flag, marks are doubled whatever optShwHKeys says, and nested texts follow the same
// rules.
TEST_F(Language, HotKeyMarksAndAmpersands) {
    load({"0001", "&Open", "0002", "Tom && Jerry", "0003", "@0001 or @0002"});
    struct Case {
        bool shwHKeys, ampEscape;
        int id;
        const char* expected;
    } cases[] = {
        {false, false, 1, "Open"},
        {false, false, 2, "Tom & Jerry"},
        {true, false, 1, "&Open"},
        {true, false, 2, "Tom & Jerry"},
        {false, true, 1, "&&Open"},
        {false, true, 2, "Tom && Jerry"},
        {true, true, 1, "&&Open"},
        {true, true, 2, "Tom && Jerry"},
        {true, false, 3, "&Open or Tom & Jerry"},
        {false, false, 3, "Open or Tom & Jerry"},
        {false, true, 3, "&&Open or Tom && Jerry"},
        {false, false, 0x1234, "1234?"},
    };
    for (const Case& c : cases) {
        optShwHKeys = c.shwHKeys;
        EXPECT_EQ(GetText(c.id, {}, {}, {}, {}, c.ampEscape), c.expected)
            << c.id << " shwHKeys " << c.shwHKeys << " ampEscape " << c.ampEscape;
    }
    optShwHKeys = false;
    EXPECT_EQ(GetText(0x1234, {}, {}, {}, {}, false, true), " 1234? ");
}

// A group that is not closed, or that closes before its comma, stays as text, while "@1(,)" gives
// an empty word. A text that names itself stops expanding after some depth and keeps its last
// reference. Texts holding 8 or 60 references per level stay under 200000 characters.
TEST_F(Language, MalformedAndSelfNestingTextsFinish) {
    std::string manyRefs;
    for (int i = 0; i < 60; ++i) manyRefs += "@0005";
    load({"0001", "mail@home @1(one,many)", "0002", "@1(open @1(a,b) @1(,) @1(x)", "0003", "Me: @0003", "0004",
          "@0004@0004@0004@0004@0004@0004@0004@0004", "0005", manyRefs, "0006", "@1(a)b,c) @1(d,e)", "0007",
          "@ZZZZ @0001"});
    EXPECT_EQ(GetText(1, "2"), "mail@home many");
    EXPECT_EQ(GetText(2, "2"), "@1(open b  @1(x)");
    EXPECT_EQ(GetText(6, "1"), "@1(a)b,c) d");
    EXPECT_EQ(GetText(7), "@ZZZZ mail@home @1(one,many)");
    EXPECT_EQ(GetText(3).substr(0, 12), "Me: Me: Me: ");
    EXPECT_NE(GetText(3).find("@0003"), std::string::npos) << "nesting stops and leaves the last reference";
    EXPECT_LT(GetText(4).size(), 200'000u);
    EXPECT_LT(GetText(5).size(), 200'000u);
}

// Only files named with a ".lng" extension in any case are listed, and only when the name is not
// empty and has neither ".." nor a backslash. "Sub.lng" is a folder and is left out. Rows already
// in the list are cleared, and each name is shown without its extension after the given prefix.
TEST_F(Language, LanguageListHoldsWhatCanBeLoaded) {
    for (const char* name :
         {"English.lng", "french.LNG", "Deutsch.lng", "readme.txt", "a..b.lng", "Back\\slash.lng", ".lng", "Sub.lng/x"})
        dir.write(name, "0001\r\nx\r\n");
    MemRowList list;
    list.AddItem("old row");
    LstLangs(list, "> ");
    ASSERT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(0), "> Deutsch");
    EXPECT_EQ(list.List(1), "> English");
    EXPECT_EQ(list.List(2), "> french");

    // A file listed from "french.LNG" loads by the name shown.
    optLanguage = "french";
    LdLang();
    EXPECT_EQ(optLanguage, "french");
    EXPECT_EQ(GetText(1), "x");
}

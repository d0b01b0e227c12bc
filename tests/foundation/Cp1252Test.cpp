/*
 * Checks the cp1252 helpers against fixed expectations. It covers single-byte case mapping,
 * conversion between code-page bytes and UTF-16 with a flag that reports loss, decoding of text
 * files that may begin with a UTF-8 byte order mark, and reduction of names to the letters the
 * code page can write.
 */
#include "foundation/Cp1252.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(Cp1252, CaseMappingIsOneToOneOnLettersOfTheCodePage) {
    // The bytes 0x8A, 0x8C, 0x8E and 0x9F are capitals inside the 0x80-0x9F block. Case mapping
    // must pair them with 0x9A, 0x9C, 0x9E and 0xFF, beyond the Latin-1 rule of adding or removing
    // 0x20.
    EXPECT_EQ(UCase("abc\xE9\xE0\xFF\x9A\x9C\x9E"), "ABC\xC9\xC0\x9F\x8A\x8C\x8E");
    EXPECT_EQ(LCase("ABC\xC9\xC0\x9F\x8A\x8C\x8E"), "abc\xE9\xE0\xFF\x9A\x9C\x9E");
    // Division sign, multiplication sign, sharp s and micro sign have no other case.
    EXPECT_EQ(UCase("\xF7\xD7\xDF\xB5"), "\xF7\xD7\xDF\xB5");
    // Each byte maps to exactly one byte, so upper-casing cannot change a string's length.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(UCase(std::string(1, char(b))).size(), 1u);
}

// The unassigned bytes 0x81 and 0x8D map to the code points of the same number, which is what lets
// all 256 bytes come back unchanged in the round trip below.
TEST(Cp1252, HighControlRangeMapsToUnicodeAndBack) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8D, 0x008D},
                 {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xE9, 0x00E9}};
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
        char back = 0;
        ASSERT_TRUE(UnicodeToCp1252(c.unicode, back));
        EXPECT_EQ(static_cast<unsigned char>(back), c.byte);
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    bool lossless = false;
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    bool lossless = true;
    // U+1F600 takes two UTF-16 code units yet yields a single "?", so the replacement is per
    // character, not per unit.
    EXPECT_EQ(Utf16ToCp1252(u"a\u4E2Db\U0001F600c", &lossless), "a?b?c");
    EXPECT_FALSE(lossless);
}

TEST(Cp1252, TextFilesWithAByteOrderMarkAreUtf8) {
    const struct {
        const char* what;
        std::string bytes, text;
    } cases[] = {
        {"accents", "\xEF\xBB\xBFNoir \303\211b\303\250ne", "Noir \311b\350ne"},
        {"the euro and a curly quote", "\xEF\xBB\xBF\xE2\x82\xAC\xE2\x80\x99", "\x80\x92"},
        {"characters cp1252 lacks", "\357\273\277a\347\263\270b\360\237\247\265c", "a?b?c"},
        {"bytes that are no UTF-8", "\357\273\277a\351b\300\257c\355\240\200d\347\263", "a?b??c???d?"},
        {"the mark alone", "\xEF\xBB\xBF", ""},
        {"no mark: cp1252 as it stands", "Caf\xC3\xA9 \xE9", "Caf\xC3\xA9 \xE9"},
        {"a mark further on is no mark", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
    };
    // In the malformed case a lone lead byte gives one "?", an overlong form or an encoded
    // surrogate gives one per byte, and a sequence cut off at the end gives one.
    for (const auto& c : cases) EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << c.what;
}

TEST(Cp1252, NamesBecomeTitlesLetterByLetterAsTheCodePageWritesThem) {
    struct Case {
        std::u16string name;
        std::string title;
    } cases[] = {
        {u"\u0141\u00F3d\u017A", "L\xF3"
                                 "dz"}, // stroke and acute dropped, the acute cp1252 has kept
        {u"Dvo\u0159\u00E1k \u0152uvre", "Dvor\xE1k \x8Cuvre"},
        {u"\u01D8 \u1EC7 \u0105", "\xFC e a"}, // the accents cp1252 has stay
        {u"Cafe\u0301 a\u0328", "Caf\xE9 a"},  // accents written apart
        {u"\u0424\u043B \U0001F9F5", "?? ?"},  // no such form: one "?" per character
    };
    // The first title is split into two literals because "\xF3d" would otherwise read the d as
    // another hex digit of the escape.
    for (const Case& c : cases) EXPECT_EQ(Utf16ToCp1252Letters(c.name), c.title) << c.title;
}

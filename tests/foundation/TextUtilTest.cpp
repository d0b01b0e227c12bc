/*
 * Unit tests that pin the exact output of the text and value helpers on small inputs; no test
 * shares state with another.
 */
#include "foundation/TextUtil.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace std::string_literals;

TEST(TextUtil, Trimming) {
    // Only spaces are trimmed: the trailing space goes but the tab before it stays.
    EXPECT_EQ(TrimStr("  a b \t "), "a b \t");
    EXPECT_EQ(TrimCrLf(" \r\n abc\r\n\r\n"), " abc");
    // A string made only of line breaks trims to empty.
    EXPECT_EQ(TrimCrLf("\r\n\r\n"), "");
    // The s suffix keeps the embedded NUL inside the std::string; the result is cut at the NUL,
    // and the leading space is trimmed as well.
    EXPECT_EQ(TrimNul(" ab\0cd"s), "ab");
    // A NUL in the first position leaves nothing, whatever follows it.
    EXPECT_EQ(TrimNul("\0abc"s), "");
    EXPECT_EQ(TrimNul("  "), "");
}

// Each match in the source is replaced once and the scan resumes after the inserted text. For
// example, "aa" with a→aa gives "aaaa", and removing "ab" from "aabb" leaves the "ab" that the
// join creates.
TEST(TextUtil, ReplStrNeverRescansWhatItInserted) {
    struct Case {
        const char *find, *repl, *text, *out;
    } cases[] = {{"a", "aa", "aa", "aaaa"}, {"ab", "", "aabb", "ab"}, {"x", "y", "", ""}, {"ab", "b", "abab", "bb"}};
    // The streamed text labels which case failed.
    for (const Case& c : cases) EXPECT_EQ(ReplStr(c.find, c.repl, c.text), c.out) << c.text;
}

TEST(TextUtil, CapWordsOnCp1252Letters) {
    // Apostrophes, hyphens and full stops start a new word, and all other letters of a word are
    // lowered.
    EXPECT_EQ(CapWords("o'NEIL-smith jr.x"), "O'Neil-Smith Jr.X");
    // Bytes above 0x7F are case-mapped too, and the expected output maps 0xFF to 0x9F.
    EXPECT_EQ(CapWords("\xC9T\xC9 \xE0 la-\xFFVRE"), "\xC9t\xE9 \xC0 La-\x9Fvre");
    EXPECT_EQ(CapWords(""), "");
}

TEST(TextUtil, FileNamesPaddingAndFormats) {
    EXPECT_EQ(MkFileName("My Palette: 1/2", -1), "My_Palette__1_2");
    EXPECT_EQ(MkFileName("My Palette: 1/2", 0), "MyPalett");
    EXPECT_EQ(MkFileName("My Palette: 1/2", 1), "My_Palet");
    EXPECT_EQ(MkFileName("a.b\\c*d?e\"f<g>h|i&j", -1), "a_b_c_d_e_f_g_h_i_j");
    EXPECT_EQ(PadNum(255, -4), "00FF");
    EXPECT_EQ(PadNum(12345, 3), "345");
    EXPECT_EQ(PadNum(7, 3), "007");
    EXPECT_EQ(PadNum(-1, -2), "FF");
    EXPECT_EQ(PadStr("ab", 5, 32, true), "   ab");
    EXPECT_EQ(PadStr("ab", 5, '.', false), "ab...");
    EXPECT_EQ(PadStr("abcdef", 3, 32, true), "def");
    EXPECT_EQ(FmtVer(11400), "1.14.00");
    EXPECT_EQ(SepToSpace(" a,b;c "), "a b c");
    EXPECT_EQ(CtlToBlanks("a\tb\r\nc\0\x1F\x7F\xE9 "s), "a b  c  \x7F\xE9 ");
    EXPECT_EQ(SpaceOut("abc"), "a b c");
    EXPECT_EQ(SpaceOut(""), "");
    EXPECT_EQ(QuoteStr("x", true), "\xABx\xBB");
    EXPECT_EQ(QuoteStr("x", false), "\"x\"");
    EXPECT_EQ(InStrAny("hello", "ol"), 3);
    EXPECT_EQ(InStrAny("hello", "z"), 0);
}

TEST(TextUtil, ValueHelpers) {
    EXPECT_EQ(Clamp(5, 10, 0), 10);
    EXPECT_TRUE(IsBetween(5, 10, 0));
    EXPECT_TRUE(IsBetween(10, 10, 0));
    EXPECT_FALSE(IsBetween(11, 10, 0));
    EXPECT_FALSE(HasBits(6, 3));
    EXPECT_TRUE(HasBits(7, 3));
    EXPECT_TRUE(HasBits(0, 0));
    EXPECT_EQ(MaxV(std::string("b"), std::string("a")), "b");
}

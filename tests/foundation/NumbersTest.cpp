/*
 * Tests the numeric helpers. Val reads the leading number of a text, skipping white space even
 * between digits, taking only "." as the decimal point plus an exponent and "&H" hex. CLng and
 * CInt round half to even and clamp to their ranges. IsNumeric requires the whole text to be one
 * number, apart from spaces at its ends.
 */
#include "foundation/Numbers.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace tf;

TEST(Numbers, LeadingNumberOfAText) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},          {"abc", 0},         {"  42", 42},      {"1.5", 1.5},        {"1,5", 1},
        {"-3x", -3},      {"+7", 7},          {"1 2 3", 123},    {"\t1\n2", 12},      {"1.2.3", 1.2},
        {"2e3", 2000},    {"2E-1", 0.2},      {"5e", 5},         {".5", 0.5},         {"-", 0},
        {"&HFF", 255},    {"&HFFFF", -1},     {"&HFFFF&", 65535}, {"&H10000", 65536}, {"&hff", 255},
        {"&H", 0},        {"12abc", 12},      {"  -  4", -4},
    };
    // Four hex digits are read as a signed 16-bit value, so "&HFFFF" is -1. A trailing "&" or a
    // fifth digit keeps the unsigned value, 65535 or 65536.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(Numbers, ReadingIgnoresACommaDecimalLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    // The test is skipped when neither spelling of a German locale is installed.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    EXPECT_DOUBLE_EQ(Val("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(Val("1,5"), 1);
    // The saved locale is put back so later tests read numbers as before.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Numbers, WholeNumbersRoundHalfToEven) {
    struct Case {
        double in;
        int32_t out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.51, 3}, {7, 7}};
    for (const Case& c : cases) EXPECT_EQ(CLng(c.in), c.out) << c.in;
    // 40000 is beyond 16 bits and clamps to 32767; 1e20 clamps to INT32_MAX.
    EXPECT_EQ(CInt(40000), 32767);
    EXPECT_EQ(CLng(1e20), INT32_MAX);
}

TEST(Numbers, IsNumericTakesWholeNumbersOnly) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {
        {"31", true},   {" 31 ", true}, {"-3", true},  {"3.5", true}, {".5", true},    {"1E3", true},
        {"&H1F", true}, {"", false},    {" ", false},  {"3a", false}, {"E130", false}, {"B5200", false},
        {"1E", false},  {".", false},   {"3 1", false}, {"&H", false}, {"0310", true},  {"3.1.2", false},
    };
    // Unlike Val, a space between digits, a letter or a lone "E" makes the text non-numeric.
    for (const Case& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
}

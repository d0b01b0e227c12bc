/*
 * Tests the colour helpers. They report through shared globals (ClrR/ClrG/ClrB after a split,
 * HslH/HslS/HslL after RgbToHsl), which the fixture resets before each test. Colours are packed
 * with red in the low byte, as rgb builds them. The cases trace YCbCr-style components and their
 * rounding, the reverse conversion, contrast choices, readability adjustment, and HSL sextants.
 */
#include "foundation/Colour.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

// Red is the low byte and blue the third; rgb(48, 32, 16) is 0x102030.
int32_t rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

class Colour : public ::testing::Test {
protected:
    // ResetColour runs before every test so globals set by an earlier test cannot satisfy a later
    // check.
    void SetUp() override { ResetColour(); }
};

} // namespace

TEST_F(Colour, SplitIgnoresTheHighByte) {
    // The high byte FF is dropped, and the three low bytes give blue 0x10, green 0x20 and red
    // 0x30.
    SplitRgb(static_cast<int32_t>(0xFF102030));
    EXPECT_EQ(ClrR, 0x30);
    EXPECT_EQ(ClrG, 0x20);
    EXPECT_EQ(ClrB, 0x10);
    SplitRgb(ClrWhite);
    EXPECT_EQ(ClrR + ClrG + ClrB, 3 * 255);
}

// From these cases, mode 0 is luma (red 255 gives 0.299 × 255 = 76.2, so 76) and mode 1 for red is
// 128 − 43.0, so 85. Mode 4 flips between 0 and 255 at grey 128. Modes 7 and -1 give 0.
TEST_F(Colour, ComponentsRoundHalfEvenAndStayInRange) {
    struct Case {
        int mode, r, g, b, expected;
    } cases[] = {
        {0, 255, 255, 255, 255}, {1, 255, 255, 255, 128}, {2, 255, 255, 255, 128}, {3, 255, 255, 255, 255},
        {0, 0, 0, 0, 0},         {1, 0, 0, 0, 128},       {2, 0, 0, 0, 128},       {0, 255, 0, 0, 76},
        {1, 255, 0, 0, 85},      {2, 255, 0, 0, 255},     {1, 0, 0, 255, 255},     {2, 0, 255, 0, 21},
        {3, 0, 255, 0, 180},     {4, 128, 128, 128, 0},   {4, 127, 127, 127, 255}, {7, 255, 255, 255, 0},
        {-1, 10, 10, 10, 0},     {2, 1, 0, 0, 128},       {2, 3, 0, 0, 130}, // Cr 128.5 and 129.5: halves go to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetClrComp(c.mode, c.r, c.g, c.b), c.expected)
            << "mode " << c.mode << " of " << c.r << "," << c.g << "," << c.b;
}

// With store true, the parts also land in ClrR/ClrG/ClrB. Red is 1.402 × 127 = 178.05, floored to
// 178, and Y 300 clamps every part to 255.
TEST_F(Colour, YccToRgbFloorsAndClampsEachPart) {
    EXPECT_EQ(YccToRgb(0, 128, 255, true), rgb(178, 0, 0));
    EXPECT_EQ(ClrR, 178);
    EXPECT_EQ(ClrG, 0);
    EXPECT_EQ(ClrB, 0);
    EXPECT_EQ(YccToRgb(300, 128, 128, false), ClrWhite);
    EXPECT_EQ(ClrR, 178) << "without store the parts stay";
    // Grey 100 goes out and back unchanged; red comes back one step darker in a part at most.
    EXPECT_EQ(YccToRgb(100, 128, 128, false), rgb(100, 100, 100));
    EXPECT_EQ(YccToRgb(GetClrComp(0, 255, 0, 0), GetClrComp(1, 255, 0, 0), GetClrComp(2, 255, 0, 0), false),
              rgb(254, 0, 0));
}

// Grey 128 is the first level that gets black text. DarkenClr takes white to 239 in each part, and
// InvertClr gives 255 minus each part.
TEST_F(Colour, ContrastDarkenAndInvert) {
    EXPECT_EQ(GetContrastClr(rgb(128, 128, 128)), ClrBlack);
    EXPECT_EQ(GetContrastClr(rgb(127, 127, 127)), ClrWhite);
    EXPECT_EQ(GetContrastClr(ClrWhite), ClrBlack);
    EXPECT_EQ(GetContrastClr(rgb(0, 0, 255)), ClrWhite);
    EXPECT_EQ(DarkenClr(ClrWhite), rgb(239, 239, 239));
    EXPECT_EQ(DarkenClr(ClrBlack), ClrBlack);
    EXPECT_EQ(InvertClr(rgb(48, 32, 16)), rgb(207, 223, 239));
    EXPECT_EQ(InvertClr(ClrBlack), ClrWhite);
}

// ReadableOn returns the colour with its high byte cleared when the ratio already reaches the
// minimum. Otherwise it moves the colour darker or lighter until the ratio just reaches the
// minimum, which the check below 3.1 shows.
TEST_F(Colour, ReadableOnKeepsAReadableColourAndMovesAFaintOneJustFarEnough) {
    EXPECT_NEAR(ContrastRatio(ClrBlack, ClrWhite), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio(rgb(10, 20, 30), rgb(10, 20, 30)), 1, 1e-9);
    EXPECT_NEAR(ContrastRatio(rgb(190, 190, 190), rgb(208, 199, 185)), 1.1, 0.05);
    struct Case {
        const char* what;
        int32_t colour, back;
        bool kept;
    } cases[] = {
        {"grey on linen, too faint: darker", rgb(190, 190, 190), rgb(208, 199, 185), false},
        {"grey on white, too faint: darker", rgb(190, 190, 190), ClrWhite, false},
        {"grey on a dark cloth: lighter", rgb(90, 90, 90), rgb(40, 50, 60), false},
        {"readable already: kept", rgb(100, 100, 100), ClrWhite, true},
        {"a colour's high byte is dropped", int32_t(0x7F646464), ClrWhite, true},
    };
    for (const Case& c : cases) {
        const int32_t shown = ReadableOn(c.colour, c.back, 3);
        EXPECT_GE(ContrastRatio(shown, c.back), 3) << c.what;
        if (c.kept) {
            EXPECT_EQ(shown, c.colour & ClrWhite) << c.what;
        } else {
            // Just far enough: one step back toward the colour would fall short.
            EXPECT_LT(ContrastRatio(shown, c.back), 3.1) << c.what;
            EXPECT_LT(ContrastRatio(c.colour, c.back), 3) << c.what;
        }
    }
    // With the default minimum, a grey must stay grey, so its red byte equals its green byte.
    EXPECT_EQ(ReadableOn(rgb(190, 190, 190), ClrWhite) & 0xFF, (ReadableOn(rgb(190, 190, 190), ClrWhite) >> 8) & 0xFF)
        << "a grey stays grey";
}

// Hue is measured in sextants from 0 up to but not including 6, and greys get hue and saturation
// 0. For rgb(255, 0, 51), the hue is 6 − 51/255 = 5.8. For rgb(255, 204, 204), L is 229.5/255 and
// S is 0.2 / (2 − 1.8) = 1.
TEST_F(Colour, HslSextantsAndGreys) {
    struct Case {
        int32_t colour;
        float h, s, l;
    } cases[] = {
        {rgb(255, 0, 0), 0, 1, 0.5f},
        {rgb(255, 255, 0), 1, 1, 0.5f},
        {rgb(0, 255, 0), 2, 1, 0.5f},
        {rgb(0, 255, 255), 3, 1, 0.5f},
        {rgb(0, 0, 255), 4, 1, 0.5f},
        {rgb(255, 0, 255), 5, 1, 0.5f},
        {rgb(128, 128, 128), 0, 0, 128 / 255.0f},
        {ClrWhite, 0, 0, 1},
        {ClrBlack, 0, 0, 0},
        // Red just above blue wraps round to the top of the circle; a light tint uses the upper formula.
        {rgb(255, 0, 51), 5.8f, 1, 0.5f},
        {rgb(255, 204, 204), 0, 1, 229.5f / 255.0f},
    };
    for (const Case& c : cases) {
        RgbToHsl(c.colour);
        EXPECT_NEAR(HslH, c.h, 1e-5) << std::hex << c.colour;
        EXPECT_NEAR(HslS, c.s, 1e-5) << std::hex << c.colour;
        EXPECT_NEAR(HslL, c.l, 1e-5) << std::hex << c.colour;
        EXPECT_LT(HslH, 6.0f);
    }
}

#include "mainwin/LayoutRules.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(SizeClass, AutomaticFollowsTheWidthInPixelsAndFixedClassesStay) {
    struct Case {
        int16_t fontSize;
        int px;
        int16_t expected;
    } cases[] = {
        {0, 640, 1},  {0, 800, 1},  {0, 801, 2}, {0, 1024, 2}, {0, 1025, 3},
        {0, 1920, 3}, {1, 1920, 1}, {2, 640, 2}, {3, 640, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeClass(c.fontSize, c.px * 15.0, 15), c.expected)
            << "font size " << c.fontSize << ", " << c.px << " px";
    // The width counts whole pixels: 801 pixels less a twip is still 800.
    EXPECT_EQ(SizeClass(0, 801 * 15.0 - 1, 15), 1);
}

TEST(SizeClass, GivesFontRowHeightAndBallRadius) {
    struct Case {
        int16_t fontState;
        bool tahoma;
        ListGeometry expected;
    } cases[] = {
        {1, false, {8, 195, 75}},  {1, true, {8, 195, 75}},    {2, false, {10, 240, 90}},
        {3, true, {12, 285, 105}}, {3, false, {12, 300, 105}}, {0, false, {8, 195, 75}},
    };
    for (const Case& c : cases) {
        const ListGeometry g = ListGeometryFor(c.fontState, c.tahoma);
        EXPECT_EQ(g.ListFont, c.expected.ListFont) << c.fontState;
        EXPECT_EQ(g.RowH, c.expected.RowH) << c.fontState << " " << c.tahoma;
        EXPECT_EQ(g.BallR, c.expected.BallR) << c.fontState;
    }
}

TEST(Layout, VisibleRowsRoundToTheNearerCountHalvesUp) {
    EXPECT_EQ(VisRowsFor(3180 + 20 * 195.0, 195), 20);
    EXPECT_EQ(VisRowsFor(3180 + 20.4 * 195, 195), 20);
    EXPECT_EQ(VisRowsFor(3180 + 20.5 * 195, 195), 21);
    EXPECT_EQ(VisRowsFor(3180 + 19.5 * 240, 240), 20);
    // The design height with the smallest rows.
    EXPECT_EQ(VisRowsFor(6690, 195), 18);
}

TEST(Layout, MarginIsAWholeNumberOfPixelsNearOneSixtyFourthOfTheLargerSide) {
    EXPECT_EQ(MarginFor(9480, 6690, 15), 150); // 9.875 pixels
    EXPECT_EQ(MarginFor(6690, 9480, 15), 150);
    EXPECT_EQ(MarginFor(19200, 13500, 15), 300);
    EXPECT_EQ(MarginFor(9120, 6690, 15), 150); // 9.5 pixels round up
}

TEST(Layout, SwatchColumnIsATenthOfTheColumnPlusItsRemainderInPixels) {
    EXPECT_EQ(SwatchWFor(4000, 15), 400 + 10);
    EXPECT_EQ(SwatchWFor(3997.5, 15), 399 + 8); // 3997.5 rounds to 3998, 3998 mod 15 = 8
    EXPECT_EQ(SwatchWFor(4500, 15), 450);
}

TEST(Layout, KeepSelVisMovesTheTopRowNoFurtherThanNeeded) {
    struct Case {
        int top, selected, visRows, expected;
    } cases[] = {
        {10, 5, 8, 5}, // above the top row: scrolls up to it
        {0, 12, 8, 5}, // below the last visible row: it becomes the last visible row
        {3, 5, 8, 3},  // visible: nothing moves
        {3, 10, 8, 3}, // the last visible row
        {3, 11, 8, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepSelVisTop(c.top, c.selected, c.visRows), c.expected)
            << c.top << " " << c.selected << " " << c.visRows;
}

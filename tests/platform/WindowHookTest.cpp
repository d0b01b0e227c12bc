/*
 * Tests the window hook's pure helpers and its effect on a widget: SnapToWorkArea's edge snapping,
 * the fade state machine driven by FadeInStep, FadeOutStep and FadeTick, and HookWnd's size limits
 * and snapping. FadeState, FadeAlpha and the opacity probe flags are shared globals. TearDown
 * therefore calls ResetWindowHook, and withOpacity sets the probe's result directly.
 */
#include "platform/Desktop.h"
#include "platform/WindowHook.h"
#include "tests/GuiTest.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace tf;

namespace {

class WindowHookTest : public ::testing::Test {
protected:
    void TearDown() override { ResetWindowHook(); }
};

// Pretends the platform has window opacity, so that the applied alphas can be read back.
void withOpacity(bool on) {
    // Marks the probe as done, so the hook uses LayeredOK as set here instead of testing the
    // platform.
    LayeredChecked = true;
    LayeredOK = on;
}

} // namespace

// An edge within 8 pixels of the area's edge snaps to it: 5 and 8 snap, 9 stays. Right edge 635 +
// 640 = 1275, 5 short of 1280, so x becomes 640. Bottom 315 + 480 = 795 snaps to 800, giving y
// 320. A frame larger than the area is held at the area's left or top. Negative x goes to 0, not
// to the bar.
TEST_F(WindowHookTest, SnapsToTheWorkAreaAndKeepsTheTitleBarReachable) {
    const QRect desk(0, 0, 1280, 800);
    const QRect leftBar(50, 0, 1230, 800); // a task bar of 50 pixels at the left
    const QRect topBar(0, 30, 1280, 770);  // a panel of 30 pixels at the top
    struct Case {
        const char* what;
        QRect frame, area;
        QPoint expected;
    } cases[] = {
        {"left edge 5 px off", {5, 100, 640, 480}, desk, {0, 100}},
        {"left edge 8 px off", {8, 100, 640, 480}, desk, {0, 100}},
        {"left edge 9 px off stays", {9, 100, 640, 480}, desk, {9, 100}},
        {"right edge 5 px short", {635, 100, 640, 480}, desk, {640, 100}},
        {"right edge 3 px past", {643, 100, 640, 480}, desk, {640, 100}},
        {"partly beyond the right edge", {900, 100, 640, 480}, desk, {640, 100}},
        {"negative x goes to 0, not to the bar", {-20, 100, 640, 480}, leftBar, {0, 100}},
        {"near the bar's edge snaps to it", {55, 100, 640, 480}, leftBar, {50, 100}},
        {"top edge near the panel", {100, 36, 640, 480}, topBar, {100, 30}},
        {"bottom edge near the work area's", {100, 315, 640, 480}, desk, {100, 320}},
        {"wider than the work area", {100, 100, 1400, 480}, desk, {0, 100}},
        {"taller than the work area", {100, 50, 640, 900}, desk, {100, 0}},
        {"taller, below a top panel", {100, 50, 640, 900}, topBar, {100, 30}},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapToWorkArea(c.frame, c.area), c.expected) << c.what;
}

// FadeInStep applies alpha 90, and each tick adds 15. Eleven ticks show 105 to 255 and leave
// FadeAlpha one step past, at 270, with FadeState back at 0.
TEST_F(WindowHookTest, FadeInShowsTwelveAlphasAndEndsOpaque) {
    withOpacity(true);
    QWidget w;
    FadeInStep(&w, 90);
    EXPECT_EQ(FadeState, 1);
    EXPECT_NEAR(w.windowOpacity(), 90 / 255.0, 0.002);
    std::vector<int> seen;
    for (int tick = 0; tick < 11; ++tick) {
        FadeTick(&w);
        seen.push_back(int(std::lround(w.windowOpacity() * 255)));
    }
    EXPECT_EQ(seen.back(), 255);
    EXPECT_EQ(seen[0], 105);
    EXPECT_EQ(FadeState, 0);
    EXPECT_EQ(FadeAlpha, 270);
    FadeTick(&w); // idle: nothing more happens
    EXPECT_EQ(FadeAlpha, 270);
}

// Runs with and without opacity: the alpha steps happen either way, but without it the window
// stays at 255. FadeOutStep applies 255, and ten ticks step down to 105, leaving FadeAlpha at 90,
// where the quit wait ends. Two more ticks take FadeAlpha below 90; after that, ticks change
// nothing.
TEST_F(WindowHookTest, FadeOutAfterAFadeInEndsTheQuitWait) {
    for (bool opacity : {true, false}) {
        ResetWindowHook();
        withOpacity(opacity);
        QWidget w;
        FadeInStep(&w, 90);
        while (FadeState == 1) FadeTick(&w);
        std::vector<int> alphas;
        FadeOutStep(&w);
        alphas.push_back(int(std::lround(w.windowOpacity() * 255)));
        // The quit sequence waits while FadeAlpha is above 90, the timer doing the steps.
        while (FadeAlpha > 90) {
            FadeTick(&w);
            alphas.push_back(int(std::lround(w.windowOpacity() * 255)));
        }
        EXPECT_EQ(FadeAlpha, 90) << "opacity " << opacity;
        EXPECT_EQ(FadeState, 2);
        EXPECT_EQ(alphas.size(), 11u);
        if (opacity) {
            EXPECT_EQ(alphas.front(), 255);
            EXPECT_EQ(alphas.back(), 105);
        } else {
            EXPECT_EQ(alphas.back(), 255) << "without window opacity nothing is applied";
        }
        FadeTick(&w);
        FadeTick(&w);
        EXPECT_LT(FadeAlpha, 90);
        FadeTick(&w); // below 90 the ticks do nothing
        EXPECT_EQ(FadeAlpha, 75);
    }
}

// HookWnd toggles. The first call sets a minimum of 9600 by 7200 twips less the frame (640 by 480
// pixels at 15 twips a pixel, minus FrameExtraW and FrameExtraH) and the screen as maximum. The
// second call unhooks and clears the minimum; the third leaves the window unhooked.
TEST_F(WindowHookTest, HooksOnceAndUnhooksForGood) {
    QWidget w;
    HookWnd(&w, 0, 0);
    EXPECT_EQ(w.minimumSize(), QSize(int(9600 / TwpX) - FrameExtraW, int(7200 / TwpY) - FrameExtraH));
    EXPECT_EQ(w.maximumSize(), ScreenSizePx());
    HookWnd(&w, 0, 0);
    EXPECT_EQ(w.minimumSize(), QSize(0, 0));
    HookWnd(&w, 0, 0);
    EXPECT_EQ(w.minimumSize(), QSize(0, 0)) << "a third call leaves the window unhooked";
}

// A real move goes through the window system, so the test waits for the result. Five pixels from
// the work area's left, the window settles on the edge; 40 pixels from the top is too far to snap.
TEST_F(WindowHookTest, AHookedWindowMovedNearAnEdgeSettlesOnIt) {
    QWidget w;
    w.resize(300, 200);
    w.show();
    HookWnd(&w, 300 * TwpX, 200 * TwpY);
    const QRect area = WorkAreaPx();
    w.move(area.left() + 5, area.top() + 40);
    EXPECT_TRUE(test::WaitUntil([&] { return w.frameGeometry().topLeft() == QPoint(area.left(), area.top() + 40); }))
        << "at " << w.frameGeometry().x() << "," << w.frameGeometry().y();
}

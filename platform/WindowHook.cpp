/*
 * Keeps the hooked main window's size between a minimum given in twips and the screen size.
 * Through SnapFilter it puts the window back into the work area 150 ms after its last move or
 * resize, and it steps the window's opacity for fades. HookWnd, SnapFilter and g_filter share the
 * hooking state, and the three fade functions share FadeAlpha and FadeState. ResetWindowHook
 * clears all of it.
 */
#include "platform/WindowHook.h"

#include "platform/Desktop.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tf {

namespace {

// Pixels from twips: both operands rounded to whole numbers, then whole-number division.
int twipsToPx(float twips, float perPx) {
    // Example: 9600 twips at 15 twips per pixel gives 9600 / 15 = 640. A scale that rounds to 0
    // gives 0 instead of dividing by zero.
    const long d = std::lround(perPx);
    return d > 0 ? int(std::lround(twips) / d) : 0;
}

// Puts the hooked window back inside the work area once it has stopped moving.
class SnapFilter : public QObject {
public:
    explicit SnapFilter(QWidget* window) : QObject(window), m_window(window) {
        m_settle.setSingleShot(true);
        // Each move or resize restarts this single-shot timer, so snap runs only once the events
        // have stopped for 150 ms.
        m_settle.setInterval(150);
        connect(&m_settle, &QTimer::timeout, this, &SnapFilter::snap);
        window->installEventFilter(this);
    }
    ~SnapFilter() override {
        if (m_window) m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) m_settle.start();
        return false;
    }

private:
    void snap() {
        if (!m_window || !m_window->isVisible() || m_window->isMaximized() || m_window->isMinimized()) return;
        const QPoint p = SnapToWorkArea(m_window->frameGeometry(), WorkAreaPx());
        if (p != m_window->frameGeometry().topLeft()) m_window->move(p);
    }

    QPointer<QWidget> m_window;
    QTimer m_settle;
};

QPointer<SnapFilter> g_filter;

// One axis of the snapping rules.
int snapAxis(int pos, int size, int lo, int hi) {
    // Example with lo 0, hi 1000 and size 300: pos 5 snaps to 0. Pos 695 ends at 995, within 8 of
    // 1000, so it becomes 700. Pos 900 passes both snap checks but overruns hi and is pulled back
    // to 700.
    if (std::abs(pos - lo) <= SnapDistance)
        pos = lo;
    else if (std::abs(pos + size - hi) <= SnapDistance)
        pos = hi - size;
    if (pos < 0) pos = 0;
    if (hi < pos + size) pos = hi - size;
    // Larger than the area: the rule above would push the start (the title bar) out of reach.
    if (size > hi - lo && pos < lo) pos = lo;
    return pos;
}

} // namespace

void HookWnd(QWidget* window, float minWidth, float minHeight) {
    ++HookCalls;
    if (!window) return;
    // HookCalls already counts this call, so only the first call hooks and every later one takes
    // the unhooking branch.
    if (HookCalls == 1) {
        MinTrackW = minWidth;
        MinTrackH = minHeight;
        // A zero minimum falls back to 9600 x 7200 twips. The minimum is the outer size, so the
        // frame's extra width and height are taken off, with the result never below 0.
        const int w = twipsToPx(MinTrackW != 0 ? MinTrackW : 9600, TwpX) - FrameExtraW;
        const int h = twipsToPx(MinTrackH != 0 ? MinTrackH : 7200, TwpY) - FrameExtraH;
        window->setMinimumSize(std::max(w, 0), std::max(h, 0));
        window->setMaximumSize(ScreenSizePx());
        g_filter = new SnapFilter(window);
    } else {
        // Deleting through the QPointer does nothing once the filter is gone, and SnapFilter's
        // destructor removes it from the window.
        delete g_filter.data();
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

QPoint SnapToWorkArea(const QRect& frame, const QRect& workArea) {
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    return QPoint(snapAxis(frame.x(), frame.width(), workArea.left(), right),
                  snapAxis(frame.y(), frame.height(), workArea.top(), bottom));
}

bool ChkLayered() {
    if (!LayeredChecked) {
        LayeredChecked = true;
        // Qt applies window opacity on X11 (through the compositor); Wayland and the offscreen
        // platform have none.
        LayeredOK = QGuiApplication::platformName() == QLatin1String("xcb");
    }
    return LayeredOK;
}

// Climbs while the next parent is visible and stops below the first parent that is hidden or
// absent. Null is returned only for a null window.
QWidget* GetTopWnd(QWidget* window) {
    QWidget* w = window;
    while (w && w->parentWidget() && w->parentWidget()->isVisible()) w = w->parentWidget();
    return w;
}

bool SetAlpha(QWidget* window, int alpha) {
    if (!ChkLayered()) return false;
    QWidget* top = GetTopWnd(window);
    if (!top) return false;
    top->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    return true;
}

bool ClrAlpha(QWidget* window) {
    if (!ChkLayered()) return false;
    QWidget* top = GetTopWnd(window);
    if (!top) return false;
    top->setWindowOpacity(1.0);
    return true;
}

void FadeInStep(QWidget* window, int start) {
    if (start != 0) FadeAlpha = start;
    const int32_t a = FadeAlpha;
    FadeState = 1;
    SetAlpha(window, a);
    // Steps of 15: from 90 the alphas are 90, 105, ... 255. After 255, FadeAlpha is 270, which
    // ends the fade and makes the window opaque.
    FadeAlpha = a + 15;
    if (FadeAlpha >= 256) {
        FadeState = 0;
        ClrAlpha(window);
    }
}

void FadeOutStep(QWidget* window) {
    int32_t a = FadeAlpha;
    // A FadeAlpha left at 270 by a fade in is brought back to 255, so a fade out starts from
    // opaque. Below 90 the fade ends without a step.
    if (a >= 256) {
        a = 255;
        FadeAlpha = 255;
    } else if (a < 90) {
        FadeState = 0;
        return;
    }
    FadeState = 2;
    SetAlpha(window, a);
    FadeAlpha = a - 15;
}

void FadeTick(QWidget* window) {
    if (FadeState == 1 && FadeAlpha <= 255)
        FadeInStep(window, 0);
    else if (FadeState == 2 && FadeAlpha >= 90)
        FadeOutStep(window);
}

void ResetWindowHook() {
    delete g_filter.data();
    HookCalls = 0;
    MinTrackW = MinTrackH = 0;
    FadeAlpha = 0;
    FadeState = 0;
    LayeredChecked = LayeredOK = false;
}

} // namespace tf

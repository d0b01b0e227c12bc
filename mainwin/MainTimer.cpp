// The main window's 10 ms tick, which does all the periodic work of the program in a fixed order:
// one fade step, the Maps button in line with the palette range, the tick count, the swatch
// painter of pairs 0 to 5, the focus following the mouse, the blink of "Convert to" and one
// twinkle step of the status balls. The timer sleeps while none of these is pending, so that the
// program at rest does not wake a hundred times a second; what makes one pending wakes it.

#include "mainwin/Main.h"

#include "foundation/Options.h"
#include "mainwin/MainDialogs.h"
#include "mainwin/SwatchPainter.h"
#include "platform/QtConvert.h"
#include "platform/WindowHook.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QSinglePointEvent>
#include <QWindow>

#include <functional>
#include <utility>

namespace tf {

namespace {

// A tick that something in the tick let run would paint the same pairs over again.
bool g_inTick = false;
// The colour "Convert to" had when its blink began (-1: the style's own).
int32_t g_blinkFrom = -1;
bool g_blinking = false;

// The window of the registered control at a point of a window (in its own coordinates): the
// widget there or the nearest of its parents whose window is in the hover list (a list's viewport
// belongs to its list, a picture's drawing area to its picture). Null when there is none.
QWidget* hoverWindowAt(QWindow* window, const QPoint& at) {
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) top = w;
    if (!top) return nullptr;
    QWidget* under = top->childAt(at);
    for (QWidget* w = under ? under : top; w; w = w->parentWidget()) {
        for (const QPointer<QWidget>& h : HoverHwnds)
            if (h == w) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

// Keeps where the pointer moves over the program's windows, from the moves and entries Qt delivers
// to each window, in that window's coordinates: a window manager that never tells the program
// where its windows are (XWayland's) makes every global position miss by the window's offset.
class PointerWatch : public QObject {
public:
    explicit PointerWatch(std::function<void(QWindow*, QPoint)> moved) : m_moved(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseMove || type == QEvent::Enter) && watched->isWindowType())
            m_moved(static_cast<QWindow*>(watched), static_cast<QSinglePointEvent*>(event)->position().toPoint());
        return false;
    }

private:
    std::function<void(QWindow*, QPoint)> m_moved;
};

} // namespace

void Main::cD0Tim_Timer() {
    if (g_inTick) return;
    g_inTick = true;
    FadeTick(this);
    cBtn(4).SetEnabled(optPalRange == 0 && Dialogs.Maps);
    Tick = static_cast<int16_t>((Tick + 1) % 10);

    const QImage& flags = PFlags.Picture();
    PaintPair(0, cD0Prv(0), cD0Col(0), VisRows, flags);
    PaintPair(1, cD0Prv(1), cD0Col(1), VisRows, flags);
    const int16_t slotRows[5] = {0, VisRows, VisRows2, VisRows3, VisRows};
    for (int slot = 1; slot <= 4; ++slot)
        if (PaintPics[slot] && PaintLists[slot])
            PaintPair(slot + 1, *PaintPics[slot], *PaintLists[slot], slotRows[slot], flags);

    followMouse();
    blinkMapBox();
    if (BallCount != 0 && cD0Col(1).Visible())
        if (const int ball = TwinkleStep()) DrawTwinkle(cD0Prv(1), ball);
    if (!tickPending()) cD0Tim.Sleep();
    g_inTick = false;
}

bool Main::tickPending() const {
    if ((FadeState == 1 && FadeAlpha <= 255) || (FadeState == 2 && FadeAlpha >= 90)) return true;
    if (m_pointerMoved || BlinkCount != 0 || (BallCount != 0 && cD0Col(1).Visible())) return true;
    // A pair waits for its paint while its list has rows whose top row is not the one painted.
    auto waits = [](int pair, const ListBox* list) {
        return list && LastTop[pair] != -2 && list->ListCount() > 0 && list->TopIndex() != LastTop[pair];
    };
    if (waits(0, &cD0Col(0)) || waits(1, &cD0Col(1))) return true;
    for (int slot = 1; slot <= 4; ++slot)
        if (PaintPics[slot] && waits(slot + 1, PaintLists[slot].data())) return true;
    return false;
}

void Main::watchPointer() {
    m_pointerWatch = std::make_unique<PointerWatch>([this](QWindow* window, QPoint at) {
        m_pointerWindow = window;
        m_pointerAt = at;
        m_pointerMoved = true;
        if (optCtlFocus) cD0Tim.Wake();
    });
    qApp->installEventFilter(m_pointerWatch.get());
}

void Main::followMouse() {
    // The focus follows the pointer onto a control, not while it rests there: the keys move the
    // focus away from the control under a resting pointer.
    const bool moved = m_pointerMoved;
    m_pointerMoved = false;
    if (!moved || !optCtlFocus || !CurForm || QApplication::activeWindow() != CurForm.data()) return;
    QWidget* w = hoverWindowAt(m_pointerWindow, m_pointerAt);
    if (!w) return;
    QWidget* focus = GetFocus();
    auto pass = [focus](ListBox& list) {
        if (focus != list.widget()) list.SetFocus();
    };
    for (int i = 0; i <= 1; ++i)
        if (w == cD0Prv(i).widget()) return pass(cD0Col(i));
    // The palette chooser's picture (slot 4) takes the focus itself.
    for (int slot = 1; slot <= 3; ++slot)
        if (PaintPics[slot] && PaintPics[slot]->widget() == w) {
            if (PaintLists[slot]) pass(*PaintLists[slot]);
            return;
        }
    if (focus != w && w->isEnabled()) {
        if (Control* c = Control::fromWidget(w))
            c->SetFocus();
        else
            w->setFocus();
    }
}

void Main::blinkMapBox() {
    if (BlinkCount == 0) {
        g_blinking = false;
        return;
    }
    if (!g_blinking) {
        g_blinking = true;
        g_blinkFrom = cD0To.BackColor();
    }
    const int32_t now =
        cD0To.BackColor() >= 0 ? cD0To.BackColor() : FromQColor(cD0To.widget()->palette().color(QPalette::Base));
    const int32_t next = BlinkStep(now);
    if (next == now) return;
    // The last inversion gives the box back the colour it had, the style's own included.
    if (BlinkCount == 0) {
        g_blinking = false;
        cD0To.SetBackColor(g_blinkFrom);
    } else {
        cD0To.SetBackColor(next);
    }
}

} // namespace tf

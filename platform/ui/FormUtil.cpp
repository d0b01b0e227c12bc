/*
 * Helpers the forms share for pointer state, waiting on the mouse, focus rectangles, greyed tags,
 * list scrolling and bevel frames. SetHourglass keeps the hourglass on one form at a time through
 * g_busyForm. BusyPointer and WaitMouseUp work for the whole application: the first through Qt's
 * override cursor stack, the second through a nested event loop that filters input. DrawCtlFocus
 * and ClrCtlFocus share FocusCtl, CurForm and FocusPic. A focusChanged watcher, connected on the
 * first draw, erases the rectangle when the focus moves elsewhere in the same window. The three
 * DrawBevel overloads draw the same line list, built by bevelLines.
 */
#include "platform/ui/FormUtil.h"

#include "foundation/Wait.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tf {

namespace {

// The form now showing the hourglass; a QPointer, so it reads null once that form is destroyed.
QPointer<Form> g_busyForm;

// A Form that is the application's active window wins; otherwise the top of the shown forms.
Form* activeForm() {
    if (auto* f = qobject_cast<Form*>(QApplication::activeWindow())) return f;
    return Form::ActiveForm();
}

// Twips to pixels as whole numbers: both operands rounded, the quotient truncated.
int wholePx(float twips, float perPx) {
    // Twips per pixel rounds to at least 1, so a tiny value cannot divide by zero. For example,
    // 1507.6 twips at 15 gives lround 1508 / 15 = 100.
    const long d = std::max(1L, std::lround(perPx));
    return int(std::lround(twips) / d);
}

// Lets only the mouse's moves and releases through while WaitMouseUp waits.
class InputBlocker : public QObject {
protected:
    // Returning true swallows the event. Close is swallowed so that no window closes during the
    // wait, while mouse moves and releases pass.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

bool buttonsDown() {
    // Only the left and right buttons count; a held middle button never makes WaitMouseUp wait.
    return QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton);
}

} // namespace

float GetClientW(const Form& form, bool twips) {
    // The widget's width plus one: 400 pixels at TwpX 15 give 6015 twips.
    return float(form.width() + 1) * (twips ? TwpX : 1.0f);
}
float GetClientH(const Form& form, bool twips) {
    return float(form.height() + 1) * (twips ? TwpY : 1.0f);
}

void SetHourglass(bool busy) {
    Form* f = activeForm();
    if (!f) return;
    // Back to the form's own pointer when the hourglass leaves it.
    if (g_busyForm && g_busyForm != f) g_busyForm->SetMousePointer(g_busyForm->MousePointer());
    if (busy) {
        // setCursor is used directly, so m_pointer keeps the form's own pointer for the later
        // restore through SetMousePointer(MousePointer()).
        f->setCursor(Qt::WaitCursor);
        g_busyForm = f;
    } else {
        f->SetMousePointer(f->MousePointer());
        g_busyForm = nullptr;
    }
    HourglassOn = busy;
    f->update();
}

BusyPointer::BusyPointer() {
    // Each guard pushes one cursor and its destructor pops one, so nested guards unwind in order.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer() {
    QGuiApplication::restoreOverrideCursor();
}

void WaitMouseUp() {
    if (!buttonsDown()) return;
    InputBlocker blocker;
    // Installed on the application, the filter sees input meant for every object.
    qApp->installEventFilter(&blocker);
    MouseUpPending = true;
    QEventLoop loop;
    QTimer poll;
    // A release lost to another program would otherwise hold the interface for good.
    const QDeadlineTimer deadline(10000);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!buttonsDown() || deadline.hasExpired()) loop.quit();
    });
    // The loop polls the button state every 15 ms and quits on release or after the 10-second
    // deadline.
    poll.start(15);
    loop.exec(QEventLoop::ExcludeSocketNotifiers);
    // The flag is cleared before the filter comes off, so no event is delivered unfiltered while
    // the flag still reads true.
    MouseUpPending = false;
    qApp->removeEventFilter(&blocker);
}

void MvMouseTo(Control& control) {
    QWidget* w = control.widget();
    if (!w) return;
    // When the control takes the focus, the point is its centre in its own pixels: a Width of 1200
    // twips at TwpX 15 gives x = 40. Otherwise the centre is reckoned in the parent's coordinates
    // from Left and Top.
    if (control.SetFocus()) {
        MovePointerTo(
            *w, QPoint(int(std::lround(control.Width() / 2 / TwpX)), int(std::lround(control.Height() / 2 / TwpY))));
    } else if (QWidget* parent = w->parentWidget()) {
        MovePointerTo(*parent, QPoint(int(std::lround(control.Left() / TwpX + control.Width() / 2 / TwpX)),
                                      int(std::lround(control.Top() / TwpY + control.Height() / 2 / TwpY))));
    }
}

void SetRedraw(Control& control, bool redraw) {
    QWidget* w = control.widget();
    if (!w) return;
    // Visibility is recorded first and restored if DoEvents changed it.
    const bool hidden = w->isHidden();
    w->setUpdatesEnabled(redraw);
    DoEvents();
    if (w->isHidden() != hidden) w->setHidden(hidden);
    if (redraw) w->update();
}

void SetCtlEnab(Control& control, bool enabled) {
    // When enabled, labels take the caption colour and other controls the fore colour; when
    // disabled, every control takes the grey colour.
    const bool onTexture = dynamic_cast<const Label*>(&control) != nullptr;
    control.SetForeColor(!enabled ? GetGreyClr() : onTexture ? GetCaptionClr() : GetForeClr());
    // The tag is cut at its first "*", so repeated calls never stack stars: "name*" becomes
    // "name", then gains "*" again only when disabled.
    std::string tag = control.Tag().substr(0, control.Tag().find('*'));
    if (!enabled) tag += '*';
    control.SetTag(tag);
}

bool IsGreyTag(const Control& control) {
    return control.Tag().find('*') != std::string::npos;
}

void ToggleByLabel(const Control& label, CheckBox& box) {
    if (IsGreyTag(label)) return;
    box.SetValue(1 - box.Value());
    if (box.Enabled()) box.SetFocus();
}

void ClickSwatchRow(ListBox& list, float y, const std::function<void()>& sameRow) {
    WaitMouseUp();
    const int count = list.ListCount();
    if (count == 0) return;
    // Example: y = 450, RowH 195 and TopIndex 5 give floor(2.3) + 5 = 7, clamped to 0..count-1.
    const int r = std::clamp(static_cast<int>(std::floor(y / RowH)) + list.TopIndex(), 0, count - 1);
    if (r == list.ListIndex())
        sameRow();
    else
        list.SetListIndex(r);
    list.SetFocus();
}

namespace {

// The widget that had the focus when the focus rectangle was drawn: the rectangle stands for it.
QPointer<QWidget> g_focusOwner;

// Erases the focus rectangle as soon as the focus in its window goes to another widget, however it
// goes: a focus moved while the window was inactive (under a dialog) sends no LostFocus on its way.
void watchFocusOwner() {
    // A function-local static, so the connection is made only once however often DrawCtlFocus
    // runs.
    [[maybe_unused]] static const bool connected = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            // Nothing happens when no rectangle is drawn, when the focus leaves the application
            // (now is null) or when the focus returns to the widget that owned the rectangle.
            if (!FocusCtl || !now || now == g_focusOwner.data()) return;
            QWidget* drawnOn = CurForm    ? static_cast<QWidget*>(CurForm.data())
                               : FocusPic ? FocusPic->widget()
                                          : nullptr;
            // Only a focus change inside the window that carries the rectangle erases it.
            if (drawnOn && now->window() == drawnOn->window()) ClrCtlFocus();
        });
        return true;
    }();
}

} // namespace

void DrawCtlFocus(Control& control) {
    watchFocusOwner();
    // Any earlier rectangle is cleared first, so at most one shows.
    if (FocusCtl) ClrCtlFocus();
    // The frame lies 2 pixels outside the control left and right and 1 above and below. Left 1500
    // and Width 1200 at TwpX 15 give l = 98 and r = 98 + 80 + 4 = 182.
    const int l = wholePx(control.Left(), TwpX) - 2;
    const int t = wholePx(control.Top(), TwpY) - 1;
    const int r = l + wholePx(control.Width(), TwpX) + 4;
    const int b = t + wholePx(control.Height(), TwpY) + 2;
    Surface* s = CurForm ? static_cast<Surface*>(CurForm.data()) : static_cast<Surface*>(FocusPic.data());
    if (!s) return;
    s->DrawFocusRect(QRect(l, t, r - l, b - t));
    if (CurForm)
        CurForm->repaint();
    else
        FocusPic->Refresh();
    FocusCtl = &control;
    // Records the widget that had the focus, for the watcher to compare against.
    g_focusOwner = control.form() ? control.form()->focusWidget() : nullptr;
}

void ClrCtlFocus() {
    // Cls clears everything drawn on that surface, not only the rectangle.
    if (CurForm)
        CurForm->Cls();
    else if (FocusPic)
        FocusPic->Cls();
    FocusCtl = nullptr;
}

void ScrlList(ListBox& list, float extra) {
    const int rows = int(std::floor(list.Height() / (RowH + extra)));
    const int sel = list.ListIndex();
    if (sel < 0 || sel >= list.ListCount()) return;
    const int top = list.TopIndex();
    // With 5 visible rows, selection 9 and top 5, the selection sits on the bottom row, so the top
    // moves to 6. A selection on the top row moves the top back by one unless it is already 0.
    if (top == sel - rows + 1 && sel >= rows - 1)
        list.SetTopIndex(top + 1);
    else if (top == sel && top > 0)
        list.SetTopIndex(top - 1);
}

void CopyFormPic(const Form& form, float x1, float x2, float y1, float y2, PictureBox& box) {
    // Rounded twips per pixel, at least 1.
    const long tx = std::max(1L, std::lround(TwpX)), ty = std::max(1L, std::lround(TwpY));
    // Inclusive bounds: x1 0 and x2 1500 at 15 give 101 pixels.
    const int w = int(long(x2 - x1) / tx) + 1, h = int(long(y2 - y1) / ty) + 1;
    // The form's background picture is used when it has one, else its image.
    const QImage& src = form.Picture().isNull() ? form.Image() : form.Picture();
    box.BitBlt(0, 0, w, h, src, int(long(x1) / tx), int(long(y1) / ty));
    box.ImageToPicture();
}

namespace {

// A line of a frame: from its start toward its end, the end point left out, as LineTo draws.
struct BevelLine {
    int X1, Y1, X2, Y2;
    int32_t Colour;
};

// The eight lines of a frame, in drawing order; none for an unknown style.
std::vector<BevelLine> bevelLines(const RECT& rc, int style) {
    const bool fixed = style & DrawBevelFixed;
    const auto colour = [fixed](int slot) {
        if (!fixed) return GetSysColor(slot);
        switch (slot) {
        case COLOR_BTNSHADOW:
            return int32_t(0x808080);
        case COLOR_BTNHIGHLIGHT:
            return int32_t(0xD0D0D0);
        case COLOR_3DDKSHADOW:
            return int32_t(0x606060);
        default:
            return int32_t(0xC0C0C0);
        }
    };
    // Four colour slots, in order: outer top-left, outer bottom-right, inner top-left, inner
    // bottom-right.
    int stroke[4];
    // The low four bits choose the style; any other value gives an empty list, so nothing is
    // drawn.
    switch (style & 15) {
    case DrawBevelRaised:
        stroke[0] = 22, stroke[1] = 21, stroke[2] = 20, stroke[3] = 16;
        break;
    case DrawBevelEtched:
        stroke[0] = 16, stroke[1] = 20, stroke[2] = 20, stroke[3] = 16;
        break;
    case DrawBevelSunken:
        stroke[0] = 16, stroke[1] = 20, stroke[2] = 21, stroke[3] = 22;
        break;
    default:
        return {};
    }
    const int L = rc.Left, T = rc.Top, R = rc.Right, B = rc.Bottom;
    // Each line leaves out its end point, which the next line's start covers. The inner four lines
    // are inset by one pixel.
    return {
        {R, T, L, T, colour(stroke[0])},
        {L, T, L, B, colour(stroke[0])},
        {L, B, R, B, colour(stroke[1])},
        {R, B, R, T, colour(stroke[1])},
        {R - 1, T + 1, L + 1, T + 1, colour(stroke[2])},
        {L + 1, T + 1, L + 1, B - 1, colour(stroke[2])},
        {L + 1, B - 1, R - 1, B - 1, colour(stroke[3])},
        {R - 1, B - 1, R - 1, T + 1, colour(stroke[3])},
    };
}

} // namespace

void DrawBevel(Surface& surface, const RECT& rc, int style) {
    for (const BevelLine& l : bevelLines(rc, style)) {
        surface.MoveToEx(l.X1, l.Y1);
        surface.LineTo(l.X2, l.Y2, l.Colour);
    }
}

void DrawBevel(QImage& image, const RECT& rc, int style) {
    for (const BevelLine& l : bevelLines(rc, style)) {
        const QRgb rgb = ToQColor(l.Colour).rgb();
        // Lines are only horizontal or vertical, so steps of -1, 0 or 1 always land on the end
        // point. The loop stops there without drawing it, and image.valid skips pixels outside the
        // image.
        const int sx = l.X2 > l.X1 ? 1 : l.X2 < l.X1 ? -1 : 0, sy = l.Y2 > l.Y1 ? 1 : l.Y2 < l.Y1 ? -1 : 0;
        for (int x = l.X1, y = l.Y1; x != l.X2 || y != l.Y2; x += sx, y += sy)
            if (image.valid(x, y)) image.setPixel(x, y, rgb);
    }
}

void DrawBevel(Form* form, PictureBox* box, const RECT& rect, int style) {
    // When both are given, the form is drawn on and the box is ignored.
    if (form)
        DrawBevel(*static_cast<Surface*>(form), rect, style);
    else if (box)
        DrawBevel(*static_cast<Surface*>(box), rect, style);
}

QWidget* WindowFromPoint(const QPoint& global) {
    QWidget* w = QApplication::widgetAt(global);
    // Windowless controls are skipped upward to their parent widget. A widget that belongs to no
    // control yields its top-level window.
    while (w) {
        Control* c = Control::fromWidget(w);
        if (!c) return w->window();
        if (!c->windowless()) return c->widget();
        w = c->widget()->parentWidget();
    }
    return nullptr;
}

QWidget* GetFocus() {
    QWidget* f = QApplication::focusWidget();
    if (!f) return nullptr;
    Control* c = Control::fromWidget(f);
    // An inner widget that has the focus maps to its control's widget.
    return c && c->widget() ? c->widget() : f;
}

} // namespace tf

#include "platform/ui/Form.h"

#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

// The forms being shown, the one shown last at the end: the modal form above the main window.
std::vector<Form*>& shownForms() {
    static std::vector<Form*> forms;
    return forms;
}

void removeShown(Form* f) {
    auto& v = shownForms();
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
}

int vbButton(Qt::MouseButtons b) {
    int v = 0;
    if (b & Qt::LeftButton) v |= vbLeftButton;
    if (b & Qt::RightButton) v |= vbRightButton;
    if (b & Qt::MiddleButton) v |= vbMiddleButton;
    return v;
}

// Keeps the user's input from the forms below a dialog while it loads: clicks, keys, the wheel and
// closing by the window. Windows the dialog opens meanwhile (a message) take input as usual.
class BelowBlocker : public QObject {
public:
    explicit BelowBlocker(std::vector<QPointer<Form>> below) : m_below(std::move(below)) {
        qApp->installEventFilter(this);
    }
    ~BelowBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            break;
        case QEvent::Close:
            if (!e->spontaneous()) return false;
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        QWidget* top = w->window();
        for (const QPointer<Form>& f : m_below)
            if (f && top == f.data()) return true;
        return false;
    }

private:
    std::vector<QPointer<Form>> m_below;
};

} // namespace

Form::Form(std::string name, float width, float height) : QDialog(nullptr), m_name(std::move(name)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setSizeGripEnabled(false);
    QDialog::setFont(QFont(UiFontFamily(), 8));
    resize(std::max(1, int(std::lround(width / TwpX)) - FrameExtraW),
           std::max(1, int(std::lround(height / TwpY)) - FrameExtraH));
    SetSizable(false);
}

Form::~Form() {
    removeShown(this);
    // The controls are members of the derived form and are gone by now; what is left are leftovers
    // of controls that were never members.
    m_controls.clear();
}

void Form::unregisterControl(Control* c) {
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), c), m_controls.end());
}

void Form::SetQuitButton(CommandButton* button) {
    m_quitButton = button;
}
CommandButton* Form::QuitButton() const {
    return static_cast<CommandButton*>(m_quitButton.data());
}

Form* Form::ActiveForm() {
    auto& v = shownForms();
    return v.empty() ? nullptr : v.back();
}

void Form::Load() {
    if (m_loaded) return;
    m_loaded = true;
    m_loading = true;
    Form_Load();
    m_loading = false;
}

void Form::Show() {
    Load();
    removeShown(this);
    shownForms().push_back(this);
    show();
    QMetaObject::invokeMethod(this, &Form::fireActivate, Qt::QueuedConnection);
}

void Form::ShowModal() {
    if (!m_loaded) {
        std::vector<QPointer<Form>> below;
        for (Form* f : shownForms())
            if (f != this) below.emplace_back(f);
        const BelowBlocker blocker(std::move(below));
        m_hiddenInLoad = false;
        Load();
    }
    if (m_hiddenInLoad) {
        m_hiddenInLoad = false;
        return;
    }
    Form* owner = ActiveForm();
    removeShown(this);
    shownForms().push_back(this);
    setWindowModality(Qt::ApplicationModal);
    if (owner && owner != this) {
        winId();
        if (windowHandle() && owner->windowHandle()) windowHandle()->setTransientParent(owner->windowHandle());
        if (!m_placed) centreOn(owner);
    }
    QMetaObject::invokeMethod(this, &Form::fireActivate, Qt::QueuedConnection);
    exec();
    removeShown(this);
    // The form below becomes active again now, before the caller goes on.
    if (Form* below = ActiveForm(); below && below->isVisible()) below->fireActivate();
}

void Form::Hide() {
    if (m_loading) m_hiddenInLoad = true;
    hide();
}

void Form::SetMousePointer(int pointer) {
    m_pointer = pointer;
    ApplyVbPointer(this, m_pointer, m_icon.get());
}

void Form::SetMouseIcon(const QCursor& icon) {
    m_icon = std::make_unique<QCursor>(icon);
    if (m_pointer == vbCustom) ApplyVbPointer(this, m_pointer, m_icon.get());
}

void Form::Unload() {
    if (!m_loaded || m_unloading) return;
    m_unloading = true;
    bool cancel = false;
    Form_QueryUnload(cancel, vbFormCode);
    if (!cancel) Form_Unload(cancel);
    if (cancel) {
        m_unloading = false;
        return;
    }
    m_loaded = false;
    close();
    removeShown(this);
    m_unloading = false;
}

void Form::fireActivate() {
    if (isVisible()) Form_Activate();
}

void Form::quitPath() {
    if (CommandButton* b = QuitButton(); b && b->Visible() && b->Enabled())
        b->SetValue(true);
    else if (!m_quitButton)
        hide();
}

void Form::Form_QueryUnload(bool& Cancel, int UnloadMode) {
    if (UnloadMode == vbFormControlMenu) {
        Cancel = true;
        quitPath();
    }
}

void Form::closeEvent(QCloseEvent* event) {
    if (m_unloading || !m_loaded) {
        event->accept();
        return;
    }
    bool cancel = false;
    Form_QueryUnload(cancel, vbFormControlMenu);
    if (cancel) {
        event->ignore();
        return;
    }
    m_unloading = true;
    Form_Unload(cancel);
    m_unloading = false;
    if (cancel) {
        event->ignore();
        return;
    }
    m_loaded = false;
    removeShown(this);
    event->accept();
}

void Form::reject() {
    escapePressed();
}

void Form::escapePressed() {
    if (m_escQuits) quitPath();
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ensureImage();
    // The focus shows from the moment the window opens, not only once a key has moved it.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (!m_movable && !event->spontaneous()) FixWindowInPlace(this);
}

void Form::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A minimised window stays among the shown forms.
    if (!event->spontaneous()) removeShown(this);
}

void Form::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ensureImage();
    if (m_loaded) Form_Resize();
}

void Form::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    paintSurface(p, event->rect());
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OpenHelp(m_helpContextId);
        return;
    }
    // Keys of the form itself (no control has the focus); the controls preview theirs.
    if (QWidget* focus = focusWidget(); !focus || focus == this) {
        int code = VbKeyCode(event), ascii = VbKeyAscii(event);
        if (code) {
            Form_KeyDown(code, VbShift(event->modifiers()));
            if (code == 0) return;
        }
        if (ascii) {
            Form_KeyPress(ascii);
            if (ascii == 0) return;
        }
    }
    // Enter never presses a default button: only the button with the focus reacts to it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Form::previewKey(int& keyCode, int shift, int& keyAscii) {
    if (!m_keyPreview) return true;
    if (keyCode) {
        Form_KeyDown(keyCode, shift);
        if (keyCode == 0) return false;
    }
    if (keyAscii) {
        Form_KeyPress(keyAscii);
        if (keyAscii == 0) return false;
    }
    return true;
}

bool Form::focusNextPrevChild(bool next) {
    // The controls as they stand now, whatever the order they were made in: row by row from the
    // top, and from the left within a row. A row begins with its topmost control; a control lower
    // down is in it while its top lies less than half the smaller of the two heights below that
    // control's top. The control that has the focus keeps its place even while it is being hidden
    // or disabled, so that the focus moves on from there.
    //
    // A form laid out in columns (SetTabColumns) runs down each column, then to the next; a control
    // that reaches across the start of a column comes after all of them.
    struct Stop {
        QWidget* widget;
        QRect place;
        int column = 0;
        int row = 0;
    };
    QWidget* const current = focusWidget();
    // A control that hands the focus on because it was just disabled or hidden (a button that has
    // done its work) passes it past the check boxes: the next Space would tick one unseen.
    const bool handingOn = current && (!current->isEnabled() || !current->isVisibleTo(this));
    std::vector<Stop> stops;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->window() != this) continue;
        if (w == current || ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
                             w->isVisibleTo(this) && !(handingOn && qobject_cast<QCheckBox*>(w))))
            stops.push_back({w, QRect(w->mapTo(this, QPoint(0, 0)), w->size())});
    }
    const auto columns = int(m_tabColumns.size());
    for (Stop& s : stops) {
        for (const float start : m_tabColumns) {
            const int x = int(std::lround(start / TwpX));
            if (s.place.left() < x && s.place.right() >= x) {
                s.column = columns + 1;
                break;
            }
            s.column += s.place.left() >= x;
        }
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return a.column != b.column ? a.column < b.column : a.place.top() < b.place.top();
    });
    for (size_t i = 1, first = 0, row = 0; i < stops.size(); ++i) {
        const QRect& lead = stops[first].place;
        const QRect& here = stops[i].place;
        if (stops[i].column != stops[first].column ||
            (here.top() - lead.top()) * 2 >= std::min(lead.height(), here.height())) {
            first = i;
            ++row;
        }
        stops[i].row = int(row);
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return a.row != b.row ? a.row < b.row : a.place.left() < b.place.left();
    });
    const auto n = int(stops.size());
    if (n == 0) return false;
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.widget == current; });
    const int from = at == stops.end() ? (next ? -1 : n) : int(at - stops.begin());
    QWidget* const to = stops[size_t((from + (next ? 1 : n - 1)) % n)].widget;
    if (to == current) return false;
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Form::mousePressEvent(QMouseEvent* event) {
    m_pressedInside = event->button() == Qt::LeftButton;
    Form_MouseDown(vbButton(event->button()), VbShift(event->modifiers()), float(event->position().x()) * TwpX,
                   float(event->position().y()) * TwpY);
}

void Form::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove(vbButton(event->buttons()), VbShift(event->modifiers()), float(event->position().x()) * TwpX,
                   float(event->position().y()) * TwpY);
}

void Form::mouseReleaseEvent(QMouseEvent* event) {
    Form_MouseUp(vbButton(event->button()), VbShift(event->modifiers()), float(event->position().x()) * TwpX,
                 float(event->position().y()) * TwpY);
    if (m_pressedInside && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Form_Click();
    m_pressedInside = false;
}

std::string Form::Caption() const {
    return FromQ(windowTitle());
}
void Form::SetCaption(std::string_view caption) {
    setWindowTitle(ToQ(caption));
}

float Form::Left() const {
    return float(frameGeometry().x()) * TwpX;
}
float Form::Top() const {
    return float(frameGeometry().y()) * TwpY;
}
float Form::Width() const {
    return float(width() + FrameExtraW) * TwpX;
}
float Form::Height() const {
    return float(height() + FrameExtraH) * TwpY;
}
float Form::ScaleWidth() const {
    return float(width()) * TwpX;
}
float Form::ScaleHeight() const {
    return float(height()) * TwpY;
}

void Form::Move(float left, float top, float width, float height) {
    m_placed = true;
    if (width >= 0) SetWidth(width);
    if (height >= 0) SetHeight(height);
    // A window that grows stays within the work area, as far as it fits.
    move(insideWorkArea(QPoint(int(std::lround(left / TwpX)), int(std::lround(top / TwpY)))));
}

void Form::SetWidth(float twips) {
    const int w = std::max(1, int(std::lround(twips / TwpX)) - FrameExtraW);
    if (!m_sizable) setFixedWidth(w);
    resize(w, height());
}

void Form::SetHeight(float twips) {
    const int h = std::max(1, int(std::lround(twips / TwpY)) - FrameExtraH);
    if (!m_sizable) setFixedHeight(h);
    resize(width(), h);
}

void Form::SetSizable(bool sizable) {
    m_sizable = sizable;
    if (sizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A window of its own in the task bar, with minimise and maximise buttons.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowCloseButtonHint);
    } else {
        setFixedSize(size());
    }
}

int Form::WindowState() const {
    if (isMinimized()) return 1;
    if (isMaximized()) return 2;
    return 0;
}

void Form::SetWindowState(int state) {
    switch (state) {
    case 1:
        showMinimized();
        break;
    case 2:
        showMaximized();
        break;
    default:
        showNormal();
        break;
    }
}

void Form::SetBackColor(int32_t bgr) {
    m_back = bgr;
    update();
}

void Form::SetForeColor(int32_t bgr) {
    m_fore = bgr;
}

void Form::setFont(const QFont& f) {
    QDialog::setFont(f);
}

int32_t Form::surfaceBackColor() const {
    return m_back >= 0 ? m_back : GetSysColor(COLOR_BTNFACE);
}
int32_t Form::surfaceForeColor() const {
    return m_fore >= 0 ? m_fore : GetSysColor(COLOR_BTNTEXT);
}

void Form::PopupMenu(MenuItem& menu, float x, float y) {
    QMenu* m = menu.menu();
    if (!m) return;
    QPoint at(int(std::lround(x / TwpX)), int(std::lround(y / TwpY)));
    // Where the platform does not tell where the window is (Wayland), Qt cannot keep a menu on the
    // screen: one that would reach below the window opens upward from the point, inside the window.
    if (!CanPlaceWindows()) {
        const int h = m->sizeHint().height();
        if (at.y() + h > height() && at.y() >= h) at.ry() -= h;
    }
    m->exec(mapToGlobal(at));
}

QPoint Form::insideWorkArea(QPoint frameTopLeft) const {
    const QRect area = WorkAreaPx();
    const int w = width() + FrameExtraW, h = height() + FrameExtraH;
    // A window larger than the area keeps its title bar at the area's top left.
    frameTopLeft.setX(std::clamp(frameTopLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - w)));
    frameTopLeft.setY(std::clamp(frameTopLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - h)));
    return frameTopLeft;
}

void Form::centreOn(QWidget* owner) {
    const QRect o = owner->frameGeometry();
    move(insideWorkArea(
        QPoint(o.center().x() - (width() + FrameExtraW) / 2, o.center().y() - (height() + FrameExtraH) / 2)));
}

} // namespace tf

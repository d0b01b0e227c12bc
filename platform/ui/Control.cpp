/*
 * Bridges each Qt widget to a Control that works in twips and the vbKey and vbShift codes. attach
 * parents the widget into its container or form and tags it with the tf_control property. It also
 * installs the control as event filter on the widget and on any extra event source. eventFilter
 * turns Qt focus, key, mouse and drop events into the control's signals, letting the form preview
 * each key first. Geometry, colours, fonts, pointer and tab stops go through the widget, and a
 * FocusFrame draws the focus sign for windowless controls made Tab stops.
 */
#include "platform/ui/Control.h"

#include "foundation/Colour.h"
#include "foundation/Cp1252.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QUrl>

#include <cmath>
#include <utility>

namespace tf {

namespace {

const char* const ControlProperty = "tf_control";

int px(float twips, float perPx) {
    // Rounds to the nearest pixel: 1440 twips at 15 per pixel gives 96.
    return int(std::lround(twips / perPx));
}

int vbButton(Qt::MouseButtons b) {
    int v = 0;
    if (b & Qt::LeftButton) v |= vbLeftButton;
    if (b & Qt::RightButton) v |= vbRightButton;
    if (b & Qt::MiddleButton) v |= vbMiddleButton;
    return v;
}

// The dotted frame around a control that has no focus sign of its own (an image or a label made a
// Tab stop): it lies just outside the control, over its container, while the control has the
// focus, and lets the pointer through.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget* control) : QWidget(control->parentWidget()), m_control(control) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    void follow() {
        if (!m_control) return;
        // The frame extends 2 pixels left and right and 1 up and down past the control, in the
        // shared parent's coordinates.
        setGeometry(m_control->geometry().adjusted(-2, -1, 2, 1));
        if (m_control->hasFocus()) {
            // Raised so that sibling controls do not cover it.
            raise();
            show();
        } else {
            hide();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QPointer<QWidget> m_control;
};

void follow(QWidget* focusFrame) {
    if (focusFrame) static_cast<FocusFrame*>(focusFrame)->follow();
}

// Focus moving inside the program counts; a pop-up of the control itself or another window
// becoming active does not (the designs' focus events are about controls of one form).
bool countsAsFocusChange(const QFocusEvent* e) {
    // Example: focus returning from the control's own drop-down list, or from another window,
    // raises neither GotFocus nor LostFocus.
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

int VbKeyCode(const QKeyEvent* event) {
    const int k = event->key();
    // Qt's codes for A..Z and 0..9 equal their ASCII values, so A gives 65.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    // Function keys are consecutive in both sets: F3 gives vbKeyF1 + 2.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Space:
        return vbKeySpace;
    case Qt::Key_PageUp:
        return vbKeyPageUp;
    case Qt::Key_PageDown:
        return vbKeyPageDown;
    case Qt::Key_End:
        return vbKeyEnd;
    case Qt::Key_Home:
        return vbKeyHome;
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Up:
        return vbKeyUp;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Down:
        return vbKeyDown;
    case Qt::Key_Insert:
        return vbKeyInsert;
    case Qt::Key_Delete:
        return vbKeyDelete;
    case Qt::Key_Shift:
        // 16, 17 and 18 stand for the Shift, Ctrl and Alt keys themselves. Any key not listed
        // gives 0, for which keyEvent raises no KeyDown and a release raises no KeyUp.
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

int VbShift(Qt::KeyboardModifiers m) {
    int v = 0;
    if (m & Qt::ShiftModifier) v |= vbShiftMask;
    if (m & Qt::ControlModifier) v |= vbCtrlMask;
    if (m & Qt::AltModifier) v |= vbAltMask;
    return v;
}

int VbKeyAscii(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These four keys have fixed character codes whatever event->text() holds.
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    const QString t = event->text();
    // Only a single character typed without Ctrl or Alt counts. A character with no cp1252
    // equivalent gives 0.
    if (t.size() != 1 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
    char c = 0;
    if (!UnicodeToCp1252(t.at(0).unicode(), c)) return 0;
    const int a = static_cast<unsigned char>(c);
    // X11 gives the Delete key the character DEL: it is an editing key, like the arrows.
    return a >= 32 && a != 127 ? a : 0;
}

void ApplyVbPointer(QWidget* w, int pointer, const QCursor* icon) {
    if (!w) return;
    switch (pointer) {
    case vbArrow:
        w->setCursor(Qt::ArrowCursor);
        break;
    case vbCrosshair:
        w->setCursor(Qt::CrossCursor);
        break;
    case vbNoDrop:
        w->setCursor(Qt::ForbiddenCursor);
        break;
    case vbSizeAll:
        w->setCursor(Qt::SizeAllCursor);
        break;
    case vbPointingHand:
        w->setCursor(Qt::PointingHandCursor);
        break;
    case vbCustom:
        if (icon)
            w->setCursor(*icon);
        else
            w->unsetCursor();
        break;
    // Any pointer value not handled above returns the widget to its default cursor, as vbCustom
    // does without an icon.
    default:
        w->unsetCursor();
        break;
    }
}

std::string StripHotKeys(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        // Example: "Save && E&xit" gives "Save & Exit". A doubled ampersand keeps one, and a
        // single one, even a trailing one, is dropped.
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

Control::Control(Form* form) : m_form(form) {
    if (m_form) m_form->registerControl(this);
}

Control::~Control() {
    if (m_form) m_form->unregisterControl(this);
    // The control owns its widget; deleting through the QPointer does nothing if Qt has already
    // destroyed the widget with its parent.
    delete m_widget.data();
}

void Control::attach(QWidget* w, Control* container, bool windowless, QWidget* eventSource) {
    m_widget = w;
    // m_designWindowless keeps the designed value, from which SetTabStop recomputes m_windowless.
    m_windowless = m_designWindowless = windowless;
    // A container that provides a containerWidget receives the widget; otherwise it goes straight
    // onto the form.
    QWidget* parent = container && container->containerWidget() ? container->containerWidget() : m_form;
    w->setParent(parent);
    // The property lets fromWidget find this control from any widget inside it.
    w->setProperty(ControlProperty, QVariant::fromValue<QObject*>(this));
    watch(w);
    if (eventSource) watch(eventSource);
    if (m_form) w->setFont(m_form->font());
    w->show();
}

void Control::watch(QWidget* w) {
    // Mouse tracking delivers moves with no button held, so MouseMove also fires on hover.
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

void Control::design(const Design& d) {
    // An empty design caption leaves the current caption as it is.
    if (m_widget) Move(d.Left, d.Top, d.Width, d.Height);
    if (!d.Caption.empty()) SetCaption(d.Caption);
    SetTag(d.Tag);
}

QPointer<QWidget> Control::hWnd() const {
    // A windowless control reports a null handle even though it has a widget.
    return m_windowless ? QPointer<QWidget>() : m_widget;
}

Control* Control::fromWidget(QWidget* w) {
    // Walks up to the first widget tagged with this property and stops at the window, so a control
    // of another window is never returned.
    for (; w; w = w->parentWidget()) {
        const QVariant v = w->property(ControlProperty);
        if (v.isValid())
            if (auto* c = qobject_cast<Control*>(v.value<QObject*>())) return c;
        if (w->isWindow()) break;
    }
    return nullptr;
}

void Control::setIdentity(std::string name, int index) {
    m_name = std::move(name);
    m_index = index;
}

void Control::SetCaption(std::string_view caption) {
    m_caption = caption;
}

// Pixels times twips per pixel: x 20 at TwpX 15 gives 300 twips. With no widget, each of these
// reads 0.
float Control::Left() const {
    return m_widget ? m_widget->x() * TwpX : 0;
}
float Control::Top() const {
    return m_widget ? m_widget->y() * TwpY : 0;
}
float Control::Width() const {
    return m_widget ? m_widget->width() * TwpX : 0;
}
float Control::Height() const {
    return m_widget ? m_widget->height() * TwpY : 0;
}

void Control::SetLeft(float twips) {
    Move(twips, Top());
}
void Control::SetTop(float twips) {
    Move(Left(), twips);
}
void Control::SetWidth(float twips) {
    Move(Left(), Top(), twips);
}
void Control::SetHeight(float twips) {
    Move(Left(), Top(), -1, twips);
}

void Control::Move(float left, float top, float width, float height) {
    if (!m_widget) return;
    // A negative width or height keeps the current pixel size; SetHeight passes -1 for the width
    // to keep it.
    const int w = width >= 0 ? px(width, TwpX) : m_widget->width();
    const int h = height >= 0 ? px(height, TwpY) : m_widget->height();
    m_widget->setGeometry(px(left, TwpX), px(top, TwpY), w, h);
    geometryChanged();
}

QRect Control::pixelRect() const {
    return m_widget ? m_widget->geometry() : QRect();
}

bool Control::Enabled() const {
    return m_widget ? m_widget->isEnabled() : false;
}
void Control::SetEnabled(bool enabled) {
    if (m_widget) m_widget->setEnabled(enabled);
}

bool Control::Visible() const {
    // isHidden reflects the control's own setting, so a control inside a hidden container still
    // reports true.
    return m_widget ? !m_widget->isHidden() : false;
}
void Control::SetVisible(bool visible) {
    if (m_widget) m_widget->setVisible(visible);
}

void Control::SetBackColor(int32_t bgr) {
    m_back = bgr;
    applyColours();
}

void Control::SetForeColor(int32_t bgr) {
    m_fore = bgr;
    applyColours();
}

void Control::applyColours() {
    if (!m_widget) return;
    QPalette p = m_widget->palette();
    // A negative colour means none was set, and the style's colours stay for those roles.
    if (m_back >= 0) {
        const QColor c = ToQColor(m_back);
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, c);
    }
    if (m_fore >= 0) {
        const QColor c = ToQColor(m_fore);
        // The foreground is set for Active and Inactive only; the Disabled text is left to the
        // step below.
        for (auto group : {QPalette::Active, QPalette::Inactive})
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(group, role, c);
    }
    // The style's greyed text is too faint on most backgrounds: it stays readable on the control's.
    const QPalette style = QApplication::palette(m_widget);
    for (auto [text, back] :
         {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::Text, QPalette::Base},
          std::pair{QPalette::ButtonText, QPalette::Button}}) {
        // For each text and background pair, the style's disabled grey is passed to ReadableOn
        // with the control's own background, so a custom back colour also adjusts the greyed text.
        const int32_t grey = FromQColor(style.color(QPalette::Disabled, text));
        p.setColor(QPalette::Disabled, text, ToQColor(ReadableOn(grey, FromQColor(p.color(QPalette::Disabled, back)))));
    }
    m_widget->setPalette(p);
}

// The font properties read the widget's font, or a default QFont when there is no widget.
std::string Control::FontName() const {
    return FromQ(font().family());
}
float Control::FontSize() const {
    return static_cast<float>(font().pointSizeF());
}
bool Control::FontBold() const {
    return font().bold();
}
bool Control::FontUnderline() const {
    return font().underline();
}

// Each font setter copies the font, changes one attribute and sets it back, so the other
// attributes are kept.
void Control::SetFontName(std::string_view family) {
    QFont f = font();
    f.setFamily(ToQ(family));
    setFont(f);
}

void Control::SetFontSize(float points) {
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Control::SetFontBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void Control::SetFontUnderline(bool underline) {
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

void Control::SetMousePointer(int pointer) {
    m_pointer = pointer;
    ApplyVbPointer(m_widget, m_pointer, m_icon.get());
}

void Control::SetMouseIcon(const QCursor& icon) {
    // The control keeps its own copy of the cursor. The copy takes effect at once only when the
    // pointer is already vbCustom.
    m_icon = std::make_unique<QCursor>(icon);
    if (m_pointer == vbCustom) ApplyVbPointer(m_widget, m_pointer, m_icon.get());
}

QFont Control::font() const {
    return m_widget ? m_widget->font() : QFont();
}

void Control::setFont(const QFont& f) {
    if (m_widget) m_widget->setFont(f);
}

std::string Control::ToolTipText() const {
    return m_widget ? FromQ(m_widget->toolTip()) : std::string();
}

void Control::SetToolTipText(std::string_view text) {
    if (m_widget) m_widget->setToolTip(ToQ(text));
}

void Control::SetTabStop(bool on) {
    if (!m_widget) return;
    m_widget->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    // A windowless control that takes the focus has a window of its own, as a button has.
    m_windowless = m_designWindowless && !on;
    // A Tab stop also makes Space and Return raise Click in keyEvent.
    m_keyClicks = on;
    // The frame is made once, only for a control designed windowless and only once the widget has
    // a parent. Turning the Tab stop off keeps it, and follow hides it while the control lacks
    // focus.
    if (m_designWindowless && on && !m_focusFrame && m_widget->parentWidget()) m_focusFrame = new FocusFrame(m_widget);
}

bool Control::SetFocus() {
    // Returns false without moving the focus when the control cannot take it.
    if (!m_widget || m_windowless || !m_widget->isEnabled() || !m_widget->isVisible() ||
        m_widget->focusPolicy() == Qt::NoFocus)
        return false;
    m_widget->setFocus(Qt::OtherFocusReason);
    return true;
}

bool Control::HasFocus() const {
    if (!m_widget) return false;
    // The focus within the control's window, also while another program is active.
    QWidget* f = m_widget->window()->focusWidget();
    return f && (f == m_widget || m_widget->isAncestorOf(f));
}

void Control::Refresh() {
    if (m_widget) m_widget->repaint();
}

void Control::ZOrder(int position) {
    if (!m_widget) return;
    // 0 brings the widget to the front of its siblings; any other value sends it to the back.
    if (position == 0)
        m_widget->raise();
    else
        m_widget->lower();
}

void Control::setAcceptsDrops(bool on) {
    if (!m_widget) return;
    m_widget->setAcceptDrops(on);
    // The inner container widget accepts drops as well, so a drop over it is also offered here.
    if (QWidget* c = containerWidget()) c->setAcceptDrops(on);
}

bool Control::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // Focus, move, resize and hide events keep the FocusFrame placed, and shown only while the
    // control has the focus.
    case QEvent::FocusIn:
        if (watched == m_widget) follow(m_focusFrame);
        if (watched == m_widget && countsAsFocusChange(static_cast<QFocusEvent*>(event))) emit GotFocus();
        break;
    case QEvent::FocusOut:
        if (watched == m_widget) follow(m_focusFrame);
        if (watched == m_widget && countsAsFocusChange(static_cast<QFocusEvent*>(event))) emit LostFocus();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
        if (watched == m_widget) follow(m_focusFrame);
        break;
    case QEvent::KeyPress:
        // Keys also arrive from child widgets; ownsKey hands those meant for another control back
        // to Qt.
        if (!ownsKey(static_cast<QWidget*>(watched))) return false;
        return keyEvent(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        int code = VbKeyCode(k);
        // A release with no code, or one meant for another control, goes on to Qt.
        if (!code || !ownsKey(static_cast<QWidget*>(watched))) return false;
        emit KeyUp(code, VbShift(k->modifiers()));
        return code == 0;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        return mouseEvent(watched, event);
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // Only drags that carry URLs are accepted, and returning isAccepted consumes exactly
        // those.
        if (e->mimeData()->hasUrls()) e->acceptProposedAction();
        return e->isAccepted();
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        std::vector<std::filesystem::path> files;
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile()) files.emplace_back(u.toLocalFile().toStdString());
        if (files.empty()) return false;
        e->acceptProposedAction();
        emit OLEDragDrop(files);
        return true;
    }
    default:
        break;
    }
    return false;
}

bool Control::ownsKey(QWidget* watched) const {
    // A key that a control inside this one (a list in its picture) did not take comes here too;
    // it belongs to the control that has the focus.
    QWidget* focus = watched->window()->focusWidget();
    // When the focus sits on a widget inside this control, fromWidget maps it back here and the
    // key is handled; a focused widget of another control gives false.
    return !focus || focus == watched || fromWidget(focus) == this;
}

bool Control::keyEvent(QKeyEvent* e) {
    int code = VbKeyCode(e);
    const int shift = VbShift(e->modifiers());
    const int ascii0 = VbKeyAscii(e);
    int ascii = ascii0;
    // When the form's previewKey returns false, the key is swallowed before any event is raised.
    if (m_form && !m_form->previewKey(code, shift, ascii)) return true;
    if (code) {
        emit KeyDown(code, shift);
        if (code == 0) return true;
    }
    // Alt and a character is a hot key, which a caption that has it took before the key came here;
    // without one it does nothing, and is never typed (a drop-down's type-ahead would choose a row).
    // Ctrl with Alt is AltGr on some keyboards, which types characters.
    if ((e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier && !e->text().isEmpty() &&
        e->text().at(0).isPrint())
        return true;
    if (ascii) {
        emit KeyPress(ascii);
        if (ascii == 0) return true;
        // Space or Return raises Click only when the character was not changed along the way, and
        // the key is then consumed.
        if (m_keyClicks && (ascii == vbKeySpace || ascii == vbKeyReturn) && ascii == ascii0) {
            emit Click();
            return true;
        }
    }
    // When the character was changed, replaceKey is given the new value and the original key is
    // consumed.
    if (ascii != ascii0 && ascii0 != 0) {
        replaceKey(ascii);
        return true;
    }
    return false;
}

bool Control::mouseEvent(QObject* watched, QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    auto* w = static_cast<QWidget*>(watched);
    // Positions relative to the client area: a container's or a list's inner widget.
    QPointF pos = e->position();
    if (w == m_widget) {
        // Events on the outer widget are shifted by the inner widget's offset, so x and y count
        // from the client area. Events from the inner widget are already relative to it.
        if (QWidget* inner = containerWidget(); inner && inner != w) pos -= QPointF(inner->pos());
    }
    // Example: 10 pixels at TwpX 15 gives x 150 twips.
    const float x = static_cast<float>(pos.x()) * TwpX;
    const float y = static_cast<float>(pos.y()) * TwpY;
    const int shift = VbShift(e->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Remembers a left press, so that the matching release can become a Click.
        m_pressedInside = e->button() == Qt::LeftButton;
        emit MouseDown(vbButton(e->button()), shift, x, y);
        break;
    case QEvent::MouseMove:
        emit MouseMove(vbButton(e->buttons()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        emit MouseUp(vbButton(e->button()), shift, x, y);
        // Click needs m_clickOnRelease and a left press and release, with the release inside the
        // widget's own rectangle.
        const bool inside = w->rect().contains(e->position().toPoint());
        if (m_clickOnRelease && m_pressedInside && e->button() == Qt::LeftButton && inside) emit Click();
        m_pressedInside = false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Only a left double-click raises DblClick.
        if (e->button() == Qt::LeftButton) emit DblClick();
        break;
    default:
        break;
    }
    // Mouse events are always passed on, so the widget still handles them itself.
    return false;
}

} // namespace tf

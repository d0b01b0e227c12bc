#include "platform/ui/Controls.h"

#include "foundation/Colour.h"
#include "foundation/Cp1252.h"
#include "foundation/Options.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QValidator>

#include <cmath>

namespace tf {

namespace {

Qt::Alignment horizontal(int alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Takes the mouse events it gets, so that they do not reach the form below as well.
template <class W> class Opaque : public W {
public:
    using W::W;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
};

// How far the tallest accented capitals of cp1252 reach above the font's ascent, in pixels (0 for
// most fonts). Measured once per font.
int accentRoomPx(const QFont& font) {
    static QHash<QString, int> known;
    const QString key = font.key();
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    const QFontMetrics fm(font);
    // The capitals with a mark above them of cp1252, its upper half and the three of 0x80-0x9F.
    const QRect ink =
        fm.tightBoundingRect(ToQ("\xC0\xC1\xC2\xC3\xC4\xC5\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD2\xD3\xD4\xD5"
                                 "\xD6\xD9\xDA\xDB\xDC\xDD\x8A\x8E\x9F"));
    const int room = std::max(0, -ink.top() - fm.ascent());
    known.insert(key, room);
    return room;
}

} // namespace

// What reaches a text box. Characters without a cp1252 byte are dropped, wherever they come from.
// TAB, CR and LF that the user enters become blanks: one line shows them as a blank or as nothing,
// yet they would be kept and written (a TAB splits a list row). What the user types, pastes or drops
// stops at MaxLength, and a text the program set beyond it may shrink but not grow; what the program
// sets is kept whole, since the forms read their own texts back.
class TextInput : public QValidator {
public:
    using QValidator::QValidator;
    int maxLength = 0; // 0: no limit
    QString shown;     // the text before the edit being checked
    bool programSets = false;

    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            QChar ch = input.at(i);
            if (!programSets && (ch == u'\t' || ch == u'\r' || ch == u'\n')) ch = u' ';
            char c;
            if (UnicodeToCp1252(ch.unicode(), c))
                kept += ch;
            else if (i < pos)
                --newPos;
        }
        const qsizetype limit = std::max<qsizetype>(maxLength, shown.size());
        if (!programSets && maxLength > 0 && kept.size() > limit) {
            // What was just entered lies before the cursor.
            const qsizetype cut = kept.size() - limit;
            const qsizetype at = std::max<qsizetype>(newPos - cut, 0);
            kept.remove(at, cut);
            newPos = int(at);
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

namespace {

// Where the part of `now` that differs from `was` ends.
qsizetype changedEnd(const QString& was, const QString& now) {
    const qsizetype n = std::min(was.size(), now.size());
    qsizetype head = 0, tail = 0;
    while (head < n && was.at(head) == now.at(head)) ++head;
    while (tail < n - head && was.at(was.size() - 1 - tail) == now.at(now.size() - 1 - tail)) ++tail;
    return now.size() - tail;
}

} // namespace

// The line of a text box, with undo steps of its own: the line edit's history forgets an edit that
// the filter rewrote, and a step back must bring the text back whole, past the filter.
class TextLine : public QLineEdit {
public:
    TextLine() : m_input(new TextInput(this)) {
        setValidator(m_input);
        connect(this, &QLineEdit::textChanged, this, &TextLine::changed);
    }
    TextInput* input() const { return m_input; }
    // Puts in the text as the program sets it, with nothing to undo.
    void setWhole(const QString& text) {
        m_undo.clear();
        m_redo.clear();
        restore(text);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Undo))
            step(m_undo, m_redo);
        else if (e->matches(QKeySequence::Redo))
            step(m_redo, m_undo);
        else
            QLineEdit::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* a : menu->actions()) {
            const QString name = a->text().section(u'\t', 0, 0);
            const bool undo = name == QLineEdit::tr("&Undo");
            if (!undo && name != QLineEdit::tr("&Redo")) continue;
            QObject::disconnect(a, &QAction::triggered, this, nullptr);
            QStringList& from = undo ? m_undo : m_redo;
            QStringList& to = undo ? m_redo : m_undo;
            a->setEnabled(!from.isEmpty());
            connect(a, &QAction::triggered, this, [this, &from, &to] { step(from, to); });
        }
        menu->popup(e->globalPos());
    }

private:
    void changed(const QString& text) {
        if (!m_input->programSets) {
            m_undo.push_back(m_input->shown);
            m_redo.clear();
        }
        m_input->shown = text;
    }
    void step(QStringList& from, QStringList& to) {
        if (isReadOnly() || from.isEmpty()) return;
        const QString was = text();
        to.push_back(was);
        const QString now = from.takeLast();
        restore(now);
        setCursorPosition(int(changedEnd(was, now)));
    }
    void restore(const QString& text) {
        const QScopedValueRollback whole(m_input->programSets, true);
        setText(text);
    }

    TextInput* m_input;
    QStringList m_undo, m_redo;
};

namespace {

class Button : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Enter presses the button that has the focus, as Space does.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
CommandButton::CommandButton(Form* form, const Design& d, Control* container) : Control(form) {
    m_button = new Button();
    m_button->setAutoDefault(false);
    m_button->setFocusPolicy(Qt::StrongFocus);
    attach(m_button, container, false);
    connect(m_button, &QPushButton::clicked, this, [this] { emit Click(); });
    design(d);
}

void CommandButton::SetCaption(std::string_view caption) {
    Control::SetCaption(caption);
    m_button->setText(ToQ(caption));
}

void CommandButton::SetValue(bool value) {
    if (value) emit Click();
}

// ---------------------------------------------------------------------------------------------
CheckBox::CheckBox(Form* form, const Design& d, Control* container) : Control(form) {
    m_box = new QCheckBox();
    m_box->setFocusPolicy(Qt::StrongFocus);
    attach(m_box, container, false);
    connect(m_box, &QCheckBox::clicked, this, &CheckBox::userToggled);
    design(d);
}

void CheckBox::SetCaption(std::string_view caption) {
    Control::SetCaption(caption);
    m_box->setText(ToQ(caption));
}

void CheckBox::applyColours() {
    // The back colour is the area around the box; the box itself stays in the window colour.
    QPalette p = widget()->palette();
    if (BackColor() >= 0) p.setColor(QPalette::Window, ToQColor(BackColor()));
    if (ForeColor() >= 0) p.setColor(QPalette::WindowText, ToQColor(ForeColor()));
    widget()->setPalette(p);
}

void CheckBox::userToggled() {
    const int v = m_box->checkState() == Qt::Checked ? 1 : m_box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (v == m_value) return;
    m_value = v;
    emit Click();
}

void CheckBox::SetValue(int value) {
    value = value == 1 ? 1 : value == 2 ? 2 : 0;
    if (value == m_value) return;
    m_value = value;
    const QSignalBlocker block(m_box);
    m_box->setTristate(value == 2);
    m_box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    emit Click();
}

// ---------------------------------------------------------------------------------------------
Label::Label(Form* form, const Design& d, Control* container) : Control(form) {
    m_label = new Opaque<QLabel>();
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setMargin(0);
    m_label->setIndent(0);
    attach(m_label, container, true);
    setClickOnRelease(true);
    design(d);
}

void Label::SetCaption(std::string_view caption) {
    Control::SetCaption(caption);
    // The hot key is the label's own: the buddy, set first, makes the label draw and grab it.
    const bool hotKey = m_buddy && m_buddy->widget() && optShwHKeys;
    m_label->setBuddy(hotKey ? m_buddy->widget() : nullptr);
    m_text = ToQ(hotKey ? std::string(caption) : StripHotKeys(caption));
    m_label->setText(m_text);
    fit();
}

void Label::SetAutoSize(bool on) {
    m_autoSize = on;
    // The whole caption again, in place of a cut one.
    if (on) m_label->setText(m_text);
    fit();
}

void Label::SetAlignment(int alignment) {
    m_label->setAlignment(horizontal(alignment) | Qt::AlignTop);
}

void Label::SetWordWrap(bool on) {
    m_label->setWordWrap(on);
    fit();
}

void Label::geometryChanged() {
    // An auto-sized label keeps the size of its caption.
    if (!m_autoSize) fit();
}

void Label::SetBackStyle(int style) {
    m_opaque = style == 1;
    applyColours();
}

void Label::setFont(const QFont& f) {
    Control::setFont(f);
    fit();
}

void Label::applyColours() {
    Control::applyColours();
    m_label->setAutoFillBackground(m_opaque);
}

void Label::fit() {
    const QFont& font = m_label->font();
    const QFontMetrics fm(font);
    // An auto-sized label fits the text it shows (which its form may have given break points).
    const QString text = m_autoSize ? m_label->text() : m_text;
    // Accented capitals of some fonts reach above the line's ascent, where the top of the label
    // would cut them: the text starts lower by that much.
    const int above = accentRoomPx(font);
    m_label->setContentsMargins(0, above, 0, 0);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    // Empty lines, at the end too, take their room; lines follow each other at the font's line
    // spacing, as they are drawn.
    const int linesHeight = above + (lines - 1) * fm.lineSpacing() + fm.height();
    if (m_autoSize) {
        // A hot-key mark takes no room.
        const int mnemonic = m_label->buddy() ? int(Qt::TextShowMnemonic) : 0;
        QRect r;
        if (m_label->wordWrap())
            r = fm.boundingRect(QRect(0, 0, m_label->width(), 100000), Qt::TextWordWrap | mnemonic, text);
        else
            r = fm.boundingRect(QRect(0, 0, 100000, 100000), mnemonic, text);
        m_label->resize(m_label->wordWrap() ? m_label->width() : r.width(), std::max(above + r.height(), linesHeight));
        return;
    }
    // A label of the designs' size grows to the height of its font, and one line too long for its
    // width ends in an ellipsis, its beginning kept.
    if (m_label->height() < linesHeight) m_label->resize(m_label->width(), linesHeight);
    const bool oneLine = lines == 1 && !m_label->wordWrap() && !m_label->buddy();
    m_label->setText(oneLine && fm.horizontalAdvance(text) > m_label->width()
                         ? fm.elidedText(text, Qt::ElideRight, m_label->width())
                         : text);
}

// ---------------------------------------------------------------------------------------------
TextBox::TextBox(Form* form, const Design& d, Control* container) : Control(form) {
    m_edit = new TextLine();
    m_edit->setFrame(true);
    attach(m_edit, container, false);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit Change(); });
    design(d);
}

std::string TextBox::Text() const {
    return FromQ(m_edit->text());
}

void TextBox::SetText(std::string_view text) {
    const QString t = ToQ(text);
    if (t != m_edit->text()) m_edit->setWhole(t);
}

int TextBox::MaxLength() const {
    return m_edit->input()->maxLength;
}

void TextBox::SetMaxLength(int bytes) {
    m_edit->input()->maxLength = bytes > 0 ? bytes : 0;
}

void TextBox::SetAlignment(int alignment) {
    m_edit->setAlignment(horizontal(alignment) | Qt::AlignVCenter);
}

void TextBox::SetLocked(bool locked) {
    m_edit->setReadOnly(locked);
}

int TextBox::SelStart() const {
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

int TextBox::SelLength() const {
    return m_edit->hasSelectedText() ? int(m_edit->selectedText().size()) : 0;
}

std::string TextBox::SelText() const {
    return FromQ(m_edit->selectedText());
}

void TextBox::SetSelStart(int start) {
    m_edit->setCursorPosition(start);
}

void TextBox::SetSelLength(int length) {
    m_edit->setSelection(SelStart(), length);
}

void TextBox::SelectAll() {
    m_edit->selectAll();
}

void TextBox::replaceKey(int keyAscii) {
    if (m_edit->isReadOnly()) return;
    if (keyAscii == 8) {
        m_edit->backspace();
        return;
    }
    if (keyAscii < 32) return;
    m_edit->insert(QString(QChar(Cp1252ToUnicode(static_cast<unsigned char>(keyAscii)))));
}

// ---------------------------------------------------------------------------------------------
// The client area of a picture box: shows the surface and holds the contained controls.
class PictureClient : public QWidget {
public:
    explicit PictureClient(PictureBox* box) : m_box(box) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        m_box->paintSurface(p, e->rect());
    }
    void resizeEvent(QResizeEvent*) override { m_box->ensureImage(); }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }

private:
    PictureBox* m_box;
};

namespace {

class PictureFrame : public Opaque<QWidget> {
public:
    std::function<void()> onResize;
    int border = 1;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (onResize) onResize();
    }
    void paintEvent(QPaintEvent*) override {
        if (border == 0) return;
        QPainter p(this);
        const QPalette& pal = palette();
        const int r = width() - 1, b = height() - 1;
        // The sunken frame of two lines: shadow and dark shadow above and left, light below and right.
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(0, 0, r - 1, 0);
        p.drawLine(0, 0, 0, b - 1);
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(1, 1, r - 2, 1);
        p.drawLine(1, 1, 1, b - 2);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(0, b, r, b);
        p.drawLine(r, 0, r, b);
        p.setPen(pal.color(QPalette::Midlight));
        p.drawLine(1, b - 1, r - 1, b - 1);
        p.drawLine(r - 1, 1, r - 1, b - 1);
    }
};

} // namespace

PictureBox::PictureBox(Form* form, const Design& d, Control* container) : Control(form) {
    auto* frame = new PictureFrame();
    frame->onResize = [this] { layoutClient(); };
    m_frame = frame;
    m_client = new PictureClient(this);
    m_client->setParent(m_frame);
    m_frame->setFocusPolicy(Qt::NoFocus);
    attach(m_frame, container, false, m_client);
    setClickOnRelease(true);
    layoutClient();
    design(d);
}

QWidget* PictureBox::containerWidget() const {
    return m_client;
}
QWidget* PictureBox::surfaceWidget() const {
    return m_client;
}

int32_t PictureBox::surfaceBackColor() const {
    return BackColor() >= 0 ? BackColor() : GetSysColor(COLOR_BTNFACE);
}
int32_t PictureBox::surfaceForeColor() const {
    return ForeColor() >= 0 ? ForeColor() : GetSysColor(COLOR_BTNTEXT);
}

void PictureBox::applyColours() {
    Control::applyColours();
    m_client->setPalette(m_frame->palette());
}

void PictureBox::setFont(const QFont& f) {
    Control::setFont(f);
    m_client->setFont(f);
}

void PictureBox::layoutClient() {
    const int b = m_border ? 2 : 0;
    m_client->setGeometry(b, b, std::max(0, m_frame->width() - 2 * b), std::max(0, m_frame->height() - 2 * b));
}

void PictureBox::SetBorderStyle(int style) {
    m_border = style ? 1 : 0;
    static_cast<PictureFrame*>(m_frame)->border = m_border;
    layoutClient();
    m_frame->update();
}

void PictureBox::SetAutoSize(bool on) {
    m_autoSize = on;
    if (on && !Picture().isNull()) {
        const int b = m_border ? 4 : 0;
        m_frame->resize(Picture().width() + b, Picture().height() + b);
        layoutClient();
    }
}

void PictureBox::SetPicture(const QImage& picture) {
    if (m_autoSize && !picture.isNull()) {
        const int b = m_border ? 4 : 0;
        m_frame->resize(picture.width() + b, picture.height() + b);
        layoutClient();
    }
    Surface::SetPicture(picture);
}

float PictureBox::ScaleWidth() const {
    return float(m_client->width()) * TwpX;
}
float PictureBox::ScaleHeight() const {
    return float(m_client->height()) * TwpY;
}

// ---------------------------------------------------------------------------------------------
Image::Image(Form* form, const Design& d, Control* container) : Control(form) {
    m_label = new Opaque<QLabel>();
    m_label->setFocusPolicy(Qt::NoFocus);
    attach(m_label, container, true);
    setClickOnRelease(true);
    design(d);
}

void Image::SetPicture(const QImage& picture) {
    m_picture = picture;
    if (!m_stretch && !picture.isNull()) m_label->resize(picture.size());
    show();
}

void Image::SetStretch(bool on) {
    m_stretch = on;
    m_label->setScaledContents(on);
    show();
}

void Image::show() {
    m_label->setPixmap(m_picture.isNull() ? QPixmap() : QPixmap::fromImage(m_picture));
}

// ---------------------------------------------------------------------------------------------
namespace {

// Qt's scroll bars take the arrows the way a vertical bar scrolls a view, which turns Left and Right
// round on a horizontal one: here Right always moves the thumb right (and the value up). A bar with
// the focus is framed by a dotted line inside its edge, since the style shows no focus on it.
class Bar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (orientation() == Qt::Horizontal && !(e->modifiers() & ~Qt::KeypadModifier) &&
            (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            triggerAction((e->key() == Qt::Key_Right) != isRightToLeft() ? SliderSingleStepAdd : SliderSingleStepSub);
            return;
        }
        QScrollBar::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        QScrollBar::paintEvent(e);
        if (!hasFocus()) return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    void focusInEvent(QFocusEvent* e) override {
        QScrollBar::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QScrollBar::focusOutEvent(e);
        update();
    }
};

} // namespace

ScrollBar::ScrollBar(Form* form, const Design& d, Control* container, bool vertical) : Control(form) {
    m_bar = new Bar(vertical ? Qt::Vertical : Qt::Horizontal);
    m_bar->setFocusPolicy(Qt::StrongFocus);
    m_bar->setRange(0, 32767);
    attach(m_bar, container, false);
    connect(m_bar, &QScrollBar::valueChanged, this, [this] {
        if (m_bar->isSliderDown())
            emit Scroll();
        else
            emit Change();
    });
    connect(m_bar, &QScrollBar::sliderPressed, this, [this] { m_dragStart = m_bar->value(); });
    connect(m_bar, &QScrollBar::sliderReleased, this, [this] {
        if (m_bar->value() != m_dragStart) emit Change();
    });
    design(d);
}

int ScrollBar::Value() const {
    return m_bar->value();
}
void ScrollBar::SetValue(int value) {
    m_bar->setValue(value);
}
int ScrollBar::Min() const {
    return m_bar->minimum();
}
int ScrollBar::Max() const {
    return m_bar->maximum();
}
void ScrollBar::SetMin(int value) {
    m_bar->setMinimum(value);
}
void ScrollBar::SetMax(int value) {
    m_bar->setMaximum(value);
}
void ScrollBar::SetSmallChange(int value) {
    m_bar->setSingleStep(value);
}
void ScrollBar::SetLargeChange(int value) {
    m_bar->setPageStep(value);
}

// ---------------------------------------------------------------------------------------------
Timer::Timer(Form* form, int interval, bool enabled)
    : Control(form), m_timer(new QTimer(this)), m_interval(interval), m_enabled(enabled) {
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!MouseUpPending) emit Control::Timer();
    });
    restart();
}

void Timer::SetInterval(int ms) {
    m_interval = ms;
    restart();
}

void Timer::SetEnabled(bool enabled) {
    m_enabled = enabled;
    restart();
}

void Timer::Sleep() {
    m_timer->stop();
}

void Timer::Wake() {
    if (m_enabled && m_interval > 0 && !m_timer->isActive()) m_timer->start(m_interval);
}

bool Timer::Ticking() const {
    return m_timer->isActive();
}

void Timer::restart() {
    m_timer->stop();
    if (m_enabled && m_interval > 0) m_timer->start(m_interval);
}

// ---------------------------------------------------------------------------------------------
MenuItem::MenuItem(Form* form, const Design& d, MenuItem* parent) : Control(form), m_parent(parent) {
    if (m_parent) {
        m_action = new QAction(m_parent->ensureMenu());
        m_parent->ensureMenu()->addAction(m_action);
        connect(m_action, &QAction::triggered, this, [this] {
            if (!m_menu) emit Click();
        });
    } else {
        ensureMenu();
    }
    if (!d.Caption.empty()) SetCaption(d.Caption);
    SetTag(d.Tag);
}

MenuItem::~MenuItem() {
    // Either may be gone with a menu destroyed before this item.
    delete m_menu.data();
    delete m_action.data();
}

QMenu* MenuItem::ensureMenu() {
    if (m_menu) return m_menu;
    // A submenu belongs to its parent menu, whose pop-up is then its transient parent: Wayland lets a
    // pop-up grab the pointer only over the pop-up that opened it, not over the form.
    m_menu = new QMenu(m_parent ? m_parent->ensureMenu() : static_cast<QWidget*>(form()));
    // The style's greyed items are too faint on a menu: they read as the forms' greyed texts do, on
    // the menu's face and on its text background alike.
    QPalette p = m_menu->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        int32_t grey = FromQColor(p.color(QPalette::Disabled, role));
        for (auto back : {QPalette::Window, QPalette::Base, QPalette::Button})
            grey = ReadableOn(grey, FromQColor(p.color(QPalette::Disabled, back)));
        p.setColor(QPalette::Disabled, role, ToQColor(grey));
    }
    m_menu->setPalette(p);
    // A submenu runs its item's Click as it opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        emit AboutToShow();
        if (m_parent) emit Click();
    });
    if (m_action) {
        // The plain item becomes a submenu in its place.
        QMenu* parentMenu = m_parent->m_menu;
        QAction* sub = m_menu->menuAction();
        sub->setText(m_action->text());
        sub->setEnabled(m_action->isEnabled());
        sub->setVisible(m_action->isVisible());
        parentMenu->insertAction(m_action, sub);
        parentMenu->removeAction(m_action);
        delete m_action.data();
        m_action = sub;
    }
    return m_menu;
}

void MenuItem::SetCaption(std::string_view caption) {
    Control::SetCaption(caption);
    if (m_action) {
        // A separator with a text is drawn with that text beside its line.
        const bool separator = caption == "-";
        m_action->setSeparator(separator);
        m_action->setText(separator ? QString() : ToQ(caption));
    }
    if (m_menu) m_menu->setTitle(ToQ(caption));
}

bool MenuItem::Enabled() const {
    return m_action ? m_action->isEnabled() : m_menu->isEnabled();
}
void MenuItem::SetEnabled(bool enabled) {
    if (m_action)
        m_action->setEnabled(enabled);
    else
        m_menu->setEnabled(enabled);
}

bool MenuItem::Visible() const {
    return m_action ? m_action->isVisible() : true;
}
void MenuItem::SetVisible(bool visible) {
    if (m_action) m_action->setVisible(visible);
}

bool MenuItem::Checked() const {
    return m_action && m_action->isChecked();
}
void MenuItem::SetChecked(bool checked) {
    if (!m_action) return;
    m_action->setCheckable(true);
    m_action->setChecked(checked);
}

} // namespace tf

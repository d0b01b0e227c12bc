#pragma once
// The standard controls of the forms: command button, check box, label, text box, picture box,
// image, scroll bar, timer and menu item. List boxes, combo boxes and file lists are in
// ListControls.h. Every constructor takes the form, a control table's line and, for a control
// placed inside a picture box, that container.

#include "platform/ui/Control.h"
#include "platform/ui/Surface.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

namespace tf {

class CommandButton : public Control {
    Q_OBJECT
public:
    explicit CommandButton(Form* form, const Design& d = {}, Control* container = nullptr);
    bool hasCaption() const override { return true; }
    void SetCaption(std::string_view caption) override;
    // Setting true clicks the button (runs its Click handler), as a user's click would.
    void SetValue(bool value);

private:
    QPushButton* m_button;
};

// A check box without a caption of its own: the designs place a separate label beside it.
class CheckBox : public Control {
    Q_OBJECT
public:
    explicit CheckBox(Form* form, const Design& d = {}, Control* container = nullptr);
    bool hasCaption() const override { return true; }
    void SetCaption(std::string_view caption) override;
    // 0 unchecked, 1 checked, 2 greyed.
    int Value() const { return m_value; }
    // A change runs the Click handler once; the same value does nothing.
    void SetValue(int value);

protected:
    void applyColours() override;

private:
    void userToggled();
    QCheckBox* m_box;
    int m_value = 0;
};

// Plain text (never rich text) with the hot-key marks of its caption removed ("&&" shows "&").
// Transparent unless SetBackStyle(1); windowless. A label is never lower than its font's lines with
// their accented capitals; a fixed-size label shows one line too long for it cut with an ellipsis.
//
// A label that leads to a control (SetBuddy: the label beside a check box) shows its hot key as a
// button does while optShwHKeys is on: the letter after "&" underlined, Alt+letter gives the control
// the focus and clicks it. With the option off it is plain text, as every other label.
class Label : public Control {
    Q_OBJECT
public:
    explicit Label(Form* form, const Design& d = {}, Control* container = nullptr);
    bool hasCaption() const override { return true; }
    void SetCaption(std::string_view caption) override;
    // The control the hot key leads to (null for none); applies from the next caption on.
    void SetBuddy(Control* control) { m_buddy = control; }
    // Sizes the label to its caption (lines broken at line feeds) from now on.
    void SetAutoSize(bool on);
    // 0 left, 1 right, 2 centre.
    void SetAlignment(int alignment);
    void SetWordWrap(bool on);
    // 0 transparent, 1 opaque in the back colour.
    void SetBackStyle(int style);
    void setFont(const QFont& font) override;

protected:
    void applyColours() override;
    void geometryChanged() override;

private:
    // Sizes the label (auto size) or grows it to its font's height, and shows the text, cut with an
    // ellipsis where one line is wider than a fixed label.
    void fit();
    QLabel* m_label;
    QString m_text; // the caption as shown, before any cut
    QPointer<Control> m_buddy;
    bool m_autoSize = false;
    bool m_opaque = false;
};

class TextLine;

// One line of text, in cp1252: characters without a cp1252 byte are refused as they are typed or
// pasted, and a TAB, CR or LF the user enters becomes a blank. MaxLength counts bytes (one per
// character) and limits only what the user enters; SetText keeps a longer text whole. Undo gives
// back the text as it was before the user's last edit, Redo the edit again; SetText starts afresh.
class TextBox : public Control {
    Q_OBJECT
public:
    explicit TextBox(Form* form, const Design& d = {}, Control* container = nullptr);
    std::string Text() const;
    // A change runs the Change handler (the same text does nothing).
    void SetText(std::string_view text);
    int MaxLength() const;
    // 0 for no limit.
    void SetMaxLength(int bytes);
    // 0 left, 1 right, 2 centre.
    void SetAlignment(int alignment);
    void SetLocked(bool locked);
    // The selection: its start (0-based) and length in characters, and its text.
    int SelStart() const;
    int SelLength() const;
    std::string SelText() const;
    void SetSelStart(int start);
    void SetSelLength(int length);
    void SelectAll();

protected:
    void replaceKey(int keyAscii) override;

private:
    TextLine* m_edit;
};

// A picture box: a drawing surface with a persistent image, which can hold other controls.
class PictureBox : public Control, public Surface {
    Q_OBJECT
public:
    explicit PictureBox(Form* form, const Design& d = {}, Control* container = nullptr);
    QWidget* containerWidget() const override;
    // 0 none, 1 a sunken frame of two pixels.
    void SetBorderStyle(int style);
    // Sizes the box to its picture from now on.
    void SetAutoSize(bool on);
    void SetPicture(const QImage& picture) override;
    // The client area in twips.
    float ScaleWidth() const;
    float ScaleHeight() const;
    // Accepts files dropped on it (the OLEDragDrop event).
    void SetOLEDropMode(bool on) { setAcceptsDrops(on); }
    void setFont(const QFont& font) override;

protected:
    QWidget* surfaceWidget() const override;
    int32_t surfaceBackColor() const override;
    int32_t surfaceForeColor() const override;
    QFont surfaceFont() const override { return font(); }
    void applyColours() override;
    void geometryChanged() override { layoutClient(); }

private:
    friend class PictureClient;
    void layoutClient();
    QWidget* m_frame;
    QWidget* m_client;
    int m_border = 1;
    bool m_autoSize = false;
};

// An image: shows a picture, stretched to its size when Stretch is on. Windowless.
class Image : public Control {
    Q_OBJECT
public:
    explicit Image(Form* form, const Design& d = {}, Control* container = nullptr);
    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);
    void SetStretch(bool on);

private:
    void show();
    QLabel* m_label;
    QImage m_picture;
    bool m_stretch = false;
};

// A horizontal or vertical scroll bar. Change runs after every change of Value (by code too);
// Scroll while the user drags the thumb.
class ScrollBar : public Control {
    Q_OBJECT
protected:
    // Scroll bars keep the style's colours.
    void applyColours() override {}

public:
    ScrollBar(Form* form, const Design& d = {}, Control* container = nullptr, bool vertical = false);
    int Value() const;
    void SetValue(int value);
    int Min() const;
    int Max() const;
    void SetMin(int value);
    void SetMax(int value);
    void SetSmallChange(int value);
    void SetLargeChange(int value);

private:
    QScrollBar* m_bar;
    int m_dragStart = 0;
};

// A timer: the Timer event every Interval milliseconds while Enabled. No tick runs while
// WaitMouseUp waits. An enabled timer with nothing to do can Sleep, so that the program does not
// wake for it: it stays Enabled, and Wake (or SetEnabled) lets it tick again, the first tick an
// Interval later.
class Timer : public Control {
    Q_OBJECT
public:
    explicit Timer(Form* form, int interval = 0, bool enabled = false);
    int Interval() const { return m_interval; }
    void SetInterval(int ms);
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override;
    void Sleep();
    void Wake();
    // Enabled and not asleep.
    bool Ticking() const;

private:
    void restart();
    QTimer* m_timer;
    int m_interval;
    bool m_enabled;
};

// A menu item. An item with items of its own is a menu; a top-level item (no parent) is a pop-up
// menu shown by Form::PopupMenu. The caption "-" makes a separator. Click runs when it is chosen.
// Just before the menu of an item with items opens, AboutToShow runs on that item (the place to set
// its items' Enabled), then, for a submenu, its Click.
class MenuItem : public Control {
    Q_OBJECT
public:
    MenuItem(Form* form, const Design& d = {}, MenuItem* parent = nullptr);
    ~MenuItem() override;
    bool hasCaption() const override { return true; }
    void SetCaption(std::string_view caption) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    bool Checked() const;
    void SetChecked(bool checked);
    // The menu of this item's items (created with the first of them); null for a plain item.
    QMenu* menu() const { return m_menu; }
    QAction* action() const { return m_action; }

signals:
    void AboutToShow();

private:
    QMenu* ensureMenu();
    MenuItem* m_parent;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

} // namespace tf

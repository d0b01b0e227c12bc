#pragma once
// The base of every control of a form: what all of them share (name and index in a control array,
// Tag, caption, geometry in twips, Enabled, Visible, back and fore colour, font, tooltip) and the
// events the forms handle, as Qt signals.
//
// A control belongs to one form and is placed in the form's client area or inside a container
// control (a picture box). Geometry is in twips, converted with TwpX and TwpY. Colours are
// 0x00BBGGRR; -1 leaves the style's colour. Texts are cp1252 bytes. A control made by code fires
// its events as a user's action would: setting a list's ListIndex or a check box's Value runs the
// Click handler once, and never when the value does not change.
//
// Windowless controls (labels, images, menu items, timers) have no window handle (hWnd() is null):
// they can never take the focus nor be found under the mouse, as in the designs.

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QKeyEvent;

namespace tf {

class Form;

// What a control table gives for one control. Width or Height below 0 keeps the control's own.
struct Design {
    float Left = 0, Top = 0, Width = -1, Height = -1;
    std::string_view Caption = {};
    std::string_view Tag = {};
};

// Mouse buttons (Button arguments) and shift states (Shift arguments) of the events.
inline constexpr int vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;
// Mouse pointers of SetMousePointer: vbDefault leaves the pointer to the control's own kind (and to
// its container), vbCustom shows the icon set by SetMouseIcon.
inline constexpr int vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbNoDrop = 12, vbSizeAll = 15, vbPointingHand = 16,
                     vbCustom = 99;
// Shows a mouse pointer constant on a widget: vbCustom shows `icon` (the default pointer when null),
// vbDefault and unknown values unset the widget's own pointer.
void ApplyVbPointer(QWidget* w, int pointer, const QCursor* icon);

// Key codes of KeyDown and KeyUp (letters and digits are their upper-case ASCII codes).
inline constexpr int vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33,
                     vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39,
                     vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46, vbKeyF1 = 112, vbKeyF10 = 121;

// The key code of a key event (0 for keys without one) and the shift state of its modifiers.
int VbKeyCode(const QKeyEvent* event);
int VbShift(Qt::KeyboardModifiers modifiers);
// The character code of a key press in cp1252 (13 Enter, 27 Esc, 8 Backspace, 9 Tab), 0 for none:
// Delete, like the arrows and the other editing keys, is no character.
int VbKeyAscii(const QKeyEvent* event);
// A caption as a label shows it: "&&" gives "&", a single "&" (a hot-key mark) is dropped.
std::string StripHotKeys(std::string_view caption);

class Control : public QObject {
    Q_OBJECT

public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form* form() const { return m_form; }
    // The control's main widget; null for menu items and timers.
    QWidget* widget() const { return m_widget; }
    // The widget that holds controls placed inside this one (containers only).
    virtual QWidget* containerWidget() const { return nullptr; }
    // The window handle: the main widget while it exists, null for windowless controls.
    QPointer<QWidget> hWnd() const;
    bool windowless() const { return m_windowless; }
    // The control whose window is `w` or contains it; null when none.
    static Control* fromWidget(QWidget* w);

    // The control's name in its form (for a member of a control array, the array's name), and its
    // index in that array (-1 when it is no member).
    const std::string& Name() const { return m_name; }
    int Index() const { return m_index; }
    void setIdentity(std::string name, int index);

    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string_view tag) { m_tag = tag; }
    // Whether the control shows a caption (buttons, check boxes, labels, menu items): form set-up
    // gives those the text of their tag's id.
    virtual bool hasCaption() const { return false; }
    virtual std::string Caption() const { return m_caption; }
    virtual void SetCaption(std::string_view caption);

    // Geometry in twips, relative to the container's client area.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void SetLeft(float twips);
    void SetTop(float twips);
    void SetWidth(float twips);
    void SetHeight(float twips);
    // Width or Height below 0 keeps the current one.
    void Move(float left, float top, float width = -1, float height = -1);
    // The geometry in pixels within the container.
    QRect pixelRect() const;

    virtual bool Enabled() const;
    virtual void SetEnabled(bool enabled);
    virtual bool Visible() const;
    virtual void SetVisible(bool visible);

    // -1 when no colour was given (the style's colour applies).
    int32_t BackColor() const { return m_back; }
    int32_t ForeColor() const { return m_fore; }
    virtual void SetBackColor(int32_t bgr);
    virtual void SetForeColor(int32_t bgr);

    std::string FontName() const;
    float FontSize() const;
    bool FontBold() const;
    void SetFontName(std::string_view family);
    void SetFontSize(float points);
    void SetFontBold(bool bold);
    bool FontUnderline() const;
    void SetFontUnderline(bool underline);
    virtual QFont font() const;
    virtual void setFont(const QFont& font);

    // The pointer over the control (vbDefault, vbArrow, ..., vbCustom). Controls without a widget
    // keep the value and show nothing.
    int MousePointer() const { return m_pointer; }
    void SetMousePointer(int pointer);
    // The icon shown while MousePointer is vbCustom (the default pointer until one is given).
    void SetMouseIcon(const QCursor& icon);

    std::string ToolTipText() const;
    void SetToolTipText(std::string_view text);

    // Lets the keys reach a control made for the pointer (a picture, an image or a label that acts
    // as a button or a link): Tab stops at it, and Space or Enter clicks it unless its KeyPress
    // handler took the key. An image or a label shows its focus with a dotted frame around it; a
    // picture's form shows it (DrawCtlFocus in GotFocus).
    void SetTabStop(bool on);
    // Gives the keyboard focus to the control; false when it cannot take it.
    bool SetFocus();
    // The control has the focus within its window (also while another program is active).
    bool HasFocus() const;
    // Repaints the control now.
    virtual void Refresh();
    // 0 puts the control in front of every other control of its container, 1 behind them all.
    void ZOrder(int position = 0);

signals:
    void Click();
    void DblClick();
    void Change();
    void Scroll();
    void GotFocus();
    void LostFocus();
    // Setting KeyCode or KeyAscii to 0 swallows the key.
    void KeyDown(int& KeyCode, int Shift);
    void KeyUp(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    // X and Y in twips within the control's client area.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    // Files dropped on a control that accepts them (SetOLEDropMode).
    void OLEDragDrop(const std::vector<std::filesystem::path>& files);
    // A list box with a check box per row: the user toggled the box of a row (Click follows).
    void ItemCheck(int Item);
    void Timer();

protected:
    // Registers the control with its form, in the form's control order.
    explicit Control(Form* form);
    // Makes `w` the control's main widget, placed in `container` (or the form), and watches its
    // events (and those of `eventSource` when given, such as a list's viewport).
    void attach(QWidget* w, Control* container, bool windowless, QWidget* eventSource = nullptr);
    // Applies a control table's line.
    void design(const Design& d);
    // Watches focus, key and mouse events of one more widget of the control.
    void watch(QWidget* w);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A key press whose KeyAscii a handler replaced by another character (text boxes insert it).
    virtual void replaceKey(int /*keyAscii*/) {}
    // Controls clicked by a press and release of the left button inside them (labels, pictures).
    void setClickOnRelease(bool on) { m_clickOnRelease = on; }
    virtual void applyColours();
    // After Move: a hidden widget gets no resize event until it is shown.
    virtual void geometryChanged() {}
    void setAcceptsDrops(bool on);

private:
    bool ownsKey(QWidget* watched) const;
    bool keyEvent(QKeyEvent* event);
    bool mouseEvent(QObject* watched, QEvent* event);

    Form* m_form;
    QPointer<QWidget> m_widget;
    std::string m_name;
    int m_index = -1;
    std::string m_tag;
    std::string m_caption;
    int32_t m_back = -1, m_fore = -1;
    int m_pointer = vbDefault;
    std::unique_ptr<QCursor> m_icon;
    bool m_windowless = false;
    bool m_designWindowless = false;
    // Shows the focus of a windowless control made a Tab stop; owned by the container.
    QPointer<QWidget> m_focusFrame;
    bool m_keyClicks = false;
    bool m_clickOnRelease = false;
    bool m_pressedInside = false;
};

} // namespace tf

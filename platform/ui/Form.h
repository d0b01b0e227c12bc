#pragma once
// The base of every window of the program, with the events of the designs: Load, Activate, Resize,
// QueryUnload and Unload, and the form's own key and mouse events.
//
// Life of a dialog: the caller constructs it (the constructor creates the controls), shows it with
// ShowModal (which loads it first: Form_Load runs once), and unloads it when ShowModal returns
// (Unload runs Form_QueryUnload and Form_Unload). ShowModal returns when the dialog hides itself,
// normally in its quit button's click handler.
//
// Activate means what the designs mean by it: it runs after each Show or ShowModal, once the window
// is up, and again on a form when a modal form shown above it has closed (before that modal form's
// ShowModal returns to its caller). It never runs when the user merely switches back from another
// application.
//
// Closing the window by its close button or by Esc takes the form's own quit path: the click of its
// quit button (SetQuitButton), so the dialog protocol (DlgResult, DlgClosed, SetCurForm) is never
// skipped. A form with other needs overrides Form_QueryUnload (UnloadMode vbFormControlMenu), and
// for Esc escapePressed.
//
// Geometry: Width and Height are the outer size in twips as the designs give it (the client area
// plus FrameExtraW x FrameExtraH pixels); ScaleWidth and ScaleHeight are the client area, where the
// controls are placed. The form's drawing surface (Surface) is its client area.

#include "platform/Desktop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Surface.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class CommandButton;
class MenuItem;

inline constexpr int vbFormControlMenu = 0, vbFormCode = 1;

// The outer width and height (twips) of a form whose layout gives the size of its client area: the
// dialogs are laid out on the client area, and the frame comes on top.
inline float OuterWidth(float clientTwips) {
    return clientTwips + FrameExtraW * TwpX;
}
inline float OuterHeight(float clientTwips) {
    return clientTwips + FrameExtraH * TwpY;
}

class Form : public QDialog, public Surface {
    Q_OBJECT

public:
    // `width` and `height`: the design's outer size in twips.
    Form(std::string name, float width, float height);
    ~Form() override;

    const std::string& Name() const { return m_name; }

    // Runs Form_Load unless the form is loaded already.
    void Load();
    bool Loaded() const { return m_loaded; }
    // Shows the form without blocking (the main window).
    void Show();
    // Loads and shows the form modally over the active form; returns when it is hidden (at once when
    // Form_Load hid it).
    void ShowModal();
    void Hide();
    // Form_QueryUnload (vbFormCode) and Form_Unload, then closes the window. Either handler can
    // cancel. Unloading the last visible window ends the program's event loop.
    void Unload();

    std::string Caption() const;
    void SetCaption(std::string_view caption);

    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void Move(float left, float top, float width = -1, float height = -1);
    void SetWidth(float twips);
    void SetHeight(float twips);
    float ScaleWidth() const;
    float ScaleHeight() const;
    // 0 normal, 1 minimised, 2 maximised.
    int WindowState() const;
    void SetWindowState(int state);
    // A fixed size (dialog border, the default) or, for the main window, a size the user can change
    // and a window of its own in the task bar with minimise and maximise buttons.
    void SetSizable(bool sizable);
    // A form that is not movable stays where it was placed: the window manager is asked for a fixed
    // border without moving, minimising or maximising (Desktop.h, FixWindowInPlace).
    void SetMovable(bool movable) { m_movable = movable; }

    // The pointer over the form (the constants of Control.h), also over its controls that leave
    // theirs at vbDefault; the hourglass of SetHourglass stands above it while on.
    int MousePointer() const { return m_pointer; }
    void SetMousePointer(int pointer);
    void SetMouseIcon(const QCursor& icon);

    int32_t BackColor() const { return m_back; }
    int32_t ForeColor() const { return m_fore; }
    void SetBackColor(int32_t bgr);
    void SetForeColor(int32_t bgr);
    QFont font() const { return QDialog::font(); }
    void setFont(const QFont& f);

    // The form sees every key before the control that has the focus.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on) { m_keyPreview = on; }
    // The button whose click is the form's quit path (close button, and Esc while EscQuits).
    void SetQuitButton(CommandButton* button);
    CommandButton* QuitButton() const;
    void SetEscQuits(bool on) { m_escQuits = on; }
    // Where the form's columns begin (twips from the client area's left edge, in ascending order):
    // Tab runs down each column, then to the next. None, the default, runs row by row.
    void SetTabColumns(std::vector<float> starts) { m_tabColumns = std::move(starts); }
    // The help topic F1 opens (OpenHelp); 0, the default, opens the help page at its top.
    int HelpContextID() const { return m_helpContextId; }
    void SetHelpContextID(int id) { m_helpContextId = id; }

    // Shows a pop-up menu at a point of the client area (twips); returns when it has closed, after
    // the chosen item's click handler ran.
    void PopupMenu(MenuItem& menu, float x, float y);

    // The controls in the order they were created (menu items included).
    const std::vector<Control*>& Controls() const { return m_controls; }
    // The form at the top of the shown forms (the modal one, else the main window); null when none.
    static Form* ActiveForm();

    // Used by the controls.
    void registerControl(Control* c) { m_controls.push_back(c); }
    void unregisterControl(Control* c);
    // The form's KeyDown and KeyPress when KeyPreview is on; false when the key is swallowed.
    bool previewKey(int& keyCode, int shift, int& keyAscii);

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    // The default: closing by the window (vbFormControlMenu) clicks the quit button and cancels the
    // close, the click handler hiding the form itself.
    virtual void Form_QueryUnload(bool& Cancel, int UnloadMode);
    virtual void Form_Unload(bool& /*Cancel*/) {}
    virtual void Form_KeyDown(int& /*KeyCode*/, int /*Shift*/) {}
    virtual void Form_KeyPress(int& /*KeyAscii*/) {}
    virtual void Form_Click() {}
    virtual void Form_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
    virtual void Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
    virtual void Form_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
    // Esc that no control took (an open drop-down or menu closes itself first): the quit path while
    // EscQuits, else nothing.
    virtual void escapePressed();

    // Qt's side.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab: the next or previous control in reading order (see Form.cpp).
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void reject() override;

    QWidget* surfaceWidget() const override { return const_cast<Form*>(this); }
    int32_t surfaceBackColor() const override;
    int32_t surfaceForeColor() const override;
    QFont surfaceFont() const override { return font(); }

private:
    void fireActivate();
    void quitPath();
    void centreOn(QWidget* owner);
    // Where a window of this size whose frame's top left is asked at `frameTopLeft` lies wholly in
    // the work area, as far as it fits.
    QPoint insideWorkArea(QPoint frameTopLeft) const;

    std::string m_name;
    std::vector<Control*> m_controls;
    std::vector<float> m_tabColumns;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_hiddenInLoad = false;
    bool m_unloading = false;
    bool m_placed = false;
    bool m_sizable = false;
    bool m_movable = true;
    bool m_keyPreview = false;
    bool m_escQuits = true;
    bool m_pressedInside = false;
    int32_t m_back = -1, m_fore = -1;
    int m_pointer = vbDefault;
    int m_helpContextId = 0;
    std::unique_ptr<QCursor> m_icon;
    QPointer<Control> m_quitButton;
};

} // namespace tf

#pragma once
// The small window and control utilities the forms share: client sizes, the busy pointer, pointer
// moves, redraw switching, greyed captions, focus rectangles, list scrolling, copies of a form's
// background and three-dimensional frames. All geometry in twips unless a name says pixels.

#include "foundation/Rect.h"

#include <QPoint>

#include <cstdint>
#include <functional>

class QWidget;

class QImage;

namespace tf {

class CheckBox;
class Control;
class Form;
class ListBox;
class PictureBox;
class Surface;

// Width (height) of the form's client area in pixels plus one; times TwpX (TwpY) with `twips`.
float GetClientW(const Form& form, bool twips = false);
float GetClientH(const Form& form, bool twips = false);

// The busy pointer on the active form (true) or the normal one (false). Calls do not nest: one call
// with false ends the hourglass. Nothing happens without an active form.
void SetHourglass(bool busy);
inline bool HourglassOn = false;

// The busy pointer over every window and control of the program, whatever pointer a control has of
// its own, for the life of the guard: for a wait that lets events run and may last, such as the
// update check. Guards nest.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// True while WaitMouseUp waits; the timers skip their ticks meanwhile.
inline bool MouseUpPending = false;
// Returns once neither the left nor the right mouse button is held down. The buttons cannot be
// polled, so it waits for their release: only mouse events are delivered meanwhile (no clicks,
// keys or timer ticks), and it returns at once when no button is down.
void WaitMouseUp();

// Gives the focus to the control and moves the mouse pointer to its centre (where the platform lets
// a program move it); a control that cannot take the focus gets the pointer only.
void MvMouseTo(Control& control);
// Switches the drawing of the control off or on, lets pending events run, keeps its visibility, and
// repaints it when drawing is switched on.
void SetRedraw(Control& control, bool redraw);

// Shows the control as enabled or disabled (fore colour and a "*" at the end of its tag) without
// changing whether it is enabled.
void SetCtlEnab(Control& control, bool enabled);
bool IsGreyTag(const Control& control);
// A click on a check box's label: toggles the box (its Click runs) unless the label is greyed, and
// gives the box the focus.
void ToggleByLabel(const Control& label, CheckBox& box);
// A click at `y` (twips) in the swatch column of a list: once the button is released, selects the
// row level with it, or runs `sameRow` when that row is selected already; the list gets the focus.
void ClickSwatchRow(ListBox& list, float y, const std::function<void()>& sameRow);

// Frames the control with the inverting focus rectangle on CurForm (FocusPic when there is none).
void DrawCtlFocus(Control& control);
// Removes it by clearing the drawing of CurForm (or FocusPic); FocusCtl becomes none.
void ClrCtlFocus();

// Keeps one row of margin around the selection of a list with rows RowH + extra twips high.
void ScrlList(ListBox& list, float extra);

// Copies the rectangle (x1, y1)-(x2, y2) of the form's background picture to the top-left corner of
// the box and makes the copy the box's own background picture.
void CopyFormPic(const Form& form, float x1, float x2, float y1, float y2, PictureBox& box);

// A two-line three-dimensional frame whose outer lines run along the edges of a rectangle in
// pixels (all four edges drawn, Right and Bottom included), on the form when one is given, else on
// the picture box. Style 1 raised, 2 etched, 3 sunken, in the system colours; plus 16 for fixed
// greys. Other styles draw nothing.
inline constexpr int DrawBevelRaised = 1, DrawBevelEtched = 2, DrawBevelSunken = 3, DrawBevelFixed = 16;
void DrawBevel(Form* form, PictureBox* box, const RECT& rect, int style);
void DrawBevel(Surface& surface, const RECT& rect, int style);
// The same frame drawn straight into an image.
void DrawBevel(QImage& image, const RECT& rect, int style);

// The window under a point of the screen (a control's, or a form's when no control with a window
// is there), and the window that has the keyboard focus; null when none.
QWidget* WindowFromPoint(const QPoint& global);
QWidget* GetFocus();

} // namespace tf

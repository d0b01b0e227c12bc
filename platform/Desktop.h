#pragma once
// The desktop as the program sees it: twips per pixel, the screen and its work area, the interface
// font, the mouse pointer and the system colours. InitPlatform sets it up once, right after the
// QApplication exists (the program's main and the GUI tests' main both call it).

#include "foundation/Rect.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class QWidget;

namespace tf {

// Twips per pixel: 1440 / the screen's logical dots per inch, normally 15.
inline float TwpX = 15, TwpY = 15;
// A font family named exactly "Tahoma" is available.
inline bool TahomaOK = false;

// What the window frame adds to a window's client area in the form designs, in pixels: a form's
// Width and Height are its outer size (the designs' convention), its controls are placed in its
// client area. The real frame belongs to the window manager and is never measured.
inline constexpr int FrameExtraW = 8;
inline constexpr int FrameExtraH = 30;

// Starts the font set-up (fontconfig with the Tahoma fonts of the Wine fonts folder) on a thread of
// its own. The program's main calls it before the QApplication exists; InitPlatform waits for it.
void PrepareFonts();
// Fusion style with its standard palette (so that the theme's colours apply), the Tahoma fonts of
// the Wine fonts folder registered when present, TwpX and TwpY from the primary screen, TahomaOK,
// the interface font, and DoEvents wired to the Qt event loop.
void InitPlatform();
// Sets TahomaOK from the font database and returns it.
bool DetectTahoma();
// "Tahoma" when TahomaOK; else the installed sans family closest to it in width.
QString UiFontFamily();

// The primary screen's size in pixels, and its work area (without task bars and panels) in pixels.
QSize ScreenSizePx();
QRect WorkAreaPx();
// The work area in twips, each edge rounded to a whole number.
RECT GetWorkArea();

// True where the platform lets a program move the mouse pointer (X11).
bool CanMovePointer();
// True where the platform lets a program place its windows and tells where they are (not Wayland).
bool CanPlaceWindows();
// Moves the mouse pointer to a point of the screen, where the platform allows it.
void SetCursorPos(const QPoint& global);
// Asks the window manager to keep the top-level window `window` where and as it is: a fixed border
// and a title, but no moving, resizing, minimising, maximising nor closing from its frame (X11's
// window manager hints; elsewhere nothing). Call it before the window is first mapped.
void FixWindowInPlace(QWidget* window);
// Moves the mouse pointer to a point of a widget (its own coordinates) where the window manager
// placed the widget's window, where the platform allows it. The X server is asked where the window
// is, since Qt may still hold the place the program asked for (a window manager that adds a title
// bar puts the window that much lower); a window the window manager has not shown yet gets the
// pointer once it has, within a second.
void MovePointerTo(QWidget& widget, const QPoint& local);

// System colour indices and their colour (0x00BBGGRR) in the application's palette.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
int32_t GetSysColor(int index);

} // namespace tf

#pragma once
// The main window's size bounds and edge snapping (the "hook"), and its fade in and out through
// the window's opacity.
//
// Snapping is a pure function of the window's outer rectangle and the work area, in pixels. The
// platform only reports a move after it happened, so the hooked window is put back in place once
// it has stopped moving for a moment. Where the platform has no window opacity (ChkLayered false),
// SetAlpha and ClrAlpha do nothing, but FadeAlpha and FadeState advance exactly as with it, so every
// wait on a fade ends.

#include <QPoint>
#include <QRect>

#include <cstdint>

class QWidget;

namespace tf {

// Calls of HookWnd so far: the first hooks, every later one unhooks (and nothing hooks again).
inline int HookCalls = 0;
// The minimum outer size given at hooking, in twips; 0 stands for 9600 x 7200.
inline float MinTrackW = 0, MinTrackH = 0;
// The alpha of the next fade step (it runs past 255 and below 90 at the ends of a fade).
inline int32_t FadeAlpha = 0;
// 0 idle, 1 fading in, 2 fading out.
inline int16_t FadeState = 0;
inline bool LayeredChecked = false, LayeredOK = false;

// The pixel distance within which an edge snaps to the work area's edge.
inline constexpr int SnapDistance = 8;

// First call: bounds the window's size (at least the minimum, at most the screen) and makes it snap
// to the work area. Every later call removes both again.
void HookWnd(QWidget* window, float minWidth, float minHeight);
// Where a window whose outer rectangle is `frame` belongs: an edge within SnapDistance of the work
// area's edge goes onto it, a window reaching past the right (bottom) edge is pushed back inside, a
// negative x (y) becomes 0. A window wider (taller) than the work area is put at its left (top)
// edge, so that its title bar stays reachable.
QPoint SnapToWorkArea(const QRect& frame, const QRect& workArea);

// True when windows can be made translucent here; asked once and kept.
bool ChkLayered();
// The window itself, or the outermost visible window containing it.
QWidget* GetTopWnd(QWidget* window);
// Applies the alpha (0..255) to the top window; true when it was applied.
bool SetAlpha(QWidget* window, int alpha);
// Makes the top window opaque again; true when that was done.
bool ClrAlpha(QWidget* window);
// One fade-in step, restarting at `start` when it is not 0: the alphas 90, 105, ... 255, after which
// the window is opaque and FadeState is 0.
void FadeInStep(QWidget* window, int start);
// One fade-out step: 255, 240, ... 105; then FadeAlpha is 90 and further steps end the fade.
void FadeOutStep(QWidget* window);
// The timer's step: continues a fade in (while FadeAlpha <= 255) or out (while FadeAlpha >= 90).
void FadeTick(QWidget* window);

// Back to the start-up state, for tests.
void ResetWindowHook();

} // namespace tf

#pragma once
// The pictures of the About box, drawn here rather than loaded: the logo (skeins of floss) and the
// animation strip (a needle making one cross stitch on aida), with the aida the animation window
// shows around the strip. Sizes in pixels.

#include <QImage>

namespace tf {

// The number of frames of the strip, side by side from the left, each `frame` pixels square.
inline constexpr int StripFrames = 17;

// Four skeins of floss with their paper bands on a light ground inside a one-pixel border.
QImage DrawLogo(int width, int height);
// Frame 1: the first leg of the cross stitch done, the needle above the corner hole; 2 and 3: a
// glint runs along the needle; 4: the needle's point on the hole; 5 to 17: the needle goes through
// and the thread it draws becomes the second leg.
QImage DrawStrip(int frame);
// Aida cloth of the strip's weave (a quarter of a frame a square), aligned with the frames.
QImage DrawAida(int width, int height, int frame);

} // namespace tf

#pragma once
// The small images of the main window, drawn here rather than loaded: the strip of the three flag
// icons (shipped, made by the user, stock file) and the pointer shown where a click converts.

#include <QCursor>
#include <QImage>

namespace tf {

// 30 x 9 pixels: icon 0 at x 0 (a shipped palette or map), icon 1 at x 10 (made by the user), icon
// 2 at x 20 (the palette has a stock file); each 10 x 9. Their corners are meant to be rounded to
// the list colour (RndFlags).
QImage DrawFlagStrip();
// The custom pointer of the swatch pictures, the lists and the legend: an arrow with two swatches.
QCursor ConvertCursor();

} // namespace tf

#pragma once
// The small images of the main window, drawn here rather than loaded: the strip of the three flag
// icons (shipped, made by the user, stock file). The pointer shown where a click converts is
// ConvertCursor (platform/ui/Pointers.h), which the dialogs' swatch lists share.

#include <QImage>

#include <algorithm>

namespace tf {

// 30 x 9 pixels: icon 0 at x 0 (a shipped palette or map), icon 1 at x 10 (made by the user), icon
// 2 at x 20 (the palette has a stock file); each 10 x 9. Their corners are meant to be rounded to
// the list colour (RndFlags).
QImage DrawFlagStrip();
inline constexpr int FlagW = 10, FlagH = 9;
// The whole number of screen pixels that show one pixel of a flag: 2 on a screen of 192 dpi whose
// scaling Qt leaves to the program (a pixel is then 7.5 twips), so that the icons keep their size
// beside the text; 1 where Qt scales the window itself.
int FlagScale();
// The scale a flag strip was drawn at (FlagScale when RndFlags drew it), read from the strip itself.
inline int StripScale(const QImage& strip) {
    return std::max(strip.height() / FlagH, 1);
}

} // namespace tf

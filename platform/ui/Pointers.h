#pragma once
// Pointers and small pictures drawn in code rather than loaded: the pixel-art painter the icons
// use, and the pointer of the swatch pictures, lists and legends (the main window's and the
// dialogs').

#include <QCursor>
#include <QImage>

#include <initializer_list>

namespace tf {

struct Ink {
    char Key;
    QRgb Colour;
};

// Paints a picture given as rows of characters, one per pixel, each key looked up in `inks`; an
// unknown key leaves the pixel as it is.
void PaintArt(QImage& img, int x0, int y0, std::initializer_list<const char*> rows, std::initializer_list<Ink> inks);

// The pointer shown where a click converts: an arrow with two swatches.
QCursor ConvertCursor();

} // namespace tf

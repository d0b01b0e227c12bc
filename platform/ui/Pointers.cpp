/*
 * Builds the convert pointer from pictures drawn as character rows, with one character per pixel
 * and each mapped to a colour: a black-outlined white arrow at the top left, then a red and a blue
 * swatch joined by a small arrow below and to its right.
 */
#include "platform/ui/Pointers.h"

#include <QPixmap>

namespace tf {

void PaintArt(QImage& img, int x0, int y0, std::initializer_list<const char*> rows, std::initializer_list<Ink> inks) {
    int y = y0;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x)
            for (const Ink& ink : inks)
                if (ink.Key == row[x]) img.setPixel(x0 + x, y, ink.Colour);
        ++y;
    }
}

QCursor ConvertCursor() {
    QImage img(32, 32, QImage::Format_ARGB32);
    // Any pixel no ink paints, spaces included, stays see-through because the image starts
    // transparent.
    img.fill(Qt::transparent);
    PaintArt(img, 0, 0,
             {"k", "kk", "kwk", "kwwk", "kwwwk", "kwwwwk", "kwwwwwk", "kwwwwwwk", "kwwwwwwwk", "kwwwwwwwwk",
              "kwwwwwkkkkk", "kwwkwwk", "kwk kwwk", "kk  kwwk", "k    kwwk", "     kwwk", "      kk"},
             {{'k', qRgb(0, 0, 0)}, {'w', qRgb(255, 255, 255)}});
    // Two threads side by side with an arrow between them: a click converts.
    PaintArt(img, 10, 18,
             {"kkkkkk  kkkkkk", "krrrrk  kbbbbk", "krrrrkk kbbbbk", "krrrrkwkkbbbbk", "krrrrkk kbbbbk",
              "krrrrk  kbbbbk", "kkkkkk  kkkkkk"},
             {{'k', qRgb(0, 0, 0)},
              {'r', qRgb(0xD8, 0x30, 0x30)},
              {'b', qRgb(0x30, 0x60, 0xD0)},
              {'w', qRgb(255, 255, 255)}});
    // The hot spot 0,0 is the arrow's tip, the single 'k' of its first row.
    return QCursor(QPixmap::fromImage(img), 0, 0);
}

} // namespace tf

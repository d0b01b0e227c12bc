#include "mainwin/Icons.h"

#include <QPixmap>

#include <cstdint>

namespace tf {

namespace {

struct Ink {
    char Key;
    QRgb Colour;
};

// Paints a picture given as rows of characters, one per pixel, each key looked up in `inks`; an
// unknown key leaves the pixel as it is.
void paintArt(QImage& img, int x0, int y0, std::initializer_list<const char*> rows, std::initializer_list<Ink> inks) {
    int y = y0;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x)
            for (const Ink& ink : inks)
                if (ink.Key == row[x]) img.setPixel(x0 + x, y, ink.Colour);
        ++y;
    }
}

} // namespace

QImage DrawFlagStrip() {
    QImage strip(30, 9, QImage::Format_RGB32);
    strip.fill(Qt::white);
    // A spool of thread on blue: a shipped brand.
    paintArt(strip, 0, 0,
             {"oooooooooo", "o.wwwwww.o", "o..rRrr..o", "o..rRrr..o", "o..rRrr..o", "o..rRrr..o", "o..rRrr..o",
              "o.wwwwww.o", "oooooooooo"},
             {{'o', qRgb(0x1E, 0x4A, 0x80)},
              {'.', qRgb(0x3A, 0x78, 0xC0)},
              {'w', qRgb(0xF4, 0xF4, 0xF4)},
              {'r', qRgb(0xD8, 0x30, 0x30)},
              {'R', qRgb(0xF0, 0x70, 0x70)}});
    // A needle with its thread on green: made by the user.
    paintArt(strip, 10, 0,
             {"oooooooooo", "o......wwo", "o.....w.wo", "o....wwwyo", "o...ww..yo", "o..ww...yo", "o.ww...y.o",
              "oww..yy..o", "oooooooooo"},
             {{'o', qRgb(0x24, 0x66, 0x2A)},
              {'.', qRgb(0x40, 0xA0, 0x48)},
              {'w', qRgb(0xF4, 0xF4, 0xF4)},
              {'y', qRgb(0xF8, 0xD8, 0x40)}});
    // Two skeins in their paper bands on amber: the palette has a stock file.
    paintArt(strip, 20, 0,
             {"oooooooooo", "o.rrwwrr.o", "o.RRwwRR.o", "o.rrwwrr.o", "o........o", "o.ggwwgg.o", "o.GGwwGG.o",
              "o.ggwwgg.o", "oooooooooo"},
             {{'o', qRgb(0x8A, 0x5A, 0x10)},
              {'.', qRgb(0xE0, 0xA0, 0x30)},
              {'w', qRgb(0xF8, 0xF4, 0xE8)},
              {'r', qRgb(0xC0, 0x28, 0x58)},
              {'R', qRgb(0xE8, 0x60, 0x90)},
              {'g', qRgb(0x20, 0x70, 0xA0)},
              {'G', qRgb(0x50, 0xA0, 0xD0)}});
    return strip;
}

QCursor ConvertCursor() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    paintArt(img, 0, 0,
             {"k", "kk", "kwk", "kwwk", "kwwwk", "kwwwwk", "kwwwwwk", "kwwwwwwk", "kwwwwwwwk", "kwwwwwwwwk",
              "kwwwwwkkkkk", "kwwkwwk", "kwk kwwk", "kk  kwwk", "k    kwwk", "     kwwk", "      kk"},
             {{'k', qRgb(0, 0, 0)}, {'w', qRgb(255, 255, 255)}});
    // Two threads side by side with an arrow between them: a click converts.
    paintArt(img, 10, 18,
             {"kkkkkk  kkkkkk", "krrrrk  kbbbbk", "krrrrkk kbbbbk", "krrrrkwkkbbbbk", "krrrrkk kbbbbk",
              "krrrrk  kbbbbk", "kkkkkk  kkkkkk"},
             {{'k', qRgb(0, 0, 0)},
              {'r', qRgb(0xD8, 0x30, 0x30)},
              {'b', qRgb(0x30, 0x60, 0xD0)},
              {'w', qRgb(255, 255, 255)}});
    return QCursor(QPixmap::fromImage(img), 0, 0);
}

} // namespace tf

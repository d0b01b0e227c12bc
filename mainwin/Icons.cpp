#include "mainwin/Icons.h"

#include "platform/Desktop.h"
#include "platform/ui/Pointers.h"

#include <algorithm>
#include <cmath>

namespace tf {

QImage DrawFlagStrip() {
    QImage strip(30, 9, QImage::Format_RGB32);
    strip.fill(Qt::white);
    // A spool of thread on blue: a shipped brand.
    PaintArt(strip, 0, 0,
             {"oooooooooo", "o.wwwwww.o", "o..rRrr..o", "o..rRrr..o", "o..rRrr..o", "o..rRrr..o", "o..rRrr..o",
              "o.wwwwww.o", "oooooooooo"},
             {{'o', qRgb(0x1E, 0x4A, 0x80)},
              {'.', qRgb(0x3A, 0x78, 0xC0)},
              {'w', qRgb(0xF4, 0xF4, 0xF4)},
              {'r', qRgb(0xD8, 0x30, 0x30)},
              {'R', qRgb(0xF0, 0x70, 0x70)}});
    // A needle with its thread on green: made by the user.
    PaintArt(strip, 10, 0,
             {"oooooooooo", "o......wwo", "o.....w.wo", "o....wwwyo", "o...ww..yo", "o..ww...yo", "o.ww...y.o",
              "oww..yy..o", "oooooooooo"},
             {{'o', qRgb(0x24, 0x66, 0x2A)},
              {'.', qRgb(0x40, 0xA0, 0x48)},
              {'w', qRgb(0xF4, 0xF4, 0xF4)},
              {'y', qRgb(0xF8, 0xD8, 0x40)}});
    // Two skeins in their paper bands on amber: the palette has a stock file.
    PaintArt(strip, 20, 0,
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

int FlagScale() {
    return std::max(1, int(std::lround(15 / TwpX)));
}

} // namespace tf

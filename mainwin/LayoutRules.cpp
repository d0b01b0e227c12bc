/*
 * Layout arithmetic for the main window, from sizes in twips and the twips per pixel.
 */
#include "mainwin/LayoutRules.h"

#include "foundation/Numbers.h"
#include "foundation/TextUtil.h"

#include <cmath>

namespace tf {

int16_t SizeClass(int16_t fontSize, double widthTw, double twpX) {
    if (fontSize >= 1 && fontSize <= 3) return fontSize;
    // The width in whole pixels decides the class: 16000 twips at 15 twips per pixel is 1066
    // pixels, class 3, while at 20 it is 800, not above 800, so class 1.
    const double p = std::floor(widthTw / twpX);
    if (p > 1024) return 3;
    if (p > 800) return 2;
    return 1;
}

ListGeometry ListGeometryFor(int16_t fontState, bool tahoma) {
    switch (fontState) {
    case 2:
        return {10, 240, 90};
    case 3:
        return {12, tahoma ? 285.0f : 300.0f, 105};
    default:
        return {8, 195, 75};
    }
}

int16_t MarginFor(double widthTw, double heightTw, double twpX) {
    return CInt(twpX * std::floor(MaxV(widthTw, heightTw) / 64 / twpX + 0.5));
}

int16_t VisRowsFor(double heightTw, double rowH) {
    return CInt(std::floor((heightTw - LayoutFixedH) / rowH + 0.5));
}

int16_t SwatchWFor(double columnTw, double twpX) {
    const int32_t c = CLng(columnTw), t = MaxV<int32_t>(1, CLng(twpX));
    // A tenth of the column plus its remainder modulo the whole twips per pixel, which is at least
    // 1 so that the modulo never divides by zero: 4000 twips at 15 gives 400 + 10 = 410.
    return CInt(std::floor(columnTw / 10) + double(c % t));
}

int KeepSelVisTop(int top, int selected, int visRows) {
    // With top 5, selected 20 and 10 rows, the top moves down to 11, which makes row 20 the last
    // one visible.
    int t = top;
    while (t > selected) --t;
    while (t + visRows - 1 < selected) ++t;
    return t;
}

} // namespace tf

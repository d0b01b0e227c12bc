#pragma once
// The numbers of the main window's layout as functions of its size and the options, apart from the
// window so that each can be checked on its own. Lengths are twips unless a name says pixels.

#include <cstdint>

namespace tf {

// The design size of the main window, the smallest size it is laid out for.
inline constexpr float MainDsgnWidth = 9480, MainDsgnHeight = 6690;
// The smallest size the user can give the window.
inline constexpr float MainMinWidth = 9600, MainMinHeight = 7200;
// What the lists leave of the window's height for everything above and below them.
inline constexpr double LayoutFixedH = 3180;

// The size class of the lists: optFontSize when it is 1 to 3; when it is 0 (automatic), 3 for a
// window more than 1024 pixels wide, 2 for one more than 800, else 1.
int16_t SizeClass(int16_t fontSize, double widthTw, double twpX);

// The lists' font size (points), row height and status-ball radius of a size class (1 to 3; any
// other value is taken as 1). The largest class has shorter rows with Tahoma, whose lines are
// tighter.
struct ListGeometry {
    int16_t ListFont = 8;
    float RowH = 195;
    float BallR = 75;
};
ListGeometry ListGeometryFor(int16_t fontState, bool tahoma);

// The outer margin: a whole number of pixels, about 1/64 of the larger window dimension.
int16_t MarginFor(double widthTw, double heightTw, double twpX);
// The rows visible in each main list, rounded to the nearer count (halves up).
int16_t VisRowsFor(double heightTw, double rowH);
// The width of the swatch column for a list column `columnTw` wide.
int16_t SwatchWFor(double columnTw, double twpX);
// The top row that brings the selected row into a list showing `visRows` rows, moving the top row
// no further than needed.
int KeepSelVisTop(int top, int selected, int visRows);

} // namespace tf

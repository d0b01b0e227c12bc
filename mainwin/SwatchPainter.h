#pragma once
// The swatch painter of the main window's timer. A swatch column is the strip of a picture box
// left of the list box inside it; level with each visible row of the list it shows a swatch drawn
// from the row's item value: a colour (a flat box, or the thread image of the realistic view), a
// row code ("?" for a thread without colour, "---" for a missing reference, a dashed separator, a
// status ball for a header row), or for the palette chooser's list the flag icons of a palette.
//
// There are six painter pairs: 0 the palette list, 1 the equivalents list, 2..5 the slots that the
// open dialog registers. A pair is painted only when its list's top row differs from LastTop (an
// owner sets -1 after changing the list, and may hold -2 while refilling it); only the visible rows
// are drawn, into the picture's persistent image, from which the widget repaints itself. A scroll
// by one row moves the old swatches and draws one row, except on the equivalents list, whose status
// balls keep their positions for the twinkle and which is therefore always painted in full.
//
// Geometry comes from the drawing context in force (RowH, RowPx, SwatchW in platform/ui/Theme.h,
// BallR in mainwin/MainState.h): twips for drawing, pixels for block copies and frames.

#include "mainwin/MainState.h"
#include "platform/ui/PainterSlots.h"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

namespace tf {

class ListBox;
class PictureBox;

// The tick counter, 0..9.
inline int16_t Tick = 0;

// One status ball of the equivalents list: where its highlight is drawn (twips), the row code of
// its header row (-7..-4) and its twinkle phase (1..4).
struct BallRec {
    float X = 0, Y = 0;
    int16_t Code = 0;
    int16_t Phase = 1;
};
// Balls 1..BallCount of the last paint of pair 1, in Balls[0..BallCount - 1]; BallCur the ball
// stepped last (0 before the first step); TwkTicks[0] the twinkle period in ticks, TwkTicks[1] the
// ticks counted since the last step.
inline std::vector<BallRec> Balls;
inline int16_t BallCount = 0, BallCur = 0;
inline int16_t TwkTicks[2] = {};
// A uniform number in [0, 1) for the initial twinkle phases; tests replace it.
inline std::function<double()> BallRandom;

// The colours of the ball of a header row: fill, outline and the highlight's four twinkle phases.
struct BallColours {
    int32_t Fill, Outline;
    int32_t Twinkle[4];
};
// The colours of a row code -7..-4; null for any other value.
const BallColours* BallColoursOf(int32_t code);

// The twinkle period for a number of balls, so that each ball changes about every 20 ticks: 20 for
// one ball, 10 for two, 1 for 40 and 0 (a step at every tick) from 41 on; 0 without balls.
int16_t TwinklePeriod(int balls);
// Counts one tick; when the period is over, steps the next ball's phase (1, 2, 3, 4, 1, ...) and
// returns that ball (1-based). 0 when no ball is due or there are none.
int TwinkleStep();
// The blink of the map box at this tick: its colour inverted (and BlinkCount one less) on ticks
// whose Tick is 0 while BlinkCount is not 0, else the colour unchanged. Ten inversions end in the
// colour the box had.
int32_t BlinkStep(int32_t colour);

// Paints pair `pair` (0..5), picture `pic` holding list `list`, for `rows` rows from the top row.
// `flags` is the 30 x 9 strip of flag icons (pair 5). A list without rows gets a cleared picture
// (and pair 1 forgets its balls); LastTop[pair] then stays as it is. Nothing is drawn when the top
// row equals LastTop[pair], or while LastTop[pair] is -2 (also for an empty list). The rows are
// drawn into the picture's image, which becomes its persistent picture; the widget shows the result
// when the event loop next repaints it, so no redraw switching is needed and no pending event runs
// in the middle of a paint.
void PaintPair(int pair, PictureBox& pic, ListBox& list, int rows, const QImage& flags);
// Draws the highlight of ball `ball` (1-based) at its phase on the equivalents picture.
void DrawTwinkle(PictureBox& pic, int ball);

// Back to the start-up state, for tests.
void ResetPainter();

} // namespace tf

/*
 * Paints the swatch columns. PaintPair decides between a full repaint and a one-row scroll copy,
 * draws each row through RowPainter and records the painted top in LastTop. While painting the
 * equivalents list (pair 1), ball rows are collected into Balls. TwinkleStep later cycles through
 * them using TwkTicks, and DrawTwinkle redraws one highlight at its new phase. BlinkStep inverts a
 * colour on the tick counter's zero tick.
 */
#include "mainwin/SwatchPainter.h"

#include "foundation/Colour.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileLists.h"
#include "library/PaletteLoad.h"
#include "mainwin/Icons.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ThreadPic.h"

#include <cmath>
#include <random>

namespace tf {

namespace {

// Each header code's fill, outline and four twinkle colours. In each table the fourth phase equals
// the second.
constexpr BallColours MapBall{0x40C040, 0x80AA80, {0x10FF10, 0x10E010, 0x10D010, 0x10E010}};
constexpr BallColours RouteBall{0x40C0C0, 0x80AAAA, {0xC0FFFF, 0xC0E0E0, 0xC0D0D0, 0xC0E0E0}};
constexpr BallColours SuggBall{0x6060C0, 0x8080AA, {0xC0C0FF, 0x8080FF, 0x4040FF, 0x8080FF}};
constexpr BallColours RevBall{0x0080FF, 0x8080AA, {0x10C0FF, 0x10D0FF, 0x10E0FF, 0x10D0FF}};

// a \ b: both rounded to whole numbers, the quotient truncated.
int idiv(double a, double b) {
    const int32_t d = CLng(b);
    return d == 0 ? 0 : CLng(a) / d;
}

double random01() {
    // A test hook takes precedence; otherwise one generator is seeded once per process.
    if (BallRandom) return BallRandom();
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

int32_t backOf(const PictureBox& pic) {
    // A negative BackColor stands for the style's own colour, so the button-face system colour is
    // used instead.
    return pic.BackColor() >= 0 ? pic.BackColor() : GetSysColor(COLOR_BTNFACE);
}

// Draws one row of a pair from its item value `v`; `y` is the row's top in twips, `yp` in pixels.
class RowPainter {
public:
    RowPainter(int pair, PictureBox& pic, const QImage& flags) : m_pair(pair), m_pic(pic), m_flags(flags) {}

    void draw(int32_t v, float y, int yp) {
        // Values of zero and above are colours, or palette indices for pair 5. Negative values are
        // row codes.
        if (v >= 0) {
            if (m_pair == 5)
                flagIcons(v, yp);
            else
                colour(v, y, yp);
            return;
        }
        switch (v) {
        case RowNoColour:
            frame(yp);
            // The text is started (SwatchW - 90) / 2 twips in and 30 twips above the row's top.
            print((SwatchW - 90) * 0.5f, y - 30, "?");
            break;
        case RowMissing:
            frame(yp);
            print((SwatchW - 135) * 0.5f, y - 30, "---");
            break;
        case RowSeparator:
            print(0, y - 30, DashLine);
            break;
        case RowMapHdr:
        case RowRouteHdr:
        case RowSuggHdr:
        case RowRevHdr:
            ball(v, y);
            break;
        default:
            break; // blank and title rows, and anything unknown, stay empty
        }
    }

private:
    int columnPx() const { return idiv(SwatchW, TwpX); }

    // A sunken frame inset 2 pixels on the left and 3 on the right, spanning the row's pixels.
    void frame(int yp) { DrawBevel(m_pic, RECT{2, yp, columnPx() - 3, yp + RowPx - 1}, DrawBevelSunken); }

    void print(float x, float y, std::string_view text) {
        m_pic.CurrentX = x;
        m_pic.CurrentY = y;
        m_pic.Print(text);
    }

    void colour(int32_t v, float y, int yp) {
        frame(yp);
        if (optRealView) {
            MkThreadPic(v);
            // Tested again after MkThreadPic, so that if optRealView is off by then, the flat box
            // below is drawn instead.
            if (optRealView) {
                // The swatch shows the template from its top-left corner, as much as fits.
                const QImage& img = ThreadPic->Image();
                const int w = MinV(columnPx() - 8, img.width()), h = MinV(RowPx - 4, img.height());
                m_pic.BitBlt(4, yp + 2, w, h, img, 0, 0);
            }
        }
        if (!optRealView) {
            // A flat box 60 twips in, with two darker lines at its thirds. RowH 240 gives a box
            // 165 high with lines about 55 twips apart.
            const float w = SwatchW - 135.0f, h = (RowH - 75) * 0.333f;
            m_pic.LineBox(60, y, 60 + w, y + RowH - 75, v, true);
            const int32_t dark = DarkenClr(v);
            m_pic.Line(60, y + h, 60 + w, y + h, dark);
            m_pic.Line(60, y + 2 * h, 60 + w, y + 2 * h, dark);
        }
    }

    void flagIcons(int32_t v, int yp) {
        // An index past BrwPals gives no flags, so only the first icon is drawn.
        const int16_t flags = v < static_cast<int32_t>(BrwPals.size()) ? BrwPals[size_t(v)].Flags : 0;
        // The strip is drawn at the screen's scale (mainwin/Icons.h): its pixel offsets scale with it.
        const int k = StripScale(m_flags), w = FlagW * k, h = FlagH * k;
        // The strip holds icons of width w side by side; FileInDatDir picks the second one, at x =
        // w.
        const int kind = (flags & FileInDatDir) ? w : 0;
        if (flags & FileHasStock) {
            m_pic.BitBlt(4 * k, yp + 2 * k, w, h, m_flags, kind, 0);
            m_pic.BitBlt(15 * k, yp + 2 * k, w, h, m_flags, 2 * w, 0);
        } else {
            // The row's pixel top plus 2, converted to twips, for clearing the area behind the
            // single icon.
            const float top = (yp + 2) * TwpY;
            m_pic.LineBox(60, top, 60 + SwatchW - 135.0f, top + RowH - 75, backOf(m_pic), true);
            m_pic.BitBlt(10 * k, yp + 2 * k, w, h, m_flags, kind, 0);
        }
    }

    void ball(int32_t code, float y) {
        const BallColours& c = *BallColoursOf(code);
        const float cx = SwatchW * 0.5f, cy = y + BallR - 15;
        m_pic.FillColor = c.Fill;
        m_pic.Circle(cx, cy, BallR, c.Outline);
        // Without animation the highlight is a fixed white spot. With it, only pair 1 records the
        // spot and a starting phase of floor(r * 4) + 1, which is 1..4 for r in [0, 1).
        if (!optAnimBall) {
            m_pic.FillColor = ClrWhite;
            m_pic.Circle(cx, cy - BallR * 0.5f, BallR * 0.25f, ClrWhite);
        } else if (m_pair == 1) {
            const auto phase = static_cast<int16_t>(std::floor(random01() * 4) + 1);
            Balls.push_back({cx, cy - BallR * 0.5f, static_cast<int16_t>(code), phase});
            BallCount = static_cast<int16_t>(Balls.size());
        }
    }

    int m_pair;
    PictureBox& m_pic;
    const QImage& m_flags;
};

} // namespace

const BallColours* BallColoursOf(int32_t code) {
    switch (code) {
    case RowMapHdr:
        return &MapBall;
    case RowRouteHdr:
        return &RouteBall;
    case RowSuggHdr:
        return &SuggBall;
    case RowRevHdr:
        return &RevBall;
    default:
        return nullptr;
    }
}

int16_t TwinklePeriod(int balls) {
    // 20 ticks divided among the balls and rounded half up: 3 balls give floor(6.67 + 0.5) = 7.
    return balls <= 0 ? 0 : static_cast<int16_t>(std::floor(20.0 / balls + 0.5));
}

int TwinkleStep() {
    // Guards against BallCount exceeding the recorded balls.
    if (BallCount <= 0 || static_cast<size_t>(BallCount) > Balls.size()) return 0;
    // With a period of 0 or 1 the count already reaches it on the first tick, so a ball steps
    // every tick.
    if (++TwkTicks[1] < TwkTicks[0]) return 0;
    TwkTicks[1] = 0;
    // Cycles 1..BallCount: with 3 balls, after ball 3 comes 3 % 3 + 1 = 1.
    BallCur = static_cast<int16_t>(BallCur % BallCount + 1);
    BallRec& b = Balls[size_t(BallCur - 1)];
    b.Phase = static_cast<int16_t>(b.Phase % 4 + 1);
    return BallCur;
}

int32_t BlinkStep(int32_t colour) {
    // Inverts only on the tick where Tick is 0, that is, once every ten ticks.
    if (BlinkCount == 0 || Tick != 0) return colour;
    --BlinkCount;
    return InvertClr(colour);
}

void PaintPair(int pair, PictureBox& pic, ListBox& list, int rows, const QImage& flags) {
    PairTop& last = LastTop[pair];
    const int count = list.ListCount();
    if (count == 0) {
        if (pair == 1) BallCount = 0;
        // The swatches of the rows it had go with them; a picture already cleared is left alone.
        if (last != -2 && !pic.Picture().isNull()) pic.SetPicture(QImage());
        return;
    }
    const int top = list.TopIndex();
    // An unchanged top row or the -2 hold leaves the picture as it is.
    if (top == last || last == -2) return;
    const int16_t asked = last;
    const int d = asked - top;

    RowPainter painter(pair, pic, flags);
    // The last visible row index: 12 rows with top 10 and room for 20 rows gives 1.
    const int lastRow = MinV(count - top - 1, rows - 1);
    // Takes the scroll path only when the last top is known and moved by one. A change from 10 to
    // 11 gives d = -1, so the image moves up one row and the bottom row is drawn. d = 1 moves the
    // image down and draws row 0.
    if (asked >= 0 && pair != 1 && (d == 1 || d == -1)) {
        const int shift = idiv(RowH, TwpY), width = idiv(SwatchW, TwpX), height = idiv(pic.Height(), TwpY);
        int k;
        if (d == -1) {
            pic.BitBlt(0, 0, width, height, pic.Image(), 0, shift);
            k = lastRow;
        } else {
            pic.BitBlt(0, shift, width, height, pic.Image(), 0, 0);
            k = 0;
        }
        // k is negative only when the top lies at or past the last row; then nothing is drawn.
        if (k >= 0) {
            const int yp = k * RowPx;
            // The copied swatch under the new row goes, frame and all, so that the column is what a
            // full repaint draws.
            QImage blank(width, RowPx, QImage::Format_RGB32);
            blank.fill(ToQColor(backOf(pic)));
            pic.BitBlt(0, yp, width, RowPx, blank, 0, 0);
            painter.draw(list.ItemData(top + k), CInt(k * RowH + 30), yp);
        }
    } else {
        // A full repaint starts from an empty image, and pair 1 collects its balls afresh.
        pic.SetPicture(QImage());
        if (pair == 1) {
            Balls.clear();
            BallCount = 0;
            BallCur = 0;
        }
        float y = 30;
        int yp = 0;
        for (int k = 0; k <= lastRow; ++k) {
            painter.draw(list.ItemData(top + k), y, yp);
            // y is rounded to a whole twip after each row.
            y = CInt(y + RowH);
            yp += RowPx;
        }
    }
    // Each paint restarts the twinkle count with the period for the current number of balls.
    if (BallCount != 0) {
        TwkTicks[0] = TwinklePeriod(BallCount);
        TwkTicks[1] = 0;
    }
    pic.ImageToPicture();
    // Recording the top row makes later ticks skip this list until it scrolls or an owner resets
    // LastTop.
    last = static_cast<int16_t>(top);
}

void DrawTwinkle(PictureBox& pic, int ball) {
    if (ball < 1 || static_cast<size_t>(ball) > Balls.size()) return;
    const BallRec& b = Balls[size_t(ball - 1)];
    const BallColours* c = BallColoursOf(b.Code);
    if (!c) return;
    // Phases 1..4 map to indices 0..3, and the mask keeps any phase within the table.
    const int32_t colour = c->Twinkle[(b.Phase - 1) & 3];
    pic.FillColor = colour;
    pic.Circle(b.X, b.Y, BallR * 0.25f, colour);
}

void ResetPainter() {
    ResetPainterSlots();
    Tick = 0;
    Balls.clear();
    BallCount = 0;
    BallCur = 0;
    TwkTicks[0] = TwkTicks[1] = 0;
    BallRandom = nullptr;
}

} // namespace tf

#include "mainwin/SwatchPainter.h"

#include "foundation/Colour.h"
#include "foundation/ThreadImage.h"
#include "library/FileLists.h"
#include "library/PaletteLoad.h"
#include "mainwin/Icons.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/ThreadPic.h"
#include "tests/platform/ui/UiFixture.h"

#include <memory>

using namespace tf;

namespace {

class Host : public Form {
public:
    Host() : Form("Host", 9000, 7000) {}
};

// A swatch picture holding its list as the main window lays them out: the list SwatchW twips from
// the picture's left edge and 30 twips above its top, rows RowH high.
class Painter : public test::UiFixture {
protected:
    static constexpr int Rows = 10;
    void SetUp() override {
        UiFixture::SetUp();
        ResetPainter();
        ResetThreadImage();
        RowH = 195;
        RowPx = 13;
        SwatchW = 441;
        BallR = 75;
        for (auto& t : LastTop) t = -1;
        BlinkCount = 0;
        const float lh = Rows * RowH + 60;
        pic = std::make_unique<PictureBox>(&form, Design{.Left = 120, .Top = 120, .Width = 3000, .Height = lh});
        pic->SetBackColor(0xE8E8E8);
        pic->FillStyle = 0;
        list = std::make_unique<ListBox>(&form, Design{.Left = float(SwatchW), .Top = -30, .Width = 2500, .Height = lh},
                                         pic.get());
        list->SetRowHeight(RowH);
        threadPic = std::make_unique<PictureBox>(&form, Design{.Left = 0, .Top = 0, .Width = 300, .Height = 300});
        threadPic->SetVisible(false);
        ThreadPic = threadPic.get();
        form.Show();
    }
    void TearDown() override {
        ThreadPic = nullptr;
        ResetPainter();
        ResetThreadImage();
        BrwPals.clear();
        for (auto& t : LastTop) t = -1;
        UiFixture::TearDown();
    }

    void fill(const std::vector<int32_t>& items) {
        list->Clear();
        for (size_t i = 0; i < items.size(); ++i) list->AddItem("row " + std::to_string(i), items[i]);
    }
    void paint(int pair = 0) { PaintPair(pair, *pic, *list, Rows, strip); }
    // The swatch column of the picture's drawing, as far as the picture shows it.
    QImage column() const { return pic->Image().copy(0, 0, int(SwatchW / TwpX), pic->containerWidget()->height()); }
    int32_t at(int x, int y) const { return pic->GetPixel(x, y); }

    Host form;
    std::unique_ptr<PictureBox> pic, threadPic;
    std::unique_ptr<ListBox> list;
    QImage strip = DrawFlagStrip();
};

// Colours, a thread without colour, missing references, separators, blanks and header rows mixed,
// so that every kind of row comes to the edges of the column.
std::vector<int32_t> mixedRows(int n) {
    const int32_t kinds[] = {0x2040C0, RowNoColour, 0x10A0F0,  RowSeparator, 0xC08020,  RowMissing,
                             RowBlank, 0x30B030,    RowMapHdr, 0x808080,     RowRevHdr, 0xFFFFFF};
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(kinds[i % 12]);
    return v;
}

} // namespace

TEST_F(Painter, AOneRowScrollDrawsWhatAFullRepaintDraws) {
    SetFolders(TF_DATA_DIR, dir / "dat", dir / "tmp");
    for (bool real : {false, true}) {
        optRealView = real;
        fill(mixedRows(40));
        for (int start = 0; start < 12; ++start) {
            list->SetTopIndex(start);
            LastTop[0] = -1;
            paint();
            ASSERT_EQ(LastTop[0], start);
            for (int step : {1, -1}) {
                if (start + step < 0) continue;
                list->SetTopIndex(start + step);
                paint();
                ASSERT_EQ(LastTop[0], start + step);
                const QImage scrolled = column();
                LastTop[0] = -1;
                paint();
                EXPECT_EQ(scrolled, column()) << "real " << real << " from " << start << " by " << step;
                list->SetTopIndex(start);
                LastTop[0] = -1;
                paint();
            }
        }
        EXPECT_EQ(optRealView, real);
    }
}

TEST_F(Painter, ASuspendedPairIsNeverPaintedAndARequestRepaintsIt) {
    fill(mixedRows(30));
    const QImage blank = column();
    LastTop[0] = -2;
    paint();
    list->SetTopIndex(4);
    paint();
    EXPECT_EQ(LastTop[0], -2);
    EXPECT_EQ(column(), blank);

    LastTop[0] = -1;
    paint();
    EXPECT_EQ(LastTop[0], 4);
    EXPECT_NE(column(), blank);
    EXPECT_EQ(at(10, 6), 0xC08020); // row 4 of the list is now the top row
    // Nothing changed: the next tick draws nothing.
    pic->SetPixelV(10, 6, 0x123456);
    paint();
    EXPECT_EQ(at(10, 6), 0x123456);
}

TEST_F(Painter, RowsAreDrawnByTheirItemValue) {
    fill({0x2040C0, RowNoColour, RowMissing, RowSeparator, RowBlank, RowMapHdr});
    paint();
    const int32_t back = 0xE8E8E8;
    // A colour: a sunken frame, the box, and two darker lines across it.
    EXPECT_EQ(at(6, 3), 0x2040C0);
    EXPECT_EQ(at(6, 2 + 2), 0x2040C0);
    EXPECT_EQ(at(6, 5), DarkenClr(0x2040C0));
    EXPECT_EQ(at(2, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(26, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
    // "?", "---" and the dashes are printed in the fore colour; a blank row stays empty.
    auto inked = [&](int row) {
        int n = 0;
        for (int y = row * 13 + 2; y < row * 13 + 11; ++y)
            for (int x = 5; x < 24; ++x) n += at(x, y) != back;
        return n;
    };
    EXPECT_GT(inked(1), 0);
    EXPECT_GT(inked(2), 0);
    EXPECT_GT(inked(3), 0);
    EXPECT_EQ(inked(4), 0);
    EXPECT_EQ(at(2, 4 * 13), back); // no frame for a blank row
    // A map header: a green ball with its white highlight (the balls do not twinkle).
    EXPECT_EQ(at(14, 5 * 13 + 8), 0x40C040);
    EXPECT_EQ(at(14, 5 * 13 + 4), 0xFFFFFF);
    // Rows below the end of the list stay in the back colour.
    EXPECT_EQ(at(6, 7 * 13 + 4), back);
}

TEST_F(Painter, BallsTwinkleOnlyOnTheEquivalentsListAndAnEmptiedListHasNone) {
    optAnimBall = true;
    BallRandom = [] { return 0.6; };
    fill({RowMapHdr, 0x2040C0, RowSuggHdr, 0x10A0F0, RowSeparator, RowRouteHdr, RowRevHdr});
    paint(0);
    EXPECT_EQ(BallCount, 0);
    LastTop[1] = -1;
    paint(1);
    ASSERT_EQ(BallCount, 4);
    EXPECT_EQ(Balls[1].Code, RowSuggHdr);
    EXPECT_EQ(Balls[1].Phase, 3);
    EXPECT_FLOAT_EQ(Balls[1].X, SwatchW * 0.5f);
    EXPECT_FLOAT_EQ(Balls[1].Y, 30 + 2 * 195 + 75 - 15 - 37.5f);
    EXPECT_EQ(TwkTicks[0], 5);
    EXPECT_EQ(at(14, 2 * 13 + 4), 0x6060C0); // no highlight until the twinkle reaches the ball

    BallCur = 1;
    TwkTicks[1] = 4;
    ASSERT_EQ(TwinkleStep(), 2);
    DrawTwinkle(*pic, 2);
    EXPECT_EQ(Balls[1].Phase, 4);
    EXPECT_EQ(at(14, 2 * 13 + 4), 0x8080FF);

    list->Clear();
    paint(1);
    EXPECT_EQ(BallCount, 0);
    EXPECT_EQ(TwinkleStep(), 0);
}

TEST_F(Painter, AListWithoutRowsGetsAClearedStrip) {
    const QImage blank = column();
    for (int pair : {0, 1, 2}) {
        for (bool asked : {true, false}) {
            fill(mixedRows(12));
            LastTop[pair] = -1;
            paint(pair);
            ASSERT_NE(column(), blank) << pair;
            list->Clear();
            if (asked) LastTop[pair] = -1; // the owner asks, or only empties the list
            const int16_t last = LastTop[pair];
            paint(pair);
            EXPECT_EQ(column(), blank) << "pair " << pair << " asked " << asked;
            EXPECT_EQ(LastTop[pair], last);
            // The cleared strip is what the picture keeps: clearing it again shows the same.
            pic->Cls();
            EXPECT_EQ(column(), blank) << "pair " << pair << " asked " << asked;
        }
    }
    // A suspended pair is left as it is, rows or none.
    fill(mixedRows(12));
    LastTop[0] = -1;
    paint(0);
    const QImage painted = column();
    list->Clear();
    LastTop[0] = -2;
    paint(0);
    EXPECT_EQ(column(), painted);
}

TEST_F(Painter, TwinklePeriodsGiveEachBallAboutTwentyTicks) {
    struct Case {
        int balls, period, ticksPerStep;
    } cases[] = {{1, 20, 20}, {2, 10, 10}, {40, 1, 1}, {41, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TwinklePeriod(c.balls), c.period) << c.balls;
        if (c.balls == 0) continue;
        Balls.assign(size_t(c.balls), BallRec{0, 0, RowMapHdr, 1});
        BallCount = int16_t(c.balls);
        BallCur = 0;
        TwkTicks[0] = TwinklePeriod(c.balls);
        TwkTicks[1] = 0;
        std::vector<int> steps; // the tick of each step
        for (int t = 1; t <= 200 && steps.size() < 5; ++t)
            if (int b = TwinkleStep()) {
                EXPECT_EQ(b, int(steps.size()) % c.balls + 1);
                steps.push_back(t);
            }
        ASSERT_EQ(steps.size(), 5u) << c.balls;
        for (size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], c.ticksPerStep) << c.balls;
    }
    // Each step moves one ball on through bright, middle, dim, middle.
    Balls.assign(1, BallRec{0, 0, RowMapHdr, 3});
    BallCount = 1;
    TwkTicks[0] = 0;
    std::vector<int> phases;
    for (int i = 0; i < 5; ++i) {
        TwinkleStep();
        phases.push_back(Balls[0].Phase);
    }
    EXPECT_EQ(phases, (std::vector<int>{4, 1, 2, 3, 4}));
}

TEST_F(Painter, TheBlinkInvertsTenTimesOnTickZeroAndEndsInTheColourItHad) {
    const int32_t start = 0xF0E0D0;
    int32_t colour = start;
    BlinkCount = 10;
    int inversions = 0;
    for (int t = 0; t < 150; ++t) {
        Tick = int16_t((Tick + 1) % 10);
        const int32_t next = BlinkStep(colour);
        if (next != colour) {
            EXPECT_EQ(Tick, 0);
            EXPECT_EQ(next, InvertClr(colour));
            ++inversions;
        }
        colour = next;
    }
    EXPECT_EQ(inversions, 10);
    EXPECT_EQ(BlinkCount, 0);
    EXPECT_EQ(colour, start);
}

TEST_F(Painter, ThePaletteChoosersSlotGetsFlagIconsWithoutFrames) {
    BrwPals = {{"DMC", "", "", 0}, {"U00", "", "", FileInDatDir}, {"U01", "", "", FileInDatDir | FileHasStock}};
    fill({0, 1, 2});
    paint(5);
    auto icon = [&](int x, int y, int srcX) {
        for (int dy = 2; dy < 7; ++dy)
            for (int dx = 2; dx < 8; ++dx)
                if (at(x + dx, y + dy) != FromQColor(QColor(strip.pixel(srcX + dx, dy)))) return false;
        return true;
    };
    EXPECT_TRUE(icon(10, 2, 0));       // shipped, no stock: centred
    EXPECT_TRUE(icon(10, 13 + 2, 10)); // made by the user
    EXPECT_TRUE(icon(4, 26 + 2, 10));  // with stock: both icons side by side
    EXPECT_TRUE(icon(15, 26 + 2, 20));
    EXPECT_EQ(at(2, 0), 0xE8E8E8); // no frame
}

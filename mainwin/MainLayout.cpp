// The main window's layout: the size class of the lists, the two halves of the window, the
// bottom row of buttons, and the geometry the swatch painter works with.

#include "mainwin/Main.h"

#include "foundation/Cp1252.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/PaletteLoad.h"
#include "mainwin/LayoutRules.h"
#include "mainwin/MainState.h"
#include "platform/ui/PainterSlots.h"
#include "platform/Desktop.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Theme.h"

#include <QFontMetricsF>

#include <cmath>

namespace tf {

void Main::IniDialog() {
    // Returns at once while EvtBusy is set, so a call made while the Move below is in progress
    // does nothing, and also while WindowState() is 1.
    if (EvtBusy || WindowState() == 1) return;

    const QSize screen = ScreenSizePx();
    // Width and height are held between the design size and the screen size in twips (pixels times
    // TwpX or TwpY). For example, on a 1920-pixel screen with TwpX 15, a width of 5000 becomes
    // 9480 and one of 40000 becomes 28800.
    const double W = Clamp(double(Width()), double(MainDsgnW), screen.width() * double(TwpX));
    const double H = Clamp(double(Height()), double(MainDsgnH), screen.height() * double(TwpY));
    MarginTw = MarginFor(W, H, TwpX);

    const RECT work = GetWorkArea();
    // The window is kept inside the work area: its left edge lies between the area's left edge and
    // its right edge less the width.
    const double left = Clamp(double(Left()), double(work.Left), work.Right - W);
    const double top = Clamp(double(Top()), double(work.Top), work.Bottom - H);
    // EvtBusy is held around Move so that any call to IniDialog made during the move returns at
    // the guard above.
    if (WindowState() == 0) {
        EvtBusy = true;
        Move(float(left), float(top), float(W), float(H));
        EvtBusy = false;
    }

    IniForm(*this);

    FontState = SizeClass(optFontSize, W, TwpX);
    const ListGeometry g = ListGeometryFor(FontState, TahomaOK);
    BallR = g.BallR;
    ListFont = g.ListFont;
    RowH = g.RowH;
    // The row height in whole pixels, rounded down; RowH 240 at TwpY 15 gives 16.
    RowPx = int16_t(std::floor(RowH / TwpY));

    m_textFont = font();
    m_textFont.setPointSize(ListFont);
    // The width of a blank in the list font, measured in pixels and converted to twips.
    SpaceW = CInt(QFontMetricsF(m_textFont).horizontalAdvance(QLatin1Char(' ')) * TwpX);
    for (int i = 0; i <= 1; ++i) {
        cD0Prv(i).SetFontSize(ListFont);
        cD0Col(i).SetFontSize(ListFont);
        // The painter draws one swatch per row, so the rows must be exactly RowH high.
        cD0Col(i).SetRowHeight(RowH);
    }
    // A top of -1 never matches a list's top row and is not the -2 hold, so the next tick repaints
    // both swatch columns at the new geometry.
    LastTop[0] = LastTop[1] = -1;

    const double clientW = GetClientW(*this, true);
    // Each half is C wide, and 2C plus three margins fills the client width. For example, a client
    // width of 9000 with a margin of 120 gives C = 4320.
    const double C = clientW * 0.5 - MarginTw * 1.5;
    VisRows = VisRowsFor(H, RowH);
    const double LH = VisRows * double(RowH) + 60;
    const double M = MarginTw;

    // The source side.
    eD0Lgd(0).SetLeft(float(M));
    SetFrmLabel();
    cD0Frm.Move(float(M), 300, float(C - 750));
    for (int i : {1, 2}) {
        cD0Opt(i).SetLeft(float(M));
        eD0Opt(i).SetLeft(float(M + 270));
    }
    cBtn(6).SetLeft(float(M + C - 690));
    cBtn(2).SetLeft(float(M + C - 315));
    cD0Srt.Move(float(M), 1290, float(C));
    eD0Lgd(3).SetLeft(float(M));
    eD0Lgd(5).SetLeft(float(M + eD0Lgd(3).Width()));
    cD0Prv(0).Move(float(M), 1965, float(C), float(LH));
    SwatchW = SwatchWFor(C, TwpX);
    const double LW = C - SwatchW - 45;
    // The list sits inside its picture, to the right of the swatch column, and 30 twips higher
    // than the picture's top.
    cD0Col(0).Move(SwatchW, -30, float(LW), float(LH));
    // Called after the resize so the selection stays within the new number of visible rows.
    KeepSelVis();
    SetTabs(cD0Col(0), ColW[0][FontState]);

    // The target side.
    const double X2 = clientW - C - M;
    // The keys run down the source side, then down the target side, as the window reads.
    SetTabColumns({float(X2)});
    eD0Lgd(1).SetLeft(float(X2));
    cD0Flg(1).Move(float(X2 + eD0Lgd(1).Width() + 120), 105);
    cD0To.Move(float(X2), 300, float(C));
    for (int i : {0, 4, 3, 5}) {
        cD0Opt(i).SetLeft(float(X2));
        eD0Opt(i).SetLeft(float(X2 + 270));
    }
    eD0Lgd(2).SetLeft(float(X2));
    eD0Lgd(6).SetLeft(float(X2 + eD0Lgd(2).Width()));
    cD0Prv(1).Move(float(X2), 1965, float(C), float(LH));
    cD0Col(1).Move(SwatchW, -30, float(LW), float(LH));
    SetTabs(cD0Col(1), ColW[1][FontState]);
    DrwLegend();
    ListBox& equivs = cD0Col(1);
    // Header rows are trimmed and then right-aligned again, so padding from the old width does not
    // pile up.
    for (int i = 0, n = equivs.ListCount(); i < n; ++i)
        if (IsBetween(equivs.ItemData(i), RowRevHdr, RowMapHdr))
            equivs.SetList(i, AlnRight(equivs, TrimStr(equivs.List(i))));

    // The bottom row.
    const double R = clientW - M;
    // The bottom row's top lies 465 twips above the client area's bottom, and the buttons are
    // placed at fixed offsets from the right edge R.
    const double B = GetClientH(*this, true) - 465;
    cBtn(5).Move(float(M), float(B));
    eD0Lgd(4).Move(float(M + C - 1500 - eD0Lgd(4).Width()), float(B + 60));
    cD0Loc.Move(float(M + C - 1380), float(B + 30));
    cBtn(4).Move(float(R - 4350), float(B));
    cBtn(1).Move(float(R - 3300), float(B));
    cBtn(3).Move(float(R - 2250), float(B));
    cBtn(0).Move(float(R - 900), float(B));

    update();
}

void Main::SetFrmLabel() {
    std::string caption = GetText(0x0001);
    if (optPalRange != 0) caption += " (" + LCase(GetText(0x5110 + optPalRange)) + ")";
    eD0Lgd(0).SetCaption(caption);
    // The flags follow the caption's width, so they move whenever the caption changes.
    cD0Flg(0).SetLeft(MarginTw + eD0Lgd(0).Width() + 120);
    cD0Flg(2).SetLeft(MarginTw + eD0Lgd(0).Width() + 300);
}

void Main::KeepSelVis() {
    ListBox& list = cD0Col(0);
    // With no rows or no selection there is nothing to keep in view.
    if (list.ListCount() == 0 || list.ListIndex() < 0) return;
    list.SetTopIndex(KeepSelVisTop(list.TopIndex(), list.ListIndex(), VisRows));
}

} // namespace tf

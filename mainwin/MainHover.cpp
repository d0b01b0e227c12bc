// The dressing of the main window's two lists: the pointer and tooltip over their rows (what a
// click does depends on the report mode), clicks on the swatch pictures, the legend of the four
// status balls, the flag icons of the palette and map kinds and of the stock file, and the option
// captions that toggle their check boxes.

#include "mainwin/Main.h"

#include "foundation/Colour.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/Converter.h"
#include "library/FileLists.h"
#include "library/PaletteLoad.h"
#include "mainwin/Icons.h"
#include "platform/ui/Pointers.h"
#include "mainwin/SwatchPainter.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Theme.h"

#include <cmath>

namespace tf {

namespace {

std::string tipText(int id) {
    return GetText(id, {}, {}, {}, {}, false, true);
}

// The Flags of the record the selected row of a list indexes; 0 when there is no such row.
int16_t selectedFlags(const ComboBox& box, const std::vector<FileRec>& recs) {
    const int row = box.ListIndex();
    if (row < 0 || row >= box.ListCount()) return 0;
    const int32_t i = box.ItemData(row);
    return i >= 0 && static_cast<size_t>(i) < recs.size() ? recs[size_t(i)].Flags : 0;
}

enum class Pointer { Default, Arrow, Hourglass, Custom };

void setPointer(Control& ctl, Pointer p) {
    QWidget* w = ctl.widget();
    if (!w) return;
    switch (p) {
    case Pointer::Default:
        w->unsetCursor();
        break;
    case Pointer::Arrow:
        w->setCursor(Qt::ArrowCursor);
        break;
    case Pointer::Hourglass:
        w->setCursor(Qt::WaitCursor);
        break;
    case Pointer::Custom:
        w->setCursor(ConvertCursor());
        break;
    }
}

} // namespace

void Main::connectHover() {
    cD0Prv.Connect(&Control::GotFocus, this, &Main::cD0Prv_GotFocus);
    cD0Prv.Connect(&Control::MouseMove, this, &Main::cD0Prv_MouseMove);
    cD0Prv.Connect(&Control::MouseDown, this, &Main::cD0Prv_MouseDown);
    cD0Col.Connect(&Control::MouseMove, this, &Main::cD0Col_MouseMove);
    connect(&cD0Toc, &Control::MouseMove, this, &Main::cD0Toc_MouseMove);
    eD0Opt.Connect(&Control::Click, this, &Main::eD0Opt_Click);
    cD0Opt.Connect(&Control::GotFocus, this, &Main::cD0Opt_GotFocus);
    cD0Opt.Connect(&Control::LostFocus, this, &Main::cD0Opt_LostFocus);
    connect(&cD0Loc, &Control::Change, this, &Main::cD0Loc_Change);
    connect(&cD0Loc, &Control::KeyPress, this, &Main::cD0Loc_KeyPress);
    connect(&cD0Loc, &Control::GotFocus, this, &Main::cD0Loc_GotFocus);
    setPointer(cD0Toc, Pointer::Custom);
    setPointer(cD0Col(1), Pointer::Arrow);
}

void Main::SetListHover(Control& ctl, int index, float y) {
    ListBox& list = cD0Col(index);
    const int count = list.ListCount();
    const int r = CInt(std::floor(y / RowH) + list.TopIndex());
    const bool clickable = r >= 0 && r < count && list.ItemData(r) >= RowNoColour;
    Pointer pointer = Pointer::Arrow;
    int tip = 0;
    if (EquivBusy) {
        pointer = Pointer::Hourglass;
    } else if (index == 0) {
        pointer = clickable ? Pointer::Custom : Pointer::Default;
        if (clickable) {
            const bool seen = optWriteLog == 1 && static_cast<size_t>(r) < SeenRows.size() && SeenRows[size_t(r)] == -1;
            tip = optWriteLog == 1 && !seen ? 0x001D : 0x001C;
        }
    } else if (optWriteLog == 2 && clickable && r <= RptRows.Last() && RptRows[r].Logged != -1) {
        pointer = Pointer::Custom;
        tip = 0x000A;
    }
    setPointer(ctl, pointer);
    ctl.SetToolTipText(tip ? tipText(tip) : std::string());
}

void Main::DrwLegend() {
    cD0Toc.SetVisible(false);
    cD0Toc.Refresh();
    const float x = CInt(cD0Prv(1).Left() + cD0Prv(1).Width() - 1080);
    const float y = CInt(cD0Prv(1).Top() - 300);
    cD0Toc.Move(x, y, 1080, 270);
    CopyFormPic(*this, x, x + 1080, y, y + 270, cD0Toc);
    // In the order of their tooltips: maps, two-step routes, reverse maps, suggestions.
    const int32_t codes[4] = {RowMapHdr, RowRouteHdr, RowRevHdr, RowSuggHdr};
    for (int i = 0; i < 4; ++i) {
        const BallColours& c = *BallColoursOf(codes[i]);
        const float cx = 135 + 270.0f * i;
        cD0Toc.FillColor = c.Fill;
        cD0Toc.Circle(cx, 135, 120, c.Outline);
        cD0Toc.FillColor = ClrWhite;
        cD0Toc.Circle(cx, 75, 30, ClrWhite);
    }
    cD0Toc.ImageToPicture();
    cD0Toc.SetVisible(true);
}

void Main::cD0Toc_MouseMove(int /*Button*/, int /*Shift*/, float X, float /*Y*/) {
    const float width = cD0Toc.Width() > 0 ? cD0Toc.Width() : 1080;
    const int segment = Clamp(static_cast<int>(std::floor(X * 4 / width)), 0, 3);
    cD0Toc.SetToolTipText(tipText(0x1008 + segment));
}

void Main::RndFlags() {
    // Twelve pixels of each icon's corners take the list colour, so that the icons look round on it.
    static constexpr int corners[12][2] = {{0, 0}, {1, 0}, {8, 0}, {9, 0}, {0, 1}, {9, 1},
                                           {0, 7}, {9, 7}, {0, 8}, {1, 8}, {8, 8}, {9, 8}};
    QImage strip = DrawFlagStrip();
    const QRgb back = ToQColor(GetBackClr()).rgb();
    for (int icon = 0; icon < 3; ++icon)
        for (const auto& c : corners) strip.setPixel(icon * FlagW + c[0], c[1], back);
    if (const int k = FlagScale(); k > 1) strip = strip.scaled(strip.size() * k);
    PFlags.SetPicture(strip);
}

void Main::ShwFlag(int which) {
    const QImage& strip = PFlags.Picture();
    auto show = [&](int flag, int iconX, int tip) {
        const int k = StripScale(strip);
        cD0Flg(flag).SetPicture(strip.copy(iconX * k, 0, FlagW * k, FlagH * k));
        cD0Flg(flag).SetToolTipText(tipText(tip));
    };
    if (which == 0) {
        const bool user = selectedFlags(cD0Frm, FrmPals) & FileInDatDir;
        show(0, user ? 10 : 0, user ? 0x0011 : 0x0021);
        // Without a palette there is nothing to tell shipped from own.
        cD0Flg(0).SetVisible(cD0Frm.ListIndex() >= 0);
    } else if (which == 1) {
        const bool user = selectedFlags(cD0To, ToMaps) & FileInDatDir;
        show(1, user ? 10 : 0, user ? 0x0012 : 0x0022);
        cD0Flg(1).SetVisible(true);
    } else if (which == 2) {
        show(2, 20, 0x0020);
        cD0Flg(2).SetVisible((selectedFlags(cD0Frm, FrmPals) & FileHasStock) != 0);
    }
}

void Main::cD0Prv_GotFocus(int Index) {
    if (GetFocus() != cD0Col(Index).widget()) cD0Col(Index).SetFocus();
}

void Main::cD0Prv_MouseMove(int Index, int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
    SetListHover(cD0Prv(Index), Index, Y);
}

void Main::cD0Col_MouseMove(int Index, int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
    SetListHover(cD0Col(Index), Index, Y);
}

void Main::cD0Prv_MouseDown(int Index, int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
    ClickSwatchRow(cD0Col(Index), Y, [this, Index] { cD0Col_Click(Index); });
}

void Main::eD0Opt_Click(int Index) {
    ToggleByLabel(eD0Opt(Index), cD0Opt(Index));
}

void Main::cD0Opt_GotFocus(int Index) {
    DrawCtlFocus(eD0Opt(Index));
}

void Main::cD0Opt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

} // namespace tf

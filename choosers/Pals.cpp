/*
 * Runs the palette chooser. The constructor loads the two format pictures and wires the events,
 * and Form_Load fills the range box before LdPalBrowse lists the palette files into cPals and
 * BrwPals. LdPalBrowse keeps each row's full text in mRowTxt, selects optCPalette's row, then
 * sizes the form to the widest title and centres it over m_owner. A click, Enter, or a click on
 * the already selected row goes through choose(), which sets optCPalette and then closes through
 * cBtn_Click. EvtBusy is raised around selections the code makes itself, so that cFlt_Click and
 * cPals_Click ignore them.
 */
#include "choosers/Pals.h"

#include "choosers/ChooserKeys.h"
#include "choosers/FriendlyNames.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileLists.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tf {

Pals::Pals() : Form("Pals", OuterWidth(4080), OuterHeight(6720)) {
    cFmt.Load(0, Design{.Left = 150, .Top = 6240, .Width = 270, .Height = 270});
    cFmt.Load(1, Design{.Left = 540, .Top = 6240, .Width = 270, .Height = 270});
    for (int i = 0; i <= 1; ++i) {
        cFmt(i).SetPicture(FmtPicture(i));
        cFmt(i).SetMousePointer(vbPointingHand);
        cFmt(i).SetTabStop(true);
    }
    cPals.SetSorted(true);
    cPals.SetCutLongRows(true);
    cPrv.FillStyle = 0;
    eLgd.SetAutoSize(true);
    SetQuitButton(&cBtn);
    connectEvents();
}

void Pals::connectEvents() {
    cFmt.Connect(&Control::Click, this, &Pals::cFmt_Click);
    connect(&cFlt, &Control::Click, this, &Pals::cFlt_Click);
    connect(&cPals, &Control::Click, this, &Pals::cPals_Click);
    connect(&cPals, &Control::KeyDown, this, &Pals::cPals_KeyDown);
    connect(&cPals, &Control::KeyPress, this, &Pals::cPals_KeyPress);
    connect(&cPals, &Control::MouseDown, this, &Pals::cPals_MouseDown);
    connect(&cBtn, &Control::Click, this, &Pals::cBtn_Click);
}

QImage Pals::FmtPicture(int index) {
    // Lines of text: three full lines, or one full line with two indented lines after a dot.
    QImage img(18, 18, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    // Each line's bar sits at y = 3 + line * 5, giving 3, 8 and 13, and is 2 pixels high, so the
    // last bar ends at 15 inside the 18-pixel image.
    for (int line = 0; line < 3; ++line) {
        const int y = 3 + line * 5;
        if (index == 0 || line == 0) {
            p.drawRect(2, y, 14, 2);
        } else {
            p.drawRect(2, y, 2, 2);
            p.drawRect(7, y, 9, 2);
        }
    }
    return img;
}

void Pals::Form_Load() {
    SetCaption(GetText(0x5101));
    SetCurForm(this, true);
    m_owner = ActiveForm();
    AppHelpFile.clear();
    VisRows = 29;
    cPals.SetRowHeight(RowH);
    // Painter slot 4 ties the preview picture to the list; cBtn_Click clears both entries on
    // closing.
    PaintPics[4] = &cPrv;
    PaintLists[4] = &cPals;
    RangeChg = false;
    LdPalBrowse();
    // EvtBusy makes cFlt_Click ignore this refill, so the list is not loaded a second time.
    EvtBusy = true;
    cFlt.Clear();
    for (int id = 0x5110; id <= 0x5116; ++id) cFlt.AddItem(GetText(id));
    // The seven texts 0x5110 to 0x5116 fill indexes 0 to 6, and the clamp keeps a stored range
    // inside them.
    cFlt.SetListIndex(Clamp<int>(int(optPalRange), 0, 6));
    EvtBusy = false;
    DrwFmtBtns();
}

void Pals::Form_Activate() {
    MvMouseTo(cBtn);
    repaint();
    PlaySnd(2, true);
}

void Pals::LdPalBrowse() {
    SetHourglass(true);
    LastTop[5] = -2;
    eLgd.SetCaption(GetText(0x5103));
    cPrv.SetPicture(QImage());
    cPals.Clear();
    repaint();

    // Range 0 lists everything, with no type flag and a group of -1; range 3, for example, lists
    // by type with group 2.
    const int byType = optPalRange >= 1 ? LstByType : 0;
    const int16_t group = int16_t(optPalRange - 1);
    LstFiles(cPals, PalDir, "*.plx", BrwPals, BrwPalCount, LstClear | LstStockFlag | byType, group);
    LstFiles(cPals, DatDir, "U??.plx", BrwPals, BrwPalCount, LstStockFlag | byType, group);

    const int n = cPals.ListCount();
    mRowTxt.clear();
    // The full texts are kept before showNames may replace them, so that switching back to full
    // names can restore them.
    for (int i = 0; i < n; ++i) mRowTxt.push_back(cPals.List(i));
    LastTop[5] = -1;
    eLgd.SetCaption(GetText(0x5102, Str(BrwPalCount)));

    const QFontMetricsF fm(font());
    float widest = 0;
    int sel = 0;
    for (int i = 0; i < n; ++i) {
        widest = std::max(widest, float(fm.horizontalAdvance(ToQ(mRowTxt[size_t(i)])) * TwpX));
        const int32_t rec = cPals.ItemData(i);
        // If optCPalette is not listed, sel stays 0, the first row; if several rows match, the
        // last one wins.
        if (rec >= 0 && rec < BrwPalCount && BrwPals[size_t(rec)].Name == optCPalette) sel = i;
    }
    if (n > 0) {
        if (optFriendly) showNames();
        EvtBusy = true;
        cPals.SetListIndex(sel);
        EvtBusy = false;
    }

    // The sizes of the layout are the client area's; the frame comes on top. The chooser stays
    // within the work area: a title too long for the list is cut there.
    const RECT work = GetWorkArea();
    const float widestFitting = float(work.Right - work.Left) - OuterWidth(1380);
    // The width is at least 2700 twips and at most what the work area leaves after 1380 twips of
    // margins and frame. For example, a widest title of 3100.4 gives w 3101, a list 3521 wide and
    // a preview 4001 wide.
    const float w = std::max(std::min(std::ceil(widest), widestFitting), 2700.0f);
    cPrv.SetWidth(w + 900);
    cPals.SetWidth(w + 420);
    // At every change of size the chooser is centred again on the window it was opened over.
    const float outerW = OuterWidth(w + 1380);
    SetWidth(outerW);
    float x = Left(), y = Top();
    if (m_owner) {
        x = m_owner->Left() + (m_owner->Width() - outerW) / 2;
        y = m_owner->Top() + (m_owner->Height() - Height()) / 2;
    }
    // The clamp keeps the whole outer frame inside the work area, even when centring over the
    // owner would push it off.
    Move(Clamp<float>(x, float(work.Left), float(work.Right) - outerW),
         Clamp<float>(y, float(work.Top), float(work.Bottom) - Height()));
    IniForm(*this);
    const float W = GetClientW(*this, true);
    const float left = (W - w - 900) / 2;
    cPrv.SetLeft(left);
    cFmt(0).SetLeft(left);
    cFmt(1).SetLeft(left + 390);
    cFlt.SetLeft(left + 810);
    // The button's right edge lines up with the preview's right edge, and the range box fills the
    // gap up to 90 twips before the button.
    cBtn.SetLeft(left + cPrv.Width() - 1200);
    cFlt.SetWidth(cBtn.Left() - cFlt.Left() - 90);
    SetHourglass(false);
}

void Pals::showNames() {
    const std::vector<std::string> shown = optFriendly ? AbbrPalList(mRowTxt) : mRowTxt;
    // Only rows whose text differs are rewritten, and the loop stops at whichever of the list and
    // the text vector is shorter.
    for (int i = 0; i < cPals.ListCount() && size_t(i) < shown.size(); ++i)
        if (cPals.List(i) != shown[size_t(i)]) cPals.SetList(i, shown[size_t(i)]);
    LastTop[5] = -1;
}

void Pals::DrwFmtBtns() {
    const int px = int(cFmt(0).Left() / TwpX), py = int(cFmt(0).Top() / TwpY);
    const int shown = optFriendly ? 1 : 0;
    // Each bevel frames an 18-pixel picture with a 2-pixel margin; the current format's frame is
    // sunken and the other's is etched.
    DrawBevel(this, nullptr, RECT{px - 2, py - 2, px + 19, py + 19}, shown == 0 ? DrawBevelSunken : DrawBevelEtched);
    DrawBevel(this, nullptr, RECT{px + 24, py - 2, px + 45, py + 19}, shown == 1 ? DrawBevelSunken : DrawBevelEtched);
    repaint();
}

void Pals::ScrlToSel() {
    const int sel = cPals.ListIndex();
    if (sel < 0) return;
    // v is the number of whole visible rows, rounded and at least 1. With v 29, top 0 and sel 40,
    // top becomes 12.
    const int v = std::max(1, int(std::floor(cPals.Height() / RowH + 0.5)));
    int top = cPals.TopIndex();
    if (top > sel) top = sel;
    if (sel >= top + v) top = sel - v + 1;
    cPals.SetTopIndex(top);
}

void Pals::cFmt_Click(int Index) {
    const bool friendly = Index == 1;
    // Clicking the format that is already shown does nothing.
    if (friendly == optFriendly) return;
    optFriendly = friendly;
    DrwFmtBtns();
    ScrlToSel();
    showNames();
}

void Pals::cFlt_Click() {
    if (EvtBusy) return;
    // No selection counts as range 0. RangeChg makes cBtn_Click take the selected row, even when
    // the user only quits.
    optPalRange = int16_t(std::max(0, cFlt.ListIndex()));
    RangeChg = true;
    LdPalBrowse();
    DrwFmtBtns();
}

void Pals::cPals_Click() {
    if (EvtBusy) return;
    choose();
}

void Pals::cPals_KeyDown(int& KeyCode, int Shift) {
    if (KeyCode == vbKeyReturn && cPals.ListIndex() >= 0) {
        // KeyCode is zeroed so that Enter does nothing more once it has chosen.
        KeyCode = 0;
        choose();
        return;
    }
    MoveSelByKey(cPals, KeyCode, Shift);
}

void Pals::cPals_KeyPress(int& KeyAscii) {
    MoveSelByChar(cPals, KeyAscii);
}

void Pals::cPals_MouseDown(int Button, int /*Shift*/, float /*X*/, float Y) {
    // A click on another row reaches cPals_Click.
    const int row = cPals.ListIndex();
    // The row test makes sure the press landed on the selected row itself and not on the empty
    // space below the last row.
    if (Button == vbLeftButton && row >= 0 && RowAtY(cPals, Y) == row) choose();
}

void Pals::choose() {
    const int row = cPals.ListIndex();
    const int32_t rec = row >= 0 ? cPals.ItemData(row) : -1;
    if (rec >= 0 && rec < BrwPalCount) optCPalette = BrwPals[size_t(rec)].Name;
    cBtn_Click();
}

void Pals::cBtn_Click() {
    PlaySnd(1, true);
    const int row = cPals.ListIndex();
    const int32_t rec = row >= 0 ? cPals.ItemData(row) : -1;
    // When the range changed, the list was rebuilt, so the selected row becomes the palette even
    // on Quit.
    if (RangeChg && rec >= 0 && rec < BrwPalCount) optCPalette = BrwPals[size_t(rec)].Name;
    SetCurForm(this, false);
    PaintPics[4] = nullptr;
    PaintLists[4] = nullptr;
    DlgClosed = true;
    // This restores the help file that Form_Load cleared.
    AppHelpFile = GetHelpFile();
    Hide();
}

} // namespace tf

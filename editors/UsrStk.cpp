/*
 * Builds the stock editor's controls, loads the current palette into the list and its stock into
 * the shared stock-edit state (StkHave, StkQty, StkUnit, StkRemark, StkRow), and writes that state
 * back at Quit. Each handler copies its control into the state and then calls UpdStkRow to redraw
 * the row. EvtBusy keeps handlers quiet while code sets controls itself. Typed text is committed
 * by ChkStkTxt on Enter, on loss of focus, on a mouse move over the form, and at Quit or Esc, so
 * it is always in the state before anything is saved or compared. Quit acts on what SvStk returns,
 * and leave hides the form.
 */
#include "editors/UsrStk.h"

#include "editors/core/PaletteWriter.h"
#include "editors/core/StockCsv.h"
#include "editors/core/StockEdit.h"
#include "foundation/BinaryIo.h"
#include "exchange/core/FileNames.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/Converter.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "library/RefIndex.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"

#include <cmath>

namespace tf {

namespace {

// Every path this file shows the user goes through this quoting.
std::string pathText(const std::filesystem::path& path) {
    return QuoteStr(PathText(path), true);
}

// The stock file or its CSV copy could not be written: the system's reason where it gave one, else
// the advice about another program holding the file.
std::string saveFailedText(const std::filesystem::path& path, FileFault why) {
    return FaultMessage(10, 0x730C, pathText(path), why);
}

} // namespace

UsrStk::UsrStk() : Form("UsrStk", 7485, 6075) {
    struct Legend {
        int index;
        float left, top;
        std::string_view tag;
    };
    for (const Legend& l :
         {Legend{0, 120, 60, ""}, Legend{1, 120, 3990, "7302"}, Legend{2, 3160, 3990, "7304"},
          Legend{3, 2040, 3990, "7303"}, Legend{4, 4780, 3990, "7305"}, Legend{5, 120, 4740, "730A"}}) {
        Label& lbl =
            eLgd.Load(l.index, Design{.Left = l.left, .Top = l.top, .Width = 1000, .Height = 195, .Tag = l.tag});
        lbl.SetAutoSize(true);
    }
    cTxt.Load(0, Design{.Left = 2040, .Top = 4200, .Width = 1000, .Height = 315, .Tag = "+"});
    cTxt.Load(1, Design{.Left = 4780, .Top = 4200, .Width = 2465, .Height = 315, .Tag = "+"});
    // The quantity box takes 10 characters, the remark 255, and the locate box 20.
    cTxt(0).SetMaxLength(10);
    cTxt(1).SetMaxLength(255);
    cLoc.SetMaxLength(20);
    cPrv.FillStyle = 0;

    struct Option {
        int index;
        float left, top;
        std::string_view tag;
    };
    // Each check box gets a label 270 twips to its right; eOpt_Click toggles the box through that
    // label.
    for (const Option& o : {Option{0, 3240, 4740, "730B"}, Option{1, 1440, 5235, "7309"}}) {
        cOpt.Load(o.index, Design{.Left = o.left, .Top = o.top, .Width = 195, .Height = 195, .Tag = "+"});
        Label& lbl =
            eOpt.Load(o.index, Design{.Left = o.left + 270, .Top = o.top, .Width = 1500, .Height = 195, .Tag = o.tag});
        lbl.SetAutoSize(true);
    }
    cBtn.Load(0, Design{.Left = 6045, .Top = 5160, .Width = 1200, .Height = 345, .Caption = "&Quit", .Tag = "0002+"});
    cBtn.Load(1, Design{.Left = 120, .Top = 5160, .Width = 1200, .Height = 345, .Caption = "&Export", .Tag = "7308+"});
    SetQuitButton(&cBtn(0));
    connectEvents();
}

void UsrStk::connectEvents() {
    connect(&cCol, &Control::Click, this, &UsrStk::cCol_Click);
    connect(&cAdj, &Control::Click, this, &UsrStk::cAdj_Click);
    connect(&cUnt, &Control::Click, this, &UsrStk::cUnt_Click);
    cTxt.Connect(&Control::Change, this, &UsrStk::cTxt_Change);
    cTxt.Connect(&Control::KeyPress, this, &UsrStk::cTxt_KeyPress);
    cTxt.Connect(&Control::GotFocus, this, &UsrStk::cTxt_GotFocus);
    cTxt.Connect(&Control::LostFocus, this, &UsrStk::cTxt_LostFocus);
    connect(&cLoc, &Control::Change, this, &UsrStk::cLoc_Change);
    connect(&cLoc, &Control::KeyPress, this, &UsrStk::cLoc_KeyPress);
    connect(&cLoc, &Control::GotFocus, this, &UsrStk::cLoc_GotFocus);
    cOpt.Connect(&Control::Click, this, &UsrStk::cOpt_Click);
    cOpt.Connect(&Control::GotFocus, this, &UsrStk::cOpt_GotFocus);
    cOpt.Connect(&Control::LostFocus, this, &UsrStk::cOpt_LostFocus);
    eOpt.Connect(&Control::Click, this, &UsrStk::eOpt_Click);
    connect(&cPrv, &Control::MouseDown, this, &UsrStk::cPrv_MouseDown);
    cBtn.Connect(&Control::Click, this, &UsrStk::cBtn_Click);
}

// EvtBusy stays set for the whole load so that filling the list, combos and check boxes reaches no
// handler. The order matters: the palette's identity is taken before LdPal reads the file, and the
// reference index is built from cCol right after it.
void UsrStk::Form_Load() {
    IniForm(*this);
    SetCaption(GetText(0x7300));
    SetCurForm(this, true);
    VisRows = 18;
    cCol.SetRowHeight(RowH);
    // Slot 1 of the painter tables goes to this dialog's preview and list; leave clears both.
    PaintPics[1] = &cPrv;
    PaintLists[1] = &cCol;
    EvtBusy = true;

    const std::filesystem::path palPath = GetPalPath(optCPalette);
    // Noted before the read: a change made while it reads counts as made outside.
    const FileIdentity palette = IdentityOf(IsFile(palPath) ? LastFile : palPath);
    m_palTitle = palette.Title;
    eLgd(0).SetCaption(GetText(0x7301, m_palTitle, {}, {}, {}, true));
    // A heading longer than the list is wide ends with the list, in an ellipsis.
    if (const float room = cPrv.Left() + cPrv.Width() - eLgd(0).Left(); eLgd(0).Width() > room) {
        eLgd(0).SetAutoSize(false);
        eLgd(0).SetWidth(room);
    }
    LdPal(cCol, palPath, "", "", true, false);
    m_refIdx = MkRefIdx(cCol);

    // The combos are refilled on each load, so a combo index equals the StkHave or StkUnit value
    // it shows.
    cAdj.Clear();
    for (int s = 0; s < StkStates; ++s) cAdj.AddItem(GetText(TxtStkState + s));
    cUnt.Clear();
    for (int u = 0; u < StkUnits; ++u) cUnt.AddItem(GetText(TxtStkUnit + u, "0"));
    ResetStockEdit();
    StkPalette = palette;
    m_stkPath = GetStkPath(optCPalette);
    LdStk(cCol, m_stkPath);
    if (!StkReadWhole) ShwMsg(0x48, pathText(m_stkPath));

    StkEdIdx = -1;
    LastTop[2] = -1;
    StkRow = 0;
    StkUnit = 0;
    // With rows, row 0 is selected and shown with keepUnit false.
    if (cCol.ListCount() > 0) {
        cCol.SetListIndex(0);
        showRow(false);
    } else {
        // Nothing to record stock for: the stock file stays as it is.
        StkHave = 0;
        // Every edit control, Export and the quick-edit box are disabled; the CSV separator box
        // (cOpt(1)) stays usable.
        for (Control* c : std::initializer_list<Control*>{&cAdj, &cUnt, &cTxt(0), &cTxt(1), &cLoc, &cBtn(1), &cOpt(0)})
            c->SetEnabled(false);
        for (int i : {1, 2, 3, 4, 5}) SetCtlEnab(eLgd(i), false);
        SetCtlEnab(eOpt(0), false);
    }
    cOpt(0).SetValue(optSimpleEd ? 1 : 0);
    cOpt(1).SetValue(optCsvComma ? 1 : 0);
    EvtBusy = false;
}

void UsrStk::Form_Activate() {
    // DlgClosed set means the activation only clears it; otherwise the opening sound plays and the
    // mouse goes to Quit.
    if (DlgClosed) {
        DlgClosed = false;
        return;
    }
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

void UsrStk::Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
    // Moving onto the form's background commits the box being typed in, so its row is redrawn
    // before the user clicks elsewhere.
    if (StkEdIdx != -1) ChkStkTxt(StkEdIdx);
}

void UsrStk::showRow(bool keepUnit) {
    // The previous EvtBusy is restored afterwards, so a caller that was already busy, such as
    // Form_Load, stays busy. While it is set, the SetListIndex and SetText calls below do not run
    // cAdj_Click or cTxt_Change. With no selection, row 0 is shown.
    const bool busy = EvtBusy;
    EvtBusy = true;
    ShowStkRow(cCol.ListIndex() < 0 ? 0 : cCol.ListIndex(), optSimpleEd, keepUnit);
    cAdj.SetListIndex(StkHave);
    cTxt(0).SetText(ShortNum(StkQty));
    cUnt.SetListIndex(StkUnit);
    cTxt(1).SetText(StkRemark);
    EnaStkCtl();
    EvtBusy = busy;
}

void UsrStk::cCol_Click() {
    if (EvtBusy) return;
    PlaySnd(1, false);
    ScrlList(cCol, 0);
    showRow(true);
}

void UsrStk::cAdj_Click() {
    if (EvtBusy) return;
    PlaySnd(1, false);
    // No selection counts as state 0, and EnaStkCtl then disables the quantity, unit and remark.
    StkHave = static_cast<int16_t>(cAdj.ListIndex() < 0 ? 0 : cAdj.ListIndex());
    EnaStkCtl();
    UpdStkRow(cCol, StkRow);
}

void UsrStk::cUnt_Click() {
    if (EvtBusy) return;
    PlaySnd(1, false);
    StkUnit = static_cast<int16_t>(cUnt.ListIndex() < 0 ? 0 : cUnt.ListIndex());
    UpdStkRow(cCol, StkRow);
}

// The state follows each keystroke. The row is redrawn, and the text cleaned, only when ChkStkTxt
// commits the box.
void UsrStk::cTxt_Change(int Index) {
    if (EvtBusy) return;
    if (Index == 0)
        StkQty = QtyOfText(cTxt(0).Text());
    else
        StkRemark = cTxt(1).Text();
}

void UsrStk::cTxt_KeyPress(int Index, int& KeyAscii) {
    if (EvtBusy) return;
    // Enter commits the box and is swallowed. In the quantity box, only keys that IsQtyKey accepts
    // get through.
    if (KeyAscii == 13) {
        ChkStkTxt(Index);
        KeyAscii = 0;
    } else if (Index == 0 && KeyAscii != 27 && KeyAscii != 9 && !IsQtyKey(KeyAscii)) {
        // Esc still reaches the dialog, and Tab still moves on.
        KeyAscii = 0;
    }
}

void UsrStk::cTxt_GotFocus(int Index) {
    // The box being typed in is remembered, so Quit, Esc and mouse moves can commit it.
    StkEdIdx = static_cast<int16_t>(Index);
    cTxt(Index).SelectAll();
}

void UsrStk::cTxt_LostFocus(int Index) {
    StkEdIdx = -1;
    ChkStkTxt(Index);
}

void UsrStk::ChkStkTxt(int box) {
    // With an empty list there is no row to write to. EvtBusy is held so that the SetText calls do
    // not run cTxt_Change, which would read the shortened text back into StkQty.
    if (cCol.ListCount() == 0) return;
    const bool busy = EvtBusy;
    EvtBusy = true;
    if (box == 0) {
        // The short form holds seven digits: read back unchanged, it would cut a larger quantity.
        if (cTxt(0).Text() != ShortNum(StkQty)) StkQty = QtyOfText(cTxt(0).Text());
        cTxt(0).SetText(ShortNum(StkQty));
    } else {
        StkRemark = CleanRemark(cTxt(1).Text());
        cTxt(1).SetText(StkRemark);
    }
    EvtBusy = busy;
    // The row is redrawn after EvtBusy is restored, and clearing StkEdIdx marks the box as
    // committed.
    UpdStkRow(cCol, StkRow);
    StkEdIdx = -1;
}

void UsrStk::EnaStkCtl() {
    // The quantity, unit and remark, with their legends 3, 2 and 4, are enabled only for a stock
    // state above 0.
    const bool on = StkHave > 0;
    SetCtlEnab(eLgd(3), on);
    cTxt(0).SetEnabled(on);
    SetCtlEnab(eLgd(2), on);
    cUnt.SetEnabled(on);
    SetCtlEnab(eLgd(4), on);
    cTxt(1).SetEnabled(on);
}

void UsrStk::cLoc_Change() {
    // Each keystroke looks the typed reference up in the list's own index. Empty text, or text
    // with no match, leaves the selection as it is.
    const std::string t = cLoc.Text();
    if (t.empty()) return;
    if (int r = LocateRef(m_refIdx, t); r >= 0) cCol.SetListIndex(r);
}

void UsrStk::cLoc_KeyPress(int& KeyAscii) {
    // Enter repeats the lookup and is swallowed, so the box does not beep or submit.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cLoc_Change();
}

void UsrStk::cLoc_GotFocus() {
    cLoc.SelectAll();
}

void UsrStk::cOpt_Click(int Index) {
    if (EvtBusy) return;
    PlaySnd(1, false);
    // A change of quick-edit mode reshows the row through cCol_Click, muted so that only this
    // handler's click sound plays. The CSV box only picks the export separator: ',' when checked,
    // ';' otherwise.
    if (Index == 0) {
        optSimpleEd = cOpt(0).Value() == 1;
        SndMute = true;
        cCol_Click();
        SndMute = false;
    } else {
        optCsvComma = cOpt(1).Value() == 1;
    }
}

void UsrStk::cOpt_GotFocus(int Index) {
    DrawCtlFocus(eOpt(Index));
}

void UsrStk::cOpt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

void UsrStk::eOpt_Click(int Index) {
    ToggleByLabel(eOpt(Index), cOpt(Index));
}

void UsrStk::cPrv_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
    // A click in the swatch column selects the row at height Y and handles it as a list click.
    ClickSwatchRow(cCol, Y, [this] { cCol_Click(); });
}

void UsrStk::cBtn_Click(int Index) {
    if (Index == 1) {
        exportCsv();
        return;
    }
    // Esc and the close button reach here without the text box losing the focus.
    if (StkEdIdx != -1) ChkStkTxt(StkEdIdx);
    // The first SvStk call does not write over a file changed outside or read damaged; it reports
    // those cases instead. When the palette is gone and the question returns false, the code falls
    // through to leave.
    PlaySnd(1, false);
    SetHourglass(true);
    StockSaved saved = SvStk(cCol, m_stkPath);
    SetHourglass(false);
    if (saved.What == StockSave::PaletteGone) {
        // The stock cannot be kept: Yes (the default) goes back, for the user to export it first.
        if (AskQst(19, PalElsewhereText(saved.Palette, m_palTitle, StkPalette.Path))) {
            MvMouseTo(cBtn(0));
            return;
        }
    }
    if (saved.What == StockSave::ChangedOutside || saved.What == StockSave::Damaged) {
        // Written over only when the user says so; else he goes back to his changes.
        const int kind = saved.What == StockSave::ChangedOutside ? ChangedOutsideKind(StkStamp, m_stkPath) : 17;
        if (!AskQst(kind, pathText(m_stkPath))) {
            MvMouseTo(cBtn(0));
            return;
        }
        SetHourglass(true);
        // The third argument true writes over the file. This result may again be Failed, which the
        // next test handles.
        saved = SvStk(cCol, m_stkPath, true);
        SetHourglass(false);
    }
    // The user's work is only in this window: it stays open unless he lets his changes go.
    if (saved.What == StockSave::Failed && AskQst(8, saveFailedText(m_stkPath, saved.Why))) return;
    leave();
}

void UsrStk::escapePressed() {
    // What is being typed counts as entered: it is part of what would be lost.
    if (StkEdIdx != -1) ChkStkTxt(StkEdIdx);
    // With no changes, Esc leaves without asking. Control characters in the title are shown as
    // blanks.
    if (StkHasChanges(cCol, m_stkPath) && !AskQst(QstLeaveUnsavedStock, QuoteStr(CtlToBlanks(m_palTitle), true)))
        return;
    leave();
}

void UsrStk::leave() {
    // Undoes what Form_Load took: the current-form mark and the painter slots. DlgClosed tells the
    // caller the dialog ended.
    SetCurForm(this, false);
    PaintPics[1] = nullptr;
    PaintLists[1] = nullptr;
    EvtBusy = false;
    DlgClosed = true;
    Hide();
}

void UsrStk::exportCsv() {
    PlaySnd(1, false);
    // The file is named after CurPalName, or after the palette's title when CurPalName is empty.
    const std::filesystem::path path = StkCsvPath(CurPalName.empty() ? m_palTitle : CurPalName, optCPalette);
    // Another list of the same file name, or the user's own file: kept unless he answers Yes.
    if (!path.empty() && !mayReplace(path)) {
        MvMouseTo(cBtn(1));
        return;
    }
    SetHourglass(true);
    // An empty path skips the write and is reported as a failure with the reason left at Other.
    FileFault why = FileFault::Other;
    const bool ok =
        !path.empty() && WriteFileAtomic(path, StkCsvText(cCol, StkRecs, optCsvComma ? ',' : ';'), true, &why);
    SetHourglass(false);
    if (!ok) {
        ShwMsg(0, saveFailedText(path, why));
        MvMouseTo(cBtn(1));
        return;
    }
    // After the write, the user may open the file. The mouse returns to Export when he declines or
    // the file does not open.
    if (!AskQst(7, pathText(path)) || !openFile(path)) MvMouseTo(cBtn(1));
}

} // namespace tf

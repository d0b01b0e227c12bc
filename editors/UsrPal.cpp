/*
 * Edits a user palette. In mode 0 the form starts with no rows; in modes 1 and 2 it loads the
 * current palette, and after the load it rewrites DlgMode: 1 becomes 0 (the copy is saved as a new
 * palette) and 2 becomes -1 (the palette is modified in place). The user builds rows that each
 * hold a reference, a description and a colour (or no colour) in cCol, while the m-fields mirror
 * the text boxes, filter and usage list. Quit passes all of this to the library save through
 * saveInput and sets DlgResult to -1 when the save changed something, else 0. Form_Load takes over
 * shared state (current form, optCplAbbrv, ColW[0], a painter slot), and leaveCaller gives it back
 * exactly once, from closeDialog or from the destructor.
 */
#include "editors/UsrPal.h"

#include "exchange/core/FileNames.h"
#include "exchange/core/WebPages.h"
#include "foundation/Colour.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "library/UserFiles.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"

#include <QPainter>

#include <cmath>

namespace tf {

namespace {

// The painter slot of the thread list, and its pair in LastTop.
constexpr int Slot = 1;
// forceSwatches resets this entry of LastTop after every change to the rows.
constexpr int SlotPair = Slot + 1;

// Sets EvtBusy for a block and puts back what it was.
class BusyScope {
public:
    // Restores the earlier value rather than clearing it, so a scope opened inside another busy
    // block leaves EvtBusy set for the outer one.
    BusyScope() : m_was(EvtBusy) { EvtBusy = true; }
    ~BusyScope() { EvtBusy = m_was; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool m_was;
};

// Why the palette could not be saved: the system's reason, naming the file where it had one.
std::string writeFailedText(const PalSaveResult& saved) {
    // Without a file path or a system reason, the message falls back to text 0x7118 with whatever
    // fault there is.
    if (saved.PalPath.empty() || FaultText(saved.Why).empty()) return WithFault(GetText(0x7118), saved.Why);
    return GetText(0x7763, QuoteStr(PathText(saved.PalPath), true), FaultText(saved.Why));
}

// Holds a colour part to 0..255: 300 gives 255 and -4 gives 0.
int16_t clampPart(int v) {
    return static_cast<int16_t>(Clamp(v, 0, 255));
}

} // namespace

// The controls must exist before the picker is built and before any event is connected to them.
UsrPal::UsrPal(const RowList& titles) : Form("UsrPal", 9375, 6030), m_titles(titles) {
    createControls();
    createPicker();
    connectEvents();
    connectPicker();
}

UsrPal::~UsrPal() {
    // The timer is stopped first, so it no longer fires while the form is being torn down.
    cTim.SetEnabled(false);
    // A dialog that never reached its Quit still gives back what it took over.
    if (m_entered) leaveCaller();
}

void UsrPal::createControls() {
    struct LabelLine {
        int index;
        float left, top;
        std::string_view tag;
    };
    for (const LabelLine& l :
         {LabelLine{0, 4635, 90, "7102"}, LabelLine{1, 4635, 660, "7103"}, LabelLine{2, 6945, 660, "7104"},
          LabelLine{3, 4635, 2400, "7106"}, LabelLine{4, 5955, 2400, "7107"}, LabelLine{5, 4635, 2970, "7108"},
          LabelLine{6, 120, 90, "7105"}, LabelLine{7, 4635, 1230, "7112"}}) {
        Label& lbl =
            eLgd.Load(l.index, Design{.Left = l.left, .Top = l.top, .Width = 1200, .Height = 195, .Tag = l.tag});
        lbl.SetAutoSize(true);
    }

    struct BoxLine {
        int index;
        float left, top, width;
        int maxLength;
    };
    // Box 3 takes the reference, up to MaxRefLen characters; boxes 5, 6 and 7 take the red, green
    // and blue parts, three characters each, which is enough for 255.
    for (const BoxLine& b :
         {BoxLine{0, 4635, 285, 4500, 255}, BoxLine{1, 4635, 855, 2190, 255}, BoxLine{2, 6945, 855, 2190, 255},
          BoxLine{3, 4635, 2595, 1200, MaxRefLen}, BoxLine{4, 5955, 2595, 3180, 255}, BoxLine{5, 4635, 3165, 435, 3},
          BoxLine{6, 5115, 3165, 435, 3}, BoxLine{7, 5595, 3165, 435, 3}}) {
        TextBox& box =
            cTxt.Load(b.index, Design{.Left = b.left, .Top = b.top, .Width = b.width, .Height = 285, .Tag = "+"});
        box.SetMaxLength(b.maxLength);
        if (b.index >= 5) box.SetAlignment(2);
    }

    cUse.SetStyle(1);
    cPrv.SetEnabled(false);
    cPrv.FillStyle = 0;

    // Sliders 0 to 2 drive the red, green and blue parts; slider 3, at full width, drives luma.
    // All four run from 0 to 255.
    for (int i = 0; i <= 2; ++i) {
        ScrollBar& s = cSld.Load(i, Design{.Left = 4635, .Top = 3540 + 195.0f * i, .Width = 2520, .Height = 195});
        s.SetMax(255);
        s.SetLargeChange(8);
    }
    ScrollBar& luma = cSld.Load(3, Design{.Left = 4635, .Top = 4215, .Width = 4500, .Height = 195});
    luma.SetMax(255);
    luma.SetLargeChange(8);

    // cClr(0) shows the edited colour; cClr(1) is the luma strip that ShowPalClr redraws.
    cClr.Load(0, Design{.Left = 7275, .Top = 2970, .Width = 1860, .Height = 1155}).SetEnabled(false);
    PictureBox& strip = cClr.Load(1, Design{.Left = 4635, .Top = 4440, .Width = 4500, .Height = 285});
    strip.SetBorderStyle(0);
    strip.SetEnabled(false);

    // cOpt(0) marks a row as having no colour. cOpt(1) stays hidden unless the palette is new;
    // quit reads it to make the new palette the current one.
    cOpt.Load(0, Design{.Left = 6120, .Top = 3210, .Width = 195, .Height = 195, .Tag = "+"});
    eOpt.Load(0, Design{.Left = 6375, .Top = 3210, .Width = 800, .Height = 195, .Tag = "7110"}).SetAutoSize(true);
    cOpt.Load(1, Design{.Left = 120, .Top = 5235, .Width = 195, .Height = 195, .Tag = "+"}).SetVisible(false);
    Label& sel = eOpt.Load(1, Design{.Left = 375, .Top = 5235, .Width = 2000, .Height = 195, .Tag = "7111"});
    sel.SetAutoSize(true);
    sel.SetVisible(false);

    struct ButtonLine {
        int index;
        std::string_view caption, tag;
    };
    // Buttons 1 to 6 sit 756 apart from 4635, so Replace (index 3) lands at 6147. All start
    // disabled until a reference is typed or a row is selected.
    for (const ButtonLine& b :
         {ButtonLine{1, "&Append", "7109+"}, ButtonLine{2, "&Insert", "710A+"}, ButtonLine{3, "&Replace", "710B+"},
          ButtonLine{4, "&Delete", "710C+"}, ButtonLine{5, "&Up", "710D+"}, ButtonLine{6, "Do&wn", "710E+"}}) {
        cBtn.Load(b.index, Design{.Left = 4635 + 756.0f * float(b.index - 1),
                                  .Top = 4815,
                                  .Width = 720,
                                  .Height = 300,
                                  .Caption = b.caption,
                                  .Tag = b.tag})
            .SetEnabled(false);
    }
    cBtn.Load(0, Design{.Left = 4177, .Top = 5190, .Width = 900, .Height = 300, .Caption = "&Quit", .Tag = "0002+"});
    SetQuitButton(&cBtn(0));
}

// Both Change and Scroll of the sliders go to cSld_Change, so dragging a slider updates the colour
// while it moves.
void UsrPal::connectEvents() {
    cBtn.Connect(&Control::Click, this, &UsrPal::cBtn_Click);
    connect(&cCol, &Control::Click, this, &UsrPal::cCol_Click);
    connect(&cPrv, &Control::MouseDown, this, &UsrPal::cPrv_MouseDown);
    cTxt.Connect(&Control::Change, this, &UsrPal::cTxt_Change);
    cTxt.Connect(&Control::GotFocus, this, &UsrPal::cTxt_GotFocus);
    cTxt.Connect(&Control::LostFocus, this, &UsrPal::cTxt_LostFocus);
    cTxt.Connect(&Control::KeyPress, this, &UsrPal::cTxt_KeyPress);
    cSld.Connect(&Control::Change, this, &UsrPal::cSld_Change);
    cSld.Connect(&Control::Scroll, this, &UsrPal::cSld_Change);
    cOpt.Connect(&Control::Click, this, &UsrPal::cOpt_Click);
    cOpt.Connect(&Control::GotFocus, this, &UsrPal::cOpt_GotFocus);
    cOpt.Connect(&Control::LostFocus, this, &UsrPal::cOpt_LostFocus);
    eOpt.Connect(&Control::Click, this, &UsrPal::eOpt_Click);
    connect(&cFlt, &Control::Click, this, &UsrPal::cFlt_Click);
    connect(&cUse, &Control::ItemCheck, this, &UsrPal::cUse_ItemCheck);
}

void UsrPal::Form_Load() {
    IniForm(*this);
    SetCaption(GetText(DlgMode == 2 ? 0x7101 : 0x7100));
    // Each part box gets a light back colour and a dark fore colour of its own channel.
    const int32_t boxBack[3] = {0xC0C0FF, 0xC0FFC0, 0xFFC0C0}, boxFore[3] = {0x000080, 0x008000, 0x800000};
    for (int i = 0; i <= 2; ++i) {
        cTxt(5 + i).SetBackColor(boxBack[i]);
        cTxt(5 + i).SetForeColor(boxFore[i]);
    }
    cDrp(0).SetToolTipText(GetText(0x7113, {}, {}, {}, {}, false, true));
    cPic(1).SetToolTipText(GetText(0x7114, {}, {}, {}, {}, false, true));

    // m_entered records that shared state was taken over, so leaveCaller restores it only once.
    SetCurForm(this, true);
    m_entered = true;
    mSavedCplAbbrv = optCplAbbrv;
    for (int f = 0; f < 4; ++f) m_savedColW[f] = ColW[0][f];
    VisRows = 23;
    cCol.SetRowHeight(RowH);
    PaintPics[Slot] = &cPrv;
    PaintLists[Slot] = &cCol;
    // The abbreviation option is switched off while the editor is open; leaveCaller puts back the
    // value saved on the line above.
    optCplAbbrv = false;

    // No box is being edited, and the colour starts as white.
    mEdIdx = -1;
    mRed = mGreen = mBlue = 255;
    ShowPalClr();
    // Centres Quit: with ScaleWidth 9000 and a width of 900, Left becomes 4050.
    cBtn(0).SetLeft((ScaleWidth() - cBtn(0).Width()) / 2);
    mRules = RdNmEx();

    for (int id = 0x7121; id <= 0x7126; ++id) cFlt.AddItem(GetText(id));
    for (int id = 0x7221; id <= 0x7227; ++id) cUse.AddItem(GetText(id));

    bool newPalette = true;
    if (DlgMode == 0) {
        mPalType = 0;
        mPalUse = 0;
        cFlt.SetListIndex(0);
        // The reference column grows with the rows the user adds, from none.
        for (int32_t& w : ColW[0]) w = 0;
        fitRefColumn({});
    } else {
        mReadable = loadPalette();
        if (!mReadable) {
            // Nothing typed into an editor of this palette could be kept: the file is left as it is.
            ShwMsg(0, GetText(0x7117));
            closeDialog();
            DlgResult = 0;
            return;
        }
        // After a successful load, mode 1 continues as a new palette (0), and mode 2 becomes -1,
        // which saveInput and ChkPalTxt treat as modifying the palette.
        if (DlgMode == 1) {
            DlgMode = 0;
        } else {
            DlgMode = -1;
            newPalette = false;
        }
        if (cCol.ListCount() > 0) cCol.SetListIndex(0);
    }
    // A new palette has no file yet: it gets the default name, and the "make current" option is
    // shown.
    if (newPalette) {
        mPalPath.clear();
        cTxt(0).SetText(GetText(TxtDefPalName));
        cOpt(1).SetVisible(true);
        eOpt(1).SetVisible(true);
    }
    mHintOn = true;
    cTim.SetEnabled(true);
    DlgResult = 0;
    if (newPalette && GetFreeUsrPal().empty()) {
        // Nothing the user could make here would be kept.
        ShwMsg(0, GetText(0x7119));
        closeDialog();
        DlgResult = 0;
    }
}

// Mode 1 finds the file through GetPalPath of the current code; otherwise it reads
// DatDir/<code>.plx. It returns false when the file is missing or ReadPalette fails.
bool UsrPal::loadPalette() {
    const fs::path path = DlgMode == 1 ? GetPalPath(optCPalette) : DatDir / (optCPalette + ".plx");
    if (!IsFile(path)) return false;
    const fs::path file = LastFile;
    // Noted before the read: a change made while it reads counts as made outside.
    m_stamp = StampOf(file);
    auto pal = ReadPalette(file);
    if (!pal) return false;
    mOldName = pal->Title;
    mPalPath = file;
    {
        // Setting the boxes while busy keeps cTxt_Change out; the fields are assigned explicitly
        // below.
        BusyScope busy;
        cTxt(0).SetText(pal->Title);
        cTxt(1).SetText(pal->Web1);
        cTxt(2).SetText(pal->Web2);
    }
    mName = pal->Title;
    mWeb1 = pal->Web1;
    mWeb2 = pal->Web2;
    // Type is held to 0..5, one value per item of the six-item filter list. Usage keeps seven
    // bits, one per usage item: for example, 0x85 becomes 0x05, which checks items 0 and 2.
    mPalType = static_cast<int16_t>(Clamp<int>(pal->Type, 0, 5));
    mPalUse = static_cast<int16_t>(pal->Usage & 0x7F);
    cFlt.SetListIndex(mPalType);
    for (int i = 0; i <= 6; ++i) cUse.SetSelected(i, (mPalUse >> i) & 1);

    // Sorting is switched off so the rows load in file order; the option is restored right after.
    const int16_t sortRefs = optSortRefs;
    optSortRefs = 0;
    LdPal(cCol, file, "", "", false, false);
    optSortRefs = sortRefs;
    // This snapshot reaches the save only in mode -1, through saveInput.Loaded.
    m_loaded = PalRowsToData(cCol, mName, mWeb1, mWeb2, mPalType, mPalUse);
    forceSwatches();
    // Whether the palette had rows on loading is passed to the save as HadRows.
    mHadRows = cCol.ListCount() > 0;
    cPrv.SetEnabled(mHadRows);
    return true;
}

// The first activation after a close only clears the flag.
void UsrPal::Form_Activate() {
    if (DlgClosed) {
        DlgClosed = false;
        return;
    }
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

void UsrPal::quit() {
    // The box being edited is committed first; a title that had to be changed keeps the dialog open.
    if (mEdIdx >= 0 && !ChkPalTxt(mEdIdx)) return;
    cTim.SetEnabled(false);
    const PalSaveResult saved = SvUsrPal();
    // Either result here means the user answered No inside SvUsrPal: nothing was written, so
    // editing continues with the timer running again.
    if (saved.What == PalSaved::AskDelete || saved.What == PalSaved::ChangedOutside) {
        cTim.SetEnabled(true);
        return;
    }
    if (saved.What == PalSaved::WriteFailed || saved.What == PalSaved::NoFreeCode) {
        // The user's work is only in this window: it stays open unless he lets his changes go.
        if (AskQst(8, saved.What == PalSaved::WriteFailed ? writeFailedText(saved) : GetText(0x7119))) {
            cTim.SetEnabled(true);
            return;
        }
    }
    // Counts as a rename only when an existing palette (mode -1) was written under a title
    // different from the one it loaded with.
    PalRenamed = saved.What == PalSaved::Written && DlgMode == -1 && mName != mOldName;
    PalDeleted = saved.Removed > 0;
    const bool changed = PalSaveChanged(saved);
    // Only a new palette that actually changed, with the option checked, becomes current; its code
    // is the file name without extension.
    if (cOpt(1).Value() == 1 && changed && DlgMode == 0) optCPalette = mPalPath.stem().string();
    closeDialog();
    // Messages leave their own result: this one is set last.
    DlgResult = changed ? -1 : 0;
}

void UsrPal::closeDialog() {
    cTim.SetEnabled(false);
    if (m_entered) leaveCaller();
    DlgClosed = true;
    Hide();
}

// The painter slot is cleared only if it still points at this form's preview, so a slot another
// form has taken is left alone.
void UsrPal::leaveCaller() {
    m_entered = false;
    SetCurForm(this, false);
    if (PaintPics[Slot] == &cPrv) {
        PaintPics[Slot] = nullptr;
        PaintLists[Slot] = nullptr;
    }
    optCplAbbrv = mSavedCplAbbrv;
    for (int f = 0; f < 4; ++f) ColW[0][f] = m_savedColW[f];
}

void UsrPal::escapePressed() {
    const std::string title = mName.empty() ? GetText(TxtDefPalName) : mName;
    // Without changes, Esc closes at once; with changes, it closes only when the user answers yes.
    if (PalHasChanges(saveInput()) && !AskQst(QstLeaveUnsaved, QuoteStr(CtlToBlanks(title), true))) return;
    PalRenamed = PalDeleted = false;
    closeDialog();
    DlgResult = 0;
}

// Loaded points into m_loaded, which stays valid as long as the form lives; outside mode -1 it is
// null.
PalSaveInput UsrPal::saveInput() const {
    PalSaveInput in;
    in.Rows = &cCol;
    in.Name = mName;
    in.Web1 = mWeb1;
    in.Web2 = mWeb2;
    in.Type = mPalType;
    in.Use = mPalUse;
    in.PalPath = mPalPath;
    in.Mode = DlgMode;
    in.Code = optCPalette;
    in.Readable = mReadable;
    in.HadRows = mHadRows;
    in.Stamp = m_stamp;
    in.LoadedTitle = mOldName;
    in.Loaded = DlgMode == -1 && m_loaded ? &*m_loaded : nullptr;
    return in;
}

// Each question answered yes sets its flag in the input and repeats the save; any No, or any
// result that needs no question, ends the loop with that result.
PalSaveResult UsrPal::SvUsrPal() {
    PalSaveInput in = saveInput();
    // The hourglass is shown only when there are rows to write.
    const bool writes = cCol.ListCount() > 0;
    PalSaveResult r;
    for (;;) {
        if (writes) SetHourglass(true);
        r = tf::SvUsrPal(in);
        if (writes) SetHourglass(false);
        // No to either question goes back to the editor with nothing written or deleted.
        if (r.What == PalSaved::AskDelete) {
            if (!AskQst(16, QuoteStr(mOldName, true), PalGoesWith(optCPalette, SiteHolds(optCPalette)))) break;
            in.DeleteAgreed = true;
        } else if (r.What == PalSaved::ChangedOutside && r.Outside == FileNow::Changed) {
            if (!AskQst(15, QuoteStr(PathText(mPalPath), true))) break;
            in.WriteOver = true;
        } else if (r.What == PalSaved::ChangedOutside) {
            // Nothing is written over the palette another copy made under the code: Yes keeps the
            // user's work as a palette of its own.
            if (!AskQst(18, PalElsewhereText(r.Outside, mOldName, mPalPath))) break;
            in.AsNew = true;
        } else {
            break;
        }
    }
    switch (r.What) {
    case PalSaved::Written:
        mName = r.Name;
        mPalPath = r.PalPath;
        if (r.AsNew) {
            // From here on the editor's palette is the new one: the maps and the site page of the
            // code it left belong to the palette that holds that code now.
            DlgMode = 0;
            optCPalette = mPalPath.stem().string();
        }
        break;
    // After a delete there is no current palette code.
    case PalSaved::Deleted:
        optCPalette.clear();
        ShwMsg(3);
        break;
    case PalSaved::DeleteFailed:
        ShwMsg(0, WithFault(GetText(0x711D), r.Why));
        break;
    case PalSaved::WriteFailed:
    case PalSaved::NoFreeCode: // told by Quit, which asks what to do
    case PalSaved::AskDelete:
    case PalSaved::ChangedOutside:
    case PalSaved::Nothing:
        break;
    }
    return r;
}

// Packs the colour with red in the low byte: red 255, green 128 and blue 0 give 0x0080FF. A row
// without a colour gets RowNoColour.
int32_t UsrPal::editedColour() const {
    return mUnknown ? RowNoColour : (int32_t(mBlue) << 16) | (int32_t(mGreen) << 8) | int32_t(mRed);
}

void UsrPal::forceSwatches() {
    LastTop[SlotPair] = -1;
}

// Widens the reference column to fit ref if it needs to, then sets the list's tab stops from the
// width for the current FontState.
void UsrPal::fitRefColumn(std::string_view ref) {
    SetColW(0, ref);
    SetTabs(cCol, ColW[0][FontState]);
}

// Up is enabled only below the first row, and Down only above the last: with 3 rows and pos 2, Up
// is on and Down is off.
void UsrPal::enableMoves(int pos) {
    const int last = cCol.ListCount() - 1;
    cBtn(3).SetEnabled(true);
    cBtn(4).SetEnabled(true);
    cBtn(5).SetEnabled(pos > 0);
    cBtn(6).SetEnabled(pos < last);
}

void UsrPal::cBtn_Click(int Index) {
    PlaySnd(1, false);
    if (Index == 0) {
        quit();
        return;
    }
    const int sel = cCol.ListIndex();
    const int count = cCol.ListCount();
    const std::string row = mRef + ChrTab + mDesc;
    switch (Index) {
    case 1:
    case 2: {
        // The list never grows beyond MaxPalRows.
        if (count >= MaxPalRows) {
            ShwMsg(0, GetText(0x711A));
            break;
        }
        // Append puts the row after the selection, and Insert puts it at the selection. With sel
        // 2, Append uses 3 and Insert uses 2; with no selection (-1), both use 0.
        const int pos = MaxV(Index == 1 ? sel + 1 : sel, 0);
        cCol.AddItem(row, editedColour(), pos);
        fitRefColumn(mRef);
        enableMoves(pos);
        cPrv.SetEnabled(true);
        // When the selection already sits on pos, cCol_Click is called directly so the new row is
        // loaded into the boxes.
        if (cCol.ListIndex() == pos)
            cCol_Click();
        else
            cCol.SetListIndex(pos);
        break;
    }
    case 3:
        if (sel < 0) break;
        cCol.SetList(sel, row);
        cCol.SetItemData(sel, editedColour());
        fitRefColumn(mRef);
        break;
    // The selection moves to the row that took the deleted row's place, or to the new last row:
    // deleting row 3 of 4 selects row 2.
    case 4:
        if (sel < 0) break;
        cCol.RemoveItem(sel);
        if (cCol.ListCount() > 0) {
            const int next = MinV(sel, cCol.ListCount() - 1);
            enableMoves(next);
            cCol.SetListIndex(next);
        } else {
            for (int i = 3; i <= 6; ++i) cBtn(i).SetEnabled(false);
            cPrv.SetEnabled(false);
        }
        break;
    case 5:
    // Swaps both the text and the colour data, then follows the moved row. With Up at row 0, other
    // is -1 and nothing happens.
    case 6: {
        const int other = Index == 5 ? sel - 1 : sel + 1;
        if (sel < 0 || other < 0 || other >= count) break;
        const std::string text = cCol.List(sel);
        const int32_t colour = cCol.ItemData(sel);
        cCol.SetList(sel, cCol.List(other));
        cCol.SetItemData(sel, cCol.ItemData(other));
        cCol.SetList(other, text);
        cCol.SetItemData(other, colour);
        cCol.SetListIndex(other);
        break;
    }
    default:
        break;
    }
    forceSwatches();
}

// A row without a tab gives its whole text as the reference and an empty description. A row with
// no colour shows white in the boxes, with mUnknown set.
void UsrPal::cCol_Click() {
    const int sel = cCol.ListIndex();
    if (sel < 0) return;
    ScrlList(cCol, 0);
    cBtn(4).SetEnabled(true);
    cBtn(5).SetEnabled(sel > 0);
    cBtn(6).SetEnabled(sel < cCol.ListCount() - 1);
    const std::string row = cCol.List(sel);
    const size_t tab = row.find(ChrTab);
    cTxt(3).SetText(row.substr(0, tab));
    cTxt(4).SetText(tab == std::string::npos ? std::string() : row.substr(tab + 1));
    const int32_t colour = cCol.ItemData(sel);
    SplitRgb(colour == RowNoColour ? ClrWhite : colour);
    mRed = ClrR;
    mGreen = ClrG;
    mBlue = ClrB;
    ShowPalClr();
    mUnknown = colour == RowNoColour;
    EnaPalClr(colour != RowNoColour);
}

void UsrPal::cPrv_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
    ClickSwatchRow(cCol, Y, [this] { cCol_Click(); });
}

// Changes made while EvtBusy is set are ignored; this covers the boxes that the code itself fills.
void UsrPal::cTxt_Change(int Index) {
    if (EvtBusy) return;
    const std::string t = cTxt(Index).Text();
    switch (Index) {
    case 0:
        mName = t;
        break;
    case 1:
        mWeb1 = t;
        break;
    case 2:
        mWeb2 = t;
        break;
    case 3: {
        mRef = t;
        // Append and Insert need a reference that is not blank; Replace also needs at least one
        // row.
        const bool any = !TrimStr(t).empty();
        cBtn(1).SetEnabled(any);
        cBtn(2).SetEnabled(any);
        cBtn(3).SetEnabled(any && cCol.ListCount() > 0);
        break;
    }
    case 4:
        mDesc = t;
        break;
    default: {
        // Beyond the 16-bit range too, a number is held to 0..255.
        const double v = IsNumeric(t) ? Clamp(RoundHalfEven(Val(t)), 0.0, 255.0) : 0.0;
        // Box 5 sets red, box 6 green, and box 7 blue.
        int16_t& part = Index == 5 ? mRed : Index == 6 ? mGreen : mBlue;
        part = static_cast<int16_t>(v);
        ShowPalClr();
        break;
    }
    }
}

void UsrPal::cTxt_GotFocus(int Index) {
    mEdIdx = static_cast<int16_t>(Index);
    cTxt(Index).SelectAll();
}

void UsrPal::cTxt_LostFocus(int Index) {
    mEdIdx = -1;
    ChkPalTxt(Index);
}

// Return is swallowed and commits the box the same way leaving it does.
void UsrPal::cTxt_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii != vbKeyReturn) return;
    KeyAscii = 0;
    ChkPalTxt(Index);
}

// Moving over the form commits the box being edited, so its text is checked before a button is
// reached.
void UsrPal::Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
    if (mEdIdx >= 0) ChkPalTxt(mEdIdx);
}

bool UsrPal::ChkPalTxt(int Index) {
    // When modifying, the palette's own loaded title does not count as a clash with another
    // palette's name.
    const std::string own = DlgMode == -1 ? mOldName : std::string();
    PalTxtResult r = CleanPalTxt(Index, cTxt(Index).Text(), mRules,
                                 [&](std::string_view t) { return PalNameUsed(t, m_titles, own); });
    {
        BusyScope busy;
        // The cleaned text goes back into the box while busy, so no change event fires;
        // cTxt_Change is then called once, below, only when the text is accepted.
        cTxt(Index).SetText(r.Text);
    }
    if (r.Bracketed) {
        // mName keeps the title it had until the user accepts the new one.
        ShwMsg(5);
        MvMouseTo(cTxt(0));
        return false;
    }
    cTxt_Change(Index);
    return true;
}

void UsrPal::ShowPalClr() {
    BusyScope busy;
    mRed = clampPart(mRed);
    mGreen = clampPart(mGreen);
    mBlue = clampPart(mBlue);
    const int16_t parts[3] = {mRed, mGreen, mBlue};
    for (int i = 0; i <= 2; ++i) {
        cTxt(5 + i).SetText(Str(parts[i]));
        cSld(i).SetValue(parts[i]);
    }
    const int32_t colour = (int32_t(mBlue) << 16) | (int32_t(mGreen) << 8) | int32_t(mRed);
    cClr(0).SetBackColor(colour);
    cClr(0).Cls();
    // Cb and Cr are kept so that the luma slider can change brightness without changing hue, in
    // cSld_Change.
    mLuma = GetClrComp(0, mRed, mGreen, mBlue);
    mCb = GetClrComp(1, mRed, mGreen, mBlue);
    mCr = GetClrComp(2, mRed, mGreen, mBlue);
    cSld(3).SetValue(mLuma);

    // The strip is drawn into the picture itself: switching its redraw would let events run.
    const int w = Surface::pxX(cClr(1).Width()), h = Surface::pxY(cClr(1).Height());
    QImage strip(MaxV(w, 1), MaxV(h, 1), QImage::Format_RGB32);
    QPainter p(&strip);
    // The strip has 100 bands, each 45 wide, filling its width of 4500. Luma rises by 2.5758 per
    // band: band 0 is 0 and band 99 rounds to 255.
    for (int i = 0; i < 100; ++i) {
        const int y = static_cast<int>(RoundHalfEven(i * 2.5758));
        const int x1 = Surface::pxX(45.0f * float(i)), x2 = Surface::pxX(45.0f * float(i + 1));
        p.fillRect(x1, 0, MaxV(x2 - x1, 1), h, ToQColor(YccToRgb(y, mCb, mCr, false)));
    }
    p.end();
    cClr(1).SetPicture(strip);
}

// Ticking the no-colour box while busy keeps cOpt_Click from running again.
void UsrPal::EnaPalClr(bool enabled) {
    BusyScope busy;
    for (int i = 5; i <= 7; ++i) cTxt(i).SetEnabled(enabled);
    for (int i = 0; i <= 3; ++i) cSld(i).SetEnabled(enabled);
    cOpt(0).SetValue(enabled ? 0 : 1);
}

void UsrPal::cSld_Change(int Index) {
    if (EvtBusy) return;
    const int v = cSld(Index).Value();
    switch (Index) {
    case 0:
        mRed = static_cast<int16_t>(v);
        break;
    case 1:
        mGreen = static_cast<int16_t>(v);
        break;
    case 2:
        mBlue = static_cast<int16_t>(v);
        break;
    // The luma slider keeps Cb and Cr and converts back; the new parts are read from ClrR, ClrG
    // and ClrB.
    default:
        mLuma = static_cast<int16_t>(v);
        YccToRgb(mLuma, mCb, mCr, true);
        mRed = ClrR;
        mGreen = ClrG;
        mBlue = ClrB;
        break;
    }
    ShowPalClr();
}

void UsrPal::cOpt_Click(int Index) {
    if (EvtBusy) return;
    PlaySnd(1, false);
    // Only box 0 acts here; box 1's value is read by quit.
    if (Index != 0) return;
    mUnknown = cOpt(0).Value() == 1;
    EnaPalClr(!mUnknown);
}

void UsrPal::cOpt_GotFocus(int Index) {
    DrawCtlFocus(eOpt(Index));
}

void UsrPal::cOpt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

void UsrPal::eOpt_Click(int Index) {
    ToggleByLabel(eOpt(Index), cOpt(Index));
}

void UsrPal::cFlt_Click() {
    if (cFlt.ListIndex() >= 0) mPalType = static_cast<int16_t>(cFlt.ListIndex());
}

// Each of the seven items owns one bit: checking item 3 sets bit value 8, and clearing it removes
// that bit.
void UsrPal::cUse_ItemCheck(int Item) {
    if (Item < 0 || Item > 6) return;
    mPalUse = static_cast<int16_t>(mPalUse & ~(1 << Item));
    if (cUse.Selected(Item)) mPalUse = static_cast<int16_t>(mPalUse | (1 << Item));
}

} // namespace tf

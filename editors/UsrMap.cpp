/*
 * Runs the map editor for a user map from the current palette (source) to a target palette. In
 * mode 0, stage one is a small form that lists the target palettes in cPal; Create calls stageTwo.
 * Modes 1 and 2 go straight to stageTwo and read an existing map. stageTwo brings the form back to
 * its design size, loads the source rows into cCol(0) and the target rows into cCol(1), and keeps
 * one EqRec per source row in mEqRecs, which cCol(2) shows for the selected row. Add, Remove and
 * Suggest edit that record, Quit saves through SvUsrMap, checked against m_origin, and leave()
 * releases painter slots 1 to 3.
 */
#include "editors/UsrMap.h"

#include "exchange/core/FileNames.h"
#include "foundation/DialogProtocol.h"
#include "foundation/FileStamp.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/Converter.h"
#include "library/FileCache.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"

#include <cmath>

namespace tf {

namespace {

// The size of stage one in twips; stageTwo restores the design size saved in mDesignW and
// mDesignH.
constexpr float StageOneW = 4785, StageOneH = 1815;

std::string pathText(const std::filesystem::path& path) {
    return QuoteStr(PathText(path), true);
}

} // namespace

UsrMap::UsrMap() : Form("UsrMap", 9270, 5310) {
    eLgd.Load(0, Design{.Left = 120, .Top = 60, .Width = 4350, .Height = 195, .Tag = "7202"});
    eLgd.Load(1, Design{.Left = 4680, .Top = 60, .Width = 4350, .Height = 195, .Tag = "7202"});
    eLgd.Load(2, Design{.Left = 4680, .Top = 2760, .Width = 4350, .Height = 195, .Tag = "7205"});
    cPal.SetSorted(true);

    struct Box {
        int index;
        float left, top, height;
    };
    // There are three previews, for the source list, the target list and the equivalents. Each
    // list sits inside its preview, and all stay hidden and disabled until stageTwo.
    for (const Box& b : {Box{0, 120, 270, 4155}, Box{1, 4680, 270, 2010}, Box{2, 4680, 2970, 840}}) {
        PictureBox& prv =
            cPrv.Load(b.index, Design{.Left = b.left, .Top = b.top, .Width = 4350, .Height = b.height, .Tag = "+"});
        prv.FillStyle = 0;
        prv.SetVisible(false);
        prv.SetEnabled(false);
        cCol.Load(b.index, Design{.Left = 441, .Top = -30, .Width = 3879, .Height = b.height, .Tag = "+"}, &prv);
    }

    struct Button {
        int index;
        float left, top;
        std::string_view caption, tag;
    };
    for (const Button& b : {Button{0, 4575, 840, "&Quit", "0002+"}, Button{1, 1050, 840, "&Create", "7203+"},
                            Button{2, 6120, 2355, "&Add", "7206+"}, Button{3, 4680, 3885, "&Remove", "7207+"},
                            Button{4, 4680, 2355, "S&uggest", "720A+"}})
        cBtn.Load(
            b.index,
            Design{.Left = b.left, .Top = b.top, .Width = 1200, .Height = 315, .Caption = b.caption, .Tag = b.tag});
    // Add, Remove and Suggest wait for cCol_Click and evalTarget to enable them.
    for (int i : {2, 3, 4}) cBtn(i).SetEnabled(false);
    SetQuitButton(&cBtn(0));

    // Only index 1 of cOpt and eOpt exists. stageTwo shows it only in mode 0, and Quit reads it.
    cOpt.Load(1, Design{.Left = 6120, .Top = 3945, .Width = 195, .Height = 195, .Tag = "+"});
    eOpt.Load(1, Design{.Left = 6390, .Top = 3945, .Width = 2600, .Height = 195, .Tag = "7209"});
    cOpt(1).SetVisible(false);
    eOpt(1).SetVisible(false);
    // The captions of the two lists name their palettes: they keep their width, so that a long title
    // is cut rather than run on.
    eLgd(2).SetAutoSize(true);
    eOpt(1).SetAutoSize(true);
    connectEvents();
}

void UsrMap::connectEvents() {
    cBtn.Connect(&Control::Click, this, &UsrMap::cBtn_Click);
    cCol.Connect(&Control::Click, this, &UsrMap::cCol_Click);
    cPrv.Connect(&Control::MouseDown, this, &UsrMap::cPrv_MouseDown);
    eOpt.Connect(&Control::Click, this, &UsrMap::eOpt_Click);
    cOpt.Connect(&Control::Click, this, &UsrMap::cOpt_Click);
    cOpt.Connect(&Control::GotFocus, this, &UsrMap::cOpt_GotFocus);
    cOpt.Connect(&Control::LostFocus, this, &UsrMap::cOpt_LostFocus);
}

void UsrMap::Form_Load() {
    m_owner = ActiveForm();
    // The design size is read before the form shrinks, because stageTwo needs it to grow back.
    mDesignW = Width();
    mDesignH = Height();
    IniForm(*this);
    // Only the size: a form not moved yet opens over its owner.
    SetWidth(StageOneW);
    SetHeight(StageOneH);
    SetCaption(GetText(DlgMode == 2 ? 0x7201 : 0x7200));
    SetCurForm(this, true);
    VisRows2 = 10;
    VisRows3 = 4;
    for (int i = 0; i <= 2; ++i) {
        cCol(i).SetRowHeight(RowH);
        // Slots 1 to 3 map to cPrv(0) to cPrv(2); leave() clears the same three.
        PaintPics[i + 1] = &cPrv(i);
        PaintLists[i + 1] = &cCol(i);
    }
    DlgResult = 0;

    if (DlgMode == 1 || DlgMode == 2) {
        // A failed stageTwo has already called abandon, and so leave; only hiding remains.
        if (!stageTwo()) Hide();
        return;
    }
    // The user's palettes come first with LstClear; LstSkipListed then keeps stock palettes from
    // being listed twice.
    LstFiles(cPal, DatDir, "U??.plx", mPalTitles, mPalTitleCount, LstClear | LstMapTargets | LstNotIgnored);
    LstFiles(cPal, PalDir, "*.plx", mPalTitles, mPalTitleCount, LstMapTargets | LstSkipListed | LstNotIgnored);
    if (cPal.ListCount() > 0) {
        // SndMute is raised around this selection, as around every selection the code makes
        // itself.
        SndMute = true;
        cPal.SetListIndex(0);
        SndMute = false;
    } else {
        // With no target palette, Create stays disabled and only Quit can close stage one.
        cBtn(1).SetEnabled(false);
    }
    // The buttons sit side by side about the centre, 300 twips apart. With half at 2330, Create
    // spans 980 to 2180 and Quit starts at 2480.
    const float half = GetClientW(*this, true) / 2;
    cBtn(1).SetLeft(half - 1350);
    cBtn(0).SetLeft(half + 150);
}

void UsrMap::Form_Activate() {
    // A set DlgClosed is used up by one activation: that activation plays no sound and leaves the
    // mouse where it is.
    if (DlgClosed) {
        DlgClosed = false;
        return;
    }
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

bool UsrMap::stageTwo() {
    cBtn(1).SetVisible(false);
    cPal.SetVisible(false);
    if (DlgMode == 0) PlaySnd(2, true);
    float left = Left(), top = Top();
    // Without an owner other than this form, the form keeps its place and only takes the design
    // size.
    if (m_owner && m_owner != this) {
        left = m_owner->Left() + (m_owner->Width() - mDesignW) / 2;
        top = m_owner->Top() + (m_owner->Height() - mDesignH) / 2;
    }
    Move(left, top, mDesignW, mDesignH);

    eLgd(0).SetCaption(GetText(0x7204, CurPalName, {}, {}, {}, true));
    cPrv(0).SetVisible(true);
    const std::string target = DlgMode == 0 ? cPal.Text() : CurMapName;
    // mMapTitle feeds the change check in escapePressed and the save at Quit.
    mMapTitle = MkMapTitle(CurPalName, target);
    eLgd(1).SetCaption(GetText(0x7208, target, {}, {}, {}, true));
    cPrv(1).SetVisible(true);
    cPrv(2).SetVisible(true);
    cBtn(0).Move((GetClientW(*this, true) - 1200) / 2, 4470);
    MvMouseTo(cBtn(0));

    const std::filesystem::path srcPath = GetPalPath(optCPalette);
    LdPal(cCol(0), srcPath, "", "", true, false);
    // An empty source list stops the stage; abandonEmpty chooses the message.
    if (cCol(0).ListCount() == 0) {
        abandonEmpty(srcPath, CurPalName);
        return false;
    }
    // Each EqRec matches the cCol(0) row at the same index, and handlers check s against the
    // vector's size before indexing.
    mEqRecs.assign(static_cast<size_t>(cCol(0).ListCount()), EqRec{});
    cPrv(0).SetEnabled(true);
    LastTop[2] = -1;

    std::string targetCode;
    if (DlgMode == 0) {
        const int item = cPal.ListIndex() < 0 ? -1 : cPal.ItemData(cPal.ListIndex());
        // ItemData holds an index into mPalTitles; a missing or out-of-range one abandons the
        // stage.
        if (item < 0 || item >= mPalTitleCount) {
            abandon(0x720C, {});
            return false;
        }
        targetCode = mPalTitles[size_t(item)].Name;
        // The new map's name joins the source and target codes with a dash. Its stamp is noted for
        // SvUsrMap's outside-change check.
        mMapPath = UsrMapPath(optCPalette + "-" + targetCode);
        m_origin.Stamp = StampOf(mMapPath);
    } else {
        targetCode = GetMapTo(optCMapping);
        const std::filesystem::path from = EditMapSource(DlgMode, optCMapping);
        // Noted before the read: a change made while it reads counts as made outside.
        mMapPath = UsrMapPath(optCMapping);
        m_origin.Stamp = StampOf(mMapPath);
        std::error_code ec;
        // FromPath is true only when the map is read from the very file it will be saved to; the
        // error_code keeps a missing file from throwing.
        m_origin.FromPath = !from.empty() && std::filesystem::equivalent(from, mMapPath, ec);
        std::optional<MapData> map = from.empty() ? std::nullopt : ReadMap(from);
        if (!map) {
            // With no source file, the message names the path built from optCMapping.
            abandon(0x720B, from.empty() ? NameToPath(optCMapping + ".mpx") : from);
            return false;
        }
        // Entries of a palette's references the palette no longer lists stay in the file they came
        // from; a copy of another file leaves them behind.
        LdUsrMap1(*map, cCol(0), mEqRecs, m_origin.FromPath ? &m_origin.Unlisted : nullptr);
    }

    const std::filesystem::path dstPath = GetPalPath(targetCode);
    LdPal(cCol(1), dstPath, "", "", true, false);
    if (cCol(1).ListCount() == 0) {
        abandonEmpty(dstPath, target);
        return false;
    }
    if (DlgMode != 0) {
        LdUsrMap2(cCol(1), mEqRecs, GetText(TxtMissingRef));
        // The snapshot of the records as read is taken only when the source is the file to be
        // written.
        if (m_origin.FromPath) m_origin.Recs = mEqRecs;
        // DlgMode becomes -1 once the map is loaded, so the stay-open option below is shown only
        // when a map is being created.
        DlgMode = -1;
    }

    cPrv(1).SetEnabled(true);
    SndMute = true;
    // The target row is selected before the source row, so that evalTarget, reached through the
    // source row's click, finds a target already chosen.
    cCol(1).SetListIndex(0);
    SndMute = false;
    LastTop[3] = -1;
    SetTabs(cCol(2), ColW[0][FontState]);
    LastTop[4] = -1;
    cOpt(1).SetVisible(DlgMode == 0);
    eOpt(1).SetVisible(DlgMode == 0);
    SndMute = true;
    cCol(0).SetListIndex(0);
    SndMute = false;
    return true;
}

void UsrMap::abandon(int textId, const std::filesystem::path& path) {
    abandon(GetText(textId, pathText(path)));
}

// abandon leaves the dialog without hiding it; each caller hides the form itself.
void UsrMap::abandon(const std::string& message) {
    ShwMsg(0, message);
    mEqRecs.clear();
    DlgResult = 0;
    leave();
}

void UsrMap::abandonEmpty(const std::filesystem::path& path, const std::string& title) {
    // An empty list is either a palette without threads or a file that cannot be read: only the
    // file tells, and the message says which, as the main window's does when the palette is chosen.
    if (CachedPalette(path))
        abandon(0x720C, path);
    else
        abandon(GetText(0x12C0, QuoteStr(CtlToBlanks(title), true)));
}

// leave neither hides nor saves; it gives back the painter slots and sets DlgClosed.
void UsrMap::leave() {
    SetCurForm(this, false);
    for (int slot = 1; slot <= 3; ++slot) {
        PaintPics[slot] = nullptr;
        PaintLists[slot] = nullptr;
    }
    DlgClosed = true;
}

// Escape is ignored while stageTwo runs. Unsaved changes ask first, and the answer No keeps the
// dialog open.
void UsrMap::escapePressed() {
    if (m_building) return;
    if (MapHasChanges(cCol(0), mEqRecs, mMapTitle, m_origin) &&
        !AskQst(QstLeaveUnsaved, QuoteStr(CtlToBlanks(mMapTitle), true)))
        return;
    DlgResult = 0;
    leave();
    Hide();
}

void UsrMap::cBtn_Click(int Index) {
    // The palette loads of stage two let events run: a click meanwhile waits for nothing half built.
    if (m_building) return;
    PlaySnd(1, false);
    const int s = cCol(0).ListIndex();
    switch (Index) {
    case 0: {
        FileFault why = FileFault::None;
        // The first save is not forced. When the file changed outside, the user's Yes forces a
        // second save, and No keeps the dialog open.
        MapSave saved = SvUsrMap(mMapPath, cCol(0), mEqRecs, mMapTitle, m_origin, false, &why);
        if (saved == MapSave::ChangedOutside) {
            // Another copy of the program may have made its own map under this name: No goes back.
            if (!AskQst(ChangedOutsideKind(m_origin.Stamp, mMapPath), pathText(mMapPath))) return;
            saved = SvUsrMap(mMapPath, cCol(0), mEqRecs, mMapTitle, m_origin, true, &why);
        }
        // The user's work is only in this window: it stays open unless he lets his changes go (the
        // answer No leaves DlgResult 0). The file there before, if any, is what is kept.
        if (saved == MapSave::WriteFailed &&
            AskQst(8, WithFault(GetText(StampOf(mMapPath).Exists ? 0x720D : 0x720F, pathText(mMapPath)), why)))
            return;
        if (saved == MapSave::Deleted) ShwMsg(4);
        if (saved == MapSave::DeleteFailed) ShwMsg(0, WithFault(GetText(0x720E, pathText(mMapPath)), why));
        leave();
        // The stay-open option is read only here, at Quit.
        SelMapOnExit(cOpt(1).Value() == 1, mMapPath);
        Hide();
        break;
    }
    case 1: {
        // m_building holds back clicks and Escape while stageTwo loads the palettes.
        m_building = true;
        const bool built = stageTwo();
        m_building = false;
        if (!built) Hide();
        break;
    }
    case 2: {
        const int t = cCol(1).ListIndex();
        if (s < 0 || t < 0 || size_t(s) >= mEqRecs.size()) return;
        EqRec& rec = mEqRecs[size_t(s)];
        const std::string text = cCol(1).List(t);
        const int32_t value = cCol(1).ItemData(t);
        // The record is updated before the list, so a refused AddEquiv leaves both unchanged. Add
        // is then disabled, because that target is now listed.
        if (!CanAddEquiv(cCol(2), text) || !AddEquiv(rec, text, value)) return;
        const int k = cCol(2).AddItem(text, value);
        cBtn(2).SetEnabled(false);
        LastTop[4] = -1;
        ShowEqCnt(cCol(0), s, rec);
        cPrv(2).SetEnabled(true);
        SndMute = true;
        cCol(2).SetListIndex(k);
        SndMute = false;
        break;
    }
    case 3: {
        const int e = cCol(2).ListIndex();
        if (s < 0 || e < 0 || size_t(s) >= mEqRecs.size()) return;
        EqRec& rec = mEqRecs[size_t(s)];
        // The row is removed from the list and from the record at the same index, which keeps them
        // parallel.
        cCol(2).RemoveItem(e);
        RemoveEquiv(rec, e);
        ShowEqCnt(cCol(0), s, rec);
        if (rec.Count > 0) {
            SndMute = true;
            // The previous row is selected; removing row 0 of three selects the new row 0.
            cCol(2).SetListIndex(Clamp(e - 1, 0, cCol(2).ListCount() - 1));
            SndMute = false;
        } else {
            cPrv(2).SetEnabled(false);
            cBtn(2).SetEnabled(true);
            cBtn(3).SetEnabled(false);
        }
        LastTop[4] = -1;
        break;
    }
    case 4: {
        if (s < 0 || size_t(s) >= mEqRecs.size()) return;
        // Suggest looks for a target row close to the source row's colour, skipping colours the
        // record already holds. No result, or the row already selected, changes nothing.
        const int r = SuggestEq(cCol(1), cCol(0).ItemData(s), SkipClrs(mEqRecs[size_t(s)]));
        if (r < 0 || r == cCol(1).ListIndex()) return;
        SndMute = true;
        cCol(1).SetListIndex(r);
        SndMute = false;
        break;
    }
    default:
        break;
    }
}

void UsrMap::cCol_Click(int Index) {
    PlaySnd(1, false);
    ListBox& list = cCol(Index);
    ScrlList(list, 0);
    if (Index == 0) {
        const int s = list.ListIndex();
        if (s < 0 || size_t(s) >= mEqRecs.size()) return;
        const EqRec& rec = mEqRecs[size_t(s)];
        // Suggest needs a colour, so rows marked RowNoColour disable it.
        cBtn(4).SetEnabled(list.ItemData(s) != RowNoColour);
        cCol(2).Clear();
        // cCol(2) is rebuilt from the record, one row per reference, each with its colour as item
        // data.
        for (int k = 0; k < rec.Count; ++k) cCol(2).AddItem(rec.Ref[size_t(k)], rec.Clr[size_t(k)]);
        cPrv(2).SetEnabled(rec.Count > 0);
        if (rec.Count > 0) {
            SndMute = true;
            cCol(2).SetListIndex(0);
            SndMute = false;
        }
        LastTop[4] = -1;
        cBtn(3).SetEnabled(rec.Count > 0);
        evalTarget();
    } else if (Index == 1) {
        evalTarget();
    } else {
        // A click in the equivalents list selects a row, which Remove can then take out.
        cBtn(3).SetEnabled(true);
    }
}

void UsrMap::evalTarget() {
    const int t = cCol(1).ListIndex();
    // Add is enabled only when a target row and a source row are selected and the target is not
    // already among the equivalents.
    cBtn(2).SetEnabled(t >= 0 && cCol(0).ListIndex() >= 0 && CanAddEquiv(cCol(2), cCol(1).List(t)));
}

void UsrMap::cPrv_MouseDown(int Index, int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
    // A press on the preview selects the row at Y and runs the same handler as a click on the
    // list.
    ClickSwatchRow(cCol(Index), Y, [this, Index] { cCol_Click(Index); });
}

void UsrMap::eOpt_Click(int Index) {
    ToggleByLabel(eOpt(Index), cOpt(Index));
}

void UsrMap::cOpt_Click(int /*Index*/) {
    // Read at Quit.
    PlaySnd(1, false);
}

void UsrMap::cOpt_GotFocus(int Index) {
    DrawCtlFocus(eOpt(Index));
}

void UsrMap::cOpt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

} // namespace tf

/*
 * Lists the available maps and lets the user choose one, which sets optCMapping and optCPalette
 * and closes the form. Form_Activate builds the user map list over FrmPals when neither its file
 * nor an unsaved build exists; readLists then reads the shipped and user lists, merges them into
 * the sorted cMaps(0) and cMaps(1) and fills AvlMaps, whose indexes the rows of cMaps(0) carry as
 * item data. Actualize drops the user list and runs Form_Activate again, and Esc during a build
 * cancels it through mCancel. Keys and typed characters only move the selection; Enter, a click,
 * or a click on the selected row chooses.
 */
#include "choosers/Maps.h"

#include "choosers/ChooserKeys.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "platform/Desktop.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pointers.h"
#include "platform/ui/Theme.h"

namespace tf {

Maps::Maps() : Form("Maps", OuterWidth(7815), OuterHeight(5430)) {
    cMaps.Load(0, Design{.Left = 150, .Top = 300, .Width = 7485, .Height = 2985, .Tag = "+"});
    cMaps.Load(1, Design{.Left = 150, .Top = 3630, .Width = 7485, .Height = 1035, .Tag = "+"});
    for (int i = 0; i <= 1; ++i) {
        cMaps(i).SetSorted(true);
        cMaps(i).SetMousePointer(vbCustom);
        cMaps(i).SetMouseIcon(ConvertCursor());
    }
    cBtn.Load(0, Design{.Left = 0, .Top = 4890, .Width = 1200, .Height = 330, .Caption = "&Quit", .Tag = "0002"});
    cBtn.Load(1, Design{.Left = 0, .Top = 4890, .Width = 1200, .Height = 330, .Caption = "&Actualize", .Tag = "5006"});
    eLgd.Load(0, Design{.Left = 150, .Top = 75});
    eLgd.Load(1, Design{.Left = 4000, .Top = 75, .Width = 3585});
    eLgd.Load(2, Design{.Left = 150, .Top = 3405, .Width = 7485});
    eLgd(0).SetAutoSize(true);
    eLgd(1).SetAlignment(1);
    // Key preview lets Form_KeyPress see Esc while a build is running.
    SetKeyPreview(true);
    SetQuitButton(&cBtn(0));
    connectEvents();
}

void Maps::connectEvents() {
    cBtn.Connect(&Control::Click, this, &Maps::cBtn_Click);
    cMaps.Connect(&Control::Click, this, &Maps::cMaps_Click);
    cMaps.Connect(&Control::KeyDown, this, &Maps::cMaps_KeyDown);
    cMaps.Connect(&Control::KeyPress, this, &Maps::cMaps_KeyPress);
    cMaps.Connect(&Control::MouseDown, this, &Maps::cMaps_MouseDown);
    cMaps.Connect(&Control::GotFocus, this, &Maps::cMaps_GotFocus);
}

void Maps::Form_Load() {
    IniForm(*this);
    SetCaption(GetText(0x5001));
    SetCurForm(this, true);
    mFocusBtn = 0;
    const float half = GetClientW(*this, true) / 2;
    cBtn(1).SetLeft(half - 1350);
    // With half the client width as the centre, Actualize spans half-1350 to half-150 and Quit
    // spans half+150 to half+1350.
    cBtn(0).SetLeft(half + 150);
}

void Maps::Form_Activate() {
    // An activation that follows the close of another dialog only clears DlgClosed; the lists are
    // neither rebuilt nor read again.
    if (DlgClosed) {
        DlgClosed = false;
        return;
    }
    m_listed = false;
    PlaySnd(2, true);
    MvMouseTo(cBtn(mFocusBtn));
    AvlMapCount = 0;
    AvlMaps.clear();
    // A user list is built only when no unsaved build is held and the user list file is missing.
    if (!m_unsaved && !IsFile(GetMapsDat(0, false))) buildUserList();
    readLists();
    m_listed = true;
}

void Maps::Form_KeyPress(int& KeyAscii) {
    // Esc while building stops the build and nothing else.
    if (KeyAscii == 27 && mBuilding) {
        mCancel = true;
        KeyAscii = 0;
    }
}

void Maps::buildUserList() {
    SndMute = true;
    ShwMsg(6);
    SetHourglass(true);
    for (int i = 0; i <= 1; ++i) {
        cBtn(i).SetEnabled(false);
        cMaps(i).SetEnabled(false);
        cMaps(i).Clear();
    }
    SetRedraw(cMaps(0), false);
    eLgd(0).SetCaption(GetText(0x5003, "0%"));
    eLgd(1).SetCaption("");
    eLgd(2).SetCaption("");
    repaint();

    mCancel = false;
    mBuilding = true;
    std::vector<std::string> codes;
    for (int i = 0; i < FrmPalCount && size_t(i) < FrmPals.size(); ++i) codes.push_back(FrmPals[size_t(i)].Name);
    std::vector<MapListLine> lines = BuildMapList(codes, true, [this](int i, int n) {
        // Progress is shown as a whole percentage, e.g. palette 3 of 12 gives 25%; DoEvents lets
        // Esc reach Form_KeyPress, and returning false stops the build.
        eLgd(0).SetCaption(GetText(0x5003, Str(int64_t(i) * 100 / n) + "%"));
        eLgd(0).Refresh();
        DoEvents();
        return !mCancel;
    });
    mBuilding = false;

    // When the file cannot be written, the lines are kept in m_unsaved, which readLists uses in
    // place of the file and which stops Form_Activate from building again.
    if (WriteMapList(GetMapsDat(0, false), lines))
        m_unsaved.reset();
    else
        m_unsaved = std::move(lines);
    SetRedraw(cMaps(0), true);
    cMaps(0).Clear();
    // The lists stay disabled here; readLists enables them according to its counts.
    for (int i = 0; i <= 1; ++i) cBtn(i).SetEnabled(true);
}

void Maps::readLists() {
    SetHourglass(true);
    for (int i = 0; i <= 1; ++i) cMaps(i).Clear();
    SetRedraw(cMaps(0), false);

    std::vector<MapListLine> shipped, user;
    for (bool retried = false;;) {
        shipped.clear();
        user.clear();
        bool damaged = false, userDamaged = false;
        bool ok = ReadMapList(GetMapsDat(0, true), shipped, damaged);
        // A failed shipped read and a failed user read both leave ok false; the user lines come
        // from m_unsaved whenever one is held.
        if (m_unsaved)
            user = *m_unsaved;
        else if (IsFile(GetMapsDat(0, false)))
            ok = ReadMapList(GetMapsDat(0, false), user, userDamaged) && ok;
        if ((ok && !damaged && !userDamaged) || retried) break;
        // One build and one more reading; then what could be read is listed.
        retried = true;
        SetRedraw(cMaps(0), true);
        buildUserList();
        SetHourglass(true);
        // buildUserList ends with redraw on, so it is turned off again for the next reading.
        SetRedraw(cMaps(0), false);
    }

    const MapListCounts counts =
        ListMapLines(MergeMapLists(std::move(shipped), user), cMaps(0), cMaps(1), AvlMaps, AvlMapCount);
    SetRedraw(cMaps(0), true);
    eLgd(0).SetCaption(GetText(0x5002, Str(cMaps(0).ListCount())));
    eLgd(1).SetCaption(GetText(0x5007, Str(counts.Direct)));
    eLgd(2).SetCaption(GetText(0x5008, Str(counts.Into)));
    cMaps(0).SetEnabled(AvlMapCount > 0);
    cMaps(1).SetEnabled(counts.Into > 0);
    SetCtlEnab(eLgd(2), counts.Into > 0);

    if (!optCMapping.empty() && AvlMapCount > 0) {
        EvtBusy = true;
        // The list is sorted, so rows are matched through the AvlMaps index in ItemData rather
        // than by position; EvtBusy keeps this selection from choosing and closing the form.
        for (int i = 0, n = cMaps(0).ListCount(); i < n; ++i) {
            const int32_t at = cMaps(0).ItemData(i);
            if (at >= 0 && at < AvlMapCount && AvlMaps[size_t(at)].Name == optCMapping) {
                cMaps(0).SetListIndex(i);
                break;
            }
        }
        EvtBusy = false;
    }
    SetHourglass(false);
    MvMouseTo(cBtn(0));
}

void Maps::cBtn_Click(int Index) {
    PlaySnd(1, true);
    if (Index == 0) {
        mCancel = true;
        SetCurForm(this, false);
        DlgClosed = true;
        Hide();
        return;
    }
    // m_unsaved is dropped so Form_Activate's build test rests on the user list file alone, and
    // mFocusBtn 1 sends the mouse to Actualize afterwards.
    RmMapsDat(false);
    m_unsaved.reset();
    MapState.MapCount = 0;
    SndMute = true;
    mFocusBtn = 1;
    // Run by code: no dialog has just closed.
    DlgClosed = false;
    Form_Activate();
}

void Maps::cMaps_Click(int Index) {
    if (EvtBusy) return;
    choose(Index);
}

void Maps::cMaps_KeyDown(int Index, int& KeyCode, int Shift) {
    // Enter chooses only when a row is selected; every other key goes to MoveSelByKey.
    if (KeyCode == vbKeyReturn && cMaps(Index).ListIndex() >= 0) {
        KeyCode = 0;
        choose(Index);
        return;
    }
    MoveSelByKey(cMaps(Index), KeyCode, Shift);
}

void Maps::cMaps_KeyPress(int Index, int& KeyAscii) {
    MoveSelByChar(cMaps(Index), KeyAscii);
}

void Maps::cMaps_GotFocus(int Index) {
    SelFirstOnFocus(cMaps(Index));
}

void Maps::cMaps_MouseDown(int Index, int Button, int /*Shift*/, float /*X*/, float Y) {
    // A click on another row reaches cMaps_Click.
    const int row = cMaps(Index).ListIndex();
    if (Button == vbLeftButton && row >= 0 && RowAtY(cMaps(Index), Y) == row) choose(Index);
}

void Maps::choose(int Index) {
    const int row = cMaps(Index).ListIndex();
    if (row < 0) return;
    if (Index == 1) {
        // Selecting the row runs the click of list 0; a row selected already is chosen here.
        const int at = cMaps(0).Find(cMaps(1).List(row));
        // A text that is missing from list 0 leaves everything unchanged.
        if (at >= 0 && at == cMaps(0).ListIndex())
            choose(0);
        else if (at >= 0)
            cMaps(0).SetListIndex(at);
        return;
    }
    const int32_t at = cMaps(0).ItemData(row);
    if (at < 0 || at >= AvlMapCount) return;
    optCMapping = AvlMaps[size_t(at)].Name;
    // The palette code is the mapping name up to its first '-', with every '@' removed: "DMC-ANC"
    // gives "DMC", and a name without '-' is used whole.
    std::string pal = optCMapping.substr(0, optCMapping.find('-'));
    std::erase(pal, '@');
    optCPalette = pal;
    // Choosing closes the form in the same way the Quit button does.
    cBtn_Click(0);
}

} // namespace tf

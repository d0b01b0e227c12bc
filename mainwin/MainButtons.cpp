// The command buttons, the "+" menu and its "Help us" items: every dialog opens here through the
// opener table (MainDialogs.h), and what the window does after each one is here too, with the
// update sequence that follows the About box and the items that act without a dialog.

#include "mainwin/Main.h"

#include "editors/core/NameRules.h"
#include "exchange/core/FileNames.h"
#include "exchange/core/WebPages.h"
#include "foundation/DialogProtocol.h"
#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "library/UserFiles.h"
#include "mainwin/HelpCopy.h"
#include "mainwin/MainDialogs.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "settings/core/UpdateList.h"

#include <QCursor>

#include <system_error>

namespace tf {

namespace {

void run(const std::function<void()>& entry) {
    if (entry) entry();
}

// A deletion that removed nothing: the system's reason where it gave one, else the advice about
// another program holding a file.
void showNotDeleted(FileFault why) {
    const std::string reason = FaultText(why);
    if (reason.empty())
        ShwMsg(32);
    else
        ShwMsg(0, GetText(0x701E, reason));
}

} // namespace

void Main::enableOpeners() {
    const MainDialogs& d = Dialogs;
    cBtn(1).SetEnabled(bool(d.Options));
    cBtn(2).SetEnabled(bool(d.Web));
    cBtn(3).SetEnabled(bool(d.Info));
    cBtn(4).SetEnabled(bool(d.Maps) && optPalRange == 0);
    cBtn(6).SetEnabled(bool(d.Pals));
    // The items that act on the current palette follow it (loadPalette).
    m_mr(0).SetEnabled(bool(d.UsrPal));
    m_mr(13).SetEnabled(bool(d.ImpPal));
    m_mr(15).SetEnabled(bool(d.FndRef));
}

void Main::cBtn_Click(int Index) {
    if (Index == 0) {
        quitSequence();
        return;
    }
    // The waits inside a dialog or the update sequence let clicks through: none may open another.
    if (m_dialogBusy) return;
    if (Index == 5) {
        PlaySnd(1, true);
        const QPoint at = mapFromGlobal(QCursor::pos());
        PopupMenu(m_more, 540, float(at.y()) * TwpY);
        return;
    }
    // "?" without a chosen palette does nothing at all.
    if (Index == 2 && (cD0Frm.ListIndex() < 0 || cD0Frm.ListIndex() >= cD0Frm.ListCount())) return;
    if (!AutoUpdChk) PlaySnd(1, true);
    BusyGuard busy(m_dialogBusy);
    switch (Index) {
    case 1:
        afterOptions();
        break;
    case 2:
        afterWeb();
        break;
    case 3:
        afterInfo();
        break;
    case 4:
        afterMaps();
        break;
    case 6:
        afterPals();
        break;
    default:
        break;
    }
}

void Main::afterOptions() {
    PalReload = false;
    run(Dialogs.Options);
    const bool reload = PalReload;
    cBtn(6).SetToolTipText(GetText(0x001F));
    cBtn(2).SetToolTipText(GetText(0x000D));
    cBtn(5).SetToolTipText(GetText(0x0010));
    RndFlags();
    ShwFlag(0);
    if (!optCMapping.empty()) ShwFlag(1);
    ShwFlag(2);
    const std::string list =
        optWriteLog == 1 ? GetText(0x001D, {}, {}, {}, {}, false, true) : GetText(0x001C, {}, {}, {}, {}, false, true);
    cD0Prv(0).SetToolTipText(list);
    cD0Col(0).SetToolTipText(list);
    EvtBusy = true;
    fillSortList();
    EvtBusy = false;
    IniDialog();
    if (reload) {
        SndMute = true;
        cD0Frm_Click();
    }
    SetHourglass(false);
    MvMouseTo(cBtn(1));
}

void Main::afterWeb() {
    const int row = cD0Frm.ListIndex();
    const int32_t rec = cD0Frm.ItemData(row);
    WebPalName = cD0Frm.List(row);
    WebAddr1.clear();
    WebAddr2.clear();
    if (rec >= 0 && rec < FrmPalCount && size_t(rec) < FrmPals.size()) {
        WebAddr1 = FrmPals[size_t(rec)].Web1;
        WebAddr2 = FrmPals[size_t(rec)].Web2;
    }
    WebLink.clear();
    DlgResult = 0;
    run(Dialogs.Web);
    const int16_t result = DlgResult;
    const std::string link = WebLink;
    SetHourglass(false);
    DoEvents();
    switch (result) {
    case 0:
        MvMouseTo(cBtn(2));
        break;
    case 1:
        OpenInBrowser(link);
        break;
    case 2:
    case 3:
        // The page is made of the palette the list shows: never of another under its code.
        if (Dialogs.MkHtml && stillListed(false)) Dialogs.MkHtml(result - 1);
        break;
    default:
        break;
    }
}

void Main::afterInfo() {
    if (!AutoUpdChk) {
        DlgResult = 0;
        run(Dialogs.Info);
    }
    const int16_t result = DlgResult;
    if (result == -2) {
        updateSequence();
    } else if (result == -1) {
        if (AskQst(4)) OpenHelp();
    }
    if (!Quitting) MvMouseTo(cBtn(3));
}

void Main::afterMaps() {
    const std::string pal = optCPalette, key = optCMapping;
    run(Dialogs.Maps);
    const std::string newPal = optCPalette, newKey = optCMapping;
    if (newPal != pal || newKey != key) {
        // The boxes' handlers reload the palette, which rereads the palette row and the map of the
        // old choice: the dialog's choice is put back after each of them.
        const auto putBack = [&] {
            optCPalette = newPal;
            optCMapping = newKey;
        };
        if (newKey.find('\\') != std::string::npos && !optCrossMap) {
            SndMute = true;
            cD0Opt(4).SetValue(1);
            putBack();
        }
        if (optAllBrand) {
            SndMute = true;
            cD0Opt(0).SetValue(0);
            putBack();
        }
        SndMute = true;
        selectChoice(pal, key, 0);
        SndMute = false;
    }
    MvMouseTo(cBtn(4));
}

void Main::afterPals() {
    const std::string pal = optCPalette;
    RangeChg = false;
    run(Dialogs.Pals);
    const bool rangeChg = RangeChg;
    MvMouseTo(cBtn(6));
    SetFrmLabel();
    if (optCPalette != pal || rangeChg) {
        SndMute = true;
        selectChoice(pal, optCMapping, rangeChg ? 1 : 0);
        SndMute = false;
    }
}

void Main::updateSequence() {
    // Every way out hides the panel and the hourglass.
    const auto hidePanel = [this] {
        imUpd.SetVisible(false);
        SetHourglass(false);
        repaint();
    };
    UpdateFound found;
    bool offered = false;
    if (Dialogs.ChkUpdate) {
        // The check may wait long for its server: the busy pointer shows meanwhile, also over the
        // controls that have a pointer of their own.
        const BusyPointer busy;
        offered = Dialogs.ChkUpdate(found);
    }
    if (!offered) {
        // Without a list read there is no news of a version: the check could not be made.
        if (!AutoUpdChk) ShwMsg(found.ListRead ? 28 : 39, found.List);
        return;
    }
    if (!AskQst(0)) return;
    // The setup's name comes from the downloaded list: it names a file of TmpDir and nothing else.
    if (!IsBareName(found.Setup) || !Dialogs.DnlFile) {
        ShwMsg(27);
        return;
    }

    const float w = GetClientW(*this, true), h = GetClientH(*this, true);
    imUpd.Move(0, 0, w, h);
    CopyFormPic(*this, 0, w, 0, h, imUpd);
    setUpdText(DnlProgressText(0));
    // Over every control of the window, those made after the panel too.
    imUpd.ZOrder(0);
    imUpd.SetVisible(true);
    MvMouseTo(imUpd);

    const fs::path dest = TmpDir / found.Setup;
    const bool loaded = Dialogs.DnlFile(found.Base + found.Setup, dest, true);
    // Quit during the download: the window is going, nothing more is done.
    if (Quitting || m_quitRuns > 0) {
        hidePanel();
        return;
    }
    if (!loaded) {
        hidePanel();
        ShwMsg(27);
        return;
    }

    SetHourglass(true);
    setUpdText(GetText(0x1007, "0"));
    // The setup is never started here: once its digest is checked it is kept in the user's
    // downloads folder, and the message names it.
    // KeepSetup also refuses a setup whose record gives no digest.
    const SetupKept kept = Dialogs.KeepSetup ? Dialogs.KeepSetup(dest) : SetupKept();
    hidePanel();
    if (!kept.Verified)
        ShwMsg(29);
    else if (kept.Path.empty())
        ShwMsg(52, QuoteStr(PathText(kept.Dir), true));
    else
        ShwMsg(38, QuoteStr(PathText(kept.Path), true));
}

void Main::setUpdText(const std::string& text) {
    eD0Upd.SetCaption(text);
    // The label sizes itself to each text: centred on the panel again every time.
    eD0Upd.Move((imUpd.Width() - eD0Upd.Width()) / 2, (imUpd.Height() - eD0Upd.Height()) / 2);
    eD0Upd.Refresh();
}

void Main::m_mr_Click(int Index) {
    // The items with a submenu only open it.
    if (m_dialogBusy || Index == 13 || Index == 14 || Index == 97) return;
    PlaySnd(1, true);
    BusyGuard busy(m_dialogBusy);
    bool pointerBack = true;
    switch (Index) {
    case 0:
    case 1:
    case 2:
    case 3:
        afterPalItem(Index);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        afterMapItem(Index);
        break;
    case 10:
        pointerBack = !editExceptions();
        break;
    case 11: {
        if (!stillListed(false)) break;
        run(Dialogs.UsrStk);
        const int row = cD0Frm.ListIndex();
        const int32_t rec = row >= 0 ? cD0Frm.ItemData(row) : -1;
        if (rec >= 0 && rec < FrmPalCount && size_t(rec) < FrmPals.size()) {
            int16_t& flags = FrmPals[size_t(rec)].Flags;
            flags = int16_t((flags & ~FileHasStock) | (IsFile(DatDir / (optCPalette + ".stx")) ? FileHasStock : 0));
        }
        ShwFlag(2);
        break;
    }
    case 12: {
        // Before the first page there is no site: say how to make one.
        const fs::path index = WebDbDir / "index.htm";
        std::error_code ec;
        if (IsFile(index) && isWebAddress(LastFile.string())) {
            OpenInBrowser(LastFile.string());
            pointerBack = false;
        } else if (fs::exists(fs::symlink_status(index, ec))) {
            ShwMsg(0, GetText(0x1292, QuoteStr(PathText(index), true)));
        } else {
            ShwMsg(40);
        }
        break;
    }
    case 15:
        run(Dialogs.FndRef);
        break;
    default:
        break;
    }
    if (pointerBack) MvMouseTo(cBtn(5));
}

void Main::afterPalItem(int Index) {
    // The result is taken before any message: a message box leaves its own DlgResult.
    int16_t result = 0;
    bool deleted = false;
    const std::string code = optCPalette;
    // Named once the window shows what went: what a deletion could not remove (and the system's
    // reason), the maps a rename could not retitle, the site file that could not be brought up to date.
    std::string left, maps;
    FileFault leftWhy = FileFault::None;
    fs::path site;
    // What the user chose is what the list showed: a palette another copy changed, removed or
    // replaced since then is neither edited nor deleted.
    if (Index != 0 && !stillListed(false)) return;
    if (Index == 3) {
        if (AskQst(1, QuoteStr(CtlToBlanks(CurPalName), true), PalGoesWith(code, SiteHolds(code))) &&
            stillListed(false)) {
            const PalDeletion done = DelUsrPal(optCPalette);
            if (done.Gone) optCPalette.clear();
            if (done.Gone || done.Removed > 0) {
                result = -1;
                deleted = true;
                for (const std::string& name : done.Left) left += (left.empty() ? "" : ", ") + QuoteStr(name, true);
                leftWhy = done.Why;
            } else {
                showNotDeleted(done.Why);
            }
        }
        DlgResult = result;
    } else {
        DlgMode = int16_t(Index);
        DlgResult = 0;
        PalRenamed = PalDeleted = false;
        // The title as the palette's maps hold it, for a rename to replace.
        const std::string oldTitle = Index == 2 ? RdHdr(GetPalPath(optCPalette), false, false, false) : "";
        run(Dialogs.UsrPal);
        result = DlgResult;
        if (PalRenamed) {
            for (const std::string& name : RnPalInMaps(oldTitle)) {
                // A map is known by its title; one whose title cannot be read, by its file.
                const std::string title = RdHdr(DatDir / name, false, false, false);
                maps += (maps.empty() ? "" : ", ") + QuoteStr(CtlToBlanks(title.empty() ? name : title), true);
            }
            if (const std::string title = RdHdr(GetPalPath(code), false, false, false); !title.empty())
                site = RnSitePal(code, title);
        }
        // The editor deletes a palette it emptied: optCPalette is then "". A deletion that had to
        // leave the palette may still have removed its maps.
        deleted = result != 0 && (optCPalette.empty() || PalDeleted);
    }
    // Both ways of deleting a palette end here, the "+" menu's and the editor's of an emptied one.
    if (!code.empty() && optCPalette.empty()) site = RmSitePal(code);
    if (result == 0) return;
    if (PalRenamed || deleted) {
        RmMapsDat(false);
        MapState.MapCount = 0;
    }
    SndMute = true;
    SelMap(3);
    SndMute = false;
    if (const std::string reason = FaultText(leftWhy); !left.empty() && !reason.empty())
        ShwMsg(0, GetText(0x701F, left, reason));
    else if (!left.empty())
        ShwMsg(41, left);
    if (!maps.empty()) ShwMsg(80, maps);
    if (!site.empty()) ShwMsg(81, PathText(site));
}

void Main::afterMapItem(int Index) {
    int16_t result = 0;
    bool deleted = false;
    if (!stillListed(false) || (Index != 5 && !stillListed(true))) return;
    if (Index == 8) {
        const std::string title = RdHdr(DatDir / (optCMapping + ".mpx"), false, false, false);
        if (AskQst(2, QuoteStr(CtlToBlanks(title.empty() ? CurMapName : title), true)) && stillListed(true)) {
            FileFault why = FileFault::None;
            if (DelUsrMap(optCMapping, &why)) {
                optCMapping.clear();
                result = -1;
                deleted = true;
            } else {
                showNotDeleted(why);
            }
        }
        DlgResult = result;
    } else {
        const std::string key = optCMapping;
        DlgMode = int16_t(Index - 5);
        DlgResult = 0;
        run(Dialogs.UsrMap);
        result = DlgResult;
        // The editor deletes a map it emptied.
        deleted = Index == 7 && result != 0 && !key.empty() && !IsFile(DatDir / (key + ".mpx"));
    }
    if (result == 0) return;
    if (Index != 7 || deleted) {
        RmMapsDat(false);
        MapState.MapCount = 0;
    }
    if (result == -2) {
        EvtBusy = true;
        optAllBrand = false;
        cD0Opt(0).SetValue(0);
        EvtBusy = false;
        SetCtlEnab(eD0Lgd(1), true);
        cD0To.SetEnabled(true);
    }
    SndMute = true;
    cD0Frm_Click();
}

bool Main::editExceptions() {
    if (!AskQst(3)) return false;
    const fs::path user = DatDir / "_NmExUsr.txt";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(user, ec))) {
        const fs::path shipped = PalDir / "_NmExUsr.txt";
        bool made;
        if (IsFile(shipped)) {
            const std::optional<std::string> bytes = ReadWholeFile(LastFile, NmExFileMax);
            made = bytes && WriteFileAtomic(user, *bytes);
        } else {
            made = WriteFileAtomic(user, "");
        }
        if (!made) {
            ShwMsg(31);
            return true;
        }
    }
    // The pointer is left to the text editor; after the message it goes back to "+".
    return openFile(user);
}

void Main::m_mrh_Click(int Index) {
    if (m_dialogBusy) return;
    PlaySnd(1, true);
    BusyGuard busy(m_dialogBusy);
    const bool pal = Index == 0;
    if (AskQst(pal ? 5 : 6) && stillListed(!pal)) {
        const fs::path src = pal ? DatDir / (optCPalette + ".plx") : DatDir / (optCMapping + ".mpx");
        const std::string name =
            pal ? "_PAL_" + MkFileName(CurPalName, -1) : "_MAP_" + MkFileName(CurPalName + "_TO_" + CurMapName, -1);
        IsFile(src); // the file in whatever case it was written
        const fs::path from = LastFile, docs = GetSysDir(SysDocuments);
        std::string shown;
        // An earlier copy, or the user's own file of that name, is kept unless he answers Yes.
        if (mayReplace(docs / HelpCopyName(name, shown, AtomicNameMax(docs)))) {
            FileFault why = FileFault::Other;
            if (MkHelpCopy(from, docs, name, shown, &why))
                ShwMsg(pal ? 8 : 9, QuoteStr(shown, true));
            else
                ShwMsg(0, FaultMessage(30, 0x7761, QuoteStr(shown, true), why));
        }
    }
    MvMouseTo(cBtn(5));
}

} // namespace tf

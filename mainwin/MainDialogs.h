#pragma once
// The main window's opener table: one entry per dialog its buttons and "+" menu open, and per
// outside call they make. Main calls nothing else to reach a dialog, so a dialog is wired by one
// line in DefaultDialogs() (mainwin/MainDialogs.cpp), beside its include:
//
//     d.Options = RunDialog<Options>;                 // #include "settings/OptionsDialog.h"
//
// and its forms target is linked by mainwin/CMakeLists.txt as soon as it exists. An outside call is
// wired the same way, with a lambda where its signature differs:
//
//     d.ChkUpdate = [](UpdateFound& u) { ... return found; };
//
// An empty entry leaves its button or menu item disabled (a disabled control is never clicked), and
// an empty outside call does nothing; tests put fakes in the entries.
//
// The protocol around a dialog: Main's handler plays the click sound and sets DlgMode and the other
// inputs (foundation/DialogProtocol.h); the entry (RunDialog<D>) sets the hourglass, constructs the
// form, shows it modally, unloads it and removes the hourglass; the handler then reads DlgResult
// and the dialog's results at once, before it lets events run or asks a question.
//
// Buttons and items per entry: Options cBtn(1), Web cBtn(2), Info cBtn(3), Maps cBtn(4), Pals
// cBtn(6); UsrPal m_mr(0..2), UsrMap m_mr(5..7), UsrStk m_mr(11), ImpPal m_mr(13), ExpPal m_mr(14),
// FndRef m_mr(15).

#include "foundation/DialogProtocol.h"
#include "foundation/RowList.h"
#include "platform/ui/FormUtil.h"
#include "settings/core/UpdateList.h"

#include <filesystem>
#include <functional>
#include <string>

namespace tf {

// What the update check found: the version and the setup's file name it offers and where the setup
// lies (Base + Setup); the address of the update list it asked, and whether a list could be read
// there (false: the check could not be made). The check also fills QstUpd (platform/ui/Messages.h)
// for the offer's question.
struct UpdateFound {
    std::string Ver, Base, Setup;
    std::string List;
    bool ListRead = false;
};

struct MainDialogs {
    // Dialogs: each opens its form through the protocol above and returns when it is unloaded.
    std::function<void()> Options, Web, Info, Maps, Pals, UsrPal, UsrMap, UsrStk, FndRef, ImpPal, ExpPal;

    // The update check: true when a setup is offered; `found` is filled in any case.
    std::function<bool(UpdateFound& found)> ChkUpdate;
    // Downloads `url` to `dest`, with progress in DnlLabel when `showProgress`; lets events run after
    // every read. True when `dest` exists afterwards.
    std::function<bool(const std::string& url, const std::filesystem::path& dest, bool showProgress)> DnlFile;
    // Keeps a verified setup for the user (it is never opened or run here): whether its digest
    // was right, and the path it was kept at ("" when it was refused or could not be stored).
    std::function<SetupKept(const std::filesystem::path& setup)> KeepSetup;
    // Writes an HTML page of the current palette: 1 its page, 2 its page in the local site.
    std::function<void(int mode)> MkHtml;
};

// The entries Main uses; DefaultDialogs() at start-up of the process and after a reset.
MainDialogs DefaultDialogs();
inline MainDialogs Dialogs = DefaultDialogs();

// The title of every palette, whatever range "Convert from" shows, which the palette editor checks
// a new title against; the main window sets it while it exists.
inline const RowList* PalTitles = nullptr;

// Opens dialog D, constructed from `args`, modally (the caller has played the click sound and set
// the inputs).
template <typename D, typename... Args> void RunDialog(const Args&... args) {
    SetHourglass(true);
    {
        D dlg(args...);
        dlg.ShowModal();
        dlg.Unload();
    }
    SetHourglass(false);
}

// Marks a dialog or the update sequence as running for the life of the guard: a click on another
// button or menu item of the main window meanwhile does nothing. A quit sequence run meanwhile
// leaves the flag set: the window is going.
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = Quitting; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace tf

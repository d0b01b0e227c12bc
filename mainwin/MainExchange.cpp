// The Import and Export submenus of the "+" menu: the search of the other program's folders, the
// import and export dialogs, and the messages and palette choice after them.

#include "mainwin/Main.h"
#include "mainwin/MainDialogs.h"

#include "exchange/ExpPal.h"
#include "exchange/ImpPal.h"
#include "exchange/ImportDirs.h"
#include "exchange/core/ExportFormats.h"
#include "exchange/core/FileNames.h"
#include "foundation/DialogProtocol.h"
#include "foundation/TextUtil.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"

#include <QThread>

#include <memory>

namespace tf {

namespace {

// Caption tags of the entries, in menu order: 0x7040 + program code, 0x7030 + format.
constexpr const char* ImportTags[] = {
    "7041", "7042", "7045", "7050", "7052", "7043", "7044", "7046", "7047",
    "704D", "7048", "7049", "704E", "704A", "704B", "704C", "704F", "7051",
};
constexpr const char* ExportTags[] = {
    "7031", "7032", "7033", "7034", "7036", "7035", "7037", "7038", "7039", "703A", "703B", "703C", "703D",
};

} // namespace

void Main::createExchangeMenus() {
    for (int i = 0; i < int(std::size(ImportTags)); ++i) m_mri.Load(i, Design{.Tag = ImportTags[i]}, &m_mr(13));
    for (int i = 0; i < int(std::size(ExportTags)); ++i) m_mrx.Load(i, Design{.Tag = ExportTags[i]}, &m_mr(14));
    m_mri.Connect(&Control::Click, this, &Main::m_mri_Click);
    m_mrx.Connect(&Control::Click, this, &Main::m_mrx_Click);
    connect(&m_mr(13), &MenuItem::AboutToShow, this, &Main::setImportItems);
}

void Main::setImportItems() {
    // A program that is not installed is greyed; the other outcomes are told when clicked. The
    // search of every prefix is made once; at each later opening a thread of its own checks the
    // times of what it rested on, so that a slow or hanging file system never holds the menu, and
    // only a change brings the search back.
    if (!m_importMenu) {
        BusyPointer busy;
        m_importMenu = ScanImpMenu();
    } else if (!m_importChecking) {
        m_importChecking = true;
        auto current = std::make_shared<bool>(true);
        QThread* check =
            QThread::create([stamps = m_importMenu->Stamps, current] { *current = ImpMenuCurrent(stamps); });
        connect(check, &QThread::finished, this, [this, current] {
            m_importChecking = false;
            if (*current) return;
            m_importMenu.reset();
            // Searched again now, while the menu is likely still open; never under a dialog.
            if (!m_dialogBusy) setImportItems();
        });
        connect(check, &QThread::finished, check, &QObject::deleteLater);
        check->start();
    }
    for (int i = 0; i < int(std::size(ImportTags)); ++i) m_mri(i).SetEnabled(m_importMenu->Installed[size_t(i)]);
}

bool Main::ImportCheckPending() const {
    return m_importChecking;
}

void Main::m_mri_Click(int Index) {
    if (m_dialogBusy) return;
    BusyGuard busy(m_dialogBusy);
    PlaySnd(1, true);
    SetHourglass(true);
    const int code = ImpMenuCode(Index);
    const ImpSearch outcome = FindImpDirs(code, ImpDirs);
    SetHourglass(false);
    DlgMode = int16_t(code);
    if (outcome == ImpSearch::NotInstalled) {
        ShwMsg(24);
    } else if (outcome == ImpSearch::NoFiles) {
        ShwMsg(25);
    } else {
        DlgResult = 0;
        if (Dialogs.ImpPal) Dialogs.ImpPal();
        if (DlgResult != 0) {
            ShwMsg(26, QuoteStr(ImpPalName, true));
            SndMute = true;
            SelMap(3);
        }
    }
    MvMouseTo(cBtn(5));
}

void Main::m_mrx_Click(int Index) {
    if (m_dialogBusy) return;
    BusyGuard busy(m_dialogBusy);
    PlaySnd(1, true);
    DlgMode = int16_t(ExpMenuFormat(Index));
    DlgResult = 0;
    ExpRows = &cD0Col(0);
    if (Dialogs.ExpPal) Dialogs.ExpPal();
    ExpRows = nullptr;
    if (DlgResult != 0) ShwMsg(23, QuoteStr(PathText(ExpFile), true));
    MvMouseTo(cBtn(5));
}

} // namespace tf

/*
 * Builds the main window's opener table by pointing each dialog entry at RunDialog for its form
 * and each outside call at its real function, so that Main reaches them only through this table.
 */
#include "mainwin/MainDialogs.h"

#include "choosers/FndRef.h"
#include "choosers/Maps.h"
#include "choosers/Pals.h"
#include "editors/UsrMap.h"
#include "editors/UsrPal.h"
#include "editors/UsrStk.h"
#include "exchange/ExpPal.h"
#include "exchange/ImpPal.h"
#include "exchange/Web.h"
#include "settings/Info.h"
#include "settings/OptionsDialog.h"
#include "settings/Update.h"
#include "settings/core/UpdateList.h"

namespace tf {

MainDialogs DefaultDialogs() {
    MainDialogs d;
    d.Options = RunDialog<Options>;
    d.Web = RunDialog<Web>;
    d.Info = RunDialog<Info>;
    d.Maps = RunDialog<Maps>;
    d.Pals = RunDialog<Pals>;
    // Does nothing until the main window has set PalTitles, because the palette editor is
    // constructed from that title list.
    d.UsrPal = [] {
        if (PalTitles) RunDialog<UsrPal>(*PalTitles);
    };
    d.UsrMap = RunDialog<UsrMap>;
    d.UsrStk = RunDialog<UsrStk>;
    d.FndRef = RunDialog<FndRef>;
    d.ImpPal = RunDialog<ImpPal>;
    d.ExpPal = RunDialog<ExpPal>;
    d.ChkUpdate = [](UpdateFound& found) {
        const bool offered = ChkUpdate();
        // The check leaves its results in globals, which are read after it returns, so `found` is
        // filled whether or not a setup is offered.
        found = {UpdVer, UpdBase, UpdSetup, UpdListUrl(), UpdListRead};
        return offered;
    };
    d.DnlFile = [](const std::string& url, const std::filesystem::path& dest, bool showProgress) {
        return DnlFile(url, dest, showProgress);
    };
    d.KeepSetup = KeepSetup;
    // MkHtml is the main window's own: it sets the entry while it exists.
    return d;
}

} // namespace tf

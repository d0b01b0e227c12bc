// The HTML page of the current palette, made from the palette list as it shows.

#include "mainwin/Main.h"

#include "exchange/core/FileNames.h"
#include "exchange/core/WebPages.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/Converter.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ThreadPic.h"

namespace tf {

void Main::MkHtml(int id) {
    // Page 1 needs the temporary folder. Without one, message 64 names the system temp folder, and
    // nothing is written.
    if (id == 1 && TmpDir.empty()) {
        ShwMsg(64, QuoteStr(PathText(GetSysDir(SysTemp)), true));
        return;
    }
    PageInput in;
    in.Id = id;
    in.Code = optCPalette;
    in.Title = CurPalName;
    in.Stock = optWebStock;
    in.Images = optWebTextr;
    // The rows are taken from the palette list as it is shown now.
    in.Rows = ReadPageRows(cD0Col(0));
    in.ThreadImage = SaveThreadImg;
    SetHourglass(true);
    const HtmlResult r = WritePalPage(in);
    SetHourglass(false);
    // A failure is reported, but a page that was still written is opened anyway.
    if (!r.Failed.empty()) ShwMsg(37, PathText(r.Failed));
    if (r.Written) OpenInBrowser(r.Page.string());
}

} // namespace tf

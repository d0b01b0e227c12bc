/*
 * The import dialog for the program code in DlgMode. Form_Load picks the program's record,
 * registers the preview as painter slot 1 and shows the first folder of ImpDirs. showFolder fills
 * the file list and selects its first file, whose click reads it with RdImpFile, fills cCol with
 * reference and description rows and their colours, sets the tab stop to the widest reference and
 * places the legend. Import runs ImportPalette and on success sets optCPalette and ImpPalName.
 * Every exit goes through closeDialog, which releases painter slot 1 and sets DlgClosed.
 */
#include "exchange/ImpPal.h"

#include "exchange/ImportDirs.h"
#include "exchange/core/FileNames.h"
#include "exchange/core/ImportFormats.h"
#include "exchange/core/ImportPal.h"
#include "foundation/Cp1252.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/PaletteLoad.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"

#include <QFontMetricsF>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace tf {

namespace fs = std::filesystem;

// Several codes share a program: codes 1, 2, 5, 16 and 18 all list "*.col" with help id 23.
const ImpProgram& ImpProgramOf(int code) {
    // A program without a version has a no-break space, so that the caption's %2 is replaced.
    static const std::array<ImpProgram, 18> table = {{
        {"PCStitch", "7", "*.col", 23},
        {"PCStitch", "Pro 8", "*.col", 23},
        {"Cross Stitch Pro", "\xA0", "*.rng", 24},
        {"Pattern Maker", "4", "*.master", 25},
        {"PCStitch", "Pro 9", "*.col", 23},
        {"Stitch", "2008", "*.threads", 26},
        {"WinStitch", "2009", "*.threads", 27},
        {"PM Stitch Creator", "3", "*.dat", 28},
        {"Embird", "2008", "*.txt", 29},
        {"SewWhat-Pro", "\xA0", "*.csv", 30},
        {"Tajima", "DG/ML By Pulse", "*.tdb", 31},
        {"Floriani", "\xA0", "*.thr", 32},
        {"WinStitch", "2010", "*.threads", 27},
        {"Embird", "2010", "*.txt", 29},
        {"Wilcom", "TrueSizer e1.5", "*.tch", 33},
        {"PCStitch", "9", "*.col", 23},
        {"Wings", "My Editor", "*.dat", 34},
        {"PCStitch", "10", "*.col", 23},
    }};
    static const ImpProgram none{};
    // Code n is entry n - 1: code 13 gives entry 12, pattern "*.threads", help id 27.
    return code >= 1 && code <= 18 ? table[size_t(code - 1)] : none;
}

// The design size is taken as the client area: with a frame added the buttons would be cut off.
ImpPal::ImpPal() : Form("ImpPal", OuterWidth(8790), OuterHeight(4710)) {
    cBtn.Load(0, Design{.Left = 4500, .Top = 4110, .Width = 1200, .Height = 330, .Caption = "&Quit", .Tag = "0002"});
    cBtn.Load(1, Design{.Left = 2925, .Top = 4110, .Width = 1200, .Height = 330, .Caption = "&Import", .Tag = "7501"});
    cBtn.Load(
        2,
        Design{.Left = 690, .Top = 4110, .Width = 1800, .Height = 330, .Caption = "&Alternate folder", .Tag = "7504"});
    eLgd.Load(0, Design{.Left = 150, .Top = 75, .Caption = "Lists", .Tag = "7502"});
    eLgd.Load(1, Design{.Left = 4425, .Top = 75, .Tag = "7502"});
    for (int i = 0; i <= 1; ++i) eLgd(i).SetAutoSize(true);
    // Alternate folder is shown only by Form_Load, when ImpDirs has more than one folder.
    cBtn(2).SetVisible(false);
    // Disabled until a preview has rows.
    cPrv.SetEnabled(false);
    cPrv.FillStyle = 0;
    SetQuitButton(&cBtn(0));
    connectEvents();
}

void ImpPal::connectEvents() {
    connect(&cFil, &Control::Click, this, &ImpPal::cFil_Click);
    connect(&cCol, &Control::Click, this, &ImpPal::cCol_Click);
    connect(&cPrv, &Control::MouseDown, this, &ImpPal::cPrv_MouseDown);
    cBtn.Connect(&Control::Click, this, &ImpPal::cBtn_Click);
}

fs::path ImpPal::filePath(int index) const {
    return cFil.FilePath(index);
}

void ImpPal::Form_Load() {
    IniForm(*this);
    // The preview's legend has no text until a file is previewed (a README.TXT listed first is not).
    eLgd(1).SetCaption("");
    const ImpProgram& prog = ImpProgramOf(DlgMode);
    SetCaption(GetText(0x7500, prog.Name, prog.Version));
    SetCurForm(this, true);
    VisRows = 18;
    cCol.SetRowHeight(RowH);
    // Slot 1 points at this form's controls until closeDialog clears it, so each close must go
    // through closeDialog.
    PaintPics[1] = &cPrv;
    PaintLists[1] = &cCol;
    SetHelpContextID(prog.HelpId);
    AppHelpFile = GetHelpFile();

    mDirNo = 1;
    cFil.SetPattern(prog.Pattern);
    // A missing or empty first folder closes the dialog at once with result 0.
    if (!showFolder()) {
        DlgResult = 0;
        closeDialog();
        return;
    }

    const float w = GetClientW(*this, true);
    if (ImpDirs.size() <= 1) {
        cBtn(1).SetLeft(std::round(w / 2 - 1350));
        cBtn(0).SetLeft(std::round(w / 2 + 150));
    } else {
        // Three buttons span 4800, centred: a width of 8790 gives l = 1995, so the buttons start
        // at 1995, 4095 and 5595.
        const float l = std::round((w - 4800) / 2);
        cBtn(2).SetLeft(l);
        cBtn(2).SetVisible(true);
        cBtn(1).SetLeft(l + 2100);
        cBtn(0).SetLeft(l + 3600);
    }
}

void ImpPal::Form_Activate() {
    if (DlgClosed) {
        DlgClosed = false;
        return;
    }
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

bool ImpPal::showFolder() {
    // mDirNo counts from 1; outside 1..ImpDirs.size() nothing is listed.
    if (mDirNo < 1 || mDirNo > int(ImpDirs.size())) return false;
    cFil.SetPath(ImpDirs[size_t(mDirNo - 1)]);
    const int n = cFil.ListCount();
    eLgd(0).SetCaption(GetText(0x7502, Str(n)));
    if (n == 0) return false;
    // Set before the selection made here, as cFil_Click plays the click sound.
    SndMute = true;
    // A list already at index 0 gets no new selection, so the preview is run directly.
    if (cFil.ListIndex() == 0)
        cFil_Click();
    else
        cFil.SetListIndex(0);
    return true;
}

void ImpPal::cFil_Click() {
    PlaySnd(1, true);
    ScrlList(cFil, 0);
    const int index = cFil.ListIndex();
    if (index < 0) return;
    const fs::path path = filePath(index);
    const std::string name = cFil.List(index);

    // A readme, matched in any case, is shown as a message instead of a preview, and Import is
    // disabled for it.
    if (UCase(name) == "README.TXT") {
        cBtn(1).SetEnabled(false);
        ShwMsg(0, RdReadMe(path));
        MvMouseTo(cBtn(0));
        return;
    }

    SetHourglass(true);
    cCol.Clear();
    mRefW = 0;
    ImpResult r = RdImpFile(DlgMode, path, ImpPurpose::Preview, NoNameTxt);
    const QFontMetricsF fm(font());
    std::vector<RowModel::Row> rows;
    rows.reserve(r.Entries.size());
    double widest = 0;
    for (const PalEntry& e : r.Entries) {
        // The widest reference in pixels becomes twips through TwpX, rounded up, and SetTabs uses
        // it for the TAB column.
        widest = std::max(widest, fm.horizontalAdvance(ToQ(e.Ref)));
        rows.push_back({e.Ref + ChrTab + e.Desc, e.Colour, false});
    }
    mRefW = int32_t(std::ceil(widest * TwpX));
    cCol.AddRows(std::move(rows));
    LastTop[2] = -1;
    // A list longer than a palette holds is refused here, where its preview shows why.
    cBtn(1).SetEnabled(r.Ok && !r.TooMany);

    // Without a name inside the file, the legend names the file's title.
    const std::string legendName = r.LegendName.empty() ? FileTitle(path) : r.LegendName;
    Label& lgd = eLgd(1);
    // The name of another program's list may hold "&": the label shows it as it is.
    lgd.SetAutoSize(true);
    lgd.SetCaption(r.TooMany ? GetText(0x7505, legendName, {}, {}, {}, true)
                             : GetText(0x7503, legendName, Str(cCol.ListCount()), {}, {}, true));
    // A legend wider than the preview ends at its right edge and reaches to the left, but never over
    // the file list's label: one longer than that is cut with an ellipsis after its beginning.
    const float right = cPrv.Left() + cPrv.Width();
    const float leftmost = std::round(eLgd(0).Left() + eLgd(0).Width() + 120);
    if (lgd.Width() <= cPrv.Width()) {
        lgd.SetLeft(std::round(cPrv.Left()));
    } else if (right - lgd.Width() >= leftmost) {
        lgd.SetLeft(std::round(right - lgd.Width()));
    } else {
        lgd.SetAutoSize(false);
        lgd.Move(leftmost, lgd.Top(), right - leftmost);
    }

    const bool hasRows = cCol.ListCount() > 0;
    // Swatch clicks are taken only while rows are listed; the first row is then selected as in
    // showFolder.
    cPrv.SetEnabled(hasRows);
    if (hasRows) {
        SetTabs(cCol, mRefW);
        SndMute = true;
        if (cCol.ListIndex() == 0)
            cCol_Click();
        else
            cCol.SetListIndex(0);
    }
    SetHourglass(false);
}

void ImpPal::cCol_Click() {
    ScrlList(cCol, 0);
    PlaySnd(1, true);
}

void ImpPal::cPrv_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
    // The click selects the row under Y; nothing else follows.
    ClickSwatchRow(cCol, Y, [] {});
}

void ImpPal::cBtn_Click(int Index) {
    PlaySnd(1, true);
    switch (Index) {
    case 0:
        DlgResult = 0;
        closeDialog();
        break;
    case 2:
        // Cycles through the folders: with three, 1 goes to 2, 2 to 3 and 3 back to 1; an empty
        // next folder closes the dialog.
        mDirNo = int16_t(mDirNo % int(ImpDirs.size()) + 1);
        if (!showFolder()) {
            DlgResult = 0;
            closeDialog();
        }
        break;
    case 1: {
        SetHourglass(true);
        // Assumed imported; a failure below resets it.
        DlgResult = -1;
        const int index = cFil.ListIndex();
        ImpOutcome out;
        if (index >= 0) out = ImportPalette(DlgMode, filePath(index));
        SetHourglass(false);
        if (out.Failure != ImpFailure::None) {
            ShwMsg(ImpFailureKind(out.Failure));
            // The message box leaves its button's answer there.
            DlgResult = 0;
        } else {
            // Set only on success, so a refused import leaves the current palette as it was.
            optCPalette = out.Code;
            ImpPalName = out.Name;
        }
        closeDialog();
        break;
    }
    default:
        break;
    }
}

void ImpPal::closeDialog() {
    SetCurForm(this, false);
    PaintPics[1] = nullptr;
    PaintLists[1] = nullptr;
    // Lets the next Form_Activate know the activation follows this close.
    DlgClosed = true;
    Hide();
}

} // namespace tf

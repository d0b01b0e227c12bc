/*
 * Searches every palette for a typed reference and lists the matches. FindInPalettes gathers and
 * sorts the matching rows; the FndRef form runs it on the text of cLoc with the method index of
 * cMth and loads the rows into cCol, whose swatches go through painter slot 1 while the form is
 * open. Form_Load claims that slot and selects the default method with EvtBusy set, and the Quit
 * button releases it, sets DlgClosed and hides the form. Enter in the text box, the Locate button
 * and a change of method all run the same search.
 */
#include "choosers/FndRef.h"

#include "foundation/DialogProtocol.h"
#include "foundation/Language.h"
#include "foundation/LookupTable.h"
#include "foundation/TextUtil.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "platform/Desktop.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"

#include <algorithm>
#include <numeric>

namespace tf {

void FindInPalettes(RowList& list, std::string_view pattern, int method) {
    // Entries 1 to 3 of column set 2 start again from zero for each search; search() later applies
    // the entry for the current FontState.
    for (int f = 1; f <= 3; ++f) ColW[2][f] = 0;
    MemRowList found;
    for (int i = 0; i < AllPalCount && size_t(i) < AllPals.size(); ++i)
        SrchPalRef(found, GetPalPath(AllPals[size_t(i)].Name), pattern, method);
    // The texts are fetched once so the comparator never queries the list, and the stable sort
    // keeps rows of equal text in the order the palettes were searched.
    std::vector<int> order(size_t(found.ListCount()));
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> texts(order.size());
    for (int i : order) texts[size_t(i)] = found.List(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareUpper(texts[size_t(a)], texts[size_t(b)]) < 0; });
    for (int i : order) list.AddItem(texts[size_t(i)], found.ItemData(i));
}

FndRef::FndRef() : Form("FndRef", OuterWidth(5985), OuterHeight(5475)) {
    cBtn.Load(2, Design{.Left = 150,
                        .Top = 120,
                        .Width = 2700,
                        .Height = 255,
                        .Caption = "&Locate this reference:",
                        .Tag = "7601"});
    cBtn.Load(0, Design{.Left = 2392, .Top = 4905, .Width = 1200, .Height = 330, .Caption = "&Quit", .Tag = "0002"});
    eLgd.Load(0, Design{.Left = 3090, .Top = 150, .Tag = "7603"});
    eLgd.Load(1, Design{.Left = 150, .Top = 900, .Tag = "7602"});
    for (int i = 0; i <= 1; ++i) eLgd(i).SetAutoSize(true);
    cPrv.SetEnabled(false);
    cPrv.FillStyle = 0;
    SetQuitButton(&cBtn(0));
    connectEvents();
}

void FndRef::connectEvents() {
    cBtn.Connect(&Control::Click, this, &FndRef::cBtn_Click);
    connect(&cLoc, &Control::GotFocus, this, &FndRef::cLoc_GotFocus);
    connect(&cLoc, &Control::KeyPress, this, &FndRef::cLoc_KeyPress);
    connect(&cMth, &Control::Click, this, &FndRef::cMth_Click);
}

void FndRef::Form_Load() {
    IniForm(*this);
    SetCaption(GetText(0x7600));
    SetCurForm(this, true);
    AppHelpFile.clear();
    VisRows = 18;
    cCol.SetRowHeight(RowH);
    PaintPics[1] = &cPrv;
    PaintLists[1] = &cCol;
    cMth.Clear();
    for (int id = 0x7610; id <= 0x7613; ++id) cMth.AddItem(GetText(id));
    EvtBusy = true;
    // Index 2 is the default method; EvtBusy keeps cMth_Click from starting a search while the
    // form loads.
    cMth.SetListIndex(2);
    EvtBusy = false;
    // Centres the 1200-twip Quit button in the client width.
    cBtn(0).SetLeft((GetClientW(*this, true) - 1200) / 2);
}

void FndRef::Form_Activate() {
    MvMouseTo(cBtn(0));
    repaint();
    PlaySnd(2, true);
}

void FndRef::cLoc_GotFocus() {
    cLoc.SelectAll();
}

void FndRef::cLoc_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cBtn_Click(2);
}

void FndRef::cMth_Click() {
    if (EvtBusy) return;
    search();
}

void FndRef::cBtn_Click(int Index) {
    PlaySnd(1, true);
    if (Index == 0) {
        SetCurForm(this, false);
        // Releases the painter slot claimed in Form_Load and restores the help file cleared there.
        PaintPics[1] = nullptr;
        PaintLists[1] = nullptr;
        DlgClosed = true;
        AppHelpFile = GetHelpFile();
        Hide();
    } else if (Index == 2) {
        search();
    }
}

void FndRef::search() {
    // A blank entry returns at once and leaves the previous results in place.
    if (TrimStr(cLoc.Text()).empty()) return;
    SetHourglass(true);
    cPrv.SetPicture(QImage());
    cCol.Clear();
    // The preview and the list are emptied and repainted before the search, so the old rows are
    // not shown while it runs.
    repaint();
    MemRowList found;
    FindInPalettes(found, cLoc.Text(), cMth.ListIndex());
    // The rows come sorted: the list takes them in one pass, in that order.
    std::vector<RowModel::Row> rows;
    rows.reserve(size_t(found.ListCount()));
    for (int i = 0, n = found.ListCount(); i < n; ++i) rows.push_back({found.List(i), found.ItemData(i)});
    cCol.AddRows(std::move(rows));
    SetTabs(cCol, ColW[2][FontState]);
    SetHourglass(false);
    LastTop[2] = -1;
    // The preview is enabled only when at least one row was found.
    cPrv.SetEnabled(cCol.ListCount() > 0);
}

} // namespace tf

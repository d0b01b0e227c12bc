/*
 * The export dialog for the format in DlgMode. Form_Load picks the format's record, enables only
 * the fields that format uses, fills them from CurPalName and optCPalette, and for format 5 loads
 * the brand and type tables. ChkExpTxt tidies a text box on Enter, on losing focus, or on a mouse
 * move over the form while a box is being edited (ExpEdIdx). Export gathers the fields into
 * ExpFields and passes them with ExpRows to WrExpFile; the outcome chooses the message and
 * DlgResult. Every button then hides the form with DlgClosed set, which the next Form_Activate
 * clears.
 */
#include "exchange/ExpPal.h"

#include "exchange/core/ExportFormats.h"
#include "exchange/core/FileNames.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/Converter.h"
#include "library/FileLists.h"
#include "library/PaletteLoad.h"
#include "platform/Desktop.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"

#include <array>
#include <cmath>

namespace tf {

namespace {

// The text cut to a box's length, trimmed of blanks at both ends.
std::string cutTo(std::string_view text, size_t length) {
    // substr clamps the count, so a shorter text is kept whole; cutting comes before trimming, so
    // the result may be shorter than `length`.
    return TrimStr(text.substr(0, length));
}

} // namespace

const ExpFormat& ExpFormatOf(int format) {
    // A program without a version has a no-break space, so that the caption's %2 is replaced.
    static const std::array<ExpFormat, ExpFormatCount> table = {{
        {"PCStitch", "\xA0", 50, 10},
        {"Cross Stitch Pro", "\xA0", 28, 11},
        {"Easy Grapher", "\xA0", 15, 12},
        {"X-Stitch Studio", "\xA0", 6, 13},
        {"StitchCraft", "\xA0", 8, 14},
        {"Stitch", "2008", 50, 15},
        {"WinStitch", "2009, 2010", 50, 16},
        {"PM Stitch Creator", "3", 150, 17},
        {"Embird", "2008, 2010", 150, 18},
        {"SewWhat-Pro", "\xA0", 150, 19},
        {"Tajima", "DG/ML By Pulse", 150, 20},
        {"Floriani", "\xA0", 150, 21},
        {"Wings", "My Editor", 150, 22},
    }};
    static const ExpFormat none{};
    // Format n is entry n - 1: format 6 gives entry 5, version "2008", 50 characters, help id 15.
    return format >= 1 && format <= ExpFormatCount ? table[size_t(format - 1)] : none;
}

int ExpMenuFormat(int entry) {
    // Entries 0..3 open formats 1..4, entries 6..12 open formats 7..13; only entries 4 and 5 are
    // swapped.
    static constexpr std::array<int, ExpFormatCount> formats = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13};
    return entry >= 0 && entry < ExpFormatCount ? formats[size_t(entry)] : 0;
}

// The design size is taken as the client area: with a frame added the buttons would be cut off.
ExpPal::ExpPal() : Form("ExpPal", OuterWidth(4695), OuterHeight(3600)) {
    struct LabelLine {
        float left, top;
        const char* caption;
        const char* tag;
    };
    const LabelLine labels[] = {
        {150, 75, "List name", "7401"}, {150, 735, "Short description", "7402"},
        {2310, 735, "Key", "7403"},     {3135, 720, "List type", "7404"},
        {150, 1395, "Brand", "7409"},   {150, 2085, "Type", "740A"},
    };
    // The eLgd indices follow the table, which Form_Load relies on: 1 labels the description, 2
    // and 3 the key and list type, 4 and 5 the brand and type.
    for (int i = 0; i < 6; ++i) {
        const LabelLine& l = labels[i];
        eLgd.Load(i, Design{.Left = l.left, .Top = l.top, .Caption = l.caption, .Tag = l.tag}).SetAutoSize(true);
    }
    cTxt.Load(0, Design{.Left = 150, .Top = 300, .Width = 4350, .Height = 285, .Tag = "+"});
    cTxt.Load(1, Design{.Left = 150, .Top = 960, .Width = 1935, .Height = 285, .Tag = "+"});
    cTxt.Load(2, Design{.Left = 2310, .Top = 960, .Width = 600, .Height = 285, .Tag = "+"});
    // The key holds at most three characters and cannot be typed into; Form_Load fills it from
    // optCPalette.
    cTxt(2).SetMaxLength(3);
    cTxt(2).SetLocked(true);
    cTyp.Load(0, Design{.Left = 3135, .Top = 945, .Width = 1380, .Height = 315, .Tag = "+"});
    cTyp.Load(1, Design{.Left = 150, .Top = 2310, .Width = 4350, .Height = 315, .Tag = "+"});
    cTyp(1).SetSorted(true);
    cBrd.SetSorted(true);
    // Both buttons start at left 0; Form_Load centres them once the client width is known.
    cBtn.Load(1, Design{.Left = 0, .Top = 3030, .Width = 1200, .Height = 330, .Caption = "&Export", .Tag = "7407"});
    cBtn.Load(0, Design{.Left = 0, .Top = 3030, .Width = 1200, .Height = 330, .Caption = "&Quit", .Tag = "0002"});
    SetQuitButton(&cBtn(0));
    connectEvents();
}

void ExpPal::connectEvents() {
    cTxt.Connect(&Control::GotFocus, this, &ExpPal::cTxt_GotFocus);
    cTxt.Connect(&Control::KeyPress, this, &ExpPal::cTxt_KeyPress);
    cTxt.Connect(&Control::LostFocus, this, &ExpPal::cTxt_LostFocus);
    connect(&cBrd, &Control::Click, this, &ExpPal::cBrd_Click);
    cTyp.Connect(&Control::Click, this, &ExpPal::cTyp_Click);
    cBtn.Connect(&Control::Click, this, &ExpPal::cBtn_Click);
}

void ExpPal::Form_Load() {
    IniForm(*this);
    const int format = DlgMode;
    const ExpFormat& fmt = ExpFormatOf(format);
    SetCaption(GetText(0x7400, fmt.Name, fmt.Version));
    SetCurForm(this, true);
    SetHelpContextID(fmt.HelpId);
    AppHelpFile = GetHelpFile();
    // Cleared so that a mouse move before any box has had focus checks nothing.
    ExpEdIdx = -1;

    // Until EvtBusy is cleared again, any click handler run while the lists are filled plays no
    // sound.
    EvtBusy = true;
    // Description is used by formats 1 and 11, key and list type only by format 1, brand and
    // thread type only by format 5.
    const bool desc = format == 1 || format == 11, pcStitch = format == 1, stitchCraft = format == 5;
    // A label is greyed by its caption's colour alone: disabled as well, Qt would pale it further.
    auto enable = [](Control& c, bool on) {
        if (auto* label = dynamic_cast<Label*>(&c))
            SetCtlEnab(*label, on);
        else
            c.SetEnabled(on);
    };
    enable(cTxt(1), desc);
    enable(eLgd(1), desc);
    for (Control* c : std::initializer_list<Control*>{&cTyp(0), &cTxt(2), &eLgd(3), &eLgd(2)}) enable(*c, pcStitch);
    for (Control* c : std::initializer_list<Control*>{&cBrd, &cTyp(1), &eLgd(4), &eLgd(5)}) enable(*c, stitchCraft);

    // Stays true for every format but 5, so their Export button is always enabled.
    bool tablesOk = true;
    if (stitchCraft) {
        cBrd.Clear();
        cTyp(1).Clear();
        LdTbx(cBrd, PalDir / "STIBRD.tbx");
        LdTbx(cTyp(1), PalDir / "STITYP.tbx");
        if (cBrd.ListCount() > 0) cBrd.SetListIndex(0);
        if (cTyp(1).ListCount() > 0) cTyp(1).SetListIndex(0);
        // Without both codes the file would name no brand or thread type.
        tablesOk = cBrd.ListCount() > 0 && cTyp(1).ListCount() > 0;
    }
    cBtn(1).SetEnabled(tablesOk);

    // Format 4 has a limit of 6 and a fixed, locked name; the others get the palette name cut to
    // their limit, e.g. 50 for format 1.
    cTxt(0).SetMaxLength(fmt.MaxName);
    if (format == 4) {
        cTxt(0).SetText("Custom");
        cTxt(0).SetLocked(true);
    } else {
        cTxt(0).SetText(cutTo(CurPalName, size_t(fmt.MaxName)));
    }
    // The description is filled for every format, though only formats 1 and 11 enable it.
    const size_t descLen = format == 11 ? 80 : 10;
    cTxt(1).SetMaxLength(int(descLen));
    cTxt(1).SetText(cutTo(CurPalName, descLen));
    cTxt(2).SetText(optCPalette);
    cTyp(0).Clear();
    cTyp(0).AddItem(GetText(0x7405));
    cTyp(0).AddItem(GetText(0x7406));
    // Index 0 selected; exportFile turns index 1 into list type 2 and anything else into 1.
    cTyp(0).SetListIndex(0);
    EvtBusy = false;

    // Export ends 150 left of the centre and Quit starts 150 right of it; a width of 4695 puts
    // them at 998 and 2498.
    const float c = GetClientW(*this, true) / 2;
    cBtn(1).SetLeft(std::round(c - 1350));
    cBtn(0).SetLeft(std::round(c + 150));
}

void ExpPal::Form_Activate() {
    // An activation that follows this dialog's own closing only clears the flag.
    if (DlgClosed) {
        DlgClosed = false;
        return;
    }
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

void ExpPal::Form_MouseMove(int, int, float, float) {
    // A mouse move ends an edit in progress, so the box is tidied even before it loses focus.
    if (ExpEdIdx != -1) ChkExpTxt(ExpEdIdx);
}

void ExpPal::cTxt_GotFocus(int Index) {
    ExpEdIdx = int16_t(Index);
    cTxt(Index).SelectAll();
}

void ExpPal::cTxt_KeyPress(int Index, int& KeyAscii) {
    // Enter (13) tidies the box without leaving it; ExpEdIdx is then -1 until the box gets focus
    // again.
    if (KeyAscii == 13) ChkExpTxt(Index);
}

void ExpPal::cTxt_LostFocus(int Index) {
    ExpEdIdx = -1;
    ChkExpTxt(Index);
}

void ExpPal::ChkExpTxt(int Index) {
    TextBox& box = cTxt(Index);
    std::string text = TrimStr(box.Text());
    // The stand-in is cut to the box's length, as a name the user types is.
    if (text.empty() && (Index == 0 || Index == 1)) text = cutTo(GetText(0x7408), size_t(box.MaxLength()));
    // Set only when the text changed, so an unchanged box keeps its caret and selection.
    if (text != box.Text()) box.SetText(text);
    ExpEdIdx = -1;
}

void ExpPal::cBrd_Click() {
    if (!EvtBusy) PlaySnd(1, true);
}

void ExpPal::cTyp_Click(int /*Index*/) {
    if (!EvtBusy) PlaySnd(1, true);
}

ExpWrite ExpPal::exportFile(FileFault& why) {
    ExpFields f;
    f.ListName = cTxt(0).Text();
    f.ShortDesc = cTxt(1).Text();
    f.Key = cTxt(2).Text();
    f.ListType = cTyp(0).ListIndex() == 1 ? 2 : 1;
    // Item data of the selected entry is the code written to the file; with nothing selected the
    // code is 0.
    f.BrandCode = cBrd.ListIndex() >= 0 ? cBrd.ItemData(cBrd.ListIndex()) : 0;
    f.TypeCode = cTyp(1).ListIndex() >= 0 ? cTyp(1).ItemData(cTyp(1).ListIndex()) : 0;
    f.CurPalName = CurPalName;
    f.NoNameTxt = NoNameTxt;
    // A null ExpRows exports an empty list.
    static const MemRowList noRows;
    return WrExpFile(DlgMode, f, ExpRows ? *ExpRows : noRows, Folder, mayReplace, &why);
}

void ExpPal::cBtn_Click(int Index) {
    PlaySnd(1, true);
    if (Index == 0) {
        DlgResult = 0;
    } else {
        SetHourglass(true);
        // Assumed exported; the check below resets it for every other outcome.
        DlgResult = -1;
        // why holds Other unless the export sets a reason.
        FileFault why = FileFault::Other;
        const ExpWrite result = exportFile(why);
        SetHourglass(false);
        // Message 49 names the list name as typed, trimmed and quoted.
        if (result == ExpWrite::NoFileName) ShwMsg(49, QuoteStr(TrimStr(cTxt(0).Text()), true));
        if (result == ExpWrite::NameTooLong) ShwMsg(48, QuoteStr(PathText(ExpFile.filename()), true));
        if (result == ExpWrite::Failed) ShwMsg(0, FaultMessage(36, 0x7760, QuoteStr(PathText(ExpFile), true), why));
        // The message box leaves its button's answer there. A file the user kept needs no message:
        // the question said that nothing is written.
        if (result != ExpWrite::Written) DlgResult = 0;
    }
    // Every button, whatever the outcome, closes the dialog.
    SetCurForm(this, false);
    DlgClosed = true;
    Hide();
}

} // namespace tf

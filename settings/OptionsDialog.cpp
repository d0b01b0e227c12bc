/*
 * Runs the Options dialog, where most controls write their global option the moment they change.
 * The exclusion lists are the exception: they live in cIgn's check marks and are written back by
 * commitIgnList. Form_Load fills every control under EvtBusy, so their handlers return early, and
 * keeps the old exclusion lists and realistic-view switch for Quit to compare. mLckMode picks the
 * list the marks edit. repaint and DrwLckLed redraw the background and its mode indicator, and
 * ShwRealPrv re-renders the thread preview through MkThreadPic.
 */
#include "settings/OptionsDialog.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "foundation/ThreadImage.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "platform/Desktop.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ThreadPic.h"
#include "settings/core/ExclusionLists.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tf {

namespace {

constexpr int TxtCaption = 0x2001;
constexpr int TxtImage = 0x2017;

// The rows of the three drop-down lists, by text id.
constexpr int FontTexts[] = {0x200A, 0x200B, 0x200C, 0x200D};
constexpr int LckTexts[] = {0x2012, 0x2013, 0x201D};
constexpr int RptTexts[] = {0x201A, 0x201B, 0x201C};

// Each option is stored as the index of its row, so the list is rebuilt in the new language and
// that row selected again.
template <size_t N> void fillTexts(ComboBox& box, const int (&ids)[N], int select) {
    box.Clear();
    for (int id : ids) box.AddItem(GetText(id));
    box.SetListIndex(select);
}

std::string imageCaption() {
    // optRealIcon counts from 0 and is shown counting from 1, out of ThreadStyles.
    return GetText(TxtImage, std::to_string(optRealIcon + 1), std::to_string(ThreadStyles));
}

bool themeHasColours() {
    // -1 marks a theme colour that is not set; any one that is set takes the Colourize choice away
    // from the user.
    return ThemeFore != -1 || ThemeBack != -1 || ThemeGrey != -1;
}

} // namespace

// The design's size is taken as the client area's: its lowest controls (Colourize, Quit) reach
// below a client area of 8910 x 6315 less the frame.
Options::Options() : Form("Options", OuterWidth(8910), OuterHeight(6315)) {
    createControls();
    connectEvents();
}

void Options::createControls() {
    struct LabelLine {
        int index;
        float left, top;
        std::string_view tag;
    };
    for (const LabelLine& l :
         {LabelLine{0, 150, 75, "2005"}, LabelLine{2, 2265, 75, "2009"}, LabelLine{3, 4605, 75, "200E"},
          LabelLine{4, 150, 2670, "2017"}, LabelLine{5, 1755, 2670, "2018"}, LabelLine{1, 150, 3480, "2006"},
          LabelLine{6, 4605, 4980, "2019"}}) {
        // Labels are loaded by their explicit index, not in list order, so eLgd(4) is the preview
        // caption that imageCaption fills.
        Label& lbl = eLgd.Load(l.index, Design{.Left = l.left, .Top = l.top, .Height = 195, .Tag = l.tag});
        lbl.SetAutoSize(true);
    }
    cLang.SetSorted(true);
    cIgn.SetStyle(1);
    cIgn.SetSorted(true);
    // A title too long for the list ends in an ellipsis before the scroll bar.
    cIgn.SetCutLongRows(true);

    struct ButtonLine {
        int index;
        float left, top, width, height;
        std::string_view caption, tag;
    };
    for (const ButtonLine& b : {ButtonLine{1, 4605, 4560, 2010, 300, "Se&lect all", "2010"},
                                ButtonLine{2, 6705, 4560, 2010, 300, "Re&vert selection", "2011"},
                                ButtonLine{0, 3960, 5760, 900, 330, "&Quit", "0002"}})
        cBtn.Load(b.index, Design{.Left = b.left,
                                  .Top = b.top,
                                  .Width = b.width,
                                  .Height = b.height,
                                  .Caption = b.caption,
                                  .Tag = b.tag});
    SetQuitButton(&cBtn(0));

    struct OptLine {
        int index;
        float left, top;
        std::string_view tag;
    };
    for (const OptLine& o :
         {OptLine{0, 150, 795, "2002"}, OptLine{1, 150, 1095, "2003"}, OptLine{5, 150, 1395, "200F"},
          OptLine{2, 150, 1695, "2004"}, OptLine{6, 150, 1995, "2014"}, OptLine{7, 150, 2295, "2015"},
          OptLine{3, 165, 5640, "2008"}, OptLine{4, 165, 5910, "2007"}}) {
        cOpt.Load(o.index, Design{.Left = o.left, .Top = o.top, .Width = 195, .Height = 195, .Tag = "*"});
        // Each check box's label sits 270 twips to its right, and it shares the box's index so
        // eOpt_Click and the focus handlers pair them.
        Label& lbl = eOpt.Load(o.index, Design{.Left = o.left + 270, .Top = o.top, .Height = 195, .Tag = o.tag});
        lbl.SetAutoSize(true);
    }

    cPrv.SetBorderStyle(0);
    cPrv.SetTabStop(true);
    cPrv.SetMousePointer(vbPointingHand);
    // The slider's 0..10 maps to optRealCstr 0.0..1.0 in steps of 0.1 (see ShwRealPrv).
    cCon.SetMin(0);
    cCon.SetMax(10);
    cCon.SetSmallChange(1);
    cCon.SetLargeChange(2);
    cFil.SetPattern("*.bmp;*.gif;*.jpg");
    // The file list stays disabled until a texture is chosen; showTextureState keeps it in step.
    cFil.SetEnabled(false);
    // The keys run down the display options, then down the palette lists beside them.
    SetTabColumns({4605});
}

void Options::connectEvents() {
    connect(&cLang, &Control::Click, this, &Options::cLang_Click);
    connect(&cFnt, &Control::Click, this, &Options::cFnt_Click);
    connect(&cLck, &Control::Click, this, &Options::cLck_Click);
    connect(&cRpt, &Control::Click, this, &Options::cRpt_Click);
    connect(&cIgn, &Control::Click, this, &Options::cIgn_Click);
    connect(&cIgn, &Control::MouseDown, this, &Options::cIgn_MouseDown);
    cBtn.Connect(&Control::Click, this, &Options::cBtn_Click);
    cOpt.Connect(&Control::Click, this, &Options::cOpt_Click);
    cOpt.Connect(&Control::GotFocus, this, &Options::cOpt_GotFocus);
    cOpt.Connect(&Control::LostFocus, this, &Options::cOpt_LostFocus);
    eOpt.Connect(&Control::Click, this, &Options::eOpt_Click);
    connect(&cPrv, &Control::Click, this, &Options::cPrv_Click);
    connect(&cPrv, &Control::GotFocus, this, &Options::cPrv_GotFocus);
    connect(&cPrv, &Control::LostFocus, this, &Options::cPrv_LostFocus);
    connect(&cCon, &Control::Change, this, &Options::cCon_Change);
    // Scroll as well as Change goes to the same handler, so the preview follows the thumb while it
    // is being dragged.
    connect(&cCon, &Control::Scroll, this, &Options::cCon_Change);
    connect(&cFil, &Control::Click, this, &Options::cFil_Click);
}

void Options::Form_Load() {
    IniForm(*this);
    SetCaption(GetText(TxtCaption));
    SetCurForm(this, true);
    // Held until the end of the load, so no control set below runs its handler.
    EvtBusy = true;

    LstLangs(cLang, "");
    int lang = 0;
    for (int i = 0; i < cLang.ListCount(); ++i)
        if (cLang.List(i) == optLanguage) lang = i;
    cLang.SetListIndex(cLang.ListCount() > 0 ? lang : -1);

    // The file the texture was loaded from, found as the loader finds it (a name in another case too).
    cFil.SetPath(TexDir);
    int texture = -1;
    // Only a bare file name is looked for in TexDir. A name with a folder, or one that is not
    // listed, is cleared below, which shows the texture as off.
    if (!optBckImage.empty() && IsBareName(optBckImage)) {
        const fs::path file = ResolveCi(TexDir, optBckImage);
        for (int i = 0; !file.empty() && i < cFil.ListCount(); ++i)
            if (cFil.FilePath(i) == file) texture = i;
    }
    if (texture < 0) optBckImage.clear();
    cFil.SetListIndex(texture);
    showTextureState();

    cOpt(4).SetValue(optInColour ? 1 : 0);
    // Runs after cOpt(4) is set, because themes with their own colours force that box on.
    setColourizeEnab();
    cOpt(0).SetValue(optCtlFocus ? 1 : 0);
    cOpt(1).SetValue(optShwHKeys ? 1 : 0);
    cOpt(5).SetValue(optHelpHlp ? 1 : 0);
    cOpt(2).SetValue(optPlaySnds ? 1 : 0);

    // The dialog always opens on mode 1, so the marks first show optNoConvTo.
    mLckMode = 1;
    fillTexts();
    DrwLckLed();

    // Snapshots for Quit, which compares them after committing the marks.
    mOldNoConvTo = optNoConvTo;
    mOldNoSuggIn = optNoSuggIn;
    mOldRealView = optRealView;

    // A palette that cannot be read is never a target, so it is not offered for exclusion either.
    LstFiles(cIgn, PalDir, "*.plx", mIgnPals, mIgnCount, LstClear | LstReadable);
    // Without LstClear this call appends the user palettes to the ones listed just before.
    LstFiles(cIgn, DatDir, "U??.plx", mIgnPals, mIgnCount, LstReadable);
    SelIgnList();

    cOpt(6).SetValue(optAnimBall ? 1 : 0);
    cOpt(7).SetValue(optRealView ? 1 : 0);

    // For example, optRealCstr 0.3 sets the slider to 3; ShwRealPrv then writes the value back,
    // rounded to a tenth.
    cCon.SetValue(int(std::lround(optRealCstr * 10)));
    ShwRealPrv();
    setRealViewEnab();

    EvtBusy = false;
    // Reset after loading, so only changes made while the dialog is open ask for a reload.
    PalReload = false;
    cBtn(0).SetLeft((GetClientW(*this, true) - 900) / 2);
}

void Options::Form_Activate() {
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

void Options::fillTexts() {
    // EvtBusy is saved and restored rather than cleared, so a handler that is already busy, such
    // as cLang_Click, stays guarded after the call.
    const bool busy = EvtBusy;
    EvtBusy = true;
    tf::fillTexts(cFnt, FontTexts, optFontSize);
    tf::fillTexts(cLck, LckTexts, mLckMode - 1);
    tf::fillTexts(cRpt, RptTexts, optWriteLog);
    cPrv.SetToolTipText(GetText(0x2016, {}, {}, {}, {}, false, true));
    cIgn.SetToolTipText(GetText(0x201E, {}, {}, {}, {}, false, true));
    EvtBusy = busy;
}

void Options::playClick() {
    PlaySnd(1, true);
}

// ---------------------------------------------------------------------------------------------
// Language, font size, report

void Options::cLang_Click() {
    if (EvtBusy) return;
    playClick();
    // Guards the refill of the lists in the new language, whose selection changes would otherwise
    // run their handlers.
    EvtBusy = true;
    PalReload = true;
    optLanguage = cLang.Text();
    LdLang();
    SetCaption(GetText(TxtCaption));
    // NoNameTxt is refreshed in the new language.
    NoNameTxt = GetText(0x1001);
    fillTexts();
    EvtBusy = false;
    repaint();
    AppHelpFile = GetHelpFile();
}

void Options::cFnt_Click() {
    if (EvtBusy) return;
    playClick();
    PalReload = true;
    optFontSize = int16_t(cFnt.ListIndex());
}

void Options::cRpt_Click() {
    if (EvtBusy) return;
    playClick();
    optWriteLog = int16_t(cRpt.ListIndex());
}

// ---------------------------------------------------------------------------------------------
// Exclusion lists

void Options::SelIgnList() {
    // Mode 3 leaves the marks as they were, so committing in that mode writes the same marks to
    // both lists.
    if (mLckMode == 1 || mLckMode == 2) {
        for (int i = 0; i < cIgn.ListCount(); ++i)
            cIgn.SetSelected(i, ChkNotIgn(mIgnPals[size_t(cIgn.ItemData(i))].Name, mLckMode));
    }
    cIgn.Refresh();
    if (cIgn.ListCount() > 0) cIgn.SetListIndex(cIgn.ListCount() - 1);
}

std::string Options::GetIgnList() const {
    std::vector<std::string> codes;
    for (int i = 0; i < cIgn.ListCount(); ++i)
        if (!cIgn.Selected(i)) codes.push_back(mIgnPals[size_t(cIgn.ItemData(i))].Name);
    return JoinCodes(codes);
}

void Options::commitIgnList() {
    std::vector<std::string> listed;
    for (int i = 0; i < cIgn.ListCount(); ++i) listed.push_back(mIgnPals[size_t(cIgn.ItemData(i))].Name);
    const std::vector<std::string> unchecked = SplitCodes(GetIgnList());
    // Mode 1 writes optNoConvTo, mode 2 optNoSuggIn, and mode 3 both. Each is given every listed
    // name together with the unchecked ones among them.
    if (mLckMode != 2) optNoConvTo = CommitIgnList(optNoConvTo, listed, unchecked);
    if (mLckMode != 1) optNoSuggIn = CommitIgnList(optNoSuggIn, listed, unchecked);
}

void Options::cLck_Click() {
    if (EvtBusy) return;
    playClick();
    // Committing before mLckMode changes sends the marks to the list they were made for.
    commitIgnList();
    mLckMode = int16_t(cLck.ListIndex() + 1);
    DrwLckLed();
    EvtBusy = true;
    SelIgnList();
    EvtBusy = false;
}

void Options::cIgn_Click() {
    if (EvtBusy) return;
    playClick();
    ScrlList(cIgn, 30);
}

void Options::cIgn_MouseDown(int Button, int /*Shift*/, float /*X*/, float Y) {
    if (EvtBusy) return;
    if (Button == vbLeftButton) {
        SndMute = true;
        cIgn_Click();
        return;
    }
    if (Button != vbRightButton) return;
    // The list's own rows: their height is what the list draws, whatever the font.
    const int row = cIgn.TopIndex() + int(std::floor(Y / cIgn.RowHeight()));
    if (row < 0 || row >= cIgn.ListCount()) return;
    EvtBusy = true;
    cIgn.SetListIndex(row);
    // A right click leaves only the clicked row checked.
    for (int i = 0; i < cIgn.ListCount(); ++i) cIgn.SetSelected(i, i == row);
    cIgn.Refresh();
    EvtBusy = false;
}

void Options::cBtn_Click(int Index) {
    playClick();
    if (Index == 0) {
        commitIgnList();
        // Stays true once set by a language or font change, and also becomes true when either list
        // or the realistic view differs from its snapshot.
        PalReload =
            PalReload || optNoSuggIn != mOldNoSuggIn || optNoConvTo != mOldNoConvTo || optRealView != mOldRealView;
        if (ChkNoConvMaps(mOldNoConvTo, optNoConvTo)) {
            // When ChkNoConvMaps reports a change that affects them, the stored conversion maps
            // are dropped both in memory and on disk.
            MapState.MapCount = 0;
            RmMapsDat(false);
        }
        SetCurForm(this, false);
        DlgClosed = true;
        Hide();
        return;
    }
    EvtBusy = true;
    // Button 1 checks every row; button 2 inverts each row's mark.
    for (int i = 0; i < cIgn.ListCount(); ++i) cIgn.SetSelected(i, Index == 1 || !cIgn.Selected(i));
    EvtBusy = false;
    cIgn.Refresh();
}

// ---------------------------------------------------------------------------------------------
// Check boxes and their labels

void Options::cOpt_Click(int Index) {
    if (EvtBusy) return;
    playClick();
    const bool on = cOpt(Index).Value() == 1;
    switch (Index) {
    case 0:
        optCtlFocus = on;
        break;
    case 1:
        optShwHKeys = on;
        repaint();
        break;
    case 2:
        optPlaySnds = on;
        // The click sounds a second time once sounds are on.
        if (on) playClick();
        break;
    case 3:
        // A checked cOpt(3) means no texture. Clicking it while a texture is set drops that
        // texture; otherwise the file list is enabled and a file is proposed.
        if (!optBckImage.empty()) {
            EvtBusy = true;
            cFil.SetListIndex(-1);
            cFil.SetEnabled(false);
            EvtBusy = false;
            optBckImage.clear();
            // Without a name the loader drops the texture and the theme colours of its colour file.
            LdBckImage();
        } else {
            cFil.SetEnabled(true);
            int file = cFil.Find("_Default.jpg");
            // _Default.jpg is preferred, otherwise the first listed file; a row already selected
            // is not set again.
            if (file < 0 && cFil.ListCount() > 0) file = 0;
            if (file >= 0 && file != cFil.ListIndex()) {
                SndMute = true;
                cFil.SetListIndex(file);
            }
        }
        repaint();
        setColourizeEnab();
        // Re-syncs the box with optBckImage, so if no file got loaded it goes back to checked.
        showTextureState();
        break;
    case 4:
        optInColour = on;
        repaint();
        break;
    case 5:
        optHelpHlp = on;
        AppHelpFile = GetHelpFile();
        break;
    case 6:
        optAnimBall = on;
        break;
    case 7:
        // Only the preview controls react at once; the views change after Quit, through PalReload.
        optRealView = on;
        setRealViewEnab();
        break;
    default:
        break;
    }
}

void Options::eOpt_Click(int Index) {
    ToggleByLabel(eOpt(Index), cOpt(Index));
}

void Options::cOpt_GotFocus(int Index) {
    DrawCtlFocus(eOpt(Index));
}

void Options::cOpt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

void Options::setColourizeEnab() {
    const bool free = !themeHasColours();
    const bool busy = EvtBusy;
    EvtBusy = true;
    // While the theme has its own colours, the box shows checked and is disabled, whatever
    // optInColour holds.
    cOpt(4).SetValue(!free || optInColour ? 1 : 0);
    EvtBusy = busy;
    cOpt(4).SetEnabled(free);
    SetCtlEnab(eOpt(4), free);
}

void Options::setRealViewEnab() {
    SetCtlEnab(eLgd(4), optRealView);
    SetCtlEnab(eLgd(5), optRealView);
    cPrv.SetEnabled(optRealView);
    cCon.SetEnabled(optRealView);
}

void Options::showTextureState() {
    const bool busy = EvtBusy;
    EvtBusy = true;
    // Checked means no texture; with none, the list is also cleared and disabled.
    cOpt(3).SetValue(optBckImage.empty() ? 1 : 0);
    if (optBckImage.empty()) cFil.SetListIndex(-1);
    cFil.SetEnabled(!optBckImage.empty());
    EvtBusy = busy;
}

// ---------------------------------------------------------------------------------------------
// Texture

void Options::cFil_Click() {
    // A cleared selection, index -1, is ignored.
    if (EvtBusy || cFil.ListIndex() < 0) return;
    playClick();
    ScrlList(cFil, 30);
    optBckImage = cFil.FileName();
    LdBckImage();
    repaint();
    setColourizeEnab();
}

// ---------------------------------------------------------------------------------------------
// Thread preview

void Options::cPrv_Click() {
    playClick();
    // Steps through the styles and wraps from the last back to 0.
    optRealIcon = int16_t((optRealIcon + 1) % ThreadStyles);
    ShwRealPrv();
}

void Options::cPrv_GotFocus() {
    DrawCtlFocus(cPrv);
}

void Options::cPrv_LostFocus() {
    ClrCtlFocus();
}

void Options::cCon_Change() {
    ShwRealPrv();
}

void Options::ShwRealPrv() {
    eLgd(4).SetCaption(imageCaption());
    // For example, slider 7 gives 0.7.
    optRealCstr = float(cCon.Value()) * 0.1f;
    // Clearing ThreadBmpOk makes the template be prepared again, so the new style and contrast are
    // used.
    ThreadBmpOk = false;
    // Without a save path only ThreadPic's picture changes; a failure still turns optRealView off.
    MkThreadPic(PrvColour);
    // Copied from ThreadPic; without one the preview is emptied.
    cPrv.SetPicture(ThreadPic ? ThreadPic->Picture() : QImage());
}

// ---------------------------------------------------------------------------------------------
// Drawing

void Options::DrwLckLed() {
    eLgd(4).SetCaption(imageCaption());
    // The indicator goes into the background picture, so the focus rectangle must not be there.
    QPointer<Control> focus = FocusCtl;
    if (focus) ClrCtlFocus();
    // Clamped so that LckFill and LckLine are always indexed 0..2.
    const int mode = std::clamp<int>(mLckMode, 1, 3) - 1;
    const int style = FillStyle;
    const int32_t fill = FillColor;
    // A solid fill is needed for the circles; the form's own fill settings are restored
    // afterwards.
    FillStyle = 0;
    FillColor = LckFill[mode];
    Circle(LckX, LckY, LckR, LckLine[mode]);
    FillColor = 0xFFFFFF;
    // A white spot 60 twips above the centre, radius 30, drawn over the indicator.
    Circle(LckX, LckY - 60, 30, 0xFFFFFF);
    FillStyle = style;
    FillColor = fill;
    // Commits the drawing into the background picture, which is why the focus rectangle is removed
    // first and redrawn after.
    ImageToPicture();
    if (focus) DrawCtlFocus(*focus);
}

void Options::repaint() {
    IniForm(*this);
    // The preview's box keeps the colour it was cleared with: lay the thread on the new one.
    cPrv.Cls();
    DrwLckLed();
}

} // namespace tf

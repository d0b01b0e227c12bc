/*
 * Runs the About box. The constructor places the controls in twips and wires their events.
 * Form_Load fills the texts, centres the link and the button row in the width right of the
 * 2010-twip art column, and draws the pictures. Form_Activate starts the timer that steps the
 * animation strip. Every way out goes through cBtn_Click, which stops the timer, sets DlgResult
 * and hides the form; the web link counts as Quit.
 */
#include "settings/Info.h"

#include "foundation/DialogProtocol.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/Product.h"
#include "foundation/TextUtil.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"
#include "settings/InfoArt.h"
#include "settings/core/UpdateList.h"

#include <cmath>

namespace tf {

namespace {

// The width of one animation frame in twips; the strip control is 17 of these wide, 21165 twips.
constexpr float FrameTwips = 1245;

int px(float twips, float perPixel) {
    // Rounded to the nearest pixel: 1245 twips at 15 twips a pixel give 83 pixels.
    return int(std::lround(twips / perPixel));
}

} // namespace

Info::Info() : Form("Info", OuterWidth(7260), OuterHeight(4620)) {
    Msg.Load(0, Design{.Left = 2055, .Top = 120, .Width = 5145, .Height = 3015});
    Msg.Load(1, Design{.Left = 2055, .Top = 3360});
    cBtn.Load(2, Design{.Top = 3855, .Width = 2100, .Height = 330, .Caption = "&Check for updates", .Tag = "4005"});
    cBtn.Load(1, Design{.Top = 3855, .Width = 900, .Height = 330, .Caption = "&Help", .Tag = "4004"});
    cBtn.Load(0, Design{.Top = 3855, .Width = 900, .Height = 330, .Caption = "&Quit", .Tag = "0002"});
    cOpt.Load(0, Design{.Top = 4275, .Width = 195, .Height = 195});
    eOpt.Load(0, Design{.Top = 4275, .Caption = "&At startup", .Tag = "4006"});
    Msg(0).SetAlignment(2);
    Msg(0).SetWordWrap(true);
    Msg(1).SetAutoSize(true);
    Msg(1).SetAlignment(2);
    eOpt(0).SetAutoSize(true);
    SetQuitButton(&cBtn(0));
    connectEvents();
}

void Info::connectEvents() {
    cBtn.Connect(&Control::Click, this, &Info::cBtn_Click);
    cOpt.Connect(&Control::Click, this, &Info::cOpt_Click);
    cOpt.Connect(&Control::GotFocus, this, &Info::cOpt_GotFocus);
    cOpt.Connect(&Control::LostFocus, this, &Info::cOpt_LostFocus);
    eOpt.Connect(&Control::Click, this, &Info::eOpt_Click);
    Msg.Connect(&Control::Click, this, &Info::Msg_Click);
    connect(&cTim, &Control::Timer, this, &Info::cTim_Timer);
}

// Frame 1 holds for a second, frames 2 and 3 (the glint) for 50 ms each, and frame 4 for 700 ms.
// The other thirteen take 100 ms each, so a cycle is 1000 + 100 + 700 + 1300 = 3100 ms.
int Info::FrameTime(int frame) {
    switch (frame) {
    case 1:
        return 1000;
    case 2:
    case 3:
        return 50;
    case 4:
        return 700;
    default:
        return 100;
    }
}

std::string Info::AboutText() {
    const std::string lf(1, ChrLf);
    return ProductLine() + lf + GetText(0x4002, UserEmail) + lf + "-=-" + lf + GetText(0x4000) + lf + "-=-" + lf +
           GetText(0x4003, "Ostrelvain");
}

void Info::Form_Load() {
    IniForm(*this);
    SetCaption(GetText(0x4001));
    SetCurForm(this, true);

    Msg(0).SetCaption(AboutText());
    Msg(1).SetCaption(std::string(WebAddress));
    Msg(1).SetFontUnderline(true);
    Msg(1).SetMousePointer(vbPointingHand);
    // The keys reach the link as well: Tab stops at it, Space or Enter opens it.
    Msg(1).SetTabStop(true);

    // o is the client width right of the 2010-twip picture column; the link is centred within it.
    const float o = GetClientW(*this, true) - 2010;
    Msg(1).SetLeft((o - Msg(1).Width()) / 2 + 2010);
    // The button row is taken as 4400 twips wide and centred the same way. For example, a client
    // width of 7140 gives o = 5130 and L = 2375.
    const float L = (o - 4400) / 2 + 2010;
    cBtn(2).SetLeft(L);
    cOpt(0).SetLeft(L);
    eOpt(0).SetLeft(L + 270);
    cBtn(1).SetLeft(L + 2400);
    cBtn(0).SetLeft(L + 3600);

    // The manual update check is offered only while the start-up check is off; cOpt_Click keeps
    // this in step.
    cBtn(2).SetEnabled(!optAutoChk);
    // EvtBusy makes cOpt_Click return early, so setting the box here does not write optAutoChk
    // back.
    EvtBusy = true;
    cOpt(0).SetValue(optAutoChk ? 1 : 0);
    EvtBusy = false;

    // The pictures are drawn for the screen's pixels; the strip's frames stay square.
    const int frame = px(FrameTwips, TwpX);
    cLog.SetPicture(DrawLogo(px(cLog.Width(), TwpX), px(cLog.Height(), TwpY)));
    Ostrelvain.SetPicture(DrawStrip(frame));
    cLog2.SetPicture(DrawAida(px(cLog2.ScaleWidth(), TwpX), px(cLog2.ScaleHeight(), TwpY), frame));

    // Cleared while the box is open; cBtn_Click restores it from GetHelpFile on every way out.
    AppHelpFile.clear();
}

void Info::Form_Activate() {
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
    // Each showing restarts the animation at frame 1.
    mFrame = 1;
    cTim.SetEnabled(true);
}

void Info::cTim_Timer() {
    // mFrame cycles through 1..17: frame 17 gives 17 % 17 + 1 = 1, and frame 5 gives 6.
    mFrame = int16_t(mFrame % 17 + 1);
    // Sliding the strip left inside cLog2 brings only frame mFrame into view; frame 3, for
    // example, puts it at -2490 twips.
    Ostrelvain.SetLeft(-(mFrame - 1) * FrameTwips);
    // The next tick waits as long as the frame now shown should stay.
    cTim.SetInterval(FrameTime(mFrame));
}

void Info::cOpt_Click(int /*Index*/) {
    if (EvtBusy) return;
    optAutoChk = cOpt(0).Value() == 1;
    cBtn(2).SetEnabled(!optAutoChk);
}

void Info::eOpt_Click(int Index) {
    ToggleByLabel(eOpt(Index), cOpt(Index));
}

void Info::cOpt_GotFocus(int Index) {
    DrawCtlFocus(eOpt(Index));
}

void Info::cOpt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

void Info::Msg_Click(int Index) {
    if (Index != 1) return;
    OpenInBrowser(SetScheme(WebAddress, true));
    // Opening the link also closes the box, with DlgResult 0, as Quit does.
    cBtn_Click(0);
}

void Info::cBtn_Click(int Index) {
    PlaySnd(1, false);
    cTim.SetEnabled(false);
    DlgClosed = true;
    // Button 0 (Quit) gives 0, button 1 (Help) gives -1, and button 2 (Check for updates) gives
    // -2.
    DlgResult = int16_t(Index == 0 ? 0 : Index == 1 ? -1 : -2);
    SetCurForm(this, false);
    AppHelpFile = GetHelpFile();
    Hide();
}

} // namespace tf

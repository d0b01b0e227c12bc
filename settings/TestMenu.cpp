/*
 * Builds the debugging dialog with one check box bound to UpdTest and a Quit button. Form_Load
 * saves CurForm, FocusPic and FocusCtl into the saved pointers, then clears them and AppHelpFile.
 * cBtn_Click puts all of them back before hiding, so putting back the drawing context depends on
 * the dialog being left through cBtn_Click.
 */
#include "settings/TestMenu.h"

#include "foundation/DialogProtocol.h"
#include "foundation/TextUtil.h"
#include "platform/Desktop.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "settings/core/UpdateList.h"

namespace tf {

TestMenu::TestMenu() : Form("TestMenu", OuterWidth(4920), OuterHeight(2610)) {
    SetCaption("Debugging options");
    cLbl.SetCaption("Following options are for experienced users only. Please leave this dialog if you don't know "
                    "what these options are intended for.");
    cLbl.SetAlignment(2);
    cLbl.SetWordWrap(true);
    cOpt.Load(0, Design{.Left = 150, .Top = 1350, .Width = 195, .Height = 195});
    eOpt.Load(0, Design{.Left = 450, .Top = 1255});
    eOpt(0).SetAutoSize(true);
    cBtn.Load(0, Design{.Top = 2145, .Width = 900, .Height = 330, .Caption = "Quit"});
    SetQuitButton(&cBtn(0));
    connectEvents();
}

void TestMenu::connectEvents() {
    cBtn.Connect(&Control::Click, this, &TestMenu::cBtn_Click);
    cOpt.Connect(&Control::Click, this, &TestMenu::cOpt_Click);
    cOpt.Connect(&Control::GotFocus, this, &TestMenu::cOpt_GotFocus);
    cOpt.Connect(&Control::LostFocus, this, &TestMenu::cOpt_LostFocus);
    eOpt.Connect(&Control::Click, this, &TestMenu::eOpt_Click);
}

void TestMenu::Form_Load() {
    IniForm(*this);
    AppHelpFile.clear();
    mSavedForm = CurForm;
    mSavedPic = FocusPic;
    mSavedCtl = FocusCtl;
    CurForm = this;
    FocusPic = nullptr;
    FocusCtl = nullptr;
    const float W = GetClientW(*this, true);
    cLbl.Move(150, 150, W - 300);
    cLbl.SetFontSize(12);
    // EvtBusy makes cOpt_Click return at once, so showing the stored value neither plays a sound
    // nor writes UpdTest back.
    EvtBusy = true;
    cOpt(0).SetValue(UpdTest ? 1 : 0);
    EvtBusy = false;
    eOpt(0).SetCaption("Check for update: download " + QuoteStr("_updates_test.exe", true) + std::string(1, ChrLf) +
                       "in order to check download process only.");
    // Centres the 900-twip button: a client width of 4800 gives a left of 1950.
    cBtn(0).SetLeft((W - 900) / 2);
}

void TestMenu::Form_Activate() {
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

void TestMenu::cOpt_Click(int /*Index*/) {
    if (EvtBusy) return;
    PlaySnd(1, false);
    // Only a value of 1 counts as on; any other check state turns test mode off.
    UpdTest = cOpt(0).Value() == 1;
}

void TestMenu::eOpt_Click(int Index) {
    ToggleByLabel(eOpt(Index), cOpt(Index));
}

void TestMenu::cOpt_GotFocus(int Index) {
    DrawCtlFocus(eOpt(Index));
}

void TestMenu::cOpt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

void TestMenu::cBtn_Click(int /*Index*/) {
    PlaySnd(1, false);
    DlgClosed = true;
    CurForm = mSavedForm;
    FocusPic = mSavedPic;
    FocusCtl = mSavedCtl;
    // The help file is fetched again rather than taken from a saved copy, since Form_Load cleared
    // it.
    AppHelpFile = GetHelpFile();
    Hide();
}

} // namespace tf

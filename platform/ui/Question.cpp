#include "platform/ui/Question.h"

#include "foundation/DialogProtocol.h"
#include "foundation/Language.h"
#include "foundation/TextUtil.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"

namespace tf {

Question::Question() : Form("Question", 4680, 3090) {
    // No control box: the box is answered by its buttons (Esc and closing count as No).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCaption("*");
    cBtn.Load(0, Design{.Left = 2415, .Top = 2595, .Width = 1200, .Height = 330, .Caption = "&Yes", .Tag = "1101"});
    cBtn.Load(1, Design{.Left = 990, .Top = 2595, .Width = 1200, .Height = 330, .Caption = "&No", .Tag = "1102"});
    eLgd.SetAutoSize(true);
    eLgd.SetAlignment(2);
    connectEvents();
}

void Question::connectEvents() {
    cBtn.Connect(&Control::Click, this, &Question::cBtn_Click);
}

void Question::Form_Load() {
    SetCaption(GetText(QstMsgMode ? 0x1200 : 0x1100));
    // Line breaks of the texts are line feeds; the notes of an update may bring CR LF. The label
    // has no hot key, so every "&" of the text is shown.
    eLgd.SetCaption(ReplStr("&", "&&", ReplStr(std::string(ChrCrLf), std::string(1, ChrLf), QstText)));
    SetWidth(eLgd.Width() + 900);
    const float c = GetClientW(*this, true) / 2;
    eLgd.SetLeft(c - eLgd.Width() / 2);
    const float t = eLgd.Height() + 450;
    SetHeight(t + 1050);
    IniForm(*this);
    if (QstMsgMode) {
        cBtn(1).SetVisible(false);
        cBtn(0).Move(c - 600, t);
        cBtn(0).SetCaption(GetText(0x0002));
        SetQuitButton(&cBtn(0));
    } else {
        cBtn(1).Move(c - 1350, t);
        cBtn(0).Move(c + 150, t);
        // Closing the question without a button must never count as Yes.
        SetQuitButton(&cBtn(1));
    }
    AppHelpFile.clear();
}

void Question::Form_Activate() {
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

void Question::cBtn_Click(int Index) {
    PlaySnd(1, false);
    DlgClosed = true;
    DlgResult = Index == 0 ? -1 : 0;
    AppHelpFile = GetHelpFile();
    Hide();
}

} // namespace tf

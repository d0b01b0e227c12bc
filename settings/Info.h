#pragma once
// Form Info: the About box. The program's name and version, the support address, the credits, a
// looping animation of a needle making a cross stitch, the product's web link, the switch of the
// update check at start-up (optAutoChk) and three buttons. DlgResult: 0 "Quit" (also after the web
// link), -1 "Help", -2 "Check for updates"; the caller runs the help or the update check after it.
// It takes over the drawing context while open, and F1 opens nothing meanwhile.

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <string>

namespace tf {

class Info : public Form {
    Q_OBJECT
public:
    Info();

    // How long frame 1..17 of the animation shows, in milliseconds (3100 a cycle).
    static int FrameTime(int frame);
    // The About text of Msg(0).
    static std::string AboutText();

    tf::Image cLog{this, {.Left = 150, .Top = 150, .Width = 1860, .Height = 2175}};
    ControlArray<Label> Msg{this, "Msg"};
    PictureBox cLog2{this, {.Left = 420, .Top = 2550, .Width = 1305, .Height = 1875}};
    tf::Image Ostrelvain{this, {.Left = 0, .Top = 0, .Width = 21165, .Height = 1245}, &cLog2};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
    ControlArray<Label> eOpt{this, "eOpt"};
    Timer cTim{this, 1000, false};

    // The animation frame shown, 1..17.
    int16_t mFrame = 1;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void connectEvents();
    void cBtn_Click(int Index);
    void cOpt_Click(int Index);
    void cOpt_GotFocus(int Index);
    void cOpt_LostFocus(int Index);
    void eOpt_Click(int Index);
    void Msg_Click(int Index);
    void cTim_Timer();
};

} // namespace tf

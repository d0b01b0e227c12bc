#pragma once
// Form TestMenu: the debugging options, opened from the main window by Alt+F10 (or Ctrl+Alt+F10).
// Its one switch is the update check's test mode (UpdTest). Its texts are fixed, English only. It
// keeps the drawing context it replaces and puts it back when it closes, and F1 opens nothing
// meanwhile.

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Theme.h"

namespace tf {

class TestMenu : public Form {
    Q_OBJECT
public:
    TestMenu();

    Label cLbl{this, {.Left = 150, .Top = 150, .Width = 4500, .Height = 975}};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
    ControlArray<Label> eOpt{this, "eOpt"};
    ControlArray<CommandButton> cBtn{this, "cBtn"};

    // The drawing context while the dialog is open: the form, the focus picture and the framed
    // control it replaced.
    QPointer<Form> mSavedForm;
    QPointer<PictureBox> mSavedPic;
    QPointer<Control> mSavedCtl;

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
};

} // namespace tf

#pragma once
// Form Question: the small modal box of AskQst and ShwMsg. It shows QstText, with Yes and No for a
// question or one centred button for a message, and leaves DlgResult (-1 for Yes or the single
// button, 0 for No) and DlgClosed. It never takes over the drawing context, so a question shown
// over a dialog draws on that dialog.

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace tf {

class Question : public Form {
    Q_OBJECT
public:
    Question();

    ControlArray<CommandButton> cBtn{this, "cBtn"};
    Label eLgd{this, {.Left = 2295, .Top = 150}};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void connectEvents();
    void cBtn_Click(int Index);
};

} // namespace tf

#pragma once
// Form Question: the small modal box of AskQst and ShwMsg. It shows QstText, with Yes and No for a
// question or one centred button for a message, and leaves DlgResult (-1 for Yes or the single
// button, 0 for No) and DlgClosed. It never takes over the drawing context, so a question shown
// over a dialog draws on that dialog.
//
// The box fits the work area: its text is wrapped to keep it within about two thirds of the work
// area's width (a word too long for a line breaks anywhere), and a text too tall for the work area
// scrolls in a view of its own, so that the buttons stay on the screen.

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class QScrollArea;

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
    // Shows the text in eLgd, wrapped when it is wider than `maxWidth` (twips).
    void showText(const std::string& text, float maxWidth);

    QScrollArea* m_view; // holds eLgd and scrolls it when the text is too tall
};

} // namespace tf

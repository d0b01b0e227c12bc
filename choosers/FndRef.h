#pragma once
// Form FndRef, the reference search: a typed reference or part of one, looked up in every palette
// at once by the chosen method; one row per matching entry (the reference, TAB, the palette's
// title) with its colour swatch (painter slot 1). It only shows; it leaves nothing but DlgClosed.

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

namespace tf {

class RowList;

// The search of the dialog into any list: every palette of AllPals searched for `pattern` by
// `method` (0 exact, 1 starts with, 2 contains, 3 ends with), the rows sorted once by their text
// without regard to case (rows of equal text in palette order) and appended to `list`. ColW column
// 2 is restarted and widened to the widest matching reference.
void FindInPalettes(RowList& list, std::string_view pattern, int method);

class FndRef : public Form {
    Q_OBJECT
public:
    FndRef();

    ControlArray<CommandButton> cBtn{this, "cBtn"};
    TextBox cLoc{this, Design{.Left = 150, .Top = 420, .Width = 2700, .Height = 315, .Tag = "+"}};
    ControlArray<Label> eLgd{this, "eLgd"};
    ComboBox cMth{this, Design{.Left = 3090, .Top = 420, .Width = 2700, .Height = 315, .Tag = "+"}};
    PictureBox cPrv{this, Design{.Left = 150, .Top = 1125, .Width = 5655, .Height = 3570, .Tag = "+"}};
    ListBox cCol{this, Design{.Left = 450, .Top = -30, .Width = 5175, .Height = 3570, .Tag = "+"}, &cPrv};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void connectEvents();
    void search();
    void cBtn_Click(int Index);
    void cLoc_GotFocus();
    void cLoc_KeyPress(int& KeyAscii);
    void cMth_Click();
};

} // namespace tf

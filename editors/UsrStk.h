#pragma once
// Form UsrStk: the stock editor of the current palette (optCPalette). Per entry a stock state, a
// quantity, a unit and a remark; a quick-edit mode, a locate box and the CSV export to Documents.
// Quit writes the palette's stock file when the stock shown is not what was read; over a file
// changed outside the window since, or one that could not be read whole (told at opening), only
// when the user agrees. When it cannot write, the dialog stays open unless the user answers that
// he lets his changes go. Results: the stock file, the options SimpleEd and CsvComma, DlgClosed.
// The logic lives in editors/core/StockEdit.h and StockCsv.h.

#include "foundation/LookupTable.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tf {

class UsrStk : public Form {
    Q_OBJECT
public:
    UsrStk();

    ControlArray<Label> eLgd{this, "eLgd"};
    PictureBox cPrv{this, {.Left = 120, .Top = 300, .Width = 7125, .Height = 3570, .Tag = "+"}};
    ListBox cCol{this, {.Left = 441, .Top = -30, .Width = 6660, .Height = 3570, .Tag = "+"}, &cPrv};
    ComboBox cAdj{this, {.Left = 120, .Top = 4200, .Width = 1800, .Height = 315, .Tag = "+"}};
    ComboBox cUnt{this, {.Left = 3160, .Top = 4200, .Width = 1500, .Height = 315, .Tag = "+"}};
    ControlArray<TextBox> cTxt{this, "cTxt"};
    TextBox cLoc{this, {.Left = 1740, .Top = 4680, .Width = 1200, .Height = 315, .Tag = "+"}};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
    ControlArray<Label> eOpt{this, "eOpt"};
    ControlArray<CommandButton> cBtn{this, "cBtn"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    // Esc leaves without writing anything; with changes, only once the user says so.
    void escapePressed() override;

private:
    void connectEvents();
    void cCol_Click();
    void cAdj_Click();
    void cUnt_Click();
    void cTxt_Change(int Index);
    void cTxt_KeyPress(int Index, int& KeyAscii);
    void cTxt_GotFocus(int Index);
    void cTxt_LostFocus(int Index);
    void cLoc_Change();
    void cLoc_KeyPress(int& KeyAscii);
    void cLoc_GotFocus();
    void cOpt_Click(int Index);
    void cOpt_GotFocus(int Index);
    void cOpt_LostFocus(int Index);
    void eOpt_Click(int Index);
    void cPrv_MouseDown(int Button, int Shift, float X, float Y);
    void cBtn_Click(int Index);

    // Shows the selected row's stock in the edit controls (keepUnit: the quick-edit rule for the unit).
    void showRow(bool keepUnit);
    void ChkStkTxt(int box);
    void EnaStkCtl();
    void exportCsv();
    // Gives back the drawing context and the painter slot, and hides the dialog.
    void leave();

    std::filesystem::path m_stkPath;
    std::string m_palTitle;
    // The list's own reference index: the shared one may be replaced by a load run meanwhile.
    std::vector<IdxRec> m_refIdx;
};

} // namespace tf

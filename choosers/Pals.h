#pragma once
// Form Pals, the palette chooser: every palette by title, with the flag icons of each row in its
// swatch column (painter slot 4), filtered by range, with full or friendly names. A click on a row,
// or Enter, makes that palette current and closes the dialog; the keys move the selection only.
//
// Inputs: optCPalette, optPalRange, optFriendly. Results: optCPalette, optPalRange, optFriendly,
// RangeChg (the range was changed while open), BrwPals / BrwPalCount (the listed palettes), and
// DlgClosed on closing.

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <QPointer>

#include <string>
#include <vector>

namespace tf {

class Pals : public Form {
    Q_OBJECT
public:
    Pals();

    Label eLgd{this, Design{.Left = 180, .Top = 75}};
    PictureBox cPrv{this, Design{.Left = 150, .Top = 300, .Width = 4050, .Height = 5715, .Tag = "+"}};
    ListBox cPals{this, Design{.Left = 450, .Top = -30, .Width = 3120, .Height = 5715, .Tag = "+"}, &cPrv};
    ControlArray<tf::Image> cFmt{this, "cFmt"};
    ComboBox cFlt{this, Design{.Left = 1000, .Top = 6210, .Width = 1500, .Height = 315, .Tag = "+"}};
    CommandButton cBtn{
        this, Design{.Left = 3000, .Top = 6210, .Width = 1200, .Height = 330, .Caption = "&Quit", .Tag = "0002"}};

    // The two pictures of the format buttons, 18 x 18 pixels: full names (0), friendly names (1).
    static QImage FmtPicture(int index);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void connectEvents();
    void LdPalBrowse();
    void DrwFmtBtns();
    void ScrlToSel();
    // The rows' texts: friendly names applied when optFriendly, else the full texts.
    void showNames();
    void cFmt_Click(int Index);
    void cFlt_Click();
    void cPals_Click();
    void cPals_KeyDown(int& KeyCode, int Shift);
    void cPals_KeyPress(int& KeyAscii);
    void cPals_MouseDown(int Button, int Shift, float X, float Y);
    // Makes the selected row's palette current and closes.
    void choose();
    void cBtn_Click();

    // The full text of every row, in list order.
    std::vector<std::string> mRowTxt;
    // The window the chooser was opened over (null when none).
    QPointer<Form> m_owner;
};

} // namespace tf

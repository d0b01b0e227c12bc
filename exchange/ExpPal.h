#pragma once
// Form ExpPal, the export dialog: the fields of one of the thirteen export formats, filled from the
// current palette, and the export of the palette list into the Documents folder.
//
// Inputs: DlgMode (the format 1..13), ExpRows (the palette list, exchange/core/ExportFormats.h),
// CurPalName, optCPalette. Results: DlgResult (-1 exported, 0 quit, kept or failed), ExpFile, and
// DlgClosed on closing. A file of the same name is replaced only when the user answers Yes to the
// question that names it; else nothing is written. A failed export shows why and leaves DlgResult
// 0: message kind 49 with the list name when it makes no file name, 48 with the file name when that
// is too long, else 36 with the path.

#include "exchange/core/ExportFormats.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tf {

// A format of the export: the caption's program name and version, the list name's length and the
// help id.
struct ExpFormat {
    std::string_view Name;
    std::string_view Version;
    int MaxName = 0;
    int HelpId = 0;
};
// Formats 1..13; an unknown format gives an empty record.
const ExpFormat& ExpFormatOf(int format);
// The format of the Export submenu's entry 0..12 (entries 4 and 5 open formats 6 and 5); 0 for none.
int ExpMenuFormat(int entry);

class ExpPal : public Form {
    Q_OBJECT
public:
    ExpPal();

    ControlArray<Label> eLgd{this, "eLgd"};
    ControlArray<TextBox> cTxt{this, "cTxt"};
    ControlArray<ComboBox> cTyp{this, "cTyp"};
    ComboBox cBrd{this, Design{.Left = 150, .Top = 1620, .Width = 4350, .Height = 315, .Tag = "+"}};
    ControlArray<CommandButton> cBtn{this, "cBtn"};

    // Where the file goes; the Documents folder when empty (tests point it elsewhere).
    static inline std::filesystem::path Folder;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;

private:
    void connectEvents();
    void cTxt_GotFocus(int Index);
    void cTxt_KeyPress(int Index, int& KeyAscii);
    void cTxt_LostFocus(int Index);
    void cBrd_Click();
    void cTyp_Click(int Index);
    void cBtn_Click(int Index);
    void ChkExpTxt(int Index);
    ExpWrite exportFile(FileFault& why);

    int16_t ExpEdIdx = -1;
};

} // namespace tf

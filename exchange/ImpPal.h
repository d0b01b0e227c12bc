#pragma once
// Form ImpPal, the import dialog: the files of one folder of another stitching program, a preview
// of the selected file with its swatches (painter slot 1), the program's next folder, and the import
// of the selected file as a new user palette.
//
// Inputs: DlgMode (the program code 1..18), ImpDirs (its folders, each holding a file of its
// pattern). Results: DlgResult (-1 imported, 0 quit or refused), optCPalette (the new palette, set
// only once its file is in place), ImpPalName, and DlgClosed on closing. A list longer than a
// palette holds is refused by its preview (Import disabled, the legend says why); a refused import
// shows its message (kinds 33 to 35) and leaves no file behind.

#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// The program of an import code: the caption's name and version, the file pattern, the help id.
struct ImpProgram {
    std::string_view Name;
    std::string_view Version;
    std::string_view Pattern;
    int HelpId = 0;
};
// Codes 1..18; an unknown code gives an empty record.
const ImpProgram& ImpProgramOf(int code);

class ImpPal : public Form {
    Q_OBJECT
public:
    ImpPal();

    FileListBox cFil{this, Design{.Left = 150, .Top = 300, .Width = 4050, .Height = 3600}};
    PictureBox cPrv{this, Design{.Left = 4425, .Top = 300, .Width = 4155, .Height = 3570, .Tag = "+"}};
    ListBox cCol{this, Design{.Left = 450, .Top = -30, .Width = 3675, .Height = 3570, .Tag = "+"}, &cPrv};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ControlArray<Label> eLgd{this, "eLgd"};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void connectEvents();
    void cFil_Click();
    void cCol_Click();
    void cPrv_MouseDown(int Button, int Shift, float X, float Y);
    void cBtn_Click(int Index);
    // Lists folder number mDirNo of ImpDirs and previews its first file; false when it holds none.
    bool showFolder();
    void closeDialog();
    // The full path of a listed file.
    std::filesystem::path filePath(int index) const;

    int32_t mRefW = 0;
    int16_t mDirNo = 1;
};

} // namespace tf

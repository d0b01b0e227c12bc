#pragma once
// Form UsrMap: the map editor. DlgMode 0 creates a map from the current palette (stage one chooses
// the target palette), 1 duplicates the current map into a user map, 2 modifies the current user
// map. The user pairs each source entry with up to four target entries; Quit writes the map, or
// deletes it when it lost every equivalence; a map read and left as it was is not written, and
// entries of references the palette no longer lists stay in its file. A map file changed outside
// since stage two is replaced only when the user says so; a map that cannot be written keeps the
// dialog open, unless the user answers that he lets his changes go. Results: DlgResult (-1 written or deleted,
// -2 a new map to select, else 0), optCMapping, DlgClosed. The logic lives in editors/core/MapEdit.h.

#include "editors/core/MapEdit.h"
#include "library/FileLists.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <QPointer>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tf {

class UsrMap : public Form {
    Q_OBJECT
public:
    UsrMap();

    ControlArray<Label> eLgd{this, "eLgd"};
    ComboBox cPal{this, {.Left = 120, .Top = 360, .Width = 4425, .Height = 315, .Tag = "+"}};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ControlArray<PictureBox> cPrv{this, "cPrv"};
    ControlArray<ListBox> cCol{this, "cCol"};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
    ControlArray<Label> eOpt{this, "eOpt"};

    // Form state.
    float mDesignW = 0, mDesignH = 0;
    std::vector<FileRec> mPalTitles;
    int16_t mPalTitleCount = 0;
    std::filesystem::path mMapPath;
    std::string mMapTitle;
    std::vector<EqRec> mEqRecs;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    // Esc leaves without writing or deleting anything; with changes, only once the user says so.
    void escapePressed() override;

private:
    void connectEvents();
    void cBtn_Click(int Index);
    void cCol_Click(int Index);
    void cPrv_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void eOpt_Click(int Index);
    void cOpt_Click(int Index);
    void cOpt_GotFocus(int Index);
    void cOpt_LostFocus(int Index);

    // Stage two: the three lists; false when the dialog had to close.
    bool stageTwo();
    void evalTarget();
    // Closes without writing or deleting anything, after a message naming what failed.
    void abandon(int textId, const std::filesystem::path& path);
    void abandon(const std::string& message);
    // The same for a palette whose list came out empty (`title` names it): it has no threads, or
    // its file cannot be read.
    void abandonEmpty(const std::filesystem::path& path, const std::string& title);
    void leave();

    // The map file as stage two found it, and what was read from it.
    MapOrigin m_origin;
    QPointer<Form> m_owner;
    bool m_building = false;
};

} // namespace tf

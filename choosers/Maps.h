#pragma once
// Form Maps, the map chooser: every usable map and two-step route with its full title, from the
// map-list caches (library/MapLists.h); the user's list is built here when it is missing. A click
// on a map, or Enter, makes it the current map and its source the current palette, and closes the
// dialog; the keys move the selection only.
//
// Inputs: optCPalette, optCMapping, optRevrsMap, FrmPals (every palette: the main window opens
// the chooser only while no palette range is chosen). Results: optCMapping and optCPalette,
// AvlMaps / AvlMapCount (the listed maps), and DlgClosed on closing.

#include "library/MapLists.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <optional>
#include <vector>

namespace tf {

class Maps : public Form {
    Q_OBJECT
public:
    Maps();

    ControlArray<ListBox> cMaps{this, "cMaps"};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ControlArray<Label> eLgd{this, "eLgd"};

    // The user's list is being built.
    bool building() const { return mBuilding; }
    // The activation has listed the maps.
    bool listed() const { return m_listed; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyPress(int& KeyAscii) override;

private:
    void connectEvents();
    void buildUserList();
    void readLists();
    void cBtn_Click(int Index);
    void cMaps_Click(int Index);
    void cMaps_KeyDown(int Index, int& KeyCode, int Shift);
    void cMaps_KeyPress(int Index, int& KeyAscii);
    void cMaps_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void cMaps_GotFocus(int Index);
    // Chooses the selected row of list Index: in list 1, through the same map's row of list 0.
    void choose(int Index);

    int mFocusBtn = 0;
    bool mBuilding = false;
    bool mCancel = false;
    bool m_listed = false;
    // The user's list as last built, when it could not be written: listed from memory.
    std::optional<std::vector<MapListLine>> m_unsaved;
};

} // namespace tf

#pragma once
// Form Options: the user's preferences of the options file (language, list font size, window
// texture and colours, focus following the mouse, hot keys, sounds, help style, animated balls, the
// realistic thread view with its style and contrast, the report mode) and the two exclusion lists
// (optNoConvTo, optNoSuggIn). There is no Cancel: every change takes effect at once, except the
// exclusion lists, which are committed when the mode of the check list changes and at Quit.
//
// Results for the caller, read after Unload: the option globals, PalReload (foundation/
// DialogProtocol.h: the palette display must be rebuilt), and, when a change of optNoConvTo touches
// maps, MapState.MapCount = 0 with the user's map-list caches deleted (RmMapsDat(false)).
//
// Geometry is in twips, colours 0x00BBGGRR, texts cp1252 (the conventions of platform/ui).

#include "foundation/DialogProtocol.h"
#include "library/FileLists.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class Options : public Form {
public:
    Options();

    // The mode indicator's colours per mode 1..3 (fill, outline) and the preview's thread colour.
    static constexpr int32_t LckFill[3] = {0x40C040, 0x6060C0, 0xC080C0};
    static constexpr int32_t LckLine[3] = {0x80AA80, 0x8080AA, 0x808080};
    static constexpr float LckX = 8580, LckY = 435, LckR = 120;
    static constexpr int32_t PrvColour = 0x408040;

    // Which exclusion list the check list edits: 1 optNoConvTo, 2 optNoSuggIn, 3 both.
    int16_t lckMode() const { return mLckMode; }
    // The palettes behind the rows of cIgn (a row's item value is its index here).
    const std::vector<FileRec>& ignPals() const { return mIgnPals; }

    // Controls, in the order of the form's design.
    ControlArray<Label> eLgd{this, "eLgd"};
    ComboBox cLang{this, Design{.Left = 150, .Top = 300, .Width = 1950, .Height = 315, .Tag = "+"}};
    ComboBox cFnt{this, Design{.Left = 2265, .Top = 300, .Width = 1950, .Height = 315, .Tag = "+"}};
    ComboBox cLck{this, Design{.Left = 4605, .Top = 300, .Width = 3765, .Height = 315, .Tag = "+"}};
    ListBox cIgn{this, Design{.Left = 4605, .Top = 780, .Width = 4080, .Height = 3660, .Tag = "+"}};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
    ControlArray<Label> eOpt{this, "eOpt"};
    PictureBox cPrv{this, Design{.Left = 150, .Top = 2895, .Width = 1410, .Height = 330}};
    ScrollBar cCon{this, Design{.Left = 1755, .Top = 2895, .Width = 2460, .Height = 330, .Tag = "+"}};
    FileListBox cFil{this, Design{.Left = 150, .Top = 3705, .Width = 4065, .Height = 1845}};
    ComboBox cRpt{this, Design{.Left = 4605, .Top = 5205, .Width = 4080, .Height = 315, .Tag = "+"}};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void createControls();
    void connectEvents();

    void cLang_Click();
    void cFnt_Click();
    void cLck_Click();
    void cRpt_Click();
    void cIgn_Click();
    void cIgn_MouseDown(int Button, int Shift, float X, float Y);
    void cBtn_Click(int Index);
    void cOpt_Click(int Index);
    void cOpt_GotFocus(int Index);
    void cOpt_LostFocus(int Index);
    void eOpt_Click(int Index);
    void cPrv_Click();
    void cPrv_GotFocus();
    void cPrv_LostFocus();
    void cCon_Change();
    void cFil_Click();

    // Check marks of cIgn from the mode's list (modes 1 and 2; mode 3 keeps them).
    void SelIgnList();
    // The codes of the unchecked rows in list order, joined by ";".
    std::string GetIgnList() const;
    // Commits the check marks into the list(s) of the current mode.
    void commitIgnList();
    // The preview of the current style and contrast, with its caption.
    void ShwRealPrv();
    // The caption of the preview and the mode indicator in the form's background picture.
    void DrwLckLed();
    // Skins the form again (texture, colours, captions), then DrwLckLed and the focus rectangle.
    void repaint();
    // The three drop-down lists in the current language, and the two tooltips.
    void fillTexts();
    // Colourize is editable only when the texture's colour file gives no colours.
    void setColourizeEnab();
    void setRealViewEnab();
    // "None" and the file list show whether a texture is in use.
    void showTextureState();
    void playClick();

    std::vector<FileRec> mIgnPals;
    int16_t mIgnCount = 0;
    int16_t mLckMode = 1;
    std::string mOldNoConvTo, mOldNoSuggIn;
    bool mOldRealView = false;
};

} // namespace tf

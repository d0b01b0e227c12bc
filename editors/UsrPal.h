#pragma once
// Form UsrPal, the palette editor: creates a palette of the user's own (DlgMode 0), duplicates the
// current palette into a new one (1) or modifies the current user palette (2). It edits the title,
// the two web addresses, the type and usage, and the ordered list of threads (reference,
// description, colour), whose colours are typed, set with the sliders, or picked from a picture
// (the picker's handlers are in PickPic.cpp). At Quit the palette is written, or deleted when the
// user emptied it and agrees; a modified palette left as loaded is not written, and its file, when
// changed outside since the load, is replaced only when the user says so. When it cannot be
// written the dialog stays open as it was, unless the user answers that he lets his changes go. A palette whose file
// cannot be read is not edited: the dialog closes from its Load after telling the user.
//
// Results, read by the caller right after Unload: DlgResult (-1 written or deleted, also when a
// deletion removed some of the palette's files but had to leave the palette; else 0), PalRenamed
// (the modified palette was written under another title), PalDeleted (files of the emptied palette
// were removed), optCPalette (the new palette's code when "Select palette on exit" was checked; ""
// after a deletion), DlgClosed. optSortRefs, optCplAbbrv and the main window's ColW[0] are as they
// were before the dialog opened.
//
// Geometry is in twips, colours 0x00BBGGRR, texts cp1252.

#include "editors/core/NameRules.h"
#include "editors/core/PaletteWriter.h"
#include "foundation/RowList.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

inline constexpr int64_t MaxPickPixels = 25'000'000; // the largest picture the picker takes
// The largest picture file it reads: four bytes a pixel at most (a bitmap's widest; GIF and JPEG
// pack them tighter), a bitmap's file header, its largest info header and a table of 256 colours.
inline constexpr uint64_t MaxPickFileBytes = uint64_t(MaxPickPixels) * 4 + 14 + 124 + 1024;

class UsrPal : public Form {
    Q_OBJECT
public:
    // `titles`: the titles "Convert from" lists, against which a new title is tested.
    explicit UsrPal(const RowList& titles);
    ~UsrPal() override;

    // Shows the current colour in the boxes, sliders, sample and luma strip.
    void ShowPalClr();
    // Enables or disables the colour's boxes and sliders (and sets Unknown to the opposite).
    void EnaPalClr(bool enabled);
    // Cleans text box `Index` by the name rules, writes it back and runs its change handling.
    // False when the title was taken: brackets were put around it and the user was told.
    bool ChkPalTxt(int Index);
    // Writes or deletes the palette; what it did. It asks before deleting an emptied palette and
    // before replacing a file changed outside since the load (AskDelete or ChangedOutside when the
    // user answered No: nothing done), and tells the user of a deletion, and of a deletion that
    // failed; a write that failed is left to the caller.
    PalSaveResult SvUsrPal();
    // Loads the picture of a file, or of the clipboard for "$CLP$"; false (and a message) when it
    // cannot be read or is too large, everything as it was.
    bool LdPickPic(const std::string& source);

    // Controls.
    ControlArray<Label> eLgd{this, "eLgd"};
    ControlArray<TextBox> cTxt{this, "cTxt"};
    ComboBox cFlt{this, Design{.Left = 4635, .Top = 1425, .Width = 2190, .Tag = "+"}};
    ListBox cUse{this, Design{.Left = 6945, .Top = 1425, .Width = 2190, .Height = 810, .Tag = "+"}};
    ControlArray<PictureBox> cPic{this, "cPic"};
    PictureBox cPrv{this, Design{.Left = 120, .Top = 285, .Width = 4350, .Height = 4545, .Tag = "+"}};
    ListBox cCol{this, Design{.Left = 480, .Top = 0, .Width = 3870, .Height = 4545, .Tag = "+"}, &cPrv};
    ControlArray<ScrollBar> cSld{this, "cSld"};
    ControlArray<PictureBox> cClr{this, "cClr"};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
    ControlArray<Label> eOpt{this, "eOpt"};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ScrollBar cScl{this, Design{.Left = 5235, .Top = 2025, .Width = 1590, .Height = 210}};
    ControlArray<PictureBox> cDrp{this, "cDrp"};
    Timer cTim{this, 250, false};

    // Form state.
    int16_t mRed = 255, mGreen = 255, mBlue = 255;
    int16_t mLuma = 255, mCb = 128, mCr = 128;
    bool mUnknown = false;
    std::string mName, mWeb1, mWeb2, mRef, mDesc;
    std::filesystem::path mPalPath;
    std::string mOldName;
    int16_t mPalType = 0;
    int16_t mPalUse = 0;
    bool mSavedCplAbbrv = false;
    int16_t mEdIdx = -1;
    std::vector<NmExRule> mRules;
    // The palette of modes 1 and 2 could be read, and its list had rows when the dialog opened.
    bool mReadable = true;
    bool mHadRows = false;

    // Picker state: the zoom factor, the displayed picture larger than the viewport, the anchor of
    // a rectangle or pan step and the rectangle's corner (twips in cPic(1); 0.5 = none), a pick
    // under way, the drop hint running and its step.
    float mZoom = 1;
    bool mPicWide = false, mPicTall = false;
    float mAnchorX = 0.5f, mAnchorY = 0, mCornerX = 0.5f, mCornerY = 0;
    bool mPicking = false;
    bool mHintOn = false;
    int16_t mHintStep = 0;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    // Esc leaves without writing or deleting anything; with changes, only once the user says so.
    void escapePressed() override;

private:
    void createControls();
    void connectEvents();
    void quit();
    // What the editor holds, as the writer takes it.
    PalSaveInput saveInput() const;
    // Everything the dialog changed outside itself back, the drawing context left, the form hidden.
    void closeDialog();
    // Leaves the drawing context and the painter slot, and restores the caller's options.
    void leaveCaller();
    // Modes 1 and 2: the palette's header and entries; false when the file cannot be read.
    bool loadPalette();
    // The item value of the colour being edited.
    int32_t editedColour() const;
    // Enables Up, Down (and Replace, Delete) for row `pos` of a list of `count` rows.
    void enableMoves(int pos);
    void forceSwatches();
    // Widens the reference column to `ref` and sets the list's tab stops for it, so that the
    // descriptions stay in one column.
    void fitRefColumn(std::string_view ref);

    void cBtn_Click(int Index);
    void cCol_Click();
    void cPrv_MouseDown(int Button, int Shift, float X, float Y);
    void cTxt_Change(int Index);
    void cTxt_GotFocus(int Index);
    void cTxt_LostFocus(int Index);
    void cTxt_KeyPress(int Index, int& KeyAscii);
    void cSld_Change(int Index);
    void cOpt_Click(int Index);
    void cOpt_GotFocus(int Index);
    void cOpt_LostFocus(int Index);
    void eOpt_Click(int Index);
    void cFlt_Click();
    void cUse_ItemCheck(int Item);

    // PickPic.cpp
    void createPicker();
    void connectPicker();
    void cDrp_Click(int Index);
    void cDrp_OLEDragDrop(int Index, const std::vector<std::filesystem::path>& files);
    void cDrp_KeyDown(int Index, int& KeyCode, int Shift);
    void cDrp_GotFocus(int Index);
    void cDrp_LostFocus(int Index);
    void cPic_KeyDown(int Index, int& KeyCode, int Shift);
    void cPic_GotFocus(int Index);
    void cPic_LostFocus(int Index);
    void cScl_Change();
    void cPic_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void cPic_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void cTim_Timer();
    // Takes `rgb` as the colour being edited.
    void takeColour(int32_t rgb);
    // The average of the displayed picture's pixels in the rectangle between two pixel corners
    // (both included, those outside the picture left out); false when none lies inside.
    bool averageRect(int x1, int y1, int x2, int y2, int32_t& rgb) const;
    void drawBand();

    const RowList& m_titles;
    // The modified palette's file as it was before the load, and the palette as the load showed it.
    FileStamp m_stamp;
    std::optional<PaletteData> m_loaded;
    // The main window's reference column widths, which the palette load replaces.
    int32_t m_savedColW[4] = {};
    // Load took over the drawing context, the painter slot and the options.
    bool m_entered = false;
};

} // namespace tf

#pragma once
// Form Main, the program's main window: "Convert from" (a palette and its entries) on the left,
// "Convert to" (a map and the equivalents of the selected entry) on the right, the option boxes and
// sort order above the lists, and the command buttons below them. Unloading it ends the program.
//
// Its handlers live in files of their own, each named after what it handles:
//   Main.cpp        controls and their wiring, start-up (Load), activation, the quit sequence, keys
//   MainChoice.cpp  the palette and map lists, the sort order and the option boxes (SelMap)
//   MainLayout.cpp  the layout for the window's size (IniDialog, KeepSelVis, SetFrmLabel)
//   MainButtons.cpp the command buttons
//   MainExchange.cpp the Import and Export submenus of the "+" menu
//   MainTimer.cpp   the 10 ms tick: fade, swatch painter, focus following the mouse, blink, twinkle
//   MainHover.cpp   pointers and tooltips over the lists, the legend, the flag icons, option captions
//   MainMarks.cpp   the marks of the palette list and the locate box
//   MainWeb.cpp     the HTML page of the current palette
//
// Geometry is in twips, colours 0x00BBGGRR, texts cp1252 (the conventions of platform/ui).

#include "exchange/ImportDirs.h"
#include "foundation/Options.h"
#include "foundation/RowList.h"
#include "library/Converter.h"
#include "library/ListMeasures.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPoint>
#include <QPointer>
#include <QWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tf {

// Ends every running event loop (a dialog's, a wait's) and, with the outermost, the program: the
// last step of a quit the system asked for. Tests replace it.
inline std::function<void()> EndEventLoops = [] { QCoreApplication::exit(0); };

// The debugging dialog's key: Alt+F10, or Ctrl+Alt+F10 where the window manager keeps Alt+F10.
bool IsTestMenuKey(int keyCode, int shift);

class Main : public Form, private EquivView {
public:
    // `cmdLine`: the arguments after the program's name joined by blanks (JoinCmdLine).
    explicit Main(std::string cmdLine = {});
    ~Main() override;

    // The pointer and tooltip over a list (index 0 palette, 1 equivalents) or its picture, for the
    // mouse at y twips in `ctl`.
    void SetListHover(Control& ctl, int index, float y);
    // Lays the window out for its size (the Resize event, and after the options dialog).
    void IniDialog();
    // Scrolls the palette list so that its selected row is visible.
    void KeepSelVis();
    // The "Convert from" caption with the palette range, and the flags behind it.
    void SetFrmLabel();
    // Lists the palette files (every one into AllPals when `all` is not 0) and "Convert from".
    void LdPalLists(int all);
    // Selects optCPalette and the remembered optCMapping, relisting the palettes first when `flg` is
    // not 0 (every palette file too when bit 1 is set).
    void SelMap(int flg);

    // Publishes the current palette as an HTML page and opens it in the browser: id 1 the page alone
    // in TmpDir, id 2 the page of the local site in WebDbDir with its index. A file that cannot be
    // read or written is shown (message kind 37); a page not written opens nothing.
    void MkHtml(int id);

    // The system asks the program to end (SIGTERM, as a logout or a shutdown sends): the quit
    // sequence runs as for Quit, without its sound, its messages and the report page's opening, and
    // the program ends, also from inside a dialog. Asked while the first activation fills the
    // window, it runs once that is done.
    void EndRun();
    // The desktop session asks its programs to keep their data before it may end: the report page
    // and the options file are written as the quit sequence writes them, and the program goes on.
    // Nothing while the first activation fills the window, nor once the quit sequence has begun.
    void KeepRunData();

    // How often the quit sequence has started: once at most, as a second Quit or a close request
    // while it runs is ignored.
    int quitRuns() const { return m_quitRuns; }

    // Controls, in the order of the form's design.
    ControlArray<Label> eD0Lgd{this, "eD0Lgd"};
    ComboBox cD0Frm{this, Design{.Left = 120, .Top = 300, .Width = 3990, .Tag = "+"}};
    ComboBox cD0To{this, Design{.Left = 4800, .Top = 300, .Width = 4500, .Tag = "+"}};
    ComboBox cD0Srt{this, Design{.Left = 120, .Top = 1290, .Width = 4500, .Tag = "+"}};
    ControlArray<CheckBox> cD0Opt{this, "cD0Opt"};
    ControlArray<Label> eD0Opt{this, "eD0Opt"};
    ControlArray<PictureBox> cD0Prv{this, "cD0Prv"};
    ControlArray<ListBox> cD0Col{this, "cD0Col"};
    TextBox cD0Loc{this, Design{.Left = 3240, .Top = 5820, .Width = 1380, .Height = 285, .Tag = "+"}};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    PictureBox cD0Toc{this, Design{.Left = 8220, .Top = 1665, .Width = 1080, .Height = 270}};
    ControlArray<tf::Image> cD0Flg{this, "cD0Flg"};
    PictureBox imUpd{this, Design{.Left = 0, .Top = 0, .Width = 1200, .Height = 600}};
    Label eD0Upd{this, Design{.Left = 120, .Top = 120, .Width = 960, .Height = 195}, &imUpd};
    // Hidden work pictures: the thread image (ThreadPic) and the flag strip.
    ControlArray<PictureBox> XFerPic{this, "XFerPic"};
    PictureBox PFlags{this, Design{.Left = 0, .Top = 0, .Width = 450, .Height = 135}};
    Timer cD0Tim{this, 10, false};
    // The "+" menu: m_mr items, with "Help us" (m_mr(97)) holding m_mrh.
    MenuItem m_more{this, Design{.Caption = "+"}};
    ControlArray<MenuItem> m_mr{this, "m_mr"};
    ControlArray<MenuItem> m_mrh{this, "m_mrh"};
    // The Import (m_mr(13)) and Export (m_mr(14)) submenus.
    ControlArray<MenuItem> m_mri{this, "m_mri"};
    ControlArray<MenuItem> m_mrx{this, "m_mrx"};
    // A check of the Import submenu's greying is running (it ends through the event loop).
    bool ImportCheckPending() const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

private:
    // Main.cpp
    void createControls();
    void connectEvents();
    void setTooltips();
    void fillSortList();
    void quitSequence(bool bySystem = false);
    // The window's state and rectangle, as the options file records them.
    WinPlacement placement() const;
    // Lets events run until `done` holds, for at most `maxMs` milliseconds; false on time-out.
    bool waitUntil(const std::function<bool()>& done, int maxMs);

    // MainChoice.cpp
    void cD0Frm_Click();
    void cD0To_Click();
    void cD0Srt_Click();
    void cD0Opt_Click(int Index);
    void cD0Col_Click(int Index);
    void loadPalette();
    void listMaps();
    // Whether "Convert from" lists the palette, and "Convert to" the map, and its file is there (a
    // two-step route has none of its own).
    bool palListed(const std::string& code) const;
    bool mapListed(const std::string& key) const;
    // A palette's title by its code (the code when no palette has it), and a map's name made of its
    // palettes' titles, quoted.
    std::string palTitle(const std::string& code) const;
    std::string mapName(const std::string& key) const;
    // Lists every palette again, and has the map-file index built again.
    void relistAll();
    // relistAll, then optCPalette (else the first palette) is loaded again with the selected entry,
    // once a running load has ended.
    void relistAndReload();
    // After a chooser: selects optCPalette and optCMapping (SelMap with `flg`), relisting first when
    // the lists do not hold them or their files are gone. A palette still not there leaves
    // `oldPal` and `oldKey` shown, and the user is told so, as for a map that is gone.
    void selectChoice(const std::string& oldPal, const std::string& oldKey, int flg);
    // The reference of the palette list's selected row; false (and `ref` untouched) when none.
    bool selectedRef(std::string& ref) const;
    // Reloads the palette, or, while it is loading, has the running load repeated once it ends
    // (keeping the selected entry when `keepRef`).
    void reloadPalette(bool keepRef);
    void requestReload(bool keepRef);

    // MainButtons.cpp
    // Enables the buttons and items whose dialog the opener table has.
    void enableOpeners();
    void cBtn_Click(int Index);
    void m_mr_Click(int Index);
    void m_mrh_Click(int Index);
    // What each button does around its dialog.
    void afterOptions();
    void afterWeb();
    void afterInfo();
    void afterMaps();
    void afterPals();
    // The download, check and keeping of an offered setup, after the About box.
    void updateSequence();
    // A progress text of the update panel, centred on it (the label eD0Upd of DnlLabel and HashLabel).
    void setUpdText(const std::string& text);
    // True while the current palette (with `map`, the current map) is still the file its list was
    // filled from: same title, same stamp. Else another copy has changed, removed or replaced it:
    // the lists are filled again, the user is told, and the caller does nothing.
    bool stillListed(bool map);
    // Items 0 to 3 (the palette editor and deleting the palette), 5 to 8 (the map's).
    void afterPalItem(int Index);
    void afterMapItem(int Index);
    // Item 10; true when the text editor was opened, or the list could not be made (the pointer then
    // stays where it is).
    bool editExceptions();

    // MainExchange.cpp
    void createExchangeMenus();
    void setImportItems();
    void m_mri_Click(int Index);
    void m_mrx_Click(int Index);

    // MainTimer.cpp
    void cD0Tim_Timer();
    // Watches the pointer's moves over the program's windows for followMouse.
    void watchPointer();
    void followMouse();
    void blinkMapBox();
    // True while a duty of the tick is pending: a fade, a list to paint, a blink, the balls'
    // twinkle, a pointer that moved. Otherwise the timer sleeps until one wakes it.
    bool tickPending() const;
    // MainHover.cpp
    void connectHover();
    void RndFlags();
    void ShwFlag(int which);
    void DrwLegend();
    void cD0Prv_GotFocus(int Index);
    void cD0Prv_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void cD0Prv_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void cD0Col_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void cD0Toc_MouseMove(int Button, int Shift, float X, float Y);
    void eD0Opt_Click(int Index);
    void cD0Opt_GotFocus(int Index);
    void cD0Opt_LostFocus(int Index);
    // MainMarks.cpp
    void AddMark();
    void RmMark();
    void cD0Loc_Change();
    void cD0Loc_KeyPress(int& KeyAscii);
    void cD0Loc_GotFocus();

    // EquivView: what a conversion changes on the window besides its lists.
    void hideEquivs() override;
    void showEmptyEquivs() override;
    void setHourglass(bool on) override;
    void setEquivCount(int total) override;
    void showEquivs(bool hasRows, int total) override;
    void resetEquivHover() override;
    void scrollIntoView(int index) override;
    void playClick() override;

    // The text widths the list fillers need, in the fonts of this window.
    class Measures : public ListMeasures {
    public:
        explicit Measures(const Main& main) : m_main(main) {}
        int32_t listTextWidth(int fontSize, std::string_view text) const override;
        int32_t textWidth(std::string_view text) const override;
        int fontState() const override;
        int32_t spaceWidth() const override;
        double twipsPerPixel() const override;
        int scrollBarPixels() const override;

    private:
        const Main& m_main;
        mutable QString m_family;
        mutable std::array<std::optional<QFontMetricsF>, 4> m_metrics;
    };
    friend class Measures;

    std::string m_cmdLine;
    Measures m_measures{*this};
    // The title of every palette, in the order of AllPals, whatever range "Convert from" lists.
    MemRowList m_allTitles;
    // The window's own font at the lists' size: what right-aligned texts and blanks are measured in.
    QFont m_textFont;
    int m_quitRuns = 0;
    // A dialog or the update sequence is running, the first activation is filling the window, or
    // the quit sequence has begun: other buttons and items do nothing meanwhile.
    bool m_dialogBusy = false;
    // The greying of the Import submenu, once worked out, and whether a check of it is running.
    std::optional<ImpMenuState> m_importMenu;
    bool m_importChecking = false;
    // The first activation is filling the window.
    bool m_starting = false;
    // The system asked the program to end while the first activation filled the window.
    bool m_endAfterStart = false;
    bool m_palLoading = false;
    bool m_palReloadAgain = false;
    bool m_reloadKeepsRef = false;
    // The lists were made again for a choice whose file was gone; the message that says so is shown
    // once the palette is loaded again.
    bool m_relisted = false;
    std::string m_goneText;
    // The chosen palette whose file was told to be unreadable: loading it again (another sort
    // order, an option box, the return from a dialog) tells nothing more until another is chosen.
    std::string m_toldUnreadable;
    // Where the pointer last moved over a window of the program, in that window's own coordinates,
    // and whether it moved since the tick that followed it last.
    QPointer<QWindow> m_pointerWindow;
    QPoint m_pointerAt;
    bool m_pointerMoved = false;
    std::unique_ptr<QObject> m_pointerWatch;
};

} // namespace tf

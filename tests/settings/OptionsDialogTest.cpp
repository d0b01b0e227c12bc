/*
 * Tests the Options dialog against a temporary program tree that holds palettes, maps, thread
 * templates, textures and two languages. Each test calls start() to set options and load the
 * language and the background image as start-up would, then open() to build and Load the dialog.
 * It then drives the controls and calls quit(), which presses button 0 and unloads. The results
 * are read from the opt* globals, PalReload, MapState and the configuration text from FormatCfg.
 * The exclusion list cIgn maps each row through ItemData into ignPals(), and row(), check() and
 * checked() translate between palette codes and rows. The last test reruns itself in an X display
 * child process so that it can read real screen pixels.
 */
#include "settings/OptionsDialog.h"

#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/ThreadImage.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ThreadPic.h"
#include "tests/GuiTest.h"
#include "tests/TempDir.h"
#include "tests/XvfbChild.h"
#include "tests/mainwin/FixtureFiles.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

using namespace tf;
using tf::test::map;
using tf::test::palette;

namespace {

// Three shipped palettes and one of the user's, listed by title as
//   Anchor Cotton (ANC), Coats Cotton (JPC), DMC Cotton (DMC), My Silks (U01);
// a shipped map into ANC and a user map into U01, nothing into JPC or DMC; the thread templates;
// two textures, Aida.jpg with a colour file; English and a second language, Testish.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        // Shipped palettes go to PalDir and the user's palette goes to DatDir. The dialog lists
        // them by title, so ANC comes first even though DMC is written first.
        palette(PalDir / "DMC.plx", "P13", "DMC Cotton", {{"310", "Black", 0x000000}});
        palette(PalDir / "ANC.plx", "P13", "Anchor Cotton", {{"403", "Black", 0x000000}});
        palette(PalDir / "JPC.plx", "P13", "Coats Cotton", {{"8403", "Black", 0x000000}});
        palette(DatDir / "U01.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}});
        // A shipped map leads into ANC and a user map into U01, which lets the map-reset cases
        // tell palettes that have a map into them from those that don't.
        map(MapDir / "DMC-ANC.mpx", "M13", "DMC Cotton to Anchor Cotton", {{"310", {"403"}}});
        map(DatDir / "DMC-U01.mpx", "MPX", "DMC Cotton to My Silks", {{"310", {"1"}}});
        // Every thread template bitmap is copied from the source data so that the realistic
        // preview has images to draw.
        for (int style = 0; style < ThreadStyles; ++style) {
            const std::string name = "_Thread" + std::to_string(style) + ".bmp";
            fs::copy_file(fs::path(TF_DATA_DIR) / "Palettes" / name, PalDir / name);
        }
        texture("_Default.jpg");
        texture("Aida.jpg");
        // This is Aida's colour file. Later tests read its colour back through GetBackClr as
        // 0xE8F0F0.
        dir.write("prg/Textures/Aida.jpg.txt", "BACKCOLOR=E8F0F0\r\n");
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "data/Languages/English.lng", LngDir / "English.lng");
        // Testish holds only a few ids, so any caption it lacks shows as the id followed by "?",
        // as the language test checks for 2005.
        dir.write("prg/Languages/Testish.lng", "0FFF\r\ntt\r\n2001\r\nTestish options\r\n200A\r\nT-auto\r\n200B\r\n"
                                               "T-small\r\n200C\r\nT-medium\r\n200D\r\nT-large\r\n2012\r\nT-to\r\n"
                                               "2013\r\nT-suggest\r\n201A\r\nT-off\r\n201B\r\nT-all\r\n201C\r\n"
                                               "T-clicked\r\n201D\r\nT-both\r\n");
        // ThreadPic points into this fixture's holder form, and resetAll sets it back to nullptr
        // before the fixture goes away.
        ThreadPic = &threadPic;
    }
    void TearDown() override {
        // The dialog is destroyed first, while the folders and options it was built against are
        // still set.
        dlg.reset();
        resetAll();
    }
    static void resetAll() {
        ResetOptions();
        ResetLanguage();
        ResetTheme();
        ResetDialogProtocol();
        ResetMapLookup();
        ResetPainterSlots();
        ResetFolders();
        ThreadBmpOk = false;
        ThreadTpl.reset();
        ThreadPic = nullptr;
        AppHelpFile.clear();
        NoNameTxt.clear();
    }

    void texture(const std::string& name, uint32_t rgb = 0xD8D0C0) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(rgb);
        fs::create_directories(TexDir);
        // ASSERT_TRUE in a void helper aborts only this helper, not the calling test.
        ASSERT_TRUE(img.save(QString::fromStdString((TexDir / name).string()), "JPG"));
    }

    // The options as start-up leaves them once `set` has run: language and texture loaded.
    void start(const std::function<void()>& set = [] {}) {
        set();
        LdLang();
        LdBckImage();
    }
    // Creating a new dialog replaces and destroys any earlier one held in dlg.
    Options& open() {
        dlg = std::make_unique<Options>();
        dlg->Load();
        return *dlg;
    }
    void quit() {
        dlg->cBtn(0).SetValue(true);
        dlg->Unload();
    }
    // This is the stored configuration text. Comparing it before and after shows whether the
    // dialog changed any stored option.
    static std::string cfg() { return FormatCfg(WinPlacement{true}); }

    // Returns the row whose ItemData indexes a palette with this code. If there is none, it
    // records a failure and returns -1.
    int row(const std::string& code) const {
        for (int i = 0; i < dlg->cIgn.ListCount(); ++i)
            if (dlg->ignPals()[size_t(dlg->cIgn.ItemData(i))].Name == code) return i;
        ADD_FAILURE() << "no row of " << code;
        return -1;
    }
    void check(const std::string& code, bool on) { dlg->cIgn.SetSelected(row(code), on); }
    int fileRow(const std::string& name) const {
        for (int i = 0; i < dlg->cFil.ListCount(); ++i)
            if (dlg->cFil.List(i) == name) return i;
        ADD_FAILURE() << "no texture " << name;
        return -1;
    }
    // Lists the ticked codes in row order, joined by ";".
    std::string checked() const {
        std::string s;
        for (int i = 0; i < dlg->cIgn.ListCount(); ++i)
            if (dlg->cIgn.Selected(i)) s += (s.empty() ? "" : ";") + dlg->ignPals()[size_t(dlg->cIgn.ItemData(i))].Name;
        return s;
    }

    test::TempDir dir;
    Form holder{"Holder", 2000, 1000};
    PictureBox threadPic{&holder, Design{.Width = 600, .Height = 300}};
    std::unique_ptr<Options> dlg;
};

// All four rows are ticked by default, and the titles come out sorted.
TEST_F(OptionsDialog, ListsEveryPaletteByTitleWithTheUsersPalettes) {
    start();
    open();
    std::vector<std::string> titles;
    for (int i = 0; i < dlg->cIgn.ListCount(); ++i) titles.push_back(dlg->cIgn.List(i));
    EXPECT_EQ(titles, (std::vector<std::string>{"Anchor Cotton", "Coats Cotton", "DMC Cotton", "My Silks"}));
    EXPECT_EQ(checked(), "ANC;JPC;DMC;U01");
    EXPECT_EQ(dlg->cIgn.ListIndex(), 3);
    EXPECT_EQ(dlg->Caption(), "Options");
    quit();
}

// A palette whose file is cut short is no target, so it is not offered among "Palettes to convert to".
TEST_F(OptionsDialog, LeavesOutAPaletteThatCannotBeRead) {
    palette(DatDir / "U02.plx", "PLX", "Damaged Box", {{"1", "Onyx", 0x080808}, {"2", "Ruby", 0x2010C0}});
    const std::string bytes = test::ReadAll(DatDir / "U02.plx");
    // Overwriting U02 with the first half of its own bytes leaves a file that cannot be read, so
    // the list shows only the four readable palettes.
    dir.write("dat/U02.plx", bytes.substr(0, bytes.size() / 2));
    start();
    open();
    std::vector<std::string> titles;
    for (int i = 0; i < dlg->cIgn.ListCount(); ++i) titles.push_back(dlg->cIgn.List(i));
    EXPECT_EQ(titles, (std::vector<std::string>{"Anchor Cotton", "Coats Cotton", "DMC Cotton", "My Silks"}));
    quit();
}

TEST_F(OptionsDialog, EveryControlLiesInsideTheClientArea) {
    start();
    open();
    const QRect client(0, 0, int(GetClientW(*dlg)) - 1, int(GetClientH(*dlg)) - 1);
    for (Control* c : dlg->Controls()) {
        // Controls that have no widget are skipped, because they have no pixel rectangle to test.
        if (!c->widget()) continue;
        EXPECT_TRUE(client.contains(c->pixelRect())) << c->Name() << "(" << c->Index() << ")";
    }
    quit();
}

// For each case the options are reset and loaded, the configuration text is saved, and the dialog
// is opened and quit untouched. Rowless codes, codes stored out of list order and a texture named
// in another case must all come back unchanged, with no palette reload.
TEST_F(OptionsDialog, OpeningAndQuittingUntouchedChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"the defaults", [] {}},
        {"codes without rows in both lists",
         [] {
             optNoConvTo = "XYZ;ANC";
             optNoSuggIn = "U7F";
         }},
        {"codes stored out of list order",
         [] {
             optNoConvTo = "U01;ANC";
             optNoSuggIn = "DMC;JPC";
         }},
        {"contrast 0.7", [] { optRealCstr = 0.7f; }},
        {"realistic view in style 5",
         [] {
             optRealView = true;
             optRealIcon = 5;
         }},
        {"a texture named in another case", [] { optBckImage = "aida.JPG"; }},
        {"no texture", [] { optBckImage.clear(); }},
        {"another language, font size and report",
         [] {
             optLanguage = "Testish";
             optFontSize = 3;
             optWriteLog = 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOptions();
        start(c.set);
        const std::string before = cfg();
        open();
        quit();
        EXPECT_EQ(cfg(), before);
        EXPECT_FALSE(PalReload);
        EXPECT_TRUE(DlgClosed);
        // This clears DlgClosed, so the next case's check sees only its own close.
        ResetDialogProtocol();
    }
}

// The trace runs as follows. A contrast of 0.7 shows as 7 on the bar, style index 4 shows as
// "Image 5 of 12", and the texture "aida.JPG" selects the file Aida.jpg.
TEST_F(OptionsDialog, ShowsTheOptionsItOpensWith) {
    start([] {
        optRealCstr = 0.7f;
        optRealIcon = 4;
        optFontSize = 2;
        optWriteLog = 1;
        optBckImage = "aida.JPG";
        optShwHKeys = true;
        optPlaySnds = false;
    });
    open();
    EXPECT_EQ(dlg->cCon.Value(), 7);
    EXPECT_EQ(dlg->eLgd(4).Caption(), "Image 5 of 12");
    EXPECT_EQ(dlg->cFnt.ListIndex(), 2);
    EXPECT_EQ(dlg->cRpt.ListIndex(), 1);
    EXPECT_EQ(dlg->cLck.ListIndex(), 0);
    EXPECT_EQ(dlg->cLang.Text(), "English");
    EXPECT_EQ(dlg->cFil.FileName(), "Aida.jpg");
    EXPECT_TRUE(dlg->cFil.Enabled());
    EXPECT_EQ(dlg->cOpt(3).Value(), 0);
    EXPECT_EQ(dlg->cOpt(1).Value(), 1);
    EXPECT_EQ(dlg->cOpt(2).Value(), 0);
    // Aida's colour file gives colours: Colourize is forced on.
    EXPECT_EQ(dlg->cOpt(4).Value(), 1);
    EXPECT_FALSE(dlg->cOpt(4).Enabled());
    // The realistic view is off: its style and contrast are greyed.
    EXPECT_FALSE(dlg->cPrv.Enabled());
    EXPECT_FALSE(dlg->cCon.Enabled());
    quit();
}

TEST_F(OptionsDialog, ATextureMissingFromTheFolderBecomesNone) {
    start();
    optBckImage = "Gone.jpg";
    // The expected configuration is Gone.jpg's configuration with the texture cleared. Opening the
    // dialog finds no such file, switches to None, and quitting must leave exactly that
    // configuration.
    std::string expect;
    {
        const std::string keep = optBckImage;
        optBckImage.clear();
        expect = cfg();
        optBckImage = keep;
    }
    open();
    EXPECT_EQ(optBckImage, "");
    EXPECT_EQ(dlg->cOpt(3).Value(), 1);
    EXPECT_FALSE(dlg->cFil.Enabled());
    EXPECT_EQ(dlg->cFil.ListIndex(), -1);
    quit();
    EXPECT_EQ(cfg(), expect);
    EXPECT_FALSE(PalReload);
}

// Switching from mode 1 commits the ticks to optNoConvTo: the unticked ANC comes first and the
// rowless XYZ is kept after it. Mode 2 shows optNoSuggIn, where DMC is unticked. After JPC is
// unticked in mode 3, quitting writes JPC;DMC into both lists, each followed by its own rowless
// code.
TEST_F(OptionsDialog, ModeChangesCommitTheMarksAndKeepRowlessCodes) {
    start([] {
        optNoConvTo = "XYZ";
        optNoSuggIn = "DMC;QQQ";
    });
    open();
    EXPECT_EQ(checked(), "ANC;JPC;DMC;U01");
    check("ANC", false);

    dlg->cLck.SetListIndex(1);
    EXPECT_EQ(optNoConvTo, "ANC;XYZ");
    EXPECT_EQ(dlg->lckMode(), 2);
    EXPECT_EQ(checked(), "ANC;JPC;U01");

    dlg->cLck.SetListIndex(2);
    EXPECT_EQ(optNoSuggIn, "DMC;QQQ");
    EXPECT_EQ(dlg->lckMode(), 3);
    EXPECT_EQ(checked(), "ANC;JPC;U01");
    check("JPC", false);
    quit();
    EXPECT_EQ(optNoConvTo, "JPC;DMC;XYZ");
    EXPECT_EQ(optNoSuggIn, "JPC;DMC;QQQ");
    EXPECT_TRUE(PalReload);
}

TEST_F(OptionsDialog, TheModeIndicatorStaysInTheBackgroundInTheModesColour) {
    start();
    open();
    // The sequence returns to mode 1 to check that the fill follows a switch back. The point 60
    // above the marker must stay white.
    for (int mode : {1, 2, 3, 1}) {
        SCOPED_TRACE(mode);
        dlg->cLck.SetListIndex(mode - 1);
        dlg->Cls();
        EXPECT_EQ(dlg->Point(Options::LckX, Options::LckY), Options::LckFill[mode - 1]);
        EXPECT_EQ(dlg->Point(Options::LckX, Options::LckY - 60), 0xFFFFFF);
    }
    // A repaint from the tags (Colourize) draws it again.
    dlg->cOpt(4).SetValue(1);
    dlg->Cls();
    EXPECT_EQ(dlg->Point(Options::LckX, Options::LckY), Options::LckFill[0]);
    quit();
}

// Escape leaves the dialog just as Quit does, so the JPC untick made while it is open is committed
// as "JPC;DMC" and PalReload is set. No form was current before it opened, so CurForm ends up as
// nullptr.
TEST_F(OptionsDialog, ShownModallyItFocusesQuitAndEscLeavesByQuit) {
    start([] {
        optNoConvTo = "DMC";
        optRealView = true;
    });
    Options& d = open();
    bool focused = false, labelFramed = false, previewFramed = false;
    test::OnModal([&](QWidget* modal) {
        focused = d.cBtn(0).HasFocus();
        // The focus rectangle goes round a box's label, and round the preview itself.
        d.cOpt(1).SetFocus();
        QApplication::processEvents();
        // Focusing a check box puts the focus frame on its label eOpt(1), while the preview
        // carries the frame itself.
        labelFramed = FocusCtl == &d.eOpt(1);
        d.cPrv.SetFocus();
        QApplication::processEvents();
        previewFramed = FocusCtl == &d.cPrv;
        check("JPC", false);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    d.ShowModal();
    d.Unload();
    EXPECT_TRUE(focused);
    EXPECT_TRUE(labelFramed);
    EXPECT_TRUE(previewFramed);
    EXPECT_TRUE(DlgClosed);
    EXPECT_EQ(optNoConvTo, "JPC;DMC");
    EXPECT_TRUE(PalReload);
    EXPECT_EQ(CurForm, nullptr);
}

// Tab runs down the display options, then down the palette lists, and ends at Quit below them.
TEST_F(OptionsDialog, TabRunsDownTheLeftColumnThenTheRight) {
    start();
    Options& d = open();
    std::vector<std::pair<QWidget*, QWidget*>> steps;
    test::OnModal([&](QWidget* modal) {
        for (Control* from : std::initializer_list<Control*>{&d.cOpt(0), &d.cOpt(4), &d.cRpt}) {
            from->SetFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            steps.emplace_back(from->widget(), QApplication::focusWidget());
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    d.ShowModal();
    const std::vector<std::pair<QWidget*, QWidget*>> expected{{d.cOpt(0).widget(), d.cOpt(1).widget()},
                                                              {d.cOpt(4).widget(), d.cLck.widget()},
                                                              {d.cRpt.widget(), d.cBtn(0).widget()}};
    // The expected steps are Focus to Hot keys, Colourize to the mode list, and Report to Quit.
    EXPECT_EQ(steps, expected);
    d.Unload();
}

TEST_F(OptionsDialog, SelectAllAndRevertSelection) {
    struct Case {
        const char* what;
        std::vector<int> buttons;
        const char* expect;
    };
    // With ANC;U01 excluded: Select all ticks every row and stores "". Select all followed by
    // Revert unticks every row. Reverting twice gets back to the start.
    const Case cases[] = {
        {"Select all", {1}, ""},
        {"Revert selection of all checked", {1, 2}, "ANC;JPC;DMC;U01"},
        {"Revert selection twice", {2, 2}, "ANC;U01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOptions();
        start([] { optNoConvTo = "ANC;U01"; });
        open();
        for (int b : c.buttons) dlg->cBtn(b).SetValue(true);
        quit();
        EXPECT_EQ(optNoConvTo, c.expect);
    }
}

// Both map caches are written and MapCount is set to 5. A change of tick on a palette that a map
// leads into must zero MapCount and delete both caches, while any other change leaves them alone.
TEST_F(OptionsDialog, ExcludingATargetWithAMapResetsTheMapLists) {
    struct Case {
        const char* what;
        const char* before;
        const char* uncheck; // "" for none
        const char* recheck; // "" for none
        bool reset;
    };
    const Case cases[] = {
        {"a palette that no map leads into", "", "JPC", "", false},
        {"a palette with a shipped map into it", "", "ANC", "", true},
        {"a palette with a user map into it", "", "U01", "", true},
        {"removing a palette with a map into it", "ANC", "", "ANC", true},
        {"nothing changed", "ANC", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOptions();
        start([&c] { optNoConvTo = c.before; });
        // The path is made relative because dir.write takes a path inside the temporary folder.
        for (int kind : {1, 2}) dir.write(fs::relative(GetMapsDat(kind, false), dir.path()).string(), "cache");
        MapState.MapCount = 5;
        open();
        if (*c.uncheck) check(c.uncheck, false);
        if (*c.recheck) check(c.recheck, true);
        quit();
        EXPECT_EQ(MapState.MapCount, c.reset ? 0 : 5);
        for (int kind : {1, 2}) EXPECT_EQ(fs::exists(GetMapsDat(kind, false)), !c.reset);
    }
}

TEST_F(OptionsDialog, ARightPressKeepsOnlyTheRowUnderThePointer) {
    start();
    open();
    dlg->Show();
    ASSERT_TRUE(test::WaitUntil([this] { return dlg->isVisible(); }));
    auto* view = qobject_cast<QAbstractScrollArea*>(dlg->cIgn.widget());
    ASSERT_NE(view, nullptr);
    // RowHeight is in twips and is divided by TwpY to give pixels. For example, a row of 20 px
    // puts the first press at y = 30, inside row 1.
    const int rowPx = int(dlg->cIgn.RowHeight() / TwpY);

    QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(20, rowPx + rowPx / 2));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, QPoint(20, rowPx + rowPx / 2));
    EXPECT_EQ(checked(), "JPC");
    EXPECT_EQ(dlg->cIgn.ListIndex(), 1);

    // y = 4.5 rows falls below the fourth and last row (index 3), so this press hits no row and
    // changes nothing.
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(20, rowPx * 4 + rowPx / 2));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, QPoint(20, rowPx * 4 + rowPx / 2));
    EXPECT_EQ(checked(), "JPC");
    EXPECT_EQ(dlg->cIgn.ListIndex(), 1);
    quit();
    // On quitting, every unticked code is stored in list order.
    EXPECT_EQ(optNoConvTo, "ANC;DMC;U01");
}

TEST_F(OptionsDialog, ATextureWithColoursForcesColourizeAndNoneFreesIt) {
    start([] { optInColour = false; });
    open();
    EXPECT_EQ(dlg->cFil.FileName(), "_Default.jpg");
    EXPECT_TRUE(dlg->cOpt(4).Enabled());

    dlg->cFil.SetListIndex(fileRow("Aida.jpg"));
    EXPECT_EQ(optBckImage, "Aida.jpg");
    EXPECT_TRUE(optInColour);
    EXPECT_EQ(dlg->cOpt(4).Value(), 1);
    EXPECT_FALSE(dlg->cOpt(4).Enabled());

    dlg->cOpt(3).SetValue(1);
    EXPECT_EQ(optBckImage, "");
    // Choosing None sets ThemeBack to -1, greys the file list and gives Colourize back to the
    // user.
    EXPECT_EQ(ThemeBack, -1);
    EXPECT_FALSE(dlg->cFil.Enabled());
    EXPECT_EQ(dlg->cFil.ListIndex(), -1);
    EXPECT_TRUE(dlg->cOpt(4).Enabled());
    quit();
}

TEST_F(OptionsDialog, ClearingNoneTakesTheDefaultTextureElseTheFirstElseNothing) {
    struct Case {
        const char* what;
        std::vector<const char*> files; // "!" in front: a file that is no image
        const char* expect;
    };
    // Codes marked "!" are written as text files, not images. Clearing None takes _Default.jpg
    // when it is present, otherwise the first file (Aida.bmp comes before Linen.jpg). When no file
    // loads, nothing is chosen and None stays ticked.
    const Case cases[] = {
        {"the default texture", {"Aida.jpg", "_Default.jpg"}, "_Default.jpg"},
        {"no default: the first file", {"Linen.jpg", "Aida.bmp"}, "Aida.bmp"},
        {"an empty folder", {}, ""},
        {"a texture that does not load", {"!Broken.jpg"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOptions();
        fs::remove_all(TexDir);
        fs::create_directories(TexDir);
        for (const char* f : c.files) {
            if (*f == '!')
                dir.write(fs::relative(TexDir / (f + 1), dir.path()).string(), "not a picture");
            else
                texture(f);
        }
        start([] { optBckImage.clear(); });
        open();
        ASSERT_EQ(dlg->cOpt(3).Value(), 1);
        dlg->cOpt(3).SetValue(0);
        EXPECT_EQ(optBckImage, c.expect);
        const bool inUse = *c.expect != '\0';
        EXPECT_EQ(dlg->cOpt(3).Value(), inUse ? 0 : 1);
        EXPECT_EQ(dlg->cFil.Enabled(), inUse);
        EXPECT_EQ(BckImage.isNull(), !inUse);
        quit();
    }
}

TEST_F(OptionsDialog, ThePreviewStepsThroughTheStylesAndTheContrastBarSetsTheContrast) {
    start([] { optRealView = true; });
    open();
    EXPECT_TRUE(dlg->cPrv.Enabled());
    EXPECT_FALSE(dlg->cPrv.Picture().isNull());
    // Eleven clicks go from style 0 to 11, and the twelfth wraps back to 0. Of the keys, A is
    // ignored while Space and Return each advance one style.
    for (int i = 0; i < 11; ++i) emit dlg->cPrv.Click();
    EXPECT_EQ(optRealIcon, 11);
    EXPECT_EQ(dlg->eLgd(4).Caption(), "Image 12 of 12");
    emit dlg->cPrv.Click();
    EXPECT_EQ(optRealIcon, 0);
    EXPECT_EQ(dlg->eLgd(4).Caption(), "Image 1 of 12");
    QTest::keyClick(dlg->cPrv.widget(), Qt::Key_A);
    EXPECT_EQ(optRealIcon, 0);
    QTest::keyClick(dlg->cPrv.widget(), Qt::Key_Space);
    EXPECT_EQ(optRealIcon, 1);
    QTest::keyClick(dlg->cPrv.widget(), Qt::Key_Return);
    EXPECT_EQ(optRealIcon, 2);

    // The template is prepared again for the new contrast, though it claimed to be ready.
    ASSERT_TRUE(FillShadeTab(optRealIcon, 0.3f));
    const std::vector<float> expect(std::begin(ShadeTab), std::end(ShadeTab));
    // ShadeTab is zeroed and marked ready. Setting the contrast must refill it anyway, giving the
    // same values that FillShadeTab produces for 0.3.
    std::fill(std::begin(ShadeTab), std::end(ShadeTab), 0.0f);
    ThreadBmpOk = true;
    dlg->cCon.SetValue(3);
    EXPECT_FLOAT_EQ(optRealCstr, 0.3f);
    EXPECT_EQ(std::vector<float>(std::begin(ShadeTab), std::end(ShadeTab)), expect);
    EXPECT_TRUE(optRealView);

    // Turning off the realistic view (box 7) greys the contrast bar.
    dlg->cOpt(7).SetValue(0);
    EXPECT_FALSE(optRealView);
    EXPECT_FALSE(dlg->cCon.Enabled());
    quit();
    EXPECT_TRUE(PalReload);
}

TEST_F(OptionsDialog, ThePreviewBesideTheThreadTakesTheColourOfANewTexture) {
    start([] {
        optRealView = true;
        optInColour = false;
    });
    open();
    // The thread image is narrower than the box: the box's own colour shows at its right end.
    const auto besideThread = [&] {
        // The widget is grabbed and a pixel is read 2 px from its right edge at half its height.
        // The check just above makes sure that pixel lies past the thread image.
        const QImage shown = dlg->cPrv.widget()->grab().toImage();
        EXPECT_LT(dlg->cPrv.Picture().width(), shown.width() - 2);
        return FromQColor(shown.pixelColor(shown.width() - 2, shown.height() / 2));
    };
    const int32_t before = besideThread();
    EXPECT_EQ(before, GetBackClr());
    dlg->cFil.SetListIndex(fileRow("Aida.jpg"));
    ASSERT_EQ(GetBackClr(), 0xE8F0F0);
    EXPECT_EQ(besideThread(), 0xE8F0F0);
    dlg->cOpt(3).SetValue(1);
    // Choosing None drops Aida's colour file, and the box repaints in the new background colour.
    ASSERT_NE(GetBackClr(), 0xE8F0F0);
    EXPECT_EQ(besideThread(), GetBackClr());
    quit();
}

TEST_F(OptionsDialog, ChoosingAnotherLanguageRecaptionsTheForm) {
    start([] {
        optFontSize = 2;
        optWriteLog = 1;
    });
    open();
    ASSERT_EQ(dlg->cLang.ListCount(), 2);
    // Mode 3 is chosen first so that the language change can be seen keeping it.
    dlg->cLck.SetListIndex(2);
    // Changing the language rebuilds the captions and list items from the new table while keeping
    // each list's index, and it sets PalReload.
    dlg->cLang.SetListIndex(1);
    EXPECT_EQ(optLanguage, "Testish");
    EXPECT_TRUE(PalReload);
    EXPECT_EQ(dlg->Caption(), "Testish options");
    const auto items = [](const ComboBox& box) {
        std::vector<std::string> r;
        for (int i = 0; i < box.ListCount(); ++i) r.push_back(box.List(i));
        return r;
    };
    EXPECT_EQ(items(dlg->cFnt), (std::vector<std::string>{"T-auto", "T-small", "T-medium", "T-large"}));
    EXPECT_EQ(items(dlg->cLck), (std::vector<std::string>{"T-to", "T-suggest", "T-both"}));
    EXPECT_EQ(items(dlg->cRpt), (std::vector<std::string>{"T-off", "T-all", "T-clicked"}));
    EXPECT_EQ(dlg->cFnt.ListIndex(), 2);
    EXPECT_EQ(dlg->cLck.ListIndex(), 2);
    EXPECT_EQ(dlg->cRpt.ListIndex(), 1);
    EXPECT_EQ(dlg->lckMode(), 3);
    // Captions by tag come from the new table: an id it lacks shows as missing.
    EXPECT_EQ(dlg->eLgd(0).Caption(), "2005?");
    quit();
}

TEST_F(OptionsDialog, CheckBoxesAndTheirLabelsSetTheirOptions) {
    start([] { optInColour = false; });
    open();
    struct Case {
        int index;
        bool* option;
    };
    // The table is not in index order. Each label click flips its option and its box, and setting
    // the box back restores the option.
    const Case cases[] = {{0, &optCtlFocus}, {1, &optShwHKeys}, {5, &optHelpHlp},
                          {2, &optPlaySnds}, {6, &optAnimBall}, {4, &optInColour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const bool was = *c.option;
        emit dlg->eOpt(c.index).Click();
        EXPECT_EQ(*c.option, !was);
        EXPECT_EQ(dlg->cOpt(c.index).Value(), was ? 0 : 1);
        dlg->cOpt(c.index).SetValue(was ? 1 : 0);
        EXPECT_EQ(*c.option, was);
    }
    // A greyed label does nothing.
    dlg->cFil.SetListIndex(fileRow("Aida.jpg"));
    ASSERT_FALSE(dlg->cOpt(4).Enabled());
    emit dlg->eOpt(4).Click();
    EXPECT_TRUE(optInColour);
    quit();
}

TEST_F(OptionsDialog, CheckBoxLabelsShowTheirHotKeysWithTheOption) {
    start([] { optShwHKeys = true; });
    open();
    dlg->show();
    // The window must be active for Alt+letter to reach the label's buddy.
    QApplication::setActiveWindow(dlg.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    const auto label = [this](int i) { return static_cast<QLabel*>(dlg->eOpt(i).widget()); };
    // On: the label underlines its key and Alt+key clicks its box.
    EXPECT_EQ(label(0)->text(), "&Focus");
    EXPECT_EQ(label(0)->buddy(), dlg->cOpt(0).widget());
    EXPECT_EQ(label(2)->text(), "&Sounds");
    const bool focus = optCtlFocus;
    QTest::keyClick(dlg.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(test::WaitUntil([&] { return optCtlFocus != focus; }));
    EXPECT_TRUE(dlg->cOpt(0).HasFocus());
    // Off (the Hot keys box itself): plain text, and Alt+key does nothing.
    dlg->cOpt(1).SetValue(0);
    ASSERT_FALSE(optShwHKeys);
    EXPECT_EQ(label(0)->text(), "Focus");
    EXPECT_EQ(label(0)->buddy(), nullptr);
    QTest::keyClick(dlg.get(), Qt::Key_F, Qt::AltModifier);
    // The wait gives a stray shortcut time to act. optCtlFocus must still differ from its starting
    // value, because only the earlier Alt+F flipped it.
    QTest::qWait(300);
    EXPECT_NE(optCtlFocus, focus);
    // On again; a label beside no check box leads nowhere.
    dlg->cOpt(1).SetValue(1);
    EXPECT_EQ(label(0)->text(), "&Focus");
    EXPECT_EQ(static_cast<QLabel*>(dlg->eLgd(0).widget())->buddy(), nullptr);
    quit();
}

} // namespace

// On an X display the exclusion list shows the ticks it holds after Revert and a change of mode,
// before the pointer passes over its rows.
TEST_F(OptionsDialog, TheExclusionListShowsItsTicksOnTheDisplay) {
    // Outside an X display child this test reruns itself in one and returns, so the body runs only
    // in the child.
    if (!test::IsXvfbChild()) {
        test::RunInXvfbChild("OptionsDialog.TheExclusionListShowsItsTicksOnTheDisplay");
        return;
    }
    start();
    open();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QWidget* rows = qobject_cast<QAbstractScrollArea*>(dlg->cIgn.widget())->viewport();
    // What the X server shows in each row's box: one read of the screen.
    const auto mismatches = [&](const char* step) {
        QTest::qWait(300);
        const QPoint at = rows->mapToGlobal(QPoint(0, 0));
        const QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), rows->width(), rows->height()).toImage();
        std::string wrong;
        for (int i = 0; i < dlg->cIgn.ListCount(); ++i) {
            const QRect box = dlg->cIgn.checkBoxRect(i).adjusted(2, 2, -2, -2);
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) dark += qGray(shot.pixel(x, y)) < 128;
            if ((dark > 3) != dlg->cIgn.Selected(i)) wrong += std::string(step) + " row " + std::to_string(i) + "; ";
        }
        return wrong;
    };
    const auto revert = [this] { QTest::mouseClick(dlg->cBtn(2).widget(), Qt::LeftButton); };
    revert();
    EXPECT_EQ(mismatches("revert"), "");
    dlg->cLck.SetListIndex(1);
    EXPECT_EQ(mismatches("mode 2"), "");
    dlg->cLck.SetListIndex(0);
    EXPECT_EQ(mismatches("mode 1"), "");
    // This ticks rows 0 and 2 by clicking the centres of their boxes.
    for (int i : {0, 2}) QTest::mouseClick(rows, Qt::LeftButton, {}, dlg->cIgn.checkBoxRect(i).center());
    EXPECT_EQ(mismatches("ticked"), "");
    revert();
    EXPECT_EQ(mismatches("revert again"), "");
    quit();
}

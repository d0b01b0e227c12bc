/*
 * Exercises the Form layer: its Load, Activate, QueryUnload and Unload events, the quit path that
 * the close button and Esc take, Enter and key preview, geometry in twips kept within the work
 * area, and a dialog that hides itself during its Load. Probe counts every event it gets, so each
 * test drives real windows with QTest and then compares the counters. Loader runs an optional hook
 * inside Form_Load and may hide there. Each modal window is driven through OnModal: its action is
 * registered before ShowModal and runs on the window once it is up.
 */
#include "foundation/Wait.h"
#include "platform/Desktop.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "tests/platform/ui/UiFixture.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QTimer>

using namespace tf;
using tf::test::OnModal;
using tf::test::WaitUntil;

namespace {

// A form that counts its events; its quit button hides it, as every dialog's does.
class Probe : public Form {
public:
    // Both buttons sit in one control array, so Connect routes the clicks of every element to
    // cBtn_Click with their index. Index 0 becomes the quit button, which the close button and Esc
    // press, as CloseButtonAndEscTakeTheQuitPath checks.
    Probe() : Form("Probe", 4800, 3600) {
        cBtn.Load(0, Design{.Left = 120, .Top = 120, .Width = 1200, .Height = 330, .Caption = "&Quit"});
        cBtn.Load(1, Design{.Left = 1500, .Top = 120, .Width = 1200, .Height = 330, .Caption = "&Other"});
        SetQuitButton(&cBtn(0));
        cBtn.Connect(&Control::Click, this, &Probe::cBtn_Click);
    }
    // The array's name is what Name() reports for each element.
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    // These counters are changed only by the overrides below, and tests compare their exact
    // values.
    int loads = 0, activates = 0, unloads = 0, queries = 0;
    std::vector<int> clicks;
    std::vector<int> keys;
    // Form_KeyDown zeroes this key code, so the focused control never receives it; the key preview
    // test sets it to F10.
    int swallow = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_Activate() override { ++activates; }
    // The override chains to the base so that Form's own handling of QueryUnload still runs. The
    // quit path test expects two calls after the close button and one after Esc.
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override {
        ++queries;
        Form::Form_QueryUnload(Cancel, UnloadMode);
    }
    void Form_Unload(bool&) override { ++unloads; }
    void Form_KeyDown(int& KeyCode, int) override {
        keys.push_back(KeyCode);
        if (KeyCode == swallow) KeyCode = 0;
    }

private:
    // Index 0 only hides, so ShowModal returns with the form still loaded and the caller unloads
    // it.
    void cBtn_Click(int Index) {
        clicks.push_back(Index);
        if (Index == 0) Hide();
    }
};

class FormTest : public test::UiFixture {};

} // namespace

// The test is skipped when the font file is absent; when it is there, both the plain and the bold
// font must resolve to Tahoma.
TEST(FormFont, IsTheWineTahomaWhenItIsInstalled) {
    if (!fs::exists("/usr/share/wine/fonts/tahoma.ttf")) GTEST_SKIP() << "no Wine fonts here";
    EXPECT_TRUE(TahomaOK);
    Probe form;
    EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("Tahoma"));
    QFont bold = form.font();
    bold.setBold(true);
    EXPECT_EQ(QFontInfo(bold).family(), QStringLiteral("Tahoma"));
}

TEST_F(FormTest, ActivateRunsOnShowAndAfterAModalChildButNotOnReactivation) {
    Probe main;
    main.SetSizable(true);
    main.Show();
    // Show does not wait for activation, so the test polls until the first Activate arrives.
    ASSERT_TRUE(WaitUntil([&] { return main.activates == 1; }));
    EXPECT_EQ(main.loads, 1);

    // The user switches to another window and back: no Activate.
    QWidget other;
    // Another window takes the activation and then gives it back; qWait lets those events run, and
    // the count must stay at 1.
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QTest::qWait(20);
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    QTest::qWait(20);
    EXPECT_EQ(main.activates, 1);

    // A modal child: it is activated once it is up, and the form below as soon as it closes,
    // before ShowModal returns to its caller.
    Probe child;
    // -1 shows that the action never ran.
    int childActivatesWhenActed = -1;
    OnModal([&](QWidget*) {
        childActivatesWhenActed = child.activates;
        // Pressing the quit button hides the child, which ends ShowModal.
        child.cBtn(0).SetValue(true);
    });
    child.ShowModal();
    EXPECT_EQ(childActivatesWhenActed, 1);
    // main's second Activate has already happened by the time ShowModal returns.
    EXPECT_EQ(main.activates, 2);
    child.Unload();
    EXPECT_EQ(child.unloads, 1);
    EXPECT_FALSE(child.Loaded());
    // The wait proves that no late Activate comes after the unload.
    QTest::qWait(20);
    EXPECT_EQ(main.activates, 2);
}

TEST_F(FormTest, CloseButtonAndEscTakeTheQuitPath) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
    } cases[] = {
        {"close button", [](QWidget* w) { w->close(); }},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        Probe dlg;
        OnModal(c.act);
        dlg.ShowModal();
        EXPECT_EQ(dlg.clicks, std::vector<int>{0}) << c.what;
        EXPECT_FALSE(dlg.isVisible()) << c.what;
        // The window is hidden but still loaded.
        EXPECT_TRUE(dlg.Loaded()) << c.what << ": the caller unloads";
        dlg.Unload();
        // Esc reaches QueryUnload only through Unload (1). The close button passes through it once
        // when the window closes and once more at Unload (2).
        EXPECT_EQ(dlg.queries, c.what == std::string("Esc") ? 1 : 2) << c.what;
    }
}

TEST_F(FormTest, EnterPressesOnlyTheFocusedButton) {
    Probe dlg;
    OnModal([&](QWidget*) {
        dlg.cBtn(1).SetFocus();
        QTest::keyClick(dlg.cBtn(1).widget(), Qt::Key_Return);
        dlg.cBtn(0).SetValue(true);
    });
    dlg.ShowModal();
    // Enter clicked only button 1; the 0 comes from the programmatic quit.
    EXPECT_EQ(dlg.clicks, (std::vector<int>{1, 0}));
}

TEST_F(FormTest, KeyPreviewSeesKeysFirstAndMaySwallowThem) {
    Probe dlg;
    dlg.SetKeyPreview(true);
    dlg.swallow = vbKeyF10;
    std::vector<int> buttonKeys;
    QObject::connect(&dlg.cBtn(1), &Control::KeyDown, [&](int& code, int) { buttonKeys.push_back(code); });
    OnModal([&](QWidget*) {
        dlg.cBtn(1).SetFocus();
        QWidget* f = dlg.cBtn(1).widget();
        // Alt+F10 arrives as an Alt KeyDown followed by F10. Preview zeroes F10, so the button
        // sees only Alt and 'A'.
        QTest::keyClick(f, Qt::Key_F10, Qt::AltModifier);
        QTest::keyClick(f, Qt::Key_A);
        dlg.cBtn(0).SetValue(true);
    });
    dlg.ShowModal();
    // Alt itself is a key too (18), as it comes first.
    EXPECT_EQ(dlg.keys, (std::vector<int>{18, vbKeyF10, 'A'}));
    EXPECT_EQ(buttonKeys, (std::vector<int>{18, 'A'}));
}

TEST_F(FormTest, GeometryIsInTwipsAndTheOuterSizeIncludesTheFrame) {
    Probe f;
    EXPECT_FLOAT_EQ(f.Width(), 4800);
    // ScaleWidth is the outer width minus the frame's extra pixels converted to twips.
    EXPECT_FLOAT_EQ(f.ScaleWidth(), 4800 - FrameExtraW * TwpX);
    // Pixels come from twips divided by twips per pixel and truncated; with a TwpX of 15, for
    // example, 120 twips give 8 pixels.
    EXPECT_EQ(f.cBtn(0).pixelRect(), QRect(int(120 / TwpX), int(120 / TwpY), int(1200 / TwpX), int(330 / TwpY)));
    f.cBtn(0).Move(300, 450);
    EXPECT_FLOAT_EQ(f.cBtn(0).Left(), 300);
    EXPECT_FLOAT_EQ(f.cBtn(0).Top(), 450);
    EXPECT_FLOAT_EQ(f.cBtn(0).Width(), 1200);
    EXPECT_EQ(f.cBtn(0).Name(), "cBtn");
    EXPECT_EQ(f.cBtn(1).Index(), 1);
    // Only indices 0 and 1 are loaded.
    EXPECT_THROW(f.cBtn(2), std::out_of_range);
}

// A window moved and grown so that it would reach past the work area's bottom right stays within it.
TEST_F(FormTest, AWindowThatGrowsStaysWithinTheWorkArea) {
    Probe f;
    const QRect area = WorkAreaPx();
    // The form starts 100 px left of the work area's right edge and 50 px above its bottom, far
    // too large to fit there. Its size in twips is kept and only its position shifts.
    f.Move(float(area.right() - 100) * TwpX, float(area.bottom() - 50) * TwpY, 9270, 5310);
    EXPECT_FLOAT_EQ(f.Width(), 9270);
    EXPECT_FLOAT_EQ(f.Height(), 5310);
    // QRect's right() and bottom() are inclusive, so the outer edge may reach right()+1.
    EXPECT_LE(f.x() + f.width() + FrameExtraW, area.right() + 1);
    EXPECT_LE(f.y() + f.height() + FrameExtraH, area.bottom() + 1);
    // A negative position is clamped to the work area's top-left corner.
    f.Move(-3000, -3000);
    EXPECT_EQ(f.pos(), area.topLeft());
}

namespace {

// A dialog that may close itself in its Load, after letting events run there as long waits do.
class Loader : public Form {
public:
    Loader() : Form("Loader", 4800, 3600) {
        cBtn.Load(0, Design{.Left = 120, .Top = 120, .Width = 1200, .Height = 330, .Caption = "&Quit"});
        SetQuitButton(&cBtn(0));
        cBtn.Connect(&Control::Click, this, &Loader::cBtn_Click);
    }
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    // The hook runs inside Form_Load before the optional Hide, so it sees the window still
    // loading.
    std::function<void()> duringLoad;
    bool closeInLoad = false;
    int shows = 0, activates = 0;

protected:
    void Form_Load() override {
        if (duringLoad) duringLoad();
        if (closeInLoad) Hide();
    }
    void Form_Activate() override { ++activates; }
    // Counting showEvent proves that the window never appeared.
    void showEvent(QShowEvent* e) override {
        ++shows;
        Form::showEvent(e);
    }

private:
    void cBtn_Click(int) { Hide(); }
};

} // namespace

TEST_F(FormTest, ADialogClosedInItsLoadReturnsAtOnceAndIsNeverShown) {
    Probe main;
    main.Show();
    ASSERT_TRUE(WaitUntil([&] { return main.activates == 1; }));
    Loader dlg;
    dlg.closeInLoad = true;
    // If the dialog comes up after all, this timer hides it so the test cannot hang; it is tied to
    // dlg, so it dies with dlg.
    QTimer::singleShot(3000, &dlg, [&] { dlg.hide(); }); // should it come up after all
    dlg.ShowModal();
    EXPECT_EQ(dlg.shows, 0);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.Loaded()) << "the caller unloads it as usual";
    dlg.Unload();
    // The active form is still main, and it never got a second Activate.
    EXPECT_EQ(Form::ActiveForm(), &main);
    QTest::qWait(30);
    EXPECT_EQ(dlg.activates, 0);
    EXPECT_EQ(main.activates, 1) << "the form below never lost its turn";
}

TEST_F(FormTest, TheFormBelowTakesNoInputWhileADialogLoads) {
    Probe main;
    main.Show();
    ASSERT_TRUE(WaitUntil([&] { return main.activates == 1; }));
    QApplication::setActiveWindow(&main);
    int opened = 0;
    bool messageClicked = false;
    // The handler opens a Loader synchronously inside the click, so everything in duringLoad runs
    // before the click returns.
    QObject::connect(&main.cBtn(1), &Control::Click, [&] {
        ++opened;
        Loader dlg;
        dlg.closeInLoad = true;
        dlg.duringLoad = [&] {
            // The user clicks the button again and presses a key on it while the dialog loads.
            QWidget* again = main.cBtn(1).widget();
            // A click and a Space on the same button during the load must not reenter the handler,
            // which the check that opened stays 1 confirms.
            QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
            QTest::keyClick(again, Qt::Key_Space);
            // WaitSecs lets events run, as long waits do.
            WaitSecs(0.05f);
            // A window the dialog opens meanwhile takes input as usual.
            Probe msg;
            // A modal window opened during the load must still take a real mouse click.
            OnModal([&](QWidget*) {
                QTest::mouseClick(msg.cBtn(0).widget(), Qt::LeftButton, {}, msg.cBtn(0).widget()->rect().center());
            });
            msg.ShowModal();
            messageClicked = msg.clicks == std::vector<int>{0};
            msg.Unload();
        };
        dlg.ShowModal();
        dlg.Unload();
    });
    QTest::mouseClick(main.cBtn(1).widget(), Qt::LeftButton, {}, main.cBtn(1).widget()->rect().center());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messageClicked);
    // Probe's own cBtn_Click also ran for the one click that got through.
    EXPECT_EQ(main.clicks, std::vector<int>{1}) << "the form's own handler saw one click too";
    QTest::mouseClick(main.cBtn(1).widget(), Qt::LeftButton, {}, main.cBtn(1).widget()->rect().center());
    // After the dialog has finished, input reaches main again and a second Loader opens.
    EXPECT_EQ(opened, 2) << "input comes back once the dialog has loaded";
}

// The keys and the keyboard focus as the forms layer hands them to the forms: which keys reach
// KeyPress as characters, where Tab moves the focus, and what Alt and a letter does in a list.

#include "platform/QtConvert.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"
#include "tests/platform/ui/UiFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <vector>

using namespace tf;
using tf::test::Host;
using tf::test::WaitUntil;

namespace {

class KeysTest : public test::UiFixture {
protected:
    void showForm() {
        form.Show();
        ASSERT_TRUE(WaitUntil([this] { return form.isActiveWindow(); }));
    }
    Host form;
};

// A key press and release as an X11 keyboard delivers them, with the character the key carries.
void press(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &up);
}

} // namespace

TEST_F(KeysTest, DeleteIsAnEditingKeyAndNeverReachesKeyPressAsACharacter) {
    // A box that takes digits and "." only, as the stock editor's quantity box: every other
    // character is dropped, Backspace included.
    TextBox box(&form, {.Left = 120, .Top = 120, .Width = 2400, .Height = 300});
    std::vector<int> typed;
    QObject::connect(&box, &Control::KeyPress, [&](int& k) {
        typed.push_back(k);
        if (!(k >= '0' && k <= '9') && k != '.') k = 0;
    });
    std::vector<int> down;
    QObject::connect(&box, &Control::KeyDown, [&](int& code, int) { down.push_back(code); });
    showForm();
    auto* edit = static_cast<QLineEdit*>(box.widget());
    box.SetFocus();
    struct Case {
        const char* name;
        int key;
        QString text; // what X11 gives the key
        int cursor;
        std::string shown;
        std::vector<int> typed;
        int code;
    } cases[] = {
        {"Delete removes the digit after the cursor", Qt::Key_Delete, QStringLiteral("\x7f"), 0, "5", {}, vbKeyDelete},
        {"Backspace is a character, which the filter drops",
         Qt::Key_Backspace,
         QStringLiteral("\b"),
         1,
         "25",
         {8},
         vbKeyBack},
        {"a digit is typed", Qt::Key_7, QStringLiteral("7"), 2, "257", {'7'}, '7'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetText("25");
        edit->setCursorPosition(c.cursor);
        typed.clear();
        down.clear();
        press(edit, c.key, c.text);
        EXPECT_EQ(FromQ(edit->text()), c.shown);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(down, std::vector<int>{c.code});
    }
}

namespace {

// Controls made in another order than they stand: the focus must follow the places.
//   row 1: list (inside a picture), box A, button Top
//   row 2: check box, box B (a little lower, same row), a hidden box, a disabled button
//   row 3: button Bottom
class Scrambled : public Form {
public:
    Scrambled() : Form("Scrambled", 7200, 4800) {
        cBtn.Load(0, Design{.Left = 120, .Top = 3000, .Width = 1200, .Height = 375, .Caption = "Bottom"});
        cPrv.Load(0, Design{.Left = 120, .Top = 120, .Width = 1500, .Height = 1200});
        cCol.Load(0, Design{.Left = 60, .Top = 0, .Width = 1400, .Height = 1100}, &cPrv(0));
        cTxt.Load(1, Design{.Left = 3000, .Top = 1530, .Width = 1500, .Height = 300});
        cTxt.Load(0, Design{.Left = 1800, .Top = 120, .Width = 1500, .Height = 300});
        cBtn.Load(1, Design{.Left = 4800, .Top = 105, .Width = 1200, .Height = 375, .Caption = "Top"});
        cTxt.Load(2, Design{.Left = 5000, .Top = 1500, .Width = 900, .Height = 300}).SetVisible(false);
        cBtn.Load(2, Design{.Left = 6000, .Top = 1500, .Width = 900, .Height = 300, .Caption = "Off"})
            .SetEnabled(false);
        cOpt.Load(0, Design{.Left = 120, .Top = 1500, .Width = 255, .Height = 255});
    }
    ControlArray<PictureBox> cPrv{this, "cPrv"};
    ControlArray<ListBox> cCol{this, "cCol"};
    ControlArray<CommandButton> cBtn{this, "cBtn"};
    ControlArray<TextBox> cTxt{this, "cTxt"};
    ControlArray<CheckBox> cOpt{this, "cOpt"};
};

} // namespace

TEST_F(KeysTest, TabMovesThroughTheControlsInReadingOrderAndShiftTabBack) {
    Scrambled f;
    // The focus a window gives first stays as it was: the first control made that can take it.
    f.Show();
    ASSERT_TRUE(WaitUntil([&] { return f.isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), f.cBtn(0).widget());

    QWidget* const reading[] = {f.cCol(0).widget(), f.cTxt(0).widget(), f.cBtn(1).widget(),
                                f.cOpt(0).widget(), f.cTxt(1).widget(), f.cBtn(0).widget()};
    const size_t n = std::size(reading);
    f.cCol(0).SetFocus();
    for (size_t i = 1; i <= n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), reading[i % n]) << "Tab " << i;
    }
    for (size_t i = 1; i <= n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), reading[(n - i) % n]) << "Shift+Tab " << i;
    }
    // A control moved elsewhere is reached where it stands now.
    f.cBtn(0).Move(3500, 1515);
    f.cOpt(0).SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.cTxt(1).widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.cBtn(0).widget());
    f.Hide();
}

TEST_F(KeysTest, AltAndALetterIsNeverTypedIntoAListOrADropDown) {
    ComboBox combo(&form, {.Left = 120, .Top = 120, .Width = 2400});
    ListBox list(&form, {.Left = 120, .Top = 600, .Width = 2400, .Height = 1200});
    CommandButton options(&form, {.Left = 3000, .Top = 120, .Width = 1200, .Height = 375, .Caption = "&Options"});
    int optionClicks = 0;
    QObject::connect(&options, &Control::Click, [&] { ++optionClicks; });
    for (ListControl* l : {static_cast<ListControl*>(&combo), static_cast<ListControl*>(&list)})
        for (const char* row : {"Anchor", "Cosmo", "DMC", "Olympus"}) l->AddItem(row);
    showForm();
    for (ListControl* l : {static_cast<ListControl*>(&combo), static_cast<ListControl*>(&list)}) {
        SCOPED_TRACE(l == &combo ? "drop-down" : "list");
        l->SetListIndex(0);
        int clicks = 0;
        const auto counting = QObject::connect(l, &Control::Click, [&] { ++clicks; });
        l->SetFocus();
        // No hot key D: nothing happens.
        QTest::keyClick(l->widget(), Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(l->ListIndex(), 0);
        // The hot key O of the button acts, and the list stays as it was.
        optionClicks = 0;
        QTest::keyClick(l->widget(), Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(WaitUntil([&] { return optionClicks == 1; }));
        EXPECT_EQ(l->ListIndex(), 0);
        EXPECT_EQ(clicks, 0);
        // Plain typing keeps its type-ahead.
        l->SetFocus();
        QTest::keyClick(l->widget(), Qt::Key_O);
        EXPECT_EQ(l->ListIndex(), 3);
        EXPECT_EQ(clicks, 1);
        QObject::disconnect(counting);
    }
}

// Left and Right move a horizontal scroll bar's thumb, and its value, the way the arrows point, from
// either end; a focused bar looks different from the same bar without the focus.
TEST_F(KeysTest, LeftAndRightMoveAScrollBarAsTheyPointAndAFocusedBarShowsIt) {
    ScrollBar bar(&form, {.Left = 120, .Top = 120, .Width = 2460, .Height = 330});
    CommandButton other(&form, {.Left = 120, .Top = 600, .Width = 1200, .Height = 375, .Caption = "Other"});
    bar.SetMin(0);
    bar.SetMax(10);
    showForm();
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    for (const Case& c : {Case{0, Qt::Key_Right, 1}, Case{5, Qt::Key_Right, 6}, Case{5, Qt::Key_Left, 4},
                          Case{0, Qt::Key_Left, 0}, Case{10, Qt::Key_Right, 10}, Case{10, Qt::Key_Left, 9}}) {
        bar.SetValue(c.from);
        ASSERT_TRUE(bar.SetFocus());
        QTest::keyClick(bar.widget(), c.key);
        EXPECT_EQ(bar.Value(), c.to) << c.from << (c.key == Qt::Key_Right ? " Right" : " Left");
    }
    bar.SetValue(5);
    ASSERT_TRUE(other.SetFocus());
    const QImage unfocused = bar.widget()->grab().toImage();
    ASSERT_TRUE(bar.SetFocus());
    EXPECT_NE(bar.widget()->grab().toImage(), unfocused) << "the focus shows on the bar";
}

// A button that disables itself passes the focus on in reading order, but past a check box, where
// the next Space would tick the box unseen.
TEST_F(KeysTest, AButtonThatDisablesItselfHandsTheFocusPastACheckBox) {
    CommandButton down(&form, {.Left = 120, .Top = 120, .Width = 1200, .Height = 375, .Caption = "Down"});
    CheckBox box(&form, {.Left = 1500, .Top = 210, .Width = 195, .Height = 195});
    CommandButton save(&form, {.Left = 2000, .Top = 120, .Width = 1200, .Height = 375, .Caption = "Save"});
    showForm();
    ASSERT_TRUE(down.SetFocus());
    down.SetEnabled(false);
    EXPECT_EQ(QApplication::focusWidget(), save.widget());
    // Tab itself still stops at the box.
    down.SetEnabled(true);
    ASSERT_TRUE(down.SetFocus());
    QTest::keyClick(down.widget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box.widget());
}

// The control that has the focus when a window opens shows it before any key is pressed.
TEST_F(KeysTest, TheFocusShowsFromTheMomentAWindowOpens) {
    CommandButton first(&form, {.Left = 120, .Top = 120, .Width = 1200, .Height = 375, .Caption = "First"});
    CommandButton other(&form, {.Left = 1500, .Top = 120, .Width = 1200, .Height = 375, .Caption = "Other"});
    showForm();
    ASSERT_EQ(QApplication::focusWidget(), first.widget());
    const QImage focused = first.widget()->grab().toImage();
    ASSERT_TRUE(other.SetFocus());
    EXPECT_NE(first.widget()->grab().toImage(), focused);
}

// A form laid out in two columns: Tab runs down the left one, then the right one, and comes last to
// the button that stands across both.
TEST_F(KeysTest, TabRunsDownEachColumnThenToTheNext) {
    ComboBox from(&form, {.Left = 120, .Top = 120, .Width = 2400});
    CheckBox marks(&form, {.Left = 120, .Top = 600, .Width = 195, .Height = 195});
    ListBox list(&form, {.Left = 120, .Top = 1000, .Width = 2400, .Height = 1200});
    ComboBox to(&form, {.Left = 3000, .Top = 120, .Width = 2400});
    CheckBox all(&form, {.Left = 3000, .Top = 600, .Width = 195, .Height = 195});
    CommandButton maps(&form, {.Left = 3000, .Top = 2400, .Width = 1200, .Height = 375, .Caption = "Maps"});
    CommandButton quit(&form, {.Left = 2400, .Top = 3000, .Width = 1200, .Height = 375, .Caption = "Quit"});
    form.SetTabColumns({2900});
    showForm();
    QWidget* const order[] = {from.widget(), marks.widget(), list.widget(), to.widget(),
                              all.widget(),  maps.widget(),  quit.widget()};
    const size_t n = std::size(order);
    from.SetFocus();
    for (size_t i = 1; i <= n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i % n]) << "Tab " << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), quit.widget());
}

// An image or a label that stands for a button or a link can be made a Tab stop: Tab reaches it, a
// dotted frame shows its focus, and Space and Enter click it.
TEST_F(KeysTest, AnImageOrALabelMadeATabStopIsReachedFramedAndClickedByTheKeys) {
    Image button(&form, {.Left = 120, .Top = 120, .Width = 270, .Height = 270});
    QImage picture(18, 18, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    button.SetPicture(picture);
    Label link(&form, {.Left = 900, .Top = 150});
    link.SetAutoSize(true);
    link.SetCaption("www.example.org");
    CommandButton quit(&form, {.Left = 120, .Top = 900, .Width = 1200, .Height = 375, .Caption = "Quit"});
    button.SetTabStop(true);
    link.SetTabStop(true);
    int clicks[2] = {0, 0};
    QObject::connect(&button, &Control::Click, [&] { ++clicks[0]; });
    QObject::connect(&link, &Control::Click, [&] { ++clicks[1]; });
    showForm();
    ASSERT_TRUE(quit.SetFocus());
    const QRect around = button.pixelRect().adjusted(-3, -3, 3, 3);
    const QImage unfocused = form.grab(around).toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button.widget());
    EXPECT_NE(form.grab(around).toImage(), unfocused) << "the focus shows";
    QTest::keyClick(button.widget(), Qt::Key_Space);
    QTest::keyClick(button.widget(), Qt::Key_Return);
    QTest::keyClick(button.widget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link.widget());
    QTest::keyClick(link.widget(), Qt::Key_Return);
    EXPECT_EQ(clicks[0], 2);
    EXPECT_EQ(clicks[1], 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form.grab(around).toImage(), unfocused) << "the frame goes with the focus";
}

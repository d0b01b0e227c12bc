/*
 * Exercises the form controls built on Qt widgets: list and combo boxes, check boxes, text boxes,
 * labels, picture boxes, timers, menus, control arrays, file lists, the clipboard and dropped
 * files. Each test places controls on the fixture's Host form, with sizes in twips (15 to a pixel
 * in these cases). It drives them through their own methods or by sending Qt key, mouse, menu and
 * drag events. It then checks the Click, Change, ItemCheck and other signals raised and the pixels
 * painted. Signals are counted by lambdas, so the checks show which changes raise events and which
 * stay silent.
 */
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "foundation/Colour.h"
#include "foundation/LookupTable.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/PainterSlots.h"
#include "tests/platform/ui/UiFixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace tf;
using tf::test::Host;
using tf::test::WaitUntil;

namespace {

class ControlsTest : public test::UiFixture {
protected:
    // The form the controls are placed on; it is shown when a test needs painting, focus or real
    // mouse input.
    Host form;
};

// Types the text as key presses carrying their characters, as a keyboard would.
void typeText(QWidget* w, const QString& text) {
    // Letters A to Z map to their key codes (c gives Key_C). Any other character, digits and
    // accented letters included, is sent as Key_unknown carrying only its text, which the line
    // edit inserts.
    for (QChar c : text) {
        const int key = c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The rows' texts in display order, so whole lists can be compared at once.
std::vector<std::string> rows(const RowList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.List(i));
    return v;
}

} // namespace

// Click fires only when ListIndex really changes. Setting 1 twice clicks once. A row inserted at 0
// moves the selection to 2 with no click. Setting -1 clicks. 5 is past the four rows and means no
// selection, already the case, so no click. Setting 3 clicks, removing row 3 clears silently, 0
// clicks, and Clear clears silently. Hence seen is 1, -1, 3, 0.
TEST_F(ControlsTest, ListIndexSetByCodeClicksOnceAndNeverForTheSameRow) {
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 2400});
    ComboBox combo(&form, {.Left = 2500, .Top = 0, .Width = 2400, .Height = 315});
    for (ListControl* l : std::initializer_list<ListControl*>{&list, &combo}) {
        int clicks = 0;
        std::vector<int> seen;
        // Records ListIndex inside the handler, showing the index is already updated when Click
        // runs.
        QObject::connect(l, &Control::Click, [&] {
            ++clicks;
            seen.push_back(l->ListIndex());
        });
        for (const char* t : {"Ecru", "310", "B5200"}) l->AddItem(t);
        EXPECT_EQ(l->ListIndex(), -1) << "adding rows selects nothing";
        l->SetListIndex(1);
        l->SetListIndex(1);
        EXPECT_EQ(clicks, 1);
        l->AddItem("blanc", 0, 0); // a row before the selection moves it, silently
        EXPECT_EQ(l->ListIndex(), 2);
        EXPECT_EQ(l->List(l->ListIndex()), "310");
        l->SetListIndex(-1);
        l->SetListIndex(5); // beyond the rows: no selection, which it already is
        EXPECT_EQ(clicks, 2);
        l->SetListIndex(3);
        l->RemoveItem(3); // the selected row goes: no selection, no click
        EXPECT_EQ(l->ListIndex(), -1);
        l->SetListIndex(0);
        l->Clear();
        EXPECT_EQ(l->ListIndex(), -1);
        EXPECT_EQ(seen, (std::vector<int>{1, -1, 3, 0}));
    }
}

// Mouse, keyboard and pop-up selections go through the same change check as code. A second click
// on row 1 is no change; Down to row 2 is.
TEST_F(ControlsTest, AUsersSelectionClicksLikeCode) {
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 2400});
    ComboBox combo(&form, {.Left = 2500, .Top = 0, .Width = 2400, .Height = 315});
    form.show();
    for (const char* t : {"Ecru", "310", "B5200"}) {
        list.AddItem(t);
        combo.AddItem(t);
    }
    int listClicks = 0, comboClicks = 0;
    QObject::connect(&list, &Control::Click, [&] { ++listClicks; });
    QObject::connect(&combo, &Control::Click, [&] { ++comboClicks; });
    auto* view = static_cast<QListView*>(list.widget());
    const QRect row1 = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row1.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(listClicks, 1) << "clicking the selected row again changes nothing";
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(listClicks, 2);
    // Setting the combo's current index directly stands for a choice made in its pop-up.
    static_cast<QComboBox*>(combo.widget())->setCurrentIndex(2); // as the pop-up does
    EXPECT_EQ(combo.ListIndex(), 2);
    EXPECT_EQ(comboClicks, 1);
}

// SetRowHeight also sizes the drop-down's rows: 300 twips at 15 twips a pixel are 20 pixels. The
// pop-up's view takes the box's own font, here set to 13 points after the rows were added.
TEST_F(ControlsTest, ADropDownsListDrawsItsRowsAtTheRowHeightInTheBoxsFont) {
    ComboBox combo(&form, {.Left = 2500, .Top = 0, .Width = 2400, .Height = 315});
    combo.SetRowHeight(300);
    for (const char* t : {"Ecru", "310", "B5200"}) combo.AddItem(t);
    auto* box = static_cast<QComboBox*>(combo.widget());
    QFont font = box->font();
    font.setPointSize(13);
    box->setFont(font);
    form.show();
    box->showPopup();
    const QRect row = box->view()->visualRect(box->model()->index(1, 0));
    EXPECT_EQ(row.height(), 20) << "300 twips at 15 twips a pixel";
    EXPECT_EQ(box->view()->font().pointSize(), 13);
    box->hidePopup();
}

// A row of 250 characters opens the list no wider than to its window's right edge, ends there in an
// ellipsis, and the highlighted row shows the accents of its capitals as the others do.
TEST_F(ControlsTest, ADropDownStaysWithinItsWindowAndItsHighlightedRowKeepsItsAccents) {
    // The box starts 300 twips in, so a pop-up as wide as the 250-character row would pass the
    // form's edge. Its right may reach only the farther of the window's right and the box's own
    // right.
    ComboBox combo(&form, {.Left = 300, .Top = 0, .Width = 2400, .Height = 315});
    const std::string accents = "\xC4\xD6\xDC \xC9\xC8 \xD1 \xDC"
                                "ber";
    combo.AddItem(std::string(250, 'W'));
    combo.AddItem(accents);
    combo.AddItem(accents);
    auto* box = static_cast<QComboBox*>(combo.widget());
    form.show();
    combo.SetListIndex(1);
    box->showPopup();
    auto* view = box->view();
    QWidget* popup = view->window();
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }));
    const int windowRight = form.geometry().right();
    EXPECT_LE(popup->geometry().right(), std::max(windowRight, box->mapToGlobal(QPoint(box->width(), 0)).x()));
    EXPECT_LT(popup->width(), QFontMetrics(view->font()).horizontalAdvance(QString(250, QLatin1Char('W'))));

    // The ink above the capitals of row 1 (highlighted) and row 2 (not), each against its own
    // background: the same accents, and nothing else drawn through them.
    view->setCurrentIndex(box->model()->index(1, 0));
    const QImage shot = view->viewport()->grab().toImage();
    // Collects the ink between a row's top and the top of its capitals, as positions relative to
    // the row coded y * 1000 + x, so rows at different heights compare directly. The capital top
    // is the vertically centred text's top plus ascent minus cap height. The background is the
    // row's bottom-right pixel, so the highlight colour is discounted.
    const auto inkAbove = [&](int row) {
        const QRect r = view->visualRect(box->model()->index(row, 0));
        const QFontMetrics fm(view->font());
        const int capTop = r.top() + (r.height() - fm.height()) / 2 + fm.ascent() - fm.capHeight();
        const QRgb back = shot.pixel(r.right() - 1, r.bottom());
        std::vector<int> ink;
        for (int y = r.top(); y < capTop; ++y)
            for (int x = r.left(); x < r.left() + fm.horizontalAdvance(ToQ(accents)) + 4; ++x)
                if (shot.pixel(x, y) != back) ink.push_back((y - r.top()) * 1000 + x - r.left());
        return ink;
    };
    // Equal sets mean the highlighted row draws the accents just as a plain row does, with nothing
    // of its own crossing them.
    const std::vector<int> highlighted = inkAbove(1), plain = inkAbove(2);
    EXPECT_FALSE(plain.empty()) << "the accents are drawn";
    EXPECT_EQ(highlighted, plain);
    box->hidePopup();
}

// Sorting compares upper-cased texts. A and a tie and keep the order they came in, b sorts before
// C, 310 before letters, and the row starting with a byte above ASCII last. ItemData moves with
// its row, so a, at 2, keeps 3. NewIndex is where the last added row landed.
TEST_F(ControlsTest, SortedListsOrderByUpperCasedTextAndKeepItemValues) {
    ListBox list(&form);
    list.SetSorted(true);
    for (auto [t, v] : std::initializer_list<std::pair<const char*, int>>{{"b", 1},
                                                                          {"A", 2},
                                                                          {"a", 3},
                                                                          {"\xC9"
                                                                           "cru",
                                                                           4},
                                                                          {"C", 5},
                                                                          {"310", 6}})
        list.AddItem(t, v);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"310", "A", "a", "b", "C",
                                                    "\xC9"
                                                    "cru"}));
    EXPECT_EQ(list.ItemData(2), 3);
    EXPECT_EQ(list.NewIndex(), 0) << "the last row added, 310, went first";
    EXPECT_EQ(list.Find("b"), 3);

    // Turning sorting on after the rows are in reorders them and moves ListIndex with the selected
    // row: c, selected at 0, ends at 2.
    ListBox late(&form);
    for (const char* t : {"c", "a", "b"}) late.AddItem(t);
    late.SetListIndex(0);
    late.SetSorted(true);
    EXPECT_EQ(rows(late), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(late.List(late.ListIndex()), "c") << "sorting keeps the selected row";
}

// Ten rows of 195 twips plus a 2 pixel frame on each side. At 15 twips a pixel a row is 13 pixels,
// so row 1 starts at y 13 in the viewport.
TEST_F(ControlsTest, TopIndexAndFixedRowHeight) {
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 10 * 195 + 4 * TwpY});
    list.SetRowHeight(195);
    form.show();
    for (int i = 0; i < 50; ++i) list.AddItem(std::to_string(i));
    EXPECT_FLOAT_EQ(list.RowHeight(), 195);
    auto* view = static_cast<QListView*>(list.widget());
    EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).top(), 13);
    list.SetTopIndex(7);
    EXPECT_EQ(list.TopIndex(), 7);
    // With ten rows visible, the scrolled view must have row 30 between TopIndex and TopIndex + 9.
    list.SetListIndex(30); // a selection made by code is scrolled into view
    EXPECT_LE(list.TopIndex(), 30);
    EXPECT_GE(list.TopIndex() + 9, 30);
}

// Tab stops are in quarters of the font's average width: the 52 letters' advance divided by 52,
// rounded, then divided by 4. Stop 40 starts B at 40 units. The negative stop -120 right-aligns
// the text after the second TAB, so WW ends at 120 units.
TEST_F(ControlsTest, TabStopsPlaceTheFieldsOfARow) {
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 3000, .Height = 600});
    list.SetBackColor(0xFFFFFF);
    list.SetForeColor(0);
    list.AddItem("A\tB\tWW");
    list.SetTabStops({40, -120});
    form.show();
    const QImage img = list.widget()->grab().toImage();
    // The columns holding dark pixels of the first row.
    int first = -1, last = -1;
    std::vector<int> dark;
    // Scans the first row's 13 pixel band below the 2 pixel frame, noting each column that holds a
    // dark pixel, so dark lists the inked columns from left to right.
    for (int x = 2; x < img.width() - 2; ++x)
        for (int y = 2; y < 2 + 13; ++y)
            if (qGray(img.pixel(x, y)) < 100) {
                dark.push_back(x);
                break;
            }
    ASSERT_FALSE(dark.empty());
    first = dark.front();
    last = dark.back();
    const QFontMetricsF fm(list.font());
    const double unit =
        std::round(fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                   52.0) /
        4.0;
    const int textStart = 2 + 2; // the frame, then the row's margin
    EXPECT_LE(first, textStart + 2);
    EXPECT_NEAR(last, textStart + 120 * unit, 2) << "the text after the second TAB ends at the right-aligned stop";
    // "B" starts at the first stop.
    bool atStop = false;
    for (int x : dark) atStop = atStop || std::abs(x - (textStart + int(std::lround(40 * unit)))) <= 1;
    EXPECT_TRUE(atStop);
}

// A list that has the focus frames its current row, also when the focus came by code or the mouse
// (no key moved it), and loses the frame with the focus.
TEST_F(ControlsTest, AFocusedListFramesItsCurrentRow) {
    // The current row's focus frame is measured as the count of its top-edge pixels that are not
    // the highlight colour: zero without focus, over a quarter of the width with it.
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 3000, .Height = 1200});
    CommandButton other(&form, {.Left = 3300, .Top = 0, .Width = 1200, .Height = 330});
    for (const char* t : {"Ecru", "310", "B5200"}) list.AddItem(t);
    list.SetListIndex(1);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(WaitUntil([&] { return form.isActiveWindow(); }));
    auto* view = qobject_cast<QAbstractItemView*>(list.widget());
    // The pixels of the current row's top edge that are not the selection's colour.
    const auto framePixels = [&] {
        const QImage img = view->viewport()->grab().toImage();
        const QRect row = view->visualRect(view->model()->index(list.ListIndex(), 0));
        const QRgb highlight = view->palette().color(QPalette::Highlight).rgb();
        int n = 0;
        for (int x = row.left(); x <= row.right(); ++x) n += img.pixel(x, row.top()) != highlight;
        return n;
    };
    // Focus starts on the other control, so the first count proves the frame is absent before the
    // list has focus.
    ASSERT_TRUE(other.SetFocus());
    EXPECT_EQ(framePixels(), 0);
    // Focus given by code and by the mouse, neither of which moves the current row by key, must
    // still show the frame.
    for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::MouseFocusReason}) {
        view->setFocus(reason);
        ASSERT_TRUE(list.HasFocus());
        EXPECT_GT(framePixels(), view->viewport()->width() / 4) << reason;
        other.SetFocus();
        EXPECT_EQ(framePixels(), 0) << reason;
    }
    // The frame moves with the current row.
    list.SetFocus();
    list.SetListIndex(2);
    EXPECT_GT(framePixels(), view->viewport()->width() / 4);
}

// SetValue clicks only on a change: 1 and then 1 again clicks once. A mouse click toggles to 0 and
// clicks again.
TEST_F(ControlsTest, CheckBoxValueClicksOnChangesOnly) {
    CheckBox box(&form, {.Left = 0, .Top = 0, .Width = 195, .Height = 195});
    form.show();
    int clicks = 0;
    QObject::connect(&box, &Control::Click, [&] { ++clicks; });
    box.SetValue(1);
    box.SetValue(1);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(box.widget(), Qt::LeftButton);
    EXPECT_EQ(box.Value(), 0);
    EXPECT_EQ(clicks, 2);
}

// Text holds cp1252 bytes. The typed check mark has none and is dropped, and the euro sign becomes
// its byte \x80. MaxLength counts those bytes, so abcd stops at abc. SetText raises Change only
// when the text differs.
TEST_F(ControlsTest, TextBoxKeepsCp1252AndCountsMaxLengthInBytes) {
    TextBox box(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 300});
    form.show();
    int changes = 0;
    QObject::connect(&box, &Control::Change, [&] { ++changes; });
    auto* edit = static_cast<QLineEdit*>(box.widget());
    edit->setFocus();
    typeText(edit, QString::fromUtf8("Caf\u00e9 \u2713\u20ac"));
    EXPECT_EQ(box.Text(), "Caf\xE9 \x80") << "a check mark has no cp1252 byte; the euro sign has";
    box.SetText("");
    box.SetMaxLength(3);
    typeText(edit, QStringLiteral("abcd"));
    EXPECT_EQ(box.Text(), "abc");
    const int before = changes;
    box.SetText("abc");
    EXPECT_EQ(changes, before) << "the same text is no change";
    box.SetText("xy");
    EXPECT_EQ(changes, before + 1);
    // A KeyPress handler may swallow a key or put another in its place.
    QObject::connect(&box, &Control::KeyPress, [](int& k) {
        if (k == 'q') k = 0;
        if (k == 'u') k = 'U';
    });
    // The KeyPress handler gets the character code by reference. Setting it to 0 drops the key,
    // and another code types that character instead, so q vanishes and u arrives as U.
    typeText(edit, QStringLiteral("qu"));
    EXPECT_EQ(box.Text(), "xyU");
}

// MaxLength limits typing and pasting only. A longer text set by code stays whole, typing at its
// end adds nothing, and Backspace still removes.
TEST_F(ControlsTest, TextBoxMaxLengthLimitsWhatTheUserEntersNotWhatTheProgramSets) {
    TextBox box(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 300});
    box.SetMaxLength(10);
    form.show();
    auto* edit = static_cast<QLineEdit*>(box.widget());
    edit->setFocus();
    box.SetText("1.234568E+08");
    EXPECT_EQ(edit->text(), QStringLiteral("1.234568E+08"));
    EXPECT_EQ(box.MaxLength(), 10);
    // Over the limit already, the text may shrink but not grow.
    edit->end(false);
    typeText(edit, QStringLiteral("x"));
    EXPECT_EQ(box.Text(), "1.234568E+08");
    edit->backspace();
    EXPECT_EQ(box.Text(), "1.234568E+0");

    box.SetText("");
    typeText(edit, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(box.Text(), "abcdefghij");
    // Pasting 123456789 at position 1 of ab with MaxLength 10 leaves room for 8 characters, so
    // 12345678 goes in and the cursor ends at 1 + 8 = 9.
    box.SetText("ab");
    edit->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("123456789"));
    edit->paste();
    EXPECT_EQ(box.Text(), "a12345678b") << "a paste is cut to what fits";
    EXPECT_EQ(edit->cursorPosition(), 9);
    QGuiApplication::clipboard()->clear();
}

// Each TAB, CR and LF becomes one blank, so a CRLF gives two blanks, in the line edit itself and
// in Text.
TEST_F(ControlsTest, TextBoxTakesTabsAndLineBreaksAsBlanks) {
    TextBox box(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 300});
    form.show();
    auto* edit = static_cast<QLineEdit*>(box.widget());
    edit->setFocus();
    const struct {
        QString pasted;
        std::string text;
    } cases[] = {
        {QStringLiteral("12\t34"), "12 34"},
        {QStringLiteral("Line1\r\nline2\n"), "Line1  line2 "},
        {QStringLiteral("a\rb"), "a b"},
    };
    for (const auto& c : cases) {
        box.SetText("");
        QGuiApplication::clipboard()->setText(c.pasted);
        edit->paste();
        EXPECT_EQ(edit->text().toStdString(), c.text) << c.text;
        EXPECT_EQ(box.Text(), c.text);
    }
    QGuiApplication::clipboard()->clear();
}

// Undo must bring back the text as set even when the edit was changed on the way in: a TAB turned
// to a blank, a paste cut to MaxLength, or a character dropped. Redo must give the edited text,
// not what the clipboard held.
TEST_F(ControlsTest, TextBoxUndoGivesBackTheTextBeforeTheLastEditAndRedoRepeatsIt) {
    TextBox box(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 300});
    form.show();
    auto* edit = static_cast<QLineEdit*>(box.widget());
    edit->setFocus();
    // Sends the first key combination of a standard shortcut, so the platform's own Undo, Redo and
    // Paste keys are tested.
    const auto press = [edit](QKeySequence::StandardKey key) {
        const QKeyCombination k = QKeySequence(key)[0];
        QTest::keyClick(edit, k.key(), k.keyboardModifiers());
    };
    const auto shown = [edit] { return FromQ(edit->text()); };
    const struct {
        const char* what;
        std::string set;
        int maxLength;
        QString pasted; // at the end of the text; Backspace there when empty
        std::string edited;
    } cases[] = {
        {"a paste whose TAB became a blank", "ab", 0, QStringLiteral("1\t2"), "ab1 2"},
        {"a paste cut to MaxLength", "ab", 4, QStringLiteral("12345"), "ab12"},
        {"a paste with a character outside cp1252", "ab", 0, QString::fromUtf8("1\u27132"), "ab12"},
        {"Backspace in a set text over MaxLength", "1.234568E+08", 10, {}, "1.234568E+0"},
        {"Backspace in a set text with a TAB", "abc\tdef", 0, {}, "abc de"},
        {"a paste kept as it is", "ab", 0, QStringLiteral("cd"), "abcd"},
    };
    for (const auto& c : cases) {
        box.SetMaxLength(c.maxLength);
        box.SetText(c.set);
        edit->end(false);
        if (c.pasted.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
            QGuiApplication::clipboard()->setText(c.pasted);
            press(QKeySequence::Paste);
        }
        EXPECT_EQ(shown(), c.edited) << c.what;
        press(QKeySequence::Undo);
        EXPECT_EQ(shown(), c.set) << c.what;
        press(QKeySequence::Redo);
        EXPECT_EQ(shown(), c.edited) << c.what;
    }

    // The box's context menu takes the same steps.
    const auto menuStep = [edit](const QString& name) {
        // Opens the line edit's context menu as the keyboard would, finds the item whose text
        // starts with the given name (translated as Qt's own menu is), checks that it is enabled
        // and runs it.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        const auto step =
            std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->text().startsWith(name); });
        ASSERT_NE(step, items.end()) << name.toStdString();
        EXPECT_TRUE((*step)->isEnabled()) << name.toStdString();
        (*step)->trigger();
        menu->close();
    };
    box.SetMaxLength(0);
    box.SetText("ab");
    edit->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2"));
    press(QKeySequence::Paste);
    menuStep(QLineEdit::tr("&Undo"));
    EXPECT_EQ(shown(), "ab");
    menuStep(QLineEdit::tr("&Redo"));
    EXPECT_EQ(shown(), "ab1 2");
    QGuiApplication::clipboard()->clear();
}

// Caption keeps the hot-key marks, but the label shows && as & and drops a single &. It shows
// plain text, so markup appears literally. Auto size makes the width exactly the shown text's
// advance.
TEST_F(ControlsTest, LabelsShowPlainTextWithoutHotKeyMarks) {
    Label l(&form, {.Left = 0, .Top = 0});
    l.SetAutoSize(true);
    l.SetCaption("Tom && Jerry &Open <b>x</b>");
    auto* q = static_cast<QLabel*>(l.widget());
    EXPECT_EQ(q->text(), QStringLiteral("Tom & Jerry Open <b>x</b>"));
    EXPECT_EQ(q->textFormat(), Qt::PlainText);
    EXPECT_EQ(l.Caption(), "Tom && Jerry &Open <b>x</b>");
    EXPECT_EQ(q->width(), QFontMetrics(q->font()).horizontalAdvance(q->text()));
    EXPECT_TRUE(l.hWnd().isNull()) << "labels have no window of their own";
}

// A label sized to a text of many lines is as tall as the lines are drawn, empty lines included.
TEST_F(ControlsTest, AnAutoSizedLabelIsAsTallAsItsLines) {
    Label l(&form, {.Left = 0, .Top = 0});
    l.SetAutoSize(true);
    auto* q = static_cast<QLabel*>(l.widget());
    const QFontMetrics fm(q->font());
    struct Case {
        const char* what;
        std::string text;
        int lines;
    } cases[] = {{"one line", "Thread", 1},
                 {"forty lines", std::string(39, '\n') + "end", 40},
                 {"an empty line at the end", "Thread\n", 2}};
    // Below the top margin, which holds the accents' room above the first line, the height is
    // (lines - 1) line spacings plus one font height. A trailing newline counts as a line, so
    // Thread\n is two lines; 39 newlines make forty.
    for (const Case& c : cases) {
        l.SetCaption(c.text);
        // Below the room that the accents of capitals take above the first line.
        EXPECT_EQ(q->height() - q->contentsMargins().top(), (c.lines - 1) * fm.lineSpacing() + fm.height()) << c.what;
        EXPECT_GE(q->height(), fm.boundingRect(QRect(0, 0, 100000, 100000), 0, q->text()).height()) << c.what;
    }
}

// Rows of `img` holding a pixel darker than the white background.
int inkRows(const QImage& img) {
    // Counts rows, not pixels, so two drawings of the same text compare equal even when placed
    // differently.
    int rows = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 250) {
                ++rows;
                break;
            }
    return rows;
}

// The accents of capitals are drawn whole, in labels of the designs' size and in auto-sized ones,
// at the forms' font sizes: the label shows as many rows of ink as the text drawn with room.
TEST_F(ControlsTest, LabelsShowTheAccentsOfCapitalsWhole) {
    // Covers twelve combinations of size, boldness and auto size. For each, the label's rows of
    // ink are compared with the text drawn on a white image three times the label's height plus
    // 60, with its baseline in the middle, where nothing can be cut off. Fewer rows in the label
    // would mean clipped accents.
    const std::string caption = "\xC4\xD6\xDC \xC9\xC8 \xD1 \xDC"
                                "ber";
    for (float points : {8.25f, 9.75f, 12.0f})
        for (bool bold : {false, true})
            for (bool autoSize : {false, true}) {
                Label l(&form, {.Left = 0, .Top = 0, .Width = 3000, .Height = 195});
                l.SetBackStyle(1);
                l.SetBackColor(0xFFFFFF);
                l.SetForeColor(0);
                l.SetFontSize(points);
                l.SetFontBold(bold);
                l.SetAutoSize(autoSize);
                l.SetCaption(caption);
                form.show();
                auto* q = static_cast<QLabel*>(l.widget());
                QImage room(q->width(), 3 * q->height() + 60, QImage::Format_RGB32);
                room.fill(Qt::white);
                {
                    QPainter p(&room);
                    p.setFont(q->font());
                    p.setPen(Qt::black);
                    p.drawText(0, room.height() / 2, ToQ(caption));
                }
                EXPECT_EQ(inkRows(q->grab().toImage()), inkRows(room))
                    << points << (bold ? " bold" : "") << (autoSize ? " auto size" : "");
            }
}

// A line too long for its label ends in an ellipsis and keeps its beginning, centred or not; the
// caption stays whole.
TEST_F(ControlsTest, ALineTooLongForItsLabelEndsInAnEllipsis) {
    // A 250-character line in a 3000 twip (200 pixel) label, left and centred (alignment 0 and 2).
    // The shown text must be a prefix of the caption plus the ellipsis character and fit the
    // width, while Caption still returns the whole line.
    const std::string title = "Stranded cotton " + std::string(234, 'x');
    for (int alignment : {0, 2}) {
        Label l(&form, {.Left = 0, .Top = 0, .Width = 3000, .Height = 240});
        l.SetAlignment(alignment);
        l.SetCaption(title);
        auto* q = static_cast<QLabel*>(l.widget());
        EXPECT_TRUE(q->text().endsWith(QChar(0x2026))) << alignment;
        EXPECT_TRUE(ToQ(title).startsWith(q->text().chopped(1))) << alignment;
        EXPECT_LE(QFontMetrics(q->font()).horizontalAdvance(q->text()), q->width()) << alignment;
        EXPECT_EQ(l.Caption(), title);
        l.SetWidth(100000);
        EXPECT_EQ(q->text(), ToQ(title)) << "a label wide enough shows the whole line";
    }
}

// Connect binds an index-taking handler to every member, including those loaded afterwards: member
// 6, loaded later, clicks with 6. A right press on member 2 gives MouseDown with button 2,
// recorded as 2 * 10 + 2 = 22. The bounds are the lowest and highest loaded indexes, 0 and 6,
// while Count is the three members.
TEST_F(ControlsTest, ControlArraysPassTheIndexAlsoToMembersLoadedLater) {
    ControlArray<CommandButton> cBtn(&form, "cBtn");
    cBtn.Load(0);
    cBtn.Load(2);
    struct Receiver : QObject {
        std::vector<int> got;
        void cBtn_Click(int Index) { got.push_back(Index); }
        void cBtn_MouseDown(int Index, int Button, int, float, float) { got.push_back(Index * 10 + Button); }
    } r;
    cBtn.Connect(&Control::Click, &r, &Receiver::cBtn_Click);
    cBtn.Connect(&Control::MouseDown, &r, &Receiver::cBtn_MouseDown);
    cBtn.Load(6);
    cBtn(6).SetValue(true);
    cBtn(0).SetValue(true);
    form.show();
    QTest::mousePress(cBtn(2).widget(), Qt::RightButton);
    EXPECT_EQ(r.got, (std::vector<int>{6, 0, 22}));
    EXPECT_EQ(cBtn.LBound(), 0);
    EXPECT_EQ(cBtn.UBound(), 6);
    EXPECT_EQ(cBtn.Count(), 3);
}

TEST_F(ControlsTest, PictureBoxKeepsWhatIsDrawn) {
    // 44 by 34 pixels outside, 40 by 30 inside the 2 pixel sunken border on each side, which
    // ScaleWidth confirms at the end.
    PictureBox pic(&form, {.Left = 0, .Top = 0, .Width = 40 * TwpX + 4 * TwpX, .Height = 30 * TwpY + 4 * TwpY});
    pic.SetBackColor(0xFFFFFF);
    pic.Cls();
    pic.PSet(5 * TwpX, 6 * TwpY, 0x0000FF);
    EXPECT_EQ(pic.Point(5 * TwpX, 6 * TwpY), 0x0000FF);
    // A filled box from 0,0 to 3,3 covers pixel 3,3 but not 4,4.
    pic.LineBox(0, 0, 3 * TwpX, 3 * TwpY, 0x00FF00, true);
    EXPECT_EQ(pic.GetPixel(3, 3), 0x00FF00) << "a filled box includes both corners";
    EXPECT_EQ(pic.GetPixel(4, 4), 0xFFFFFF);
    // ImageToPicture makes the current drawing the background picture that Cls returns to. The
    // later dot at 20,20 therefore goes, while the earlier dot at 5,6 stays.
    pic.ImageToPicture();
    pic.PSet(20 * TwpX, 20 * TwpY, 0);
    pic.Cls();
    EXPECT_EQ(pic.GetPixel(20, 20), 0xFFFFFF) << "Cls goes back to the background picture";
    EXPECT_EQ(pic.GetPixel(5, 6), 0x0000FF);
    // Making the box smaller and larger again loses nothing.
    pic.Move(0, 0, 10 * TwpX, 10 * TwpY);
    pic.Move(0, 0, 44 * TwpX, 34 * TwpY);
    EXPECT_EQ(pic.GetPixel(5, 6), 0x0000FF);
    // Copies of its own image move blocks (the painter's one-row scroll).
    pic.BitBlt(0, 10, 10, 10, pic.Image(), 0, 0);
    // The 10 by 10 block at the top left, copied 10 rows down, carries the dot from 5,6 to 5,16.
    EXPECT_EQ(pic.GetPixel(5, 16), 0x0000FF);
    // ... also when a block overlaps its place (a scroll by less than its height).
    const int32_t above = pic.GetPixel(5, 1);
    // Rows 0 to 14 copied to rows 5 to 19 overlap their source. The result must match a copy from
    // an untouched source: 5,6 goes to 5,11, and 5,6 takes what 5,1 held before.
    pic.BitBlt(0, 5, 10, 15, pic.Image(), 0, 0);
    EXPECT_EQ(pic.GetPixel(5, 11), 0x0000FF);
    EXPECT_EQ(pic.GetPixel(5, 6), above);
    EXPECT_FLOAT_EQ(pic.ScaleWidth(), 40 * TwpX) << "the sunken border takes two pixels a side";
}

// ReserveImageMemory and FaultInImageMemory set up the start-up block. Each box gets its own
// colour, and drawing on one, or keeping its background picture, must leave the others' pixels as
// they were.
TEST_F(ControlsTest, PicturesFromTheStartUpBlockKeepToThemselves) {
    // Two pictures of 44 x 34 pixels fit in the block, a third of 200 x 200 does not.
    ReserveImageMemory(16 * 1024);
    FaultInImageMemory();
    const float border = 4;
    PictureBox a(&form, {.Width = (40 + border) * TwpX, .Height = (30 + border) * TwpY});
    PictureBox b(&form, {.Width = (40 + border) * TwpX, .Height = (30 + border) * TwpY});
    PictureBox c(&form, {.Width = (200 + border) * TwpX, .Height = (200 + border) * TwpY});
    const std::pair<PictureBox*, int32_t> boxes[] = {{&a, 0x0000FF}, {&b, 0xFF0000}, {&c, 0x00FF00}};
    for (auto [box, colour] : boxes) {
        box->SetBackColor(colour);
        box->Cls();
    }
    a.ImageToPicture();
    a.PSet(39 * TwpX, 29 * TwpY, 0);
    for (auto [box, colour] : boxes) {
        EXPECT_EQ(box->GetPixel(0, 0), colour);
        EXPECT_EQ(box->GetPixel(39, 29), box == &a ? 0 : colour);
    }
    // a's background picture is a copy of its own, so Cls brings back its colour at 39,29 rather
    // than the black dot.
    a.Cls();
    EXPECT_EQ(a.GetPixel(39, 29), 0x0000FF) << "the background picture kept its own copy";
}

// A 10 ms timer that starts disabled. While MouseUpPending is set, ticks are held back. Sleep
// stops ticks while Enabled stays true.
TEST_F(ControlsTest, TimersTickWhileEnabledAndNotWhileAMouseUpIsAwaited) {
    Timer t(&form, 10, false);
    int ticks = 0;
    QObject::connect(&t, &Control::Timer, [&] { ++ticks; });
    QTest::qWait(40);
    EXPECT_EQ(ticks, 0);
    t.SetEnabled(true);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }));
    MouseUpPending = true;
    const int held = ticks;
    QTest::qWait(40);
    EXPECT_EQ(ticks, held);
    MouseUpPending = false;

    // Asleep it stays enabled and does not tick; Wake lets it tick again, SetEnabled(false) ends it.
    t.Sleep();
    const int slept = ticks;
    QTest::qWait(40);
    EXPECT_EQ(ticks, slept);
    EXPECT_TRUE(t.Enabled());
    t.Wake();
    EXPECT_TRUE(WaitUntil([&] { return ticks > slept; }));
    t.SetEnabled(false);
    t.Wake();
    EXPECT_FALSE(t.Ticking()) << "a disabled timer does not wake";
}

// The swatch painter's timer sleeps while nothing changes; a list whose top row changes, by the
// user or by code, wakes it, and so does every change of a pair's painted top row.
TEST_F(ControlsTest, AListThatScrollsAndAPairAskingForPaintWakeThePainter) {
    // WakePainterHook stands in for waking the painter and counts each wake. SetTopIndex by code
    // and PageDown by the user each wake it, and so does assigning an entry of LastTop.
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 10 * 195 + 4 * TwpY});
    list.SetRowHeight(195);
    form.show();
    for (int i = 0; i < 50; ++i) list.AddItem(std::to_string(i));
    int wakes = 0;
    WakePainterHook = [&] { ++wakes; };
    list.SetTopIndex(7);
    EXPECT_EQ(wakes, 1);
    QTest::keyClick(list.widget(), Qt::Key_PageDown);
    EXPECT_GE(wakes, 2) << "scrolled by the user";
    LastTop[3] = -1;
    EXPECT_GE(wakes, 3);
    // Clearing the hook before the counter goes out of scope stops later wakes from writing to it.
    WakePainterHook = nullptr;
}

// Load(index, design, parent) puts each member into the more menu. Click reaches the array's
// handler with the member's index, while sub, an item under member 13, has its own Click and turns
// member 13 into a submenu. A "-" caption makes a separator with no text.
TEST_F(ControlsTest, MenusRunTheClickOfTheChosenItem) {
    MenuItem more(&form, {.Caption = "more"});
    ControlArray<MenuItem> m_mr(&form, "m_mr");
    m_mr.Load(0, Design{.Caption = "&Create", .Tag = "7001"}, &more);
    m_mr.Load(4, Design{.Caption = "-"}, &more);
    m_mr.Load(13, Design{.Caption = "&Import"}, &more);
    MenuItem sub(&form, {.Caption = "PCStitch"}, &m_mr(13));
    std::vector<int> got;
    struct R : QObject {
        std::vector<int>* got;
        void m_mr_Click(int Index) { got->push_back(Index); }
    } r;
    r.got = &got;
    m_mr.Connect(&Control::Click, &r, &R::m_mr_Click);
    int subClicks = 0;
    QObject::connect(&sub, &Control::Click, [&] { ++subClicks; });
    m_mr(0).action()->trigger();
    sub.action()->trigger();
    EXPECT_EQ(got, std::vector<int>{0});
    EXPECT_EQ(subClicks, 1);
    EXPECT_TRUE(m_mr(4).action()->isSeparator());
    EXPECT_TRUE(m_mr(4).action()->text().isEmpty()) << "a separator draws no text beside its line";
    ASSERT_NE(m_mr(13).menu(), nullptr) << "an item with items of its own is a submenu";
    // Its pop-up opens over its parent menu's, which Wayland needs to let it grab the pointer.
    EXPECT_EQ(m_mr(13).menu()->parentWidget(), more.menu());
    // more holds three entries: member 0, the separator 4, and member 13; sub sits inside 13's
    // menu.
    EXPECT_EQ(more.menu()->actions().size(), 3);
    m_mr(0).SetEnabled(false);
    EXPECT_FALSE(m_mr(0).Enabled());
}

// The pattern is a semicolon-separated list matched in any case, and rows are sorted by name
// ignoring case. A pattern change refills the list and clears the selection, so FileName is empty.
TEST_F(ControlsTest, FileListsShowTheMatchingFilesByName) {
    for (const char* f : {"b.TXT", "a.txt", "c.dat", "D.Dat", "e.csv"}) dir.write(std::string("files/") + f, "x");
    FileListBox files(&form);
    files.SetPattern("*.txt;*.DAT");
    files.SetPath(dir / "files");
    EXPECT_EQ(rows(files), (std::vector<std::string>{"a.txt", "b.TXT", "c.dat", "D.Dat"}));
    files.SetListIndex(1);
    EXPECT_EQ(files.FileName(), "b.TXT");
    files.SetPattern("*.*");
    EXPECT_EQ(files.ListCount(), 5);
    EXPECT_EQ(files.FileName(), "");
}

// Through the RowList interface the list reports its width in twips as set, takes two tab stops in
// SetTabStops' units, and turns painting off and on with SetListRedraw.
TEST_F(ControlsTest, CoreFillersSeeTheListsGeometry) {
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 3000, .Height = 600});
    RowList& rows = list;
    EXPECT_EQ(rows.ListWidth(), 3000);
    rows.SetListTabs(36, -140);
    EXPECT_EQ(list.TabStops(), (std::vector<int>{36, -140}));
    rows.SetListRedraw(false);
    EXPECT_FALSE(list.widget()->updatesEnabled());
    rows.SetListRedraw(true);
    EXPECT_TRUE(list.widget()->updatesEnabled());
}

// Style 1 gives each row a check box. SetSelected by code checks silently and ignores a row past
// the end (7). A click on a row's box raises ItemCheck then Click, and selects the row.
TEST_F(ControlsTest, CheckBoxRowsSetByCodeStaySilentAndAClickOnABoxChecksAndClicksOnce) {
    ListBox list(&form, {.Left = 0, .Top = 0, .Width = 2400, .Height = 2400});
    list.SetStyle(1);
    form.show();
    for (const char* t : {"Embroidery", "Cross stitch", "Needlepoint"}) list.AddItem(t);
    std::vector<std::string> events;
    QObject::connect(&list, &Control::ItemCheck, [&](int Item) { events.push_back("check " + std::to_string(Item)); });
    QObject::connect(&list, &Control::Click, [&] { events.push_back("click " + std::to_string(list.ListIndex())); });

    list.SetSelected(0, true);
    list.SetSelected(7, true);
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(1));
    EXPECT_FALSE(list.Selected(7));
    EXPECT_TRUE(events.empty()) << "a check set by code raises no event";

    auto* view = static_cast<QListView*>(list.widget());
    const QRect box2 = list.checkBoxRect(2);
    ASSERT_FALSE(box2.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box2.center());
    EXPECT_EQ(events, (std::vector<std::string>{"check 2", "click 2"}));
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(list.ListIndex(), 2);

    // Beside the box the click only selects; on the box of the selected row it toggles it back.
    events.clear();
    // A click beside the box on the row already selected changes nothing, so no event. A click on
    // the box again toggles its check off.
    const QRect row2 = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row2.right() - 4, row2.center().y()));
    EXPECT_TRUE(events.empty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box2.center());
    EXPECT_EQ(events, (std::vector<std::string>{"check 2", "click 2"}));
    EXPECT_FALSE(list.Selected(2));

    events.clear();
    // SetListIndex(1) clicks first. Space then toggles row 1's check, raising ItemCheck and a
    // second Click.
    list.SetListIndex(1);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(events, (std::vector<std::string>{"click 1", "check 1", "click 1"})) << "Space toggles the selected row";
    EXPECT_TRUE(list.Selected(1));

    // Checks belong to their rows as rows come and go.
    list.AddItem("Quilting", 0, 0);
    // After the row inserted at 0, the checks of Embroidery and Cross stitch sit at rows 1 and 2.
    // Removing row 1 then leaves Cross stitch's check at row 1.
    EXPECT_TRUE(list.Selected(1));
    EXPECT_TRUE(list.Selected(2));
    list.RemoveItem(1);
    EXPECT_FALSE(list.Selected(0));
    EXPECT_TRUE(list.Selected(1));
}

// Each pointer constant sets the matching Qt cursor on buttons, lists and pictures, and vbCustom
// uses the icon from SetMouseIcon. vbDefault clears the widget's own cursor (WA_SetCursor off), as
// vbCustom does when no icon was given.
TEST_F(ControlsTest, MousePointersShowOnEachControlAndTheForm) {
    CommandButton button(&form, {.Left = 0, .Top = 0, .Width = 1200, .Height = 330});
    ListBox list(&form, {.Left = 0, .Top = 400, .Width = 2400, .Height = 1200});
    PictureBox pic(&form, {.Left = 2500, .Top = 0, .Width = 1200, .Height = 1200});
    QImage dot(16, 16, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    const QCursor icon(QPixmap::fromImage(dot), 8, 8);
    struct Case {
        int pointer;
        Qt::CursorShape shape;
    } cases[] = {
        {vbArrow, Qt::ArrowCursor},     {vbCrosshair, Qt::CrossCursor},           {vbNoDrop, Qt::ForbiddenCursor},
        {vbSizeAll, Qt::SizeAllCursor}, {vbPointingHand, Qt::PointingHandCursor}, {vbCustom, Qt::BitmapCursor}};
    for (Control* c : std::initializer_list<Control*>{&button, &list, &pic}) {
        c->SetMouseIcon(icon);
        for (const Case& k : cases) {
            c->SetMousePointer(k.pointer);
            EXPECT_EQ(c->MousePointer(), k.pointer);
            EXPECT_EQ(c->widget()->cursor().shape(), k.shape) << c->widget()->metaObject()->className() << k.pointer;
        }
        c->SetMousePointer(vbDefault);
        EXPECT_FALSE(c->widget()->testAttribute(Qt::WA_SetCursor)) << "the default leaves the kind's own pointer";
    }
    // A custom pointer without an icon is the default one.
    Label lbl(&form);
    lbl.SetMousePointer(vbCustom);
    EXPECT_FALSE(lbl.widget()->testAttribute(Qt::WA_SetCursor));

    // The form's own pointer comes back when the hourglass leaves it.
    form.SetMousePointer(vbCrosshair);
    form.show();
    QApplication::setActiveWindow(&form);
    // The hourglass overrides the form's pointer and, once off, gives back the crosshair set
    // before.
    SetHourglass(true);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    SetHourglass(false);
    EXPECT_EQ(form.cursor().shape(), Qt::CrossCursor);
}

// Underline survives later font changes such as bold.
TEST_F(ControlsTest, UnderlinedFont) {
    Label lbl(&form, {.Caption = "www"});
    EXPECT_FALSE(lbl.FontUnderline());
    lbl.SetFontUnderline(true);
    EXPECT_TRUE(lbl.FontUnderline());
    EXPECT_TRUE(lbl.widget()->font().underline());
    lbl.SetFontBold(true);
    EXPECT_TRUE(lbl.FontUnderline()) << "other font changes keep it";
}

TEST_F(ControlsTest, AMenuItemDisabledAsItsMenuOpensDoesNotRun) {
    MenuItem more(&form, {.Caption = "more"});
    MenuItem del(&form, {.Caption = "&Delete"}, &more);
    MenuItem keep(&form, {.Caption = "&Keep"}, &more);
    int shows = 0, delClicks = 0, keepClicks = 0;
    QObject::connect(&more, &MenuItem::AboutToShow, [&] {
        ++shows;
        del.SetEnabled(false);
    });
    QObject::connect(&del, &Control::Click, [&] { ++delClicks; });
    QObject::connect(&keep, &Control::Click, [&] { ++keepClicks; });
    form.show();
    // Once the menu is up: click the disabled item, then the other one.
    auto* poll = new QTimer(&form);
    // Clicks made from a timer that polls every 10 ms until the menu is visible, then stops and
    // clicks the disabled item and then the other. An item disabled in AboutToShow must ignore the
    // click even though it was enabled when the menu was built.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        QMenu* m = more.menu();
        if (!m->isVisible()) return;
        poll->stop();
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(del.action()).center());
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(keep.action()).center());
        if (m->isVisible()) m->close();
    });
    poll->start(10);
    form.PopupMenu(more, 300, 300);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(del.Enabled());
    EXPECT_EQ(delClicks, 0);
    EXPECT_EQ(keepClicks, 1);
}

// A greyed menu item reads at the contrast of the forms' greyed texts: its darkest pixels on the
// menu's face.
TEST_F(ControlsTest, AGreyedMenuItemKeepsTheContrastOfGreyedTexts) {
    // With both items disabled, the darkest pixel in the Copy item's row, taken against the face
    // colour near its right end, must reach a contrast ratio of at least 3.
    MenuItem more(&form, {.Caption = "more"});
    MenuItem imp(&form, {.Caption = "&Import"}, &more);
    MenuItem copy(&form, {.Caption = "Copy this map"}, &more);
    imp.SetEnabled(false);
    copy.SetEnabled(false);
    QMenu* m = more.menu();
    m->ensurePolished();
    m->adjustSize();
    const QImage img = m->grab().toImage();
    const QRect item = m->actionGeometry(copy.action());
    const QRgb face = img.pixel(item.right() - 2, item.center().y());
    QRgb darkest = face;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x)
            if (qGray(img.pixel(x, y)) < qGray(darkest)) darkest = img.pixel(x, y);
    EXPECT_GE(ContrastRatio(FromQColor(QColor(darkest)), FromQColor(QColor(face))), 3.0);
}

// The image is filled with distinct colours. InvertFrame must turn only the one-pixel edge of the
// normalised rectangle into 0xFFFFFF minus each colour and clip at the image's edge. Drawn again,
// it must undo itself, for backward corners, a one-pixel line and a single pixel alike.
TEST_F(ControlsTest, AnInvertedFrameDrawnTwiceRestoresThePixels) {
    PictureBox pic(&form, {.Left = 0, .Top = 0, .Width = 1200, .Height = 1200});
    pic.SetBorderStyle(0);
    form.show();
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 30; ++y) pic.SetPixelV(x, y, (x * 8) | ((y * 8) << 8) | 0x400000);
    const QImage before = pic.Image().copy();
    struct Case {
        const char* what;
        QRect rect;
    } cases[] = {
        {"corners given backwards", QRect(QPoint(12, 11), QPoint(3, 4))},
        {"one pixel high", QRect(2, 20, 9, 1)},
        {"one pixel", QRect(25, 25, 1, 1)},
        {"reaching past the image", QRect(-5, -5, 500, 12)},
    };
    for (const Case& c : cases) {
        pic.InvertFrame(c.rect);
        const QRect r = c.rect.normalized();
        for (int x = 0; x < 30; ++x)
            for (int y = 0; y < 30; ++y) {
                const bool edge =
                    r.contains(x, y) && (x == r.left() || x == r.right() || y == r.top() || y == r.bottom());
                const int32_t was = FromQColor(QColor(before.pixel(x, y)));
                const int32_t now = pic.GetPixel(x, y);
                if (edge)
                    ASSERT_EQ(now, 0xFFFFFF - was) << c.what << " at " << x << "," << y;
                else
                    ASSERT_EQ(now, was) << c.what << " at " << x << "," << y;
            }
        pic.InvertFrame(c.rect);
        EXPECT_EQ(pic.Image(), before) << c.what;
    }
}

// An image put on the clipboard reads back with its size and colour. Once text replaces it, no
// image is seen and ClipboardImage is null.
TEST_F(ControlsTest, TheClipboardsPictureIsSeenAndTextIsNoPicture) {
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(img);
    EXPECT_TRUE(ClipboardHasImage());
    const QImage got = ClipboardImage();
    ASSERT_EQ(got.size(), img.size());
    EXPECT_EQ(QColor(got.pixel(5, 3)), QColor(10, 200, 30));
    QGuiApplication::clipboard()->setText("310 Black");
    EXPECT_FALSE(ClipboardHasImage());
    EXPECT_TRUE(ClipboardImage().isNull());
    QGuiApplication::clipboard()->clear();
}

// SetOLEDropMode makes the picture's container accept drops, unlike a plain picture. The drop
// passes the local files in the order dropped, leaving out the web address inserted second.
TEST_F(ControlsTest, FilesDroppedOnAPictureComeInDropOrder) {
    PictureBox pic(&form, {.Left = 0, .Top = 0, .Width = 1200, .Height = 1200});
    PictureBox plain(&form, {.Left = 1500, .Top = 0, .Width = 1200, .Height = 1200});
    pic.SetOLEDropMode(true);
    form.show();
    EXPECT_TRUE(pic.containerWidget()->acceptDrops());
    EXPECT_FALSE(plain.containerWidget()->acceptDrops());
    std::vector<std::filesystem::path> got;
    int drops = 0;
    QObject::connect(&pic, &Control::OLEDragDrop, [&](const std::vector<std::filesystem::path>& files) {
        got = files;
        ++drops;
    });
    const std::vector<std::filesystem::path> files = {dir / "z card.jpg", dir / "a.bmp",
                                                      dir / "\xC3\xA9"
                                                            "cru.gif"};
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
    urls.insert(1, QUrl("https://example.invalid/web.jpg")); // not a local file: left out
    data.setUrls(urls);
    QWidget* target = pic.containerWidget();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(got, files);
}

// Names on disk are UTF-8. The list shows them as cp1252, a character cp1252 lacks as ?, and bytes
// that are no UTF-8 unchanged. FilePath still opens the real file, checked by reading each file's
// content, which is its own name. Rows sort by the shown names, and an index outside the rows
// gives an empty path.
TEST_F(ControlsTest, FileListsShowCp1252NamesAndOpenTheRealFiles) {
    struct Case {
        std::string onDisk, shown;
    } cases[] = {
        {"\xC3\xA9"
         "cru.txt",
         "\xE9"
         "cru.txt"},                           // UTF-8 "é": one cp1252 character
        {"\xC3\x84rger.txt", "\xC4rger.txt"},  // "Ä"
        {"snow\xE2\x9D\x84.txt", "snow?.txt"}, // a character cp1252 lacks
        {"\xE9t\xE9.txt", "\xE9t\xE9.txt"},    // no UTF-8: the bytes as they are
        {"plain.txt", "plain.txt"},
    };
    for (const Case& c : cases) dir.write("names/" + c.onDisk, c.onDisk);
    FileListBox files(&form);
    files.SetPath(dir / "names");
    ASSERT_EQ(files.ListCount(), int(std::size(cases)));
    // The display order is not known in advance, so each row is matched to its case by the shown
    // text.
    for (int i = 0; i < files.ListCount(); ++i) {
        const auto it =
            std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) { return c.shown == files.List(i); });
        ASSERT_NE(it, std::end(cases)) << files.List(i);
        EXPECT_EQ(test::ReadAll(files.FilePath(i)), it->onDisk) << it->shown;
        if (i > 0) {
            EXPECT_FALSE(UpperLess(files.List(i), files.List(i - 1))) << "sorted by the names shown";
        }
    }
    EXPECT_EQ(files.FilePath(-1), std::filesystem::path());
    EXPECT_EQ(files.FilePath(files.ListCount()), std::filesystem::path());
}

// AddRows must give the same rows, item data and selection as AddItem one row at a time, with and
// without sorting, on a list and a combo; each starts with three rows and row 1 selected. The
// selection moves silently, so no Click, and the view's current row must follow ListIndex.
TEST_F(ControlsTest, ABatchOfRowsLandsWhereRowByRowWouldPutThem) {
    const std::vector<RowModel::Row> batch = {{"b", 1}, {"A", 2}, {"c", 3}, {"a", 4}, {"B", 5}, {"", 6}};
    for (bool sorted : {false, true}) {
        ListBox one(&form), many(&form);
        ComboBox combo(&form);
        for (ListControl* l : std::initializer_list<ListControl*>{&one, &many, &combo}) {
            l->SetSorted(sorted);
            for (const char* t : {"a", "B", "d"}) l->AddItem(t, 0);
            l->SetListIndex(1);
        }
        int clicks = 0;
        QObject::connect(&many, &Control::Click, [&] { ++clicks; });
        for (const auto& r : batch) one.AddItem(r.text, r.data);
        many.AddRows(batch);
        combo.AddRows(batch);
        for (ListControl* l : std::initializer_list<ListControl*>{&many, &combo}) {
            ASSERT_EQ(l->ListCount(), one.ListCount()) << sorted;
            for (int i = 0; i < one.ListCount(); ++i) {
                EXPECT_EQ(l->List(i), one.List(i)) << sorted << " row " << i;
                EXPECT_EQ(l->ItemData(i), one.ItemData(i)) << sorted << " row " << i;
            }
            EXPECT_EQ(l->ListIndex(), one.ListIndex()) << sorted << ": the selected row stays selected";
        }
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(static_cast<QListView*>(many.widget())->currentIndex().row(), many.ListIndex());
    }
}

#include "choosers/Pals.h"

#include "choosers/FriendlyNames.h"
#include "platform/Desktop.h"
#include "platform/ui/FormUtil.h"
#include "platform/QtConvert.h"
#include "tests/choosers/ChoosersFixture.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace tf;
using tf::test::ListRows;

namespace {

const std::string M(FriendlyMark);

// What a label shows on the screen.
std::string shown(const Label& label) {
    return FromQ(qobject_cast<QLabel*>(label.widget())->text());
}

TEST(FriendlyNames, RowsShareTheirLeadingWordsWithTheLastFullRow) {
    struct Case {
        const char* what;
        std::vector<std::string> names, shown;
    } cases[] = {
        {"both compared with the first",
         {"Alpha", "Alpha Metallic", "Alpha Satin", "Beta"},
         {"Alpha", M + "Metallic", M + "Satin", "Beta"}},
        {"\"The\" alone is never shared", {"The Green Floss", "The Grey Floss"}, {"The Green Floss", "The Grey Floss"}},
        {"the shared part may stand anywhere", {"Blue Red", "Red Star"}, {"Blue Red", M + "Star"}},
        {"a whole name inside the reference shows the marker alone", {"Anchor Pearl", "Anchor"}, {"Anchor Pearl", M}},
        {"the longest run wins", {"DMC Satin Floss", "DMC Satin Pearl"}, {"DMC Satin Floss", M + "Pearl"}},
        {"a row in full becomes the reference", {"Alpha", "Beta", "Beta Light"}, {"Alpha", "Beta", M + "Light"}},
        {"runs of blanks keep their spacing", {"Gold  Star", "Gold  Star Light"}, {"Gold  Star", M + "Light"}},
        {"blanks around a name are trimmed", {" Alpha ", "  Alpha Two "}, {" Alpha ", M + "Two"}},
        {"comparison is case-sensitive", {"alpha", "Alpha Two"}, {"alpha", "Alpha Two"}},
        {"an empty name is shown as it is", {"Alpha", ""}, {"Alpha", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, AbbrPalList(c.names)) << c.what;

    // More than a hundred words: shown in full.
    std::string longName = "w";
    for (int i = 0; i < 100; ++i) longName += " w";
    EXPECT_EQ((std::vector<std::string>{"w", longName}), AbbrPalList({"w", longName}));
    EXPECT_TRUE(MkPfxTbl(longName).empty());
    EXPECT_EQ((std::vector<std::string>{"3", "a", "a ", "a  b"}), MkPfxTbl(" a  b "));
}

struct PalsTest : test::ChoosersFixture {
    void SetUp() override {
        ChoosersFixture::SetUp();
        palette(PalDir, "DMC", "DMC Cotton");
        palette(PalDir, "DMS", "DMC Satin", {{"1", "One", 0}}, 4);
        palette(PalDir, "ANC", "Anchor Cotton");
        palette(DatDir, "U01", "Anchor Cotton Extra");
    }
    // Shows the chooser as the active window with the focus on its list, as the keys find it.
    static void showFocused(Pals& p) {
        p.Load();
        p.Show();
        QApplication::setActiveWindow(&p);
        ASSERT_TRUE(test::WaitUntil([&] { return p.isActiveWindow(); }));
        ASSERT_TRUE(p.cPals.SetFocus());
    }
};

TEST_F(PalsTest, ListsEveryPaletteWithFriendlyNamesAndChoosesByClick) {
    optCPalette = "DMC";
    optFriendly = true;
    Pals p;
    p.Load();
    EXPECT_EQ((std::vector<std::string>{"Anchor Cotton", M + "Extra", "DMC Cotton", M + "Satin"}), ListRows(p.cPals));
    EXPECT_EQ("4 palettes", shown(p.eLgd));
    EXPECT_EQ(2, p.cPals.ListIndex());
    EXPECT_EQ(&p.cPrv, PaintPics[4].data());
    EXPECT_GE(GetClientW(p, true), 2700 + 1380 - 1);

    // Full names; the same button again changes nothing.
    emit p.cFmt(0).Click();
    EXPECT_FALSE(optFriendly);
    EXPECT_EQ((std::vector<std::string>{"Anchor Cotton", "Anchor Cotton Extra", "DMC Cotton", "DMC Satin"}),
              ListRows(p.cPals));
    emit p.cFmt(0).Click();
    EXPECT_EQ("Anchor Cotton Extra", p.cPals.List(1));

    p.cPals.SetListIndex(1);
    EXPECT_EQ("U01", optCPalette);
    EXPECT_TRUE(DlgClosed);
    EXPECT_FALSE(PaintPics[4]);
    EXPECT_FALSE(RangeChg);
}

TEST_F(PalsTest, RangeChanges) {
    optCPalette = "DMC";
    Pals p;
    p.Load();
    // A range without palettes: an empty list, and Quit keeps the palette.
    p.cFlt.SetListIndex(3);
    EXPECT_EQ(3, optPalRange);
    EXPECT_TRUE(RangeChg);
    EXPECT_EQ(0, p.cPals.ListCount());
    EXPECT_EQ("0 palettes", shown(p.eLgd));
    EXPECT_GE(GetClientW(p, true), 2700 + 1380 - 1);
    // The current palette is not of this range: the first row is selected and becomes current.
    p.cFlt.SetListIndex(5);
    EXPECT_EQ((std::vector<std::string>{"DMC Satin"}), ListRows(p.cPals));
    EXPECT_EQ("1 palette", shown(p.eLgd));
    EXPECT_EQ(0, p.cPals.ListIndex());
    p.cFlt.SetListIndex(3);
    p.cBtn.SetValue(true);
    EXPECT_EQ("DMC", optCPalette);

    Pals q;
    q.Load();
    q.cFlt.SetListIndex(5);
    q.cBtn.SetValue(true);
    EXPECT_EQ("DMS", optCPalette);
}

// The keys and typed letters only move the selection; Enter or a click chooses, also on the row
// the keys went to.
TEST_F(PalsTest, KeysMoveTheSelectionEnterAndClicksChoose) {
    optCPalette = "DMC";
    optFriendly = false;
    Pals p;
    ASSERT_NO_FATAL_FAILURE(showFocused(p));
    auto* view = static_cast<QAbstractItemView*>(p.cPals.widget());
    struct Case {
        Qt::Key key;
        int row; // the row selected afterwards (rows: Anchor, Anchor Extra, DMC, DMC Satin)
    } cases[] = {
        {Qt::Key_Down, 3}, {Qt::Key_Down, 3},  {Qt::Key_Up, 2},     {Qt::Key_Home, 0},     {Qt::Key_End, 3},
        {Qt::Key_Left, 2}, {Qt::Key_Right, 3}, {Qt::Key_PageUp, 0}, {Qt::Key_PageDown, 3}, {Qt::Key_Up, 2},
    };
    for (const Case& c : cases) {
        QTest::keyClick(view, c.key);
        EXPECT_TRUE(p.isVisible()) << c.key;
        EXPECT_EQ(c.row, view->currentIndex().row()) << c.key;
        EXPECT_TRUE(view->selectionModel()->isRowSelected(c.row)) << c.key;
        EXPECT_EQ("DMC", optCPalette) << c.key;
        EXPECT_FALSE(DlgClosed) << c.key;
    }
    // Typed letters go to the rows that begin with them, the same letter again to the next one.
    const struct {
        const char* typed;
        int row;
    } letters[] = {{"a", 0}, {"a", 1}, {"dmc s", 3}, {"d", 2}, {"x", 2}};
    for (const auto& c : letters) {
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // each a search of its own
        ASSERT_TRUE(p.cPals.SetFocus());
        QTest::keyClicks(view, c.typed);
        EXPECT_TRUE(p.isVisible()) << c.typed;
        EXPECT_EQ(c.row, view->currentIndex().row()) << c.typed;
        EXPECT_EQ("DMC", optCPalette) << c.typed;
    }
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ("U01", optCPalette);
    EXPECT_TRUE(DlgClosed);

    // A click on the row the keys moved to.
    DlgClosed = false;
    Pals q;
    q.Load();
    q.Show();
    QApplication::setActiveWindow(&q);
    ASSERT_TRUE(test::WaitUntil([&] { return q.isActiveWindow(); }));
    ASSERT_TRUE(q.cPals.SetFocus());
    auto* qview = static_cast<QAbstractItemView*>(q.cPals.widget());
    QTest::keyClick(qview, Qt::Key_Home);
    ASSERT_TRUE(q.isVisible());
    QTest::mouseClick(qview->viewport(), Qt::LeftButton, {}, qview->visualRect(qview->model()->index(0, 0)).center());
    EXPECT_FALSE(q.isVisible());
    EXPECT_EQ("ANC", optCPalette);
}

// The two name-format buttons are Tab stops after the list: Space or Enter switches the names.
TEST_F(PalsTest, TheKeysReachTheNameFormatButtons) {
    optFriendly = false;
    Pals p;
    ASSERT_NO_FATAL_FAILURE(showFocused(p));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p.cFmt(0).widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), p.cFmt(1).widget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(optFriendly);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(optFriendly);
    EXPECT_TRUE(p.isVisible());
    p.Hide();
}

// A change of range that widens the chooser keeps it within the work area, centred on its window.
TEST_F(PalsTest, AWiderRangeKeepsTheChooserWithinTheWorkArea) {
    palette(DatDir, "U02", std::string(250, 'W'));
    optPalRange = 5; // only "DMC Satin": a narrow chooser
    const QRect area = WorkAreaPx();
    Form owner("Owner", float(area.width()) * TwpX, float(area.height()) * TwpY);
    owner.move(area.topLeft());
    owner.Show();
    Pals p;
    p.Load();
    p.Show();
    const QRect narrow = p.frameGeometry();
    ASSERT_TRUE(area.contains(narrow));
    p.cFlt.SetListIndex(0);
    ASSERT_EQ(5, p.cPals.ListCount());
    const QRect wide = p.frameGeometry();
    EXPECT_GT(wide.width(), narrow.width());
    EXPECT_TRUE(area.contains(wide)) << wide.x() << " " << wide.width();
    EXPECT_NEAR(wide.center().x(), owner.frameGeometry().center().x(), 2);
    p.cFlt.SetListIndex(5);
    EXPECT_NEAR(p.frameGeometry().center().x(), owner.frameGeometry().center().x(), 2);
    p.cBtn.SetValue(true);
}

// However long a title, the chooser stays within the work area with its buttons, and a title too
// long for the list is cut with an ellipsis.
TEST_F(PalsTest, ALongTitleKeepsTheChooserWithinTheWorkArea) {
    const std::string wide(250, 'W');
    palette(DatDir, "U02", wide);
    optCPalette = "U02";
    // The window it opens over stands at the work area's left edge.
    const QRect area = WorkAreaPx();
    Form owner("Owner", float(area.width() / 2) * TwpX, float(area.height() / 2) * TwpY);
    owner.move(area.topLeft());
    owner.Show();
    Pals p;
    p.Load();
    p.show();
    const QRect box = p.frameGeometry();
    EXPECT_TRUE(area.contains(box)) << box.x() << " " << box.width();
    for (const Control* c : std::initializer_list<const Control*>{&p.cPrv, &p.cFlt, &p.cBtn}) {
        const QRect r(c->widget()->mapToGlobal(QPoint(0, 0)), c->widget()->size());
        EXPECT_TRUE(area.contains(r)) << c->Name();
    }
    const int row = p.cPals.Find(wide);
    ASSERT_GE(row, 0);
    const std::vector<RowPiece> shown = p.cPals.shownRow(row);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.endsWith(QChar(0x2026)));
    const auto* view = qobject_cast<const QAbstractScrollArea*>(p.cPals.widget());
    EXPECT_LE(shown[0].x + QFontMetrics(view->viewport()->font()).horizontalAdvance(shown[0].text),
              view->viewport()->width());
    // A short title is shown whole.
    EXPECT_EQ(p.cPals.shownRow(p.cPals.Find("DMC Cotton"))[0].text, QString("DMC Cotton"));
    p.cBtn.SetValue(true);
}

} // namespace

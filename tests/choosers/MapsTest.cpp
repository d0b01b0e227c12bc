/*
 * Tests the map chooser dialog against three shipped palettes, one user palette and four maps that
 * SetUp writes. SetUp lists the palettes and then writes the shipped map lists, both direct and
 * reverse, so every dialog opens over finished lists. show() opens the dialog modally and runs a
 * test's check once it has listed its maps; if the check did not close it, show() presses the
 * first button. Results are read back from the global options, from the rows of both lists and
 * from the user's list file Maps.dat.
 */
#include "choosers/Maps.h"

#include "foundation/BinaryIo.h"
#include "foundation/Wait.h"
#include "library/MapLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "tests/choosers/ChoosersFixture.h"
#include "tests/WriteBlock.h"

using namespace tf;
using tf::test::ListRows;

namespace {

// Shipped DMC, ANC, COS with DMC-ANC, ANC-COS and the reverse @ANC-DMC; the user's U01 with U01-DMC.
struct MapsTest : test::ChoosersFixture {
    // The text with id 0x5004 with one blank on each side; rows join a source title and a target
    // title with it, so expected rows are built the same way.
    std::string to;
    void SetUp() override {
        ChoosersFixture::SetUp();
        palette(PalDir, "DMC", "DMC Cotton");
        palette(PalDir, "ANC", "Anchor Cotton");
        palette(PalDir, "COS", "Cosmo Cotton");
        palette(DatDir, "U01", "My Silks");
        map(MapDir, "DMC-ANC", "DMC Cotton to Anchor Cotton");
        map(MapDir, "ANC-COS", "Anchor Cotton to Cosmo Cotton");
        map(MapDir, "@ANC-DMC", "Anchor Cotton to DMC Cotton");
        map(DatDir, "U01-DMC", "My Silks to DMC Cotton");
        listPalettes();
        to = " " + GetText(0x5004) + " ";
        // Runs last, once the palettes and maps above exist, so the lists it builds can name them.
        writeShipped();
    }
    void TearDown() override {
        // Cleared so that a hook set by a test, whose lambda captures that test's locals, does not
        // outlive it.
        ProcessEventsHook = nullptr;
        ChoosersFixture::TearDown();
    }
    // The shipped lists as the data generator writes them: shipped palettes only.
    void writeShipped() {
        // Writes list 1 with reverse maps off and list 2 with them on.
        for (const bool reverse : {false, true}) {
            optRevrsMap = reverse;
            // Reset before each build so that it does not start from the previous build's count.
            MapState.MapCount = 0;
            // Only the three shipped codes are passed, so the user's palette and its map stay out
            // of these lists.
            ASSERT_TRUE(WriteMapList(GetMapsDat(reverse ? 2 : 1, true), BuildMapList({"ANC", "COS", "DMC"}, false)));
        }
        // Restored so that every test starts with reverse maps off and a zero count.
        optRevrsMap = false;
        MapState.MapCount = 0;
    }
    // Shows the dialog; `act` runs once it has listed the maps, then the dialog is closed.
    void show(const std::function<void(Maps&)>& act) {
        Maps m;
        // Guards the check so that it runs once, although the timer keeps firing every 10 ms.
        bool done = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Waits until the dialog is on screen and has finished listing.
            if (done || !m.isVisible() || !m.listed()) return;
            done = true;
            act(m);
            if (m.isVisible()) m.cBtn(0).SetValue(true);
        });
        poll.start(10);
        DlgClosed = false;
        // If the check never runs, this hides the dialog after ten seconds so that ShowModal
        // returns; EXPECT_TRUE(done) then fails.
        QTimer::singleShot(10000, &m, [&] { m.hide(); });
        m.ShowModal();
        m.Unload();
        EXPECT_TRUE(done);
    }
    static std::vector<std::string> keys(const Maps& m) {
        std::vector<std::string> k;
        // Each row's ItemData indexes AvlMaps; a route's key joins its legs with a backslash, such
        // as "DMC-ANC\ANC-COS".
        for (int i = 0; i < m.cMaps(0).ListCount(); ++i) k.push_back(AvlMaps.at(size_t(m.cMaps(0).ItemData(i))).Name);
        return k;
    }
};

// With no user list present, the first opening builds it and reports message 6 once. The five rows
// are the two shipped maps, their route, and the user's map with its route onward.
TEST_F(MapsTest, FirstOpeningBuildsTheUserListThenListsBoth) {
    optCPalette = "DMC";
    optCMapping = "ANC-COS";
    show([&](Maps& m) {
        EXPECT_EQ((std::vector<std::string>{"ANC-COS", "DMC-ANC", "DMC-ANC\\ANC-COS", "U01-DMC\\DMC-ANC", "U01-DMC"}),
                  keys(m));
        EXPECT_EQ(GetText(0x5002, "5"), m.eLgd(0).Caption());
        EXPECT_EQ(GetText(0x5007, "3"), m.eLgd(1).Caption());
        EXPECT_EQ(GetText(0x5008, "1"), m.eLgd(2).Caption());
        // The second list holds only the maps into the current palette; one row here.
        EXPECT_EQ((std::vector<std::string>{"My Silks" + to + "DMC Cotton"}), ListRows(m.cMaps(1)));
        EXPECT_EQ(0, m.cMaps(0).ListIndex()); // ANC-COS, the current map
        EXPECT_TRUE(m.cBtn(0).Enabled());
    });
    EXPECT_EQ(std::vector<std::string>{MessageText(6)}, messages);
    // Only the user's two lines are written, each as source title, a tilde, target title, a comma
    // and the key, ended by CR LF. The route's title names the palette it passes through.
    EXPECT_EQ("My Silks~Anchor Cotton (@ DMC Cotton),U01-DMC\\DMC-ANC\r\nMy Silks~DMC Cotton,U01-DMC\r\n",
              *ReadWholeFile(DatDir / "Maps.dat"));
    // Closing with the first button chooses nothing, so both options keep their values.
    EXPECT_EQ("DMC", optCPalette);
    EXPECT_EQ("ANC-COS", optCMapping);

    // A later opening reads the list: no message.
    messages.clear();
    // The file now exists and is read, so no build message appears.
    show([&](Maps& m) { EXPECT_EQ(5, m.cMaps(0).ListCount()); });
    EXPECT_TRUE(messages.empty());
}

// Each case picks a row in one of the two lists. The chosen key goes to optCMapping and its source
// palette to optCPalette: a route keeps the source of its first leg, and a reverse map gives its
// own source.
TEST_F(MapsTest, ClicksChooseTheMapAndItsSource) {
    struct Case {
        const char* what;
        int list;
        std::string row;
        const char* key;
        const char* pal;
        bool reverse;
    } cases[] = {
        {"a route", 0, "DMC Cotton" + to + "Cosmo Cotton " + GetText(0x1003, "Anchor Cotton"), "DMC-ANC\\ANC-COS",
         "DMC", false},
        {"a reverse map", 0, "Anchor Cotton" + to + "DMC Cotton", "@ANC-DMC", "ANC", true},
        {"a map into the current palette", 1, "My Silks" + to + "DMC Cotton", "U01-DMC", "U01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the dialog opens; with reverse maps on, the dialog uses its own user list,
        // Maps@.dat.
        optRevrsMap = c.reverse;
        optCPalette = "DMC";
        optCMapping.clear();
        show([&](Maps& m) {
            // optCMapping is empty, so no row starts selected.
            EXPECT_EQ(-1, m.cMaps(0).ListIndex());
            const int row = m.cMaps(c.list).Find(c.row);
            ASSERT_GE(row, 0);
            m.cMaps(c.list).SetListIndex(row);
            // Selecting a row chooses it and closes the dialog at once.
            EXPECT_FALSE(m.isVisible());
        });
        EXPECT_EQ(c.key, optCMapping);
        EXPECT_EQ(c.pal, optCPalette);
        EXPECT_TRUE(DlgClosed);
        // Reset so that the next case proves its own close.
        DlgClosed = false;
    }
    // Reverse maps come with their own lists.
    EXPECT_TRUE(IsFile(DatDir / "Maps.dat"));
    EXPECT_TRUE(IsFile(DatDir / "Maps@.dat"));
}

// Adds a second user palette with a map, so that the build has more palettes to walk through when
// Esc arrives.
TEST_F(MapsTest, EscWhileBuildingOnlyStopsTheBuild) {
    palette(DatDir, "U02", "My Wool");
    map(DatDir, "U02-ANC", "My Wool to Anchor Cotton");
    listPalettes();
    bool pressed = false;
    // Runs whenever the program processes events during the build. It presses Esc once and then
    // still processes events, so the key reaches the dialog.
    ProcessEventsHook = [&] {
        auto* open = dynamic_cast<Maps*>(Form::ActiveForm());
        if (open && open->building() && !pressed) {
            pressed = true;
            QTest::keyClick(open, Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
    };
    optCPalette = "DMC";
    show([&](Maps& m) {
        ASSERT_TRUE(pressed);
        EXPECT_TRUE(m.isVisible());
        // FrmPals lists ANC, COS, DMC, U01, U02: the build stopped after ANC, which has no map of the
        // user's; only the shipped maps are listed.
        EXPECT_EQ(3, m.cMaps(0).ListCount());
    });
    // The file is written, but it is empty because the stopped build found none of the user's
    // maps.
    EXPECT_EQ("", *ReadWholeFile(DatDir / "Maps.dat"));
    EXPECT_EQ("DMC", optCPalette);
}

// The second button lists again and picks up a map file added while the dialog is open.
TEST_F(MapsTest, ActualizeListsANewMap) {
    optCPalette = "DMC";
    show([&](Maps& m) {
        ASSERT_EQ(5, m.cMaps(0).ListCount());
        map(DatDir, "U01-COS", "My Silks to Cosmo Cotton");
        m.cBtn(1).SetValue(true);
        EXPECT_GE(m.cMaps(0).Find("My Silks" + to + "Cosmo Cotton"), 0);
    });
}

// Excluding COS as a target drops ANC-COS and the route into COS. An unknown current key selects
// no row.
TEST_F(MapsTest, ExcludedTargetsAndUnknownMapsAreLeftOut) {
    optCPalette = "DMC";
    optNoConvTo = "COS";
    optCMapping = "XXX-YYY";
    show([&](Maps& m) {
        EXPECT_EQ((std::vector<std::string>{"DMC-ANC", "U01-DMC\\DMC-ANC", "U01-DMC"}), keys(m));
        EXPECT_EQ(-1, m.cMaps(0).ListIndex());
    });
}

TEST_F(MapsTest, ADamagedListIsRebuiltOnceThenReadAsFarAsItGoes) {
    // The shipped list's first line is readable; the second, with no comma, marks the file as
    // damaged. The empty user list forces a build.
    dir.write("prg/Maps/_Maps.dat", "A~B,DMC-ANC\r\nno comma here\r\n");
    dir.write("dat/Maps.dat", "");
    optCPalette = "DMC";
    show([&](Maps& m) { EXPECT_EQ((std::vector<std::string>{"DMC-ANC", "U01-DMC\\DMC-ANC", "U01-DMC"}), keys(m)); });
    // Only one message appears although both lists are faulty.
    EXPECT_EQ(1u, messages.size()); // one build, then the readable line of the shipped list
}

// The blocked file cannot be written. The built rows still show, and listing again keeps all five,
// with no file left behind.
TEST_F(MapsTest, AUserListThatCannotBeWrittenIsListedFromMemory) {
    test::WriteBlock block(DatDir / "Maps.dat");
    optCPalette = "DMC";
    show([&](Maps& m) {
        EXPECT_EQ(5, m.cMaps(0).ListCount());
        m.cBtn(1).SetValue(true);
        EXPECT_EQ(5, m.cMaps(0).ListCount());
    });
    EXPECT_FALSE(IsFile(DatDir / "Maps.dat"));
}

// The keys and typed letters move the selection in either list without choosing; Enter or a click
// chooses.
TEST_F(MapsTest, KeysMoveTheSelectionEnterAndClicksChoose) {
    optCPalette = "DMC";
    optCMapping = "ANC-COS";
    // The same key moves run twice, ending once with Enter and once with a mouse click.
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "click" : "Enter");
        show([&](Maps& m) {
            QApplication::setActiveWindow(&m);
            // Keys reach the list only when its window is active, so the test waits for that
            // first.
            ASSERT_TRUE(test::WaitUntil([&] { return m.isActiveWindow(); }));
            auto* view = static_cast<QAbstractItemView*>(m.cMaps(0).widget());
            ASSERT_TRUE(m.cMaps(0).SetFocus());
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Down);
            // Down, Down, Up from row 0 ends on row 1 without choosing, so optCMapping keeps its
            // value.
            QTest::keyClick(view, Qt::Key_Up);
            ASSERT_TRUE(m.isVisible());
            EXPECT_EQ(1, view->currentIndex().row());
            EXPECT_EQ("ANC-COS", optCMapping);
            // The list of maps into the palette: its selection moves alone.
            auto* into = static_cast<QAbstractItemView*>(m.cMaps(1).widget());
            ASSERT_TRUE(m.cMaps(1).SetFocus());
            ASSERT_TRUE(m.isVisible());
            QTest::keyClick(into, Qt::Key_End);
            ASSERT_TRUE(m.isVisible());
            // The second list has one row, so End stays on row 0, and the first list keeps row 1.
            EXPECT_EQ(0, into->currentIndex().row());
            EXPECT_EQ(1, m.cMaps(0).ListIndex());

            // A typed letter moves to a row that begins with it, and chooses nothing.
            ASSERT_TRUE(m.cMaps(0).SetFocus());
            // Takes the first letter of row 0, so the typed letter surely matches a row.
            const std::string letter = m.cMaps(0).List(0).substr(0, 1);
            QTest::keyClicks(view, QString::fromStdString(letter));
            ASSERT_TRUE(m.isVisible());
            EXPECT_EQ(letter, m.cMaps(0).List(view->currentIndex().row()).substr(0, 1));
            EXPECT_EQ("ANC-COS", optCMapping);
            QTest::keyClick(view, Qt::Key_Home);
            // Home then Down lands on row 1, which holds DMC-ANC, the key expected below.
            QTest::keyClick(view, Qt::Key_Down);
            if (byClick)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(view->model()->index(1, 0)).center());
            else
                QTest::keyClick(view, Qt::Key_Return);
            EXPECT_FALSE(m.isVisible());
        });
        EXPECT_EQ("DMC-ANC", optCMapping);
        EXPECT_EQ("DMC", optCPalette);
        // Restored for the second pass, because the first pass chose DMC-ANC.
        optCPalette = "DMC";
        optCMapping = "ANC-COS";
    }
}

} // namespace

// The main window's timer and what it paints, with the marks, the locate box, the flags, the
// legend and the pointers over the lists, on a small program folder of the test's own.

#include "mainwin/Main.h"

#include "editors/UsrPal.h"
#include "exchange/ImpPal.h"
#include "exchange/ImportDirs.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/Converter.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "mainwin/Icons.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "mainwin/SwatchPainter.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/SoundPlayer.h"
#include "platform/WindowHook.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"
#include "tests/GuiTest.h"
#include "tests/ListRows.h"
#include "tests/mainwin/FixtureFiles.h"
#include "tests/TempDir.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

using namespace tf;
using tf::test::ListRows;
using tf::test::map;
using tf::test::palette;
using tf::test::WaitUntil;

namespace {

// Shipped DMC (four threads) and Anchor, the map DMC-ANC, the user's palette "My Silks" (U00, with
// a stock file) and the user's map DMC-U00.
class MainPainter : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        const fs::path prg = dir / "prg", app = dir / "app", dat = app / "TessoraineFloss";
        for (const fs::path& p : {prg / "Languages", prg / "Palettes", prg / "Maps", dat}) fs::create_directories(p);
        fs::copy_file(fs::path(TF_SOURCE_DIR) / "data/Languages/English.lng", prg / "Languages/English.lng");
        palette(prg / "Palettes/DMC.plx", "P13", "DMC Cotton",
                {{"310", "Black", 0x000000},
                 {"321", "Red", 0x2020C0},
                 {"3865", "Winter White", 0xF0F8F8},
                 {"150", "Dusty Rose", 0x6040B0}});
        palette(prg / "Palettes/ANC.plx", "P13", "Anchor Cotton",
                {{"403", "Black", 0x000000}, {"9046", "Red", 0x2020C8}, {"2", "White", 0xFFFFFF}});
        palette(dat / "U00.plx", "PLX", "My Silks", {{"1", "Onyx", 0x080808}, {"2", "Ruby", 0x2010C0}});
        dir.write("app/TessoraineFloss/U00.stx", "STX");
        map(prg / "Maps/DMC-ANC.mpx", "M13", "DMC Cotton to Anchor Cotton", {{"310", {"403"}}, {"321", {"9046"}}});
        map(dat / "DMC-U00.mpx", "MPX", "DMC Cotton to My Silks", {{"321", {"2", "1"}}});
        StartDirs = {prg, app, dir / "tmp"};
        QstPromptHook = [](const std::string&, bool) { return int16_t(-1); };
        PlaySoundHook = [](const fs::path&) {};
    }
    void TearDown() override {
        main.reset();
        QstPromptHook = nullptr;
        PlaySoundHook = nullptr;
        resetAll();
    }
    static void resetAll() {
        StartDirs = {};
        ResetProgramState();
    }

    // The program with DMC chosen, its swatches painted.
    Main& start(const char* palette = "DMC Cotton") {
        main = std::make_unique<Main>();
        main->Show();
        EXPECT_TRUE(WaitUntil([] { return Initialised; }));
        choose(palette);
        return *main;
    }
    void choose(const char* palette) {
        const int row = main->cD0Frm.Find(palette);
        ASSERT_GE(row, 0) << palette;
        main->cD0Frm.SetListIndex(row);
        EXPECT_TRUE(
            WaitUntil([this] { return LastTop[0] >= 0 && (LastTop[1] >= 0 || main->cD0Col(1).ListCount() == 0); }));
    }
    static std::string selectedRef(const ListControl& list) {
        return list.ListIndex() < 0 ? std::string() : GetRef(list.List(list.ListIndex()));
    }
    static int rowOf(const ListControl& list, const std::string& ref) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (GetRef(list.List(i)) == ref) return i;
        return -1;
    }
    static std::string tip(int id) { return GetText(id, {}, {}, {}, {}, false, true); }

    test::TempDir dir;
    std::unique_ptr<Main> main;
};

} // namespace

TEST_F(MainPainter, TheTimerPaintsSwatchesAndStatusBallsAndThenNothing) {
    Main& m = start();
    // The palette's second entry (321, red) level with its row; the first row of the equivalents
    // is the header of the first map, a green ball.
    const int rowPx = RowPx;
    EXPECT_EQ(m.cD0Prv(0).GetPixel(8, rowPx + 4), 0x2020C0);
    ASSERT_EQ(m.cD0Col(1).ItemData(0), RowMapHdr);
    const int cx = int(SwatchW / TwpX / 2);
    EXPECT_EQ(m.cD0Prv(1).GetPixel(cx, int((30 + BallR - 15 + BallR * 0.5f) / TwpY)), 0x40C040);

    // Nothing changes: the ticks draw nothing.
    const int16_t top0 = LastTop[0];
    m.cD0Prv(0).SetPixelV(8, rowPx + 4, 0x123456);
    QTest::qWait(100);
    EXPECT_EQ(m.cD0Prv(0).GetPixel(8, rowPx + 4), 0x123456);
    EXPECT_EQ(LastTop[0], top0);
    // Asked for, the pair is painted again.
    LastTop[0] = -1;
    EXPECT_TRUE(WaitUntil([] { return LastTop[0] >= 0; }));
    EXPECT_EQ(m.cD0Prv(0).GetPixel(8, rowPx + 4), 0x2020C0);
}

// The timer paints the strips of the main window and of the open dialog alike: a list left without
// rows shows an empty strip, not the swatches of what it showed before.
TEST_F(MainPainter, AListLeftWithoutRowsShowsAnEmptyStripWhereverItIs) {
    palette(dir / "prg/Palettes/EMP.plx", "P13", "Empty Cotton", {});
    Main& m = start();
    // x 1 is left of every swatch frame: the picture's own colour. The first swatch lies at (8, 4).
    const auto empty = [](const PictureBox& pic) {
        return WaitUntil([&pic] { return pic.GetPixel(8, 4) == pic.GetPixel(1, 1); }, 500);
    };
    const auto painted = [](const PictureBox& pic, int32_t colour) {
        return WaitUntil([&pic, colour] { return pic.GetPixel(8, 4) == colour; });
    };

    // The main window: a palette without entries.
    ASSERT_TRUE(painted(m.cD0Prv(0), 0x000000));
    m.cD0Frm.SetListIndex(m.cD0Frm.Find("Empty Cotton"));
    EXPECT_TRUE(empty(m.cD0Prv(0)));

    // The palette editor: every row deleted.
    optCPalette = "U00";
    DlgMode = 2;
    {
        UsrPal f(m.cD0Frm);
        f.Show();
        ASSERT_TRUE(painted(f.cPrv, 0x080808));
        while (f.cCol.ListCount() > 0) f.cBtn(4).SetValue(true);
        EXPECT_TRUE(empty(f.cPrv));
        EXPECT_FALSE(f.cPrv.Enabled());
        f.cBtn(0).SetValue(true);
        f.Unload();
    }

    // The import preview: a file without entries, a refused file and a file gone since it was listed,
    // each after a file with entries.
    const fs::path charts = dir / "charts";
    dir.write("charts/a.txt", "310,DMC,Black,0,0,128\r\n");
    dir.write("charts/b.txt", "");
    dir.write("charts/c.txt", "x");
    fs::resize_file(charts / "c.txt", 65u << 20);
    dir.write("charts/d.txt", "1,DMC,White,255,255,255\r\n");
    DlgMode = 9;
    ImpDirs = {charts};
    ImpPal f;
    f.Show();
    fs::remove(charts / "d.txt");
    for (int file : {1, 2, 3}) {
        f.cFil.SetListIndex(0);
        ASSERT_TRUE(painted(f.cPrv, 0x800000)) << file;
        f.cFil.SetListIndex(file);
        EXPECT_EQ(f.cCol.ListCount(), 0) << file;
        EXPECT_TRUE(empty(f.cPrv)) << file;
        EXPECT_FALSE(f.cPrv.Enabled()) << file;
    }
    f.cBtn(0).SetValue(true);
    f.Unload();
}

TEST_F(MainPainter, MarksAndTheLocateBoxUseThePaletteListAfterAnEditorLoadedAnotherPalette) {
    Main& m = start();
    // "Search in all" and "Show marks" are on: 321 has one Anchor and two silk equivalents.
    EXPECT_EQ(ListRows(m.cD0Col(0))[0], "310\tBlack\t\xBB 1");
    EXPECT_EQ(ListRows(m.cD0Col(0))[1], "321\tRed\t\xBB 3");
    EXPECT_EQ(ListRows(m.cD0Col(0))[2], "3865\tWinter White");

    // An editor loads a palette in full: the shared index now describes its list.
    MemRowList editor;
    LdPal(editor, GetPalPath("U00"), "", "", true, false);
    m.cD0Opt(1).SetValue(0);
    EXPECT_EQ(ListRows(m.cD0Col(0))[1], "321\tRed");
    m.cD0Opt(1).SetValue(1);
    EXPECT_EQ(ListRows(m.cD0Col(0))[1], "321\tRed\t\xBB 3");

    struct Case {
        const char* typed;
        const char* selected;
    } cases[] = {{"321", "321"}, {"3", "310"}, {"15", "150"}, {"38", "3865"}, {"[", "3865"}, {"9", "3865"}};
    for (const Case& c : cases) {
        m.cD0Loc.SetText(c.typed);
        EXPECT_EQ(selectedRef(m.cD0Col(0)), c.selected) << c.typed;
    }
    // Enter selects the typed reference again after the user moved on.
    m.cD0Loc.SetText("321");
    m.cD0Col(0).SetListIndex(0);
    int key = 13;
    emit m.cD0Loc.KeyPress(key);
    EXPECT_EQ(selectedRef(m.cD0Col(0)), "321");
    EXPECT_EQ(key, 0);
}

// At every font size, on the window of its design size, a mark stays whole within the list and a
// long description gives way to it, cut with an ellipsis.
TEST_F(MainPainter, AMarkStaysWholeBeforeTheListsEdgeAndALongDescriptionGivesWay) {
    palette(dir / "prg/Palettes/DMC.plx", "P13", "DMC Cotton",
            {{"310", "Black", 0x000000},
             {"321", "Mahogany ultra very light with a long name", 0x2020C0},
             {"3865", "Winter White", 0xF0F8F8}});
    Main& m = start();
    const ListBox& list = m.cD0Col(0);
    const auto* view = qobject_cast<const QAbstractScrollArea*>(list.widget());
    ASSERT_NE(view, nullptr);
    for (int size : {1, 2, 3}) {
        optFontSize = int16_t(size);
        m.IniDialog();
        ASSERT_EQ(FontState, size);
        const QFontMetrics fm(view->viewport()->font());
        const int right = view->viewport()->width();
        for (int row : {0, 1}) {
            const std::vector<RowPiece> shown = list.shownRow(row);
            ASSERT_EQ(shown.size(), 3u) << size << " " << row;
            const RowPiece &desc = shown[1], &mark = shown[2];
            EXPECT_EQ(mark.text, ToQ(row == 0 ? "\xBB 1" : "\xBB 3")) << size << " " << row;
            EXPECT_LE(mark.x + fm.horizontalAdvance(mark.text), right) << size << " " << row;
            EXPECT_LT(desc.x + fm.horizontalAdvance(desc.text), mark.x) << size << " " << row;
        }
        const QString desc = list.shownRow(1)[1].text;
        if (size == 3) {
            EXPECT_TRUE(desc.endsWith(QChar(0x2026))) << desc.toStdString();
        }
        EXPECT_TRUE(QString("Mahogany ultra very light with a long name").startsWith(desc.chopped(1)));
    }
    // A row longer than the list, such as the separator between two maps' equivalents of 321, is
    // clipped at the list's edge, not cut.
    m.cD0Col(0).SetListIndex(1);
    const ListBox& equivalents = m.cD0Col(1);
    int separator = 0;
    while (separator < equivalents.ListCount() && equivalents.ItemData(separator) != RowSeparator) ++separator;
    ASSERT_LT(separator, equivalents.ListCount());
    EXPECT_EQ(equivalents.shownRow(separator)[0].text, ToQ(equivalents.List(separator)));
}

// At every font size a group header of the equivalents ends within the list, whole or, when its
// text alone is too long, cut with an ellipsis after its beginning.
TEST_F(MainPainter, GroupHeadersOfTheEquivalentsEndWithinTheListAtEveryFontSize) {
    const std::string title = "Madeira Stranded Cotton, with a title far longer than the list of equivalents is wide";
    palette(dir / "prg/Palettes/MAD.plx", "P13", title.c_str(), {{"0210", "Red", 0x2020C4}});
    map(dir / "prg/Maps/DMC-MAD.mpx", "M13", ("DMC Cotton to " + title).c_str(), {{"321", {"0210"}}});
    // A title of one word, as long as a map's title leaves room for.
    const std::string word(240, 'W');
    palette(dir / "prg/Palettes/WWW.plx", "P13", word.c_str(), {{"77", "Red", 0x2020C4}});
    map(dir / "prg/Maps/DMC-WWW.mpx", "M13", ("DMC Cotton to " + word).c_str(), {{"321", {"77"}}});
    Main& m = start();
    m.cD0Col(0).SetListIndex(rowOf(m.cD0Col(0), "321"));
    const ListBox& list = m.cD0Col(1);
    const auto* view = qobject_cast<const QAbstractScrollArea*>(list.widget());
    ASSERT_NE(view, nullptr);
    for (int size : {1, 2, 3}) {
        optFontSize = int16_t(size);
        m.IniDialog();
        ASSERT_EQ(FontState, size);
        const QFontMetrics fm(view->viewport()->font());
        const int right = view->viewport()->width();
        int headers = 0, cut = 0;
        for (int row = 0; row < list.ListCount(); ++row) {
            if (list.ItemData(row) > RowMapHdr || list.ItemData(row) < RowRevHdr) continue;
            ++headers;
            const std::vector<RowPiece> shown = list.shownRow(row);
            ASSERT_EQ(shown.size(), 1u);
            const QString label = ToQ(list.List(row)).trimmed(), text = shown[0].text.trimmed();
            EXPECT_LE(shown[0].x + fm.horizontalAdvance(shown[0].text), right) << size << " " << row;
            if (text != label) {
                ++cut;
                EXPECT_TRUE(text.endsWith(QChar(0x2026)) && label.startsWith(text.chopped(1)))
                    << size << " " << text.toStdString();
            }
        }
        EXPECT_EQ(headers, 4) << size;
        EXPECT_EQ(cut, 2) << size << ": only the long titles are cut";
    }
}

TEST_F(MainPainter, FlagsTellShippedFromTheUsersOwnAndShowTheStock) {
    Main& m = start();
    const QImage strip = m.PFlags.Picture();
    EXPECT_EQ(m.cD0Flg(0).Picture(), strip.copy(0, 0, 10, 9));
    EXPECT_EQ(m.cD0Flg(0).ToolTipText(), tip(0x0021));
    EXPECT_FALSE(m.cD0Flg(2).Visible());
    ASSERT_TRUE(m.cD0Flg(1).Visible());
    // The shipped map to Anchor and the user's own map to My Silks, listed as maps of the palette
    // and as the maps "Deduce" works out.
    for (int deduce : {0, 1}) {
        m.cD0Opt(4).SetValue(deduce);
        for (const auto& [target, user] : {std::pair{"Anchor Cotton", false}, std::pair{"My Silks", true}}) {
            SCOPED_TRACE(std::string(target) + (deduce ? ", deduced" : ""));
            const int row = m.cD0To.Find(target);
            ASSERT_GE(row, 0);
            m.cD0To.SetListIndex(row);
            EXPECT_EQ(m.cD0Flg(1).Picture(), strip.copy(user ? 10 : 0, 0, 10, 9));
            EXPECT_EQ(m.cD0Flg(1).ToolTipText(), tip(user ? 0x0012 : 0x0022));
        }
    }
    m.cD0Opt(4).SetValue(0);

    choose("My Silks");
    EXPECT_EQ(m.cD0Flg(0).Picture(), strip.copy(10, 0, 10, 9));
    EXPECT_EQ(m.cD0Flg(0).ToolTipText(), tip(0x0011));
    EXPECT_TRUE(m.cD0Flg(2).Visible());
    EXPECT_EQ(m.cD0Flg(2).Picture(), strip.copy(20, 0, 10, 9));
    EXPECT_EQ(m.cD0Flg(2).ToolTipText(), tip(0x0020));
}

TEST_F(MainPainter, OnADenseScreenTheFlagsAreDrawnAtTheScreensScale) {
    const float twpX = TwpX, twpY = TwpY;
    TwpX = TwpY = 7.5f; // 192 dpi with Qt's own scaling off
    Main& m = start("My Silks");
    const QImage strip = m.PFlags.Picture();
    EXPECT_EQ(strip.size(), QSize(60, 18));
    EXPECT_EQ(m.cD0Flg(0).Picture(), strip.copy(20, 0, 20, 18));
    EXPECT_EQ(m.cD0Flg(2).Picture(), strip.copy(40, 0, 20, 18));
    EXPECT_EQ(strip.pixel(2, 0), strip.pixel(3, 1)) << "each pixel of the icon doubled";
    main.reset();
    TwpX = twpX;
    TwpY = twpY;
}

TEST_F(MainPainter, TheTwelveCornersOfEachFlagTakeTheListColour) {
    Main& m = start();
    const QImage strip = m.PFlags.Picture(), drawn = DrawFlagStrip();
    ASSERT_EQ(strip.size(), QSize(30, 9));
    const std::set<std::pair<int, int>> corners = {{0, 0}, {1, 0}, {8, 0}, {9, 0}, {0, 1}, {9, 1},
                                                   {0, 7}, {9, 7}, {0, 8}, {1, 8}, {8, 8}, {9, 8}};
    const QRgb back = ToQColor(GetBackClr()).rgb();
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 9; ++y) {
            const bool corner = corners.count({x % 10, y}) != 0;
            EXPECT_EQ(strip.pixel(x, y), corner ? back : drawn.pixel(x, y)) << x << "," << y;
        }
}

TEST_F(MainPainter, TheLegendSitsOverTheEquivalentsAndNamesItsBalls) {
    Main& m = start();
    EXPECT_TRUE(m.cD0Toc.Visible());
    EXPECT_NEAR(m.cD0Toc.Left(), m.cD0Prv(1).Left() + m.cD0Prv(1).Width() - 1080, TwpX);
    EXPECT_NEAR(m.cD0Toc.Top(), m.cD0Prv(1).Top() - 300, TwpY);
    // Four balls: map, route, reverse map, suggestion.
    const int32_t fills[4] = {0x40C040, 0x40C0C0, 0x0080FF, 0x6060C0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.cD0Toc.Point(135 + 270.0f * i, 195), fills[i]) << i;
    EXPECT_EQ(m.cD0Toc.Point(135, 75), 0xFFFFFF);
    const struct {
        float x;
        int id;
    } cases[] = {{0, 0x1008}, {300, 0x1009}, {600, 0x100A}, {900, 0x100B}, {1079, 0x100B}, {2000, 0x100B}};
    for (const auto& c : cases) {
        emit m.cD0Toc.MouseMove(0, 0, c.x, 100);
        EXPECT_EQ(m.cD0Toc.ToolTipText(), tip(c.id)) << c.x;
    }
}

TEST_F(MainPainter, ThePointerAndTooltipSayWhatAClickDoes) {
    Main& m = start();
    auto hover = [&](int index, int row) {
        m.SetListHover(m.cD0Col(index), index, row * RowH + 10);
        QWidget* w = m.cD0Col(index).widget();
        const Qt::CursorShape shape = w->testAttribute(Qt::WA_SetCursor) ? w->cursor().shape() : Qt::BlankCursor;
        return std::make_pair(shape, m.cD0Col(index).ToolTipText());
    };
    const auto custom = Qt::BitmapCursor, unset = Qt::BlankCursor;
    EXPECT_EQ(hover(0, 1), std::make_pair(custom, tip(0x001C)));
    EXPECT_EQ(hover(0, 9), std::make_pair(unset, std::string()));
    EXPECT_EQ(hover(1, 1), std::make_pair(Qt::ArrowCursor, std::string()));

    optWriteLog = 1;
    SeenRows.assign(4, 0);
    SeenRows[1] = -1;
    EXPECT_EQ(hover(0, 1), std::make_pair(custom, tip(0x001C)));
    EXPECT_EQ(hover(0, 2), std::make_pair(custom, tip(0x001D)));

    optWriteLog = 2;
    EXPECT_EQ(hover(0, 2), std::make_pair(custom, tip(0x001C)));
    const int thread = 1; // the first equivalent under the first header
    ASSERT_GE(m.cD0Col(1).ItemData(thread), 0);
    RptRows[thread].Logged = 0;
    EXPECT_EQ(hover(1, thread), std::make_pair(custom, tip(0x000A)));
    RptRows[thread].Logged = -1;
    EXPECT_EQ(hover(1, thread), std::make_pair(Qt::ArrowCursor, std::string()));
    EXPECT_EQ(hover(1, 0), std::make_pair(Qt::ArrowCursor, std::string())); // a header

    EquivBusy = true;
    EXPECT_EQ(hover(0, 1), std::make_pair(Qt::WaitCursor, std::string()));
    EXPECT_EQ(hover(1, thread), std::make_pair(Qt::WaitCursor, std::string()));
    EquivBusy = false;
}

TEST_F(MainPainter, AClickOnASwatchActsOnItsRow) {
    Main& m = start();
    emit m.cD0Prv(0).MouseDown(vbLeftButton, 0, 100, 2 * RowH + 20);
    EXPECT_EQ(selectedRef(m.cD0Col(0)), "3865");
    // Below the last row: the last row.
    emit m.cD0Prv(0).MouseDown(vbLeftButton, 0, 100, 30 * RowH);
    EXPECT_EQ(selectedRef(m.cD0Col(0)), "150");
}

TEST_F(MainPainter, TheOptionCaptionsToggleTheirBoxesUnlessGreyed) {
    Main& m = start();
    const int before = m.cD0Opt(5).Value();
    emit m.eD0Opt(5).Click();
    EXPECT_EQ(m.cD0Opt(5).Value(), 1 - before);
    SetCtlEnab(m.eD0Opt(5), false);
    emit m.eD0Opt(5).Click();
    EXPECT_EQ(m.cD0Opt(5).Value(), 1 - before);
}

TEST_F(MainPainter, TheMapBoxBlinksTenTimesAndEndsInItsColour) {
    Main& m = start();
    const int32_t colour = m.cD0To.BackColor();
    std::set<int32_t> seen;
    choose("Anchor Cotton");  // no map of its own: "Convert to" asks for attention
    ASSERT_GT(BlinkCount, 0); // armed with 10; the timer may have blinked once already
    ASSERT_TRUE(WaitUntil(
        [&] {
            seen.insert(m.cD0To.BackColor());
            return BlinkCount == 0;
        },
        5000));
    EXPECT_EQ(m.cD0To.BackColor(), colour);
    EXPECT_GE(seen.size(), 2u);
}

TEST_F(MainPainter, TheFocusFollowsTheMouseOverTheSwatches) {
    Main& m = start();
    m.activateWindow();
    if (!WaitUntil([&] { return QApplication::activeWindow() == &m; }, 1000)) GTEST_SKIP() << "no active window";
    m.cBtn(0).SetFocus();
    QWidget* swatches = m.cD0Prv(0).containerWidget();
    QCursor::setPos(swatches->mapToGlobal(QPoint(5, 5)));
    if (QCursor::pos() != swatches->mapToGlobal(QPoint(5, 5))) GTEST_SKIP() << "the pointer cannot be moved here";
    EXPECT_TRUE(WaitUntil([&] { return m.cD0Col(0).HasFocus(); }));
}

// Under XWayland the program never learns where its window is: the global position of a move is off
// by the window's offset, and the control under the pointer is the one at the move's position in the
// window.
TEST_F(MainPainter, TheFocusFollowsThePointerByItsPlaceInTheWindow) {
    Main& m = start();
    m.activateWindow();
    if (!WaitUntil([&] { return QApplication::activeWindow() == &m; }, 1000)) GTEST_SKIP() << "no active window";
    m.cBtn(0).SetFocus();
    QWindow* window = m.windowHandle();
    const QPoint inWindow = m.cD0Prv(0).containerWidget()->mapTo(&m, QPoint(5, 5));
    const QPoint wrongGlobal = m.cBtn(0).widget()->mapToGlobal(QPoint(2, 2));
    QMouseEvent move(QEvent::MouseMove, inWindow, wrongGlobal, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    EXPECT_TRUE(WaitUntil([&] { return m.cD0Col(0).HasFocus(); }));
}

// The tick sleeps while it has nothing to do, and what gives it something wakes it: a list to paint,
// a blink, a pointer moving over the window.
TEST_F(MainPainter, TheTimerSleepsAtRestAndWakesForEachDuty) {
    Main& m = start();
    optAnimBall = false; // twinkling balls keep it awake
    LastTop[1] = -1;
    int ticks = 0;
    QObject::connect(&m.cD0Tim, &Control::Timer, [&] { ++ticks; });
    // At rest: no tick over a tenth of a second, once the last duty is done.
    auto rests = [&] {
        return WaitUntil([&] {
            const int before = ticks;
            QTest::qWait(100);
            return ticks == before;
        });
    };
    ASSERT_TRUE(rests()) << "asleep at rest";
    EXPECT_TRUE(m.cD0Tim.Enabled());

    LastTop[0] = -1;
    EXPECT_TRUE(WaitUntil([&] { return LastTop[0] == 0; })) << "a list to paint";
    EXPECT_TRUE(rests());

    choose("Anchor Cotton"); // no map of its own: "Convert to" blinks
    EXPECT_TRUE(WaitUntil([&] { return BlinkCount == 0; }, 5000)) << "a blink";
    EXPECT_TRUE(rests());

    ticks = 0;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m.windowHandle(), &move);
    EXPECT_TRUE(WaitUntil([&] { return ticks > 0; })) << "the pointer moved";
    EXPECT_TRUE(rests());
}

// While the pointer rests on a control, Tab and Shift+Tab move the focus away from it and it stays
// where they put it; moving the pointer onto a control hands the focus to that control again.
TEST_F(MainPainter, TheKeysMoveTheFocusFromUnderARestingPointer) {
    Main& m = start();
    m.activateWindow();
    if (!WaitUntil([&] { return QApplication::activeWindow() == &m; }, 1000)) GTEST_SKIP() << "no active window";
    QWidget* quit = m.cBtn(0).widget();
    const QPoint onQuit = quit->mapToGlobal(quit->rect().center());
    QCursor::setPos(onQuit);
    if (QCursor::pos() != onQuit) GTEST_SKIP() << "the pointer cannot be moved here";
    ASSERT_TRUE(WaitUntil([&] { return m.cBtn(0).HasFocus(); }));
    for (const Qt::KeyboardModifier shift : {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, shift);
        QWidget* moved = QApplication::focusWidget();
        EXPECT_NE(moved, quit) << shift;
        QTest::qWait(100); // ten ticks
        EXPECT_EQ(QApplication::focusWidget(), moved) << shift;
    }
    QWidget* swatches = m.cD0Prv(0).containerWidget();
    QCursor::setPos(swatches->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(WaitUntil([&] { return m.cD0Col(0).HasFocus(); }));
    QCursor::setPos(onQuit);
    EXPECT_TRUE(WaitUntil([&] { return m.cBtn(0).HasFocus(); }));
}

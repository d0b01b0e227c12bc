/*
 * These tests drive the UsrPal palette editor through its boxes and buttons, then check its list,
 * the palette files on disk, and the shared globals it sets on leaving. The fixture's open sets
 * DlgMode (0 new, 1 duplicate, 2 modify) and optCPalette, builds the dialog with the fixture's
 * titles, and calls Load before returning it. Box 3 takes a reference, box 4 a description, box 0
 * the title, and boxes 5 to 7 the red, green and blue values. Button 0 is Quit, which saves;
 * buttons 1 to 6 are append, insert, replace, delete, up and down. Questions are answered ahead
 * through answer (0 No, -1 Yes), and messages records what was shown.
 */
#include "editors/UsrPal.h"

#include "exchange/core/FileNames.h"
#include "foundation/Cp1252.h"
#include "foundation/TextUtil.h"
#include "platform/QtConvert.h"
#include "platform/ui/Messages.h"
#include "tests/GuiTest.h"
#include "tests/editors/EditorFixture.h"
#include "tests/WriteBlock.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tf {
namespace {

namespace fs = std::filesystem;

struct UsrPalTest : test::EditorFixture {
    // Load has run before this returns, so a caller sees the palette already in cCol.
    std::unique_ptr<UsrPal> open(int mode, const std::string& code = {}) {
        DlgMode = static_cast<int16_t>(mode);
        optCPalette = code;
        auto f = std::make_unique<UsrPal>(titles);
        f->Load();
        return f;
    }
    // Each row holds a reference and a description; only the reference is compared.
    static std::vector<std::string> refs(const UsrPal& f) {
        std::vector<std::string> r;
        for (int i = 0; i < f.cCol.ListCount(); ++i) r.push_back(GetRef(f.cCol.List(i)));
        return r;
    }
    static void click(UsrPal& f, int button) { f.cBtn(button).SetValue(true); }
    static void enter(UsrPal& f, int box) {
        // A key code of 13 goes through the KeyPress signal by reference, as if Return had been
        // pressed in that box.
        int key = 13;
        emit f.cTxt(box).KeyPress(key);
    }
    // These three entries, A, B and C, make up the palette used by most tests below.
    std::vector<PalEntry> abc() { return {{"A", "Ant", 0x010101}, {"B", "Bee", 0x020202}, {"C", "Cat", 0x030303}}; }
};

TEST_F(UsrPalTest, ListButtons) {
    struct Case {
        const char* what;
        std::vector<std::string> start; // empty: a new palette
        int select;
        int button;
        std::vector<std::string> expected;
        int selected;
        bool replace, del, up, down;
    };
    // The fields are: the rows at the start, the row selected, the button clicked, the rows
    // afterwards, the selection afterwards, and whether replace, delete, up and down end enabled.
    const std::vector<Case> cases = {
        {"append to an empty list", {}, -1, 1, {"N"}, 0, true, true, false, false},
        {"insert into an empty list", {}, -1, 2, {"N"}, 0, true, true, false, false},
        {"append after the last", {"A", "B", "C"}, 2, 1, {"A", "B", "C", "N"}, 3, true, true, true, false},
        {"append in the middle", {"A", "B", "C"}, 1, 1, {"A", "B", "N", "C"}, 2, true, true, true, true},
        {"insert before the first", {"A", "B", "C"}, 0, 2, {"N", "A", "B", "C"}, 0, true, true, false, true},
        {"append with no selection", {"A", "B"}, -1, 1, {"N", "A", "B"}, 0, true, true, false, true},
        {"replace", {"A", "B", "C"}, 1, 3, {"A", "N", "C"}, 1, true, true, true, true},
        {"delete the last", {"A", "B", "C"}, 2, 4, {"A", "B"}, 1, true, true, true, false},
        {"delete the first", {"A", "B", "C"}, 0, 4, {"B", "C"}, 0, true, true, false, true},
        {"delete the only row", {"A"}, 0, 4, {}, -1, false, false, false, false},
        {"up", {"A", "B", "C"}, 1, 5, {"B", "A", "C"}, 0, true, true, false, true},
        {"down", {"A", "B", "C"}, 1, 6, {"A", "C", "B"}, 2, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PalEntry> entries;
        for (const std::string& r : c.start) entries.push_back({r, "Thread " + r, 0x102030});
        if (!entries.empty()) palette("U00", "Mine", entries);
        // An empty start opens a new palette, because there is no file to modify.
        auto f = open(entries.empty() ? 0 : 2, "U00");
        if (c.select >= 0)
            f->cCol.SetListIndex(c.select);
        else
            f->cCol.SetListIndex(-1);
        f->cTxt(3).SetText("N");
        f->cTxt(4).SetText("New");
        click(*f, c.button);
        EXPECT_EQ(refs(*f), c.expected);
        EXPECT_EQ(f->cCol.ListIndex(), c.selected);
        EXPECT_EQ(f->cBtn(3).Enabled(), c.replace);
        EXPECT_EQ(f->cBtn(4).Enabled(), c.del);
        EXPECT_EQ(f->cBtn(5).Enabled(), c.up);
        EXPECT_EQ(f->cBtn(6).Enabled(), c.down);
        EXPECT_EQ(f->cPrv.Enabled(), !c.expected.empty());
        EXPECT_EQ(LastTop[2], -1);
        // The file and painter slots are cleared so that the next case opens on a fresh U00.
        fs::remove(DatDir / "U00.plx");
        ResetPainterSlots();
    }
}

TEST_F(UsrPalTest, NewAndEditedPalettesLineTheDescriptionsUpAtOneTabStop) {
    // The tab stops the list's rows are drawn with, as the palette is made and when it is edited.
    auto f = open(0);
    // The three references differ in length, so the tab stop after the reference is sized by the
    // longest one.
    for (const char* ref : {"1", "B5200", "Ecru"}) {
        f->cTxt(3).SetText(ref);
        f->cTxt(4).SetText("Thread");
        click(*f, 1);
    }
    const std::vector<int> made = f->cCol.TabStops();
    ASSERT_EQ(made.size(), 2u);
    // Quit saves this new palette as U00, which is reopened below.
    click(*f, 0);

    auto g = open(2, "U00");
    // A palette reopened from its file draws its rows with the same stops it had while being made.
    EXPECT_EQ(g->cCol.TabStops(), made);
    // A longer reference widens the column as it would when the palette is loaded with it.
    g->cTxt(3).SetText("Very long reference");
    click(*g, 1);
    const std::vector<int> widened = g->cCol.TabStops();
    ASSERT_EQ(widened.size(), 2u);
    EXPECT_GT(widened[0], made[0]);
    click(*g, 0);
    // The widened stop is saved with the palette and comes back when it is opened again.
    EXPECT_EQ(open(2, "U00")->cCol.TabStops(), widened);
}

TEST_F(UsrPalTest, AnUnknownColourDisablesTheColourControls) {
    palette("U00", "Mine", {{"1", "Known", 0x336699}, {"2", "Unknown", -1}});
    auto f = open(2, "U00");
    f->cCol.SetListIndex(1);
    // A row with colour -1 checks the Unknown option, and every colour box and slider is disabled.
    EXPECT_EQ(f->cOpt(0).Value(), 1);
    EXPECT_TRUE(f->mUnknown);
    for (int i = 5; i <= 7; ++i) {
        EXPECT_EQ(f->cTxt(i).Text(), "255");
        EXPECT_FALSE(f->cTxt(i).Enabled());
    }
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(f->cSld(i).Enabled());

    f->cCol.SetListIndex(0);
    EXPECT_EQ(f->cOpt(0).Value(), 0);
    // 0x336699 shows its low byte, 0x99 = 153, as red and its high byte, 0x33 = 51, as blue.
    EXPECT_EQ(f->cTxt(5).Text(), "153");
    EXPECT_EQ(f->cTxt(7).Text(), "51");
    EXPECT_TRUE(f->cSld(3).Enabled());

    // Checking Unknown by its label appends a thread without colour.
    emit f->eOpt(0).Click();
    f->cTxt(3).SetText("3");
    click(*f, 1);
    EXPECT_EQ(f->cCol.ItemData(1), -1);
}

TEST_F(UsrPalTest, ColourBoxesHoldTheirNumbersToTheRange) {
    auto f = open(0);
    struct Case {
        int box;
        std::string typed, shown;
    };
    const std::vector<Case> cases = {
        {5, "300", "255"}, {6, "x", "0"},          {7, "2.5", "2"}, {5, "3.5", "4"},
        {6, "-7", "0"},    {7, "99999999", "255"}, {5, "", "0"},    {6, "128", "128"},
    };
    for (const Case& c : cases) {
        f->cTxt(c.box).SetText(c.typed);
        EXPECT_EQ(f->cTxt(c.box).Text(), c.shown) << c.typed;
    }
    // The last value typed in each box counts: "" gives red 0, "128" gives green 128, and
    // "99999999" gives blue 255.
    EXPECT_EQ(f->mRed, 0);
    EXPECT_EQ(f->mGreen, 128);
    EXPECT_EQ(f->mBlue, 255);
    EXPECT_EQ(f->cSld(1).Value(), 128);

    // The luma slider moves the colour along Y at the same Cb and Cr.
    for (int box : {5, 6, 7}) f->cTxt(box).SetText(std::to_string(80 + 20 * box));
    const int16_t cb = f->mCb, cr = f->mCr;
    f->cSld(3).SetValue(200);
    EXPECT_NEAR(f->mCb, cb, 1);
    EXPECT_NEAR(f->mCr, cr, 1);
    // After the slider moves, the stored luma is recomputed from the new RGB, within 2 of the
    // value 200 asked for.
    EXPECT_EQ(f->mLuma, GetClrComp(0, f->mRed, f->mGreen, f->mBlue));
    EXPECT_NEAR(f->mLuma, 200, 2);
}

TEST_F(UsrPalTest, TheLumaStripRunsFromItsDarkestToItsLightest) {
    auto f = open(0);
    auto ends = [&] {
        // The middle row of the strip is sampled at its first and last pixel.
        const QImage& strip = f->cClr(1).Picture();
        const int y = strip.height() / 2;
        return std::pair{FromQColor(QColor(strip.pixel(0, y))), FromQColor(QColor(strip.pixel(strip.width() - 1, y)))};
    };
    f->cTxt(5).SetText("0");
    f->cTxt(6).SetText("0");
    f->cTxt(7).SetText("0");
    // For black, Cb and Cr are neutral, so the strip runs from pure black to pure white.
    EXPECT_EQ(ends(), (std::pair<int32_t, int32_t>{0x000000, 0xFFFFFF}));

    f->cTxt(5).SetText("255"); // saturated red: the ends clip to the RGB range
    auto [dark, light] = ends();
    // The ends use Y 0 and 255 at red's own Cb and Cr, clipped into RGB. Dark is left with only
    // red, and light reaches full red with some green.
    EXPECT_EQ(dark, YccToRgb(0, f->mCb, f->mCr, false));
    EXPECT_EQ(light, YccToRgb(255, f->mCb, f->mCr, false));
    SplitRgb(dark);
    EXPECT_TRUE(ClrR > 0 && ClrG == 0 && ClrB == 0);
    SplitRgb(light);
    EXPECT_TRUE(ClrR == 255 && ClrG > 0);
}

TEST_F(UsrPalTest, ADuplicateStartsAsANewPaletteAndLeavesItsSource) {
    auto source =
        palette("DMC", "DMC Stranded Cotton", {{"310", "Black", 0}, {"150", "Rose", 0x6040B0}, {"2", "", -1}}, true);
    const std::string before = test::ReadAll(source);
    optSortRefs = 3;
    optCplAbbrv = true;
    // These options and this width are set so the test can see whether the duplicate keeps or
    // restores them.
    ColW[0][1] = 777;
    DlgMode = 1;
    optCPalette = "DMC";
    auto f = std::make_unique<UsrPal>(titles);
    f->Load();
    EXPECT_FALSE(optCplAbbrv) << "descriptions show as stored";
    EXPECT_EQ(optSortRefs, 3);
    // A duplicate becomes a new palette: DlgMode turns to 0 and the title box offers a fresh name.
    EXPECT_EQ(DlgMode, 0);
    EXPECT_EQ(f->cTxt(0).Text(), "New palette");
    EXPECT_EQ(f->cTxt(1).Text(), "http://one.example");
    EXPECT_EQ(f->cFlt.ListIndex(), 2);
    // The usage rows come from the source, rows 0 and 2 checked.
    EXPECT_TRUE(f->cUse.Selected(0) && !f->cUse.Selected(1) && f->cUse.Selected(2));
    EXPECT_EQ(refs(*f), (std::vector<std::string>{"310", "150", "2"}));
    EXPECT_EQ(f->cCol.List(2), "2\t");
    EXPECT_EQ(f->cCol.ListIndex(), 0);
    EXPECT_TRUE(f->cOpt(1).Visible());

    // A user's check of a usage row, and another type.
    f->cUse.SetSelected(1, true);
    // After these toggles only rows 1 and 2 are checked, which gives Usage 2 + 4 = 6 below.
    emit f->cUse.ItemCheck(1);
    f->cUse.SetSelected(0, false);
    emit f->cUse.ItemCheck(0);
    f->cFlt.SetListIndex(4);
    emit f->eOpt(1).Click();
    click(*f, 0);
    EXPECT_EQ(DlgResult, -1);
    EXPECT_FALSE(PalRenamed);
    // The duplicate is saved under the first free user code, U00. Its source is untouched, and the
    // options taken over at Load are restored.
    EXPECT_EQ(optCPalette, "U00");
    EXPECT_TRUE(DlgClosed);
    EXPECT_TRUE(optCplAbbrv);
    EXPECT_EQ(ColW[0][1], 777);
    EXPECT_FALSE(PaintPics[1]);
    EXPECT_EQ(test::ReadAll(source), before);
    auto written = ReadPalette(DatDir / "U00.plx");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Title, "New palette");
    EXPECT_EQ(written->Entries.size(), 3u);
    EXPECT_EQ(written->Type, 4);
    EXPECT_EQ(written->Usage, 6);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UsrPalTest, AChangeOfCaseAloneRenamesThePalette) {
    palette("U04", "Dmc Silks", {{"1", "Onyx", 0x080808}});
    titles.AddItem("Dmc Silks");
    // This file lists DMC, so an entered title has DMC recased to capitals.
    dir.write("dat/_NmExUsr.txt", "DMC\r\n");
    auto f = open(2, "U04");
    EXPECT_EQ(f->mOldName, "Dmc Silks");
    EXPECT_FALSE(f->cOpt(1).Visible());
    f->cTxt(0).SetText("dmc silks");
    enter(*f, 0);
    // The entered title matches only the palette's own, which does not count as taken, so it is
    // only recased.
    EXPECT_EQ(f->cTxt(0).Text(), "DMC Silks") << "its own title is not taken";
    click(*f, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(DlgResult, -1);
    EXPECT_TRUE(PalRenamed);
    EXPECT_EQ(optCPalette, "U04");
    // A change of case alone is still saved as a rename.
    EXPECT_EQ(RdHdr(DatDir / "U04.plx", false, false, false), "DMC Silks");
}

TEST_F(UsrPalTest, AfterATakenTitleAQuitWithoutRowsWritesNothing) {
    auto f = open(0);
    emit f->eOpt(1).Click();
    // The title "red" is already taken among the fixture's titles.
    f->cTxt(0).SetText("red");
    enter(*f, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], MessageText(5));
    // The box shows the title in brackets with its first letter capitalised, while mName keeps
    // what was typed.
    EXPECT_EQ(f->cTxt(0).Text(), "(Red)");
    EXPECT_EQ(f->mName, "red") << "the bracketed title is only shown";
    EXPECT_EQ(DlgResult, -1) << "the message left its own result";
    click(*f, 0);
    // With no rows, Quit writes no file and leaves result 0.
    EXPECT_EQ(DlgResult, 0);
    EXPECT_EQ(optCPalette, "");
    EXPECT_TRUE(ListDir(DatDir).empty());
}

TEST_F(UsrPalTest, EscLeavesWithoutSavingAndWithChangesOnlyOnceTheUserSaysSo) {
    palette("U00", "Mine", abc());
    const fs::path path = DatDir / "U00.plx";
    const std::string before = test::ReadAll(path);
    struct Case {
        const char* what;
        int mode;
        std::function<void(UsrPal&)> change; // none: nothing to lose
        const char* named;
    } cases[] = {
        {"nothing changed", 2, nullptr, ""},
        {"a title typed in its box", 2, [](UsrPal& f) { f.cTxt(0).SetText("Mine two"); }, "Mine two"},
        {"a row deleted", 2, [](UsrPal& f) { click(f, 4); }, "Mine"},
        {"a new palette with a row", 0,
         [](UsrPal& f) {
             f.cTxt(3).SetText("310");
             click(f, 1);
         },
         "New palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int answerYes : {0, -1}) {
            // With no change nothing is asked, so only the Yes answer is tried.
            if (!c.change && answerYes == 0) continue;
            messages.clear();
            answer = answerYes;
            auto f = open(c.mode, c.mode == 0 ? "" : "U00");
            f->Show();
            // Esc reaches the dialog only once its window is active.
            QApplication::setActiveWindow(f.get());
            ASSERT_TRUE(test::WaitUntil([&] { return f->isActiveWindow(); }));
            if (c.change) {
                // The title box has the focus and row 0 is selected before the change, as for a
                // user who had just typed there.
                ASSERT_TRUE(f->cTxt(0).SetFocus());
                f->cCol.SetListIndex(0);
                c.change(*f);
            }
            QTest::keyClick(f.get(), Qt::Key_Escape);
            EXPECT_EQ(messages, c.change
                                    ? std::vector<std::string>{QuestionText(QstLeaveUnsaved, QuoteStr(c.named, true))}
                                    : std::vector<std::string>{});
            // No goes back to the changes; nothing is written either way.
            EXPECT_EQ(f->isVisible(), answerYes == 0);
            EXPECT_EQ(test::ReadAll(path), before);
            // No file is created or changed, whether the answer is No or Yes.
            EXPECT_EQ(ListDir(DatDir), std::vector<std::string>{"U00.plx"});
            if (answerYes) {
                EXPECT_EQ(DlgResult, 0);
            }
            f->Hide();
        }
    }
}

TEST_F(UsrPalTest, ATakenTitleInTheFocusedBoxStopsTheQuit) {
    auto f = open(0);
    f->cTxt(3).SetText("310");
    click(*f, 1);
    f->cTxt(0).SetText("anchor");
    // Setting mEdIdx to 0 stands for the focus being in the title box, which Quit checks first.
    f->mEdIdx = 0; // the title box has the focus
    click(*f, 0);
    EXPECT_EQ(messages, std::vector<std::string>{MessageText(5)});
    EXPECT_EQ(f->cTxt(0).Text(), "(Anchor)");
    // The first Quit stops at the taken title and the dialog keeps its painter slot.
    EXPECT_TRUE(PaintPics[1]) << "the dialog stays open";
    EXPECT_TRUE(ListDir(DatDir).empty());
    // The bracketed title is not taken, so this Quit saves it.
    click(*f, 0); // the bracketed title is free: the second Quit writes it
    EXPECT_FALSE(PaintPics[1]);
    EXPECT_EQ(UCase(RdHdr(DatDir / "U00.plx", false, false, false)), "(ANCHOR)");
}

TEST_F(UsrPalTest, ThePaletteHoldsAtMost32767Threads) {
    std::vector<PalEntry> entries;
    // The list starts full at MaxPalRows rows.
    for (int i = 1; i <= MaxPalRows; ++i) entries.push_back({std::to_string(i), "", i});
    palette("U00", "Full", entries);
    auto f = open(2, "U00");
    ASSERT_EQ(f->cCol.ListCount(), MaxPalRows);
    f->cTxt(3).SetText("New");
    // Both append and insert are refused, each with the same message, and the row count stays at
    // its limit.
    for (int button : {1, 2}) click(*f, button);
    EXPECT_EQ(f->cCol.ListCount(), MaxPalRows);
    EXPECT_EQ(messages, std::vector<std::string>(2, GetText(0x711A)));
}

TEST_F(UsrPalTest, AnUnreadablePaletteClosesTheEditorAfterItsMessage) {
    // A duplicate of it too: there is nothing in it to copy.
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        messages.clear();
        // These bytes are not a palette ReadPalette can read.
        auto path = dir.write("dat/U00.plx", "PLX\x09broken");
        DlgMode = static_cast<int16_t>(mode);
        optCPalette = "U00";
        UsrPal f(titles);
        bool typed = false;
        QTimer user; // what a user would do in an editor that came up
        user.setSingleShot(true);
        QObject::connect(&user, &QTimer::timeout, [&] {
            typed = true;
            f.cTxt(3).SetText("1");
            click(f, 1);
            click(f, 0);
        });
        // A zero timer fires only once the event loop runs, which happens only if the dialog stays
        // up past Load.
        user.start(0);
        f.ShowModal();
        EXPECT_FALSE(typed) << "closed from its Load";
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(messages, std::vector<std::string>{GetText(0x7117)});
        EXPECT_EQ(DlgResult, 0);
        EXPECT_FALSE(PaintPics[1]);
        f.Unload();
        EXPECT_EQ(test::ReadAll(path), "PLX\x09broken");
        // Neither mode writes a file: no copy is made for the duplicate.
        EXPECT_EQ(ListDir(DatDir), std::vector<std::string>{"U00.plx"});
    }
}

TEST_F(UsrPalTest, AFailedSaveKeepsTheEditorOpenUntilTheUserGivesUpHisChanges) {
    struct Case {
        const char* what;
        int mode;    // 2 modify U00, 0 a new palette
        bool giveUp; // the answer to the question is No: leave without saving
    } cases[] = {
        {"modified, kept open and saved by the second Quit", 2, false},
        {"modified, left without saving", 2, true},
        {"new, kept open and saved by the second Quit", 0, false},
        {"new, left without saving", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory is emptied so that new-palette cases start with U00 free.
        fs::remove_all(DatDir);
        fs::create_directories(DatDir);
        messages.clear();
        const fs::path path = DatDir / "U00.plx";
        if (c.mode == 2) palette("U00", "Mine", abc());
        const std::string before = c.mode == 2 ? test::ReadAll(path) : std::string();
        auto f = open(c.mode, c.mode == 2 ? "U00" : "");
        f->Show();
        for (const char* ref : {"D", "E"}) {
            f->cTxt(3).SetText(ref);
            click(*f, 1);
        }
        const std::vector<std::string> rows = refs(*f);
        // Writing U00.plx fails with EACCES while the block lives.
        test::WriteBlock block(DatDir / "U00.plx", EACCES); // the folder cannot be written
        answer = c.giveUp ? 0 : -1;
        click(*f, 0);
        // A palette that has a file is named; a new one has none yet.
        const std::string reason = FaultText(FileFault::NoPermission);
        EXPECT_EQ(messages, std::vector<std::string>{
                                QuestionText(8, c.mode == 2 ? GetText(0x7763, QuoteStr(PathText(path), true), reason)
                                                            : GetText(0x7118) + "\n\n" + reason)});
        EXPECT_EQ(c.mode == 2 ? test::ReadAll(path) : std::string(), before);
        EXPECT_EQ(fs::exists(path), c.mode == 2);
        if (c.giveUp) {
            EXPECT_FALSE(f->isVisible());
            EXPECT_FALSE(PaintPics[1]);
            EXPECT_EQ(DlgResult, 0);
            EXPECT_EQ(optCPalette, c.mode == 2 ? "U00" : "");
            continue;
        }
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(PaintPics[1]);
        EXPECT_EQ(refs(*f), rows);
        // Selection and the reference box stay on E, the last row appended.
        EXPECT_EQ(GetRef(f->cCol.List(f->cCol.ListIndex())), "E");
        EXPECT_EQ(f->cTxt(3).Text(), "E");
        EXPECT_TRUE(f->cBtn(1).Enabled());

        // With the block lifted, the second Quit writes the rows unchanged.
        block.lift();
        messages.clear();
        click(*f, 0);
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(DlgResult, -1);
        auto written = ReadPalette(path);
        ASSERT_TRUE(written);
        std::vector<std::string> saved;
        for (const PalEntry& e : written->Entries) saved.push_back(e.Ref);
        EXPECT_EQ(saved, rows);
    }
}

TEST_F(UsrPalTest, AnEmptiedPaletteIsDeletedWithItsMapsOnlyAfterTheUserSaysSo) {
    // U30-DMC.mpx belongs to another code; a name that merely contains U03 must not be caught.
    const std::vector<std::string> all = {"DMC-U03.mpx", "U03-DMC.mpx", "U03.plx", "U03.stx", "U30-DMC.mpx"};
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "the default answer, No");
        palette("U03", "Going", {{"1", "One", 1}, {"2", "Two", 2}});
        for (const char* name : {"U03-DMC.mpx", "DMC-U03.mpx", "U30-DMC.mpx", "U03.stx"})
            dir.write(std::string("dat/") + name, "x");
        messages.clear();
        answer = yes ? -1 : 0;
        auto f = open(2, "U03");
        f->Show();
        // Deleting both rows empties the palette, so Quit offers to delete it rather than save it.
        click(*f, 4);
        click(*f, 4);
        EXPECT_FALSE(f->cPrv.Enabled());
        click(*f, 0);
        // The question lists the stock list and the two maps whose code part is exactly U03.
        const std::string asked = QuestionText(16, QuoteStr("Going", true),
                                               "With it go its stock list and its maps \xAB"
                                               "DMC-U03.mpx\xBB and "
                                               "\xABU03-DMC.mpx\xBB.");
        EXPECT_NE(asked.find("Delete it? With it go"), std::string::npos);
        if (!yes) {
            EXPECT_EQ(messages, std::vector<std::string>{asked});
            EXPECT_TRUE(f->isVisible()) << "back to the editor";
            EXPECT_TRUE(PaintPics[1]);
            EXPECT_EQ(f->cCol.ListCount(), 0);
            EXPECT_EQ(DlgResult, 0);
            EXPECT_EQ(optCPalette, "U03");
            // No leaves every file, and the emptied editor, as they were.
            EXPECT_EQ(ListDir(DatDir), all);
            f->Unload();
            continue;
        }
        EXPECT_EQ(messages, (std::vector<std::string>{asked, MessageText(3)}));
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(DlgResult, -1);
        EXPECT_EQ(optCPalette, "");
        // Yes removes the palette, its stock list and both maps, then shows message 3.
        EXPECT_EQ(ListDir(DatDir), std::vector<std::string>{"U30-DMC.mpx"});
    }
}

TEST_F(UsrPalTest, AQuitThatChangedNothingWritesNothing) {
    palette("U00", "Mine", abc());
    const fs::path path = DatDir / "U00.plx";
    // The time is set back a day, so any rewrite, even of the same bytes, would show.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path, old);
    auto f = open(2, "U00");
    f->Show();
    click(*f, 0);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(DlgResult, 0);
    EXPECT_EQ(fs::last_write_time(path), old);
}

// Another copy changed the palette while it was edited here: rewritten under its title it may be
// written over, after a Yes; deleted, or holding another palette now, it never is: Yes keeps the
// work as a palette of its own, and No (the default) goes back to it.
TEST_F(UsrPalTest, APaletteChangedByAnotherCopyIsReplacedOnlyAfterYesAndAnotherPaletteNever) {
    const fs::path path = DatDir / "U00.plx";
    struct Case {
        const char* what;
        const char* theirs; // the title the other copy leaves under U00; "" none
        bool yes;
        std::string asked;
        const char* written; // the file the work goes to on Yes
    } cases[] = {
        {"rewritten, No", "Mine", false, QuestionText(15, QuoteStr(PathText(path), true)), ""},
        {"rewritten, Yes", "Mine", true, QuestionText(15, QuoteStr(PathText(path), true)), "U00.plx"},
        {"deleted, No", "", false, QuestionText(18, GetText(0x7700, "\xABMine\xBB")), ""},
        {"deleted, Yes", "", true, QuestionText(18, GetText(0x7700, "\xABMine\xBB")), "U00.plx"},
        {"made anew, No", "Theirs", false,
         QuestionText(18, GetText(0x7701, "\xABMine\xBB", QuoteStr(PathText(path), true), "\xABTheirs\xBB")), ""},
        {"made anew, Yes", "Theirs", true,
         QuestionText(18, GetText(0x7701, "\xABMine\xBB", QuoteStr(PathText(path), true), "\xABTheirs\xBB")),
         "U01.plx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(DatDir);
        fs::create_directories(DatDir);
        palette("U00", "Mine", abc());
        messages.clear();
        optCPalette = "U00";
        auto f = open(2, "U00");
        f->Show();
        f->cTxt(3).SetText("D");
        // Row D is appended after A, the row selected at Load, which gives A, D, B, C.
        click(*f, 1);
        // The file is removed and, in some cases, replaced, as another copy would do.
        fs::remove(path);
        if (*c.theirs) palette("U00", c.theirs, {{"Z", "Zebra", 7}});
        const std::string theirs = *c.theirs ? test::ReadAll(path) : "";
        answer = c.yes ? -1 : 0;
        click(*f, 0);
        EXPECT_EQ(messages, std::vector<std::string>{c.asked});
        if (!c.yes) {
            EXPECT_TRUE(f->isVisible()) << "back to the editor";
            EXPECT_EQ(refs(*f), (std::vector<std::string>{"A", "D", "B", "C"}));
            EXPECT_EQ(*c.theirs ? test::ReadAll(path) : "", theirs);
            EXPECT_EQ(fs::exists(path), *c.theirs != 0);
            EXPECT_EQ(DlgResult, 0);
            f->Unload();
            continue;
        }
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(DlgResult, -1);
        const bool elsewhere = std::string(c.theirs) != "Mine";
        if (elsewhere && *c.theirs) {
            // A file now holding another palette stays untouched, and Yes saves the work under
            // U01, the next free code.
            EXPECT_EQ(test::ReadAll(path), theirs);
        }
        auto written = ReadPalette(DatDir / c.written);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->Title, "Mine");
        EXPECT_EQ(written->Entries.size(), 4u);
        // A palette of its own: the main window selects it, and renames no map of the code it left.
        EXPECT_EQ(optCPalette, fs::path(c.written).stem().string());
        EXPECT_FALSE(PalRenamed);
    }
}

TEST_F(UsrPalTest, PastedTabsAndLineBreaksReachTheFileAsTheBlanksShown) {
    auto f = open(0);
    auto paste = [&](int box, const QString& text) {
        QApplication::clipboard()->setText(text);
        auto* edit = static_cast<QLineEdit*>(f->cTxt(box).widget());
        edit->selectAll();
        edit->paste();
        return edit->text();
    };
    // A tab is pasted as one blank and a CR LF pair as two, so no row text holds either.
    EXPECT_EQ(paste(3, QStringLiteral("12\t34")), QStringLiteral("12 34"));
    EXPECT_EQ(paste(4, QStringLiteral("Line1\r\nline2")), QStringLiteral("Line1  line2"));
    click(*f, 1);
    // The trailing line break is stored as nothing: the saved reference is "56".
    paste(3, QStringLiteral("56\n"));
    enter(*f, 3);
    paste(4, QStringLiteral("Red\tRose"));
    click(*f, 1);
    // The clipboard is cleared so that no text pasted here reaches later tests.
    QApplication::clipboard()->clear();
    click(*f, 0);
    auto written = ReadPalette(DatDir / "U00.plx");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->Entries.size(), 2u);
    EXPECT_EQ(written->Entries[0].Ref, "12 34");
    EXPECT_EQ(written->Entries[0].Desc, "Line1  line2");
    EXPECT_EQ(written->Entries[1].Ref, "56");
    EXPECT_EQ(written->Entries[1].Desc, "Red Rose");
}

TEST_F(UsrPalTest, WithEveryCodeTakenANewPaletteClosesAtLoad) {
    // Every user code from 0 to 255 already has a file, so a new palette has no code to take.
    for (int n = 0; n < 256; ++n) dir.write("dat/U" + PadNum(n, -2) + ".plx", "PLX");
    optCplAbbrv = true;
    DlgMode = 0;
    UsrPal f(titles);
    f.ShowModal();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(messages, std::vector<std::string>{GetText(0x7119)});
    EXPECT_EQ(DlgResult, 0);
    // Load fails before it takes over optCplAbbrv, which therefore keeps its value.
    EXPECT_TRUE(optCplAbbrv);
    EXPECT_FALSE(PaintPics[1]);
    f.Unload();
}

TEST_F(UsrPalTest, ADialogGoneWithoutItsQuitGivesBackWhatItTookOver) {
    optCplAbbrv = true;
    ColW[0][2] = 555;
    palette("U00", "Mine", {{"1", "One", 1}});
    auto f = open(2, "U00");
    // While open, the editor holds a painter slot and is the current form.
    EXPECT_EQ(PaintPics[1], &f->cPrv);
    EXPECT_EQ(CurForm, f.get());
    // Destroying the dialog without Quit must restore the options and width and free the painter
    // slots and CurForm.
    f.reset();
    EXPECT_TRUE(optCplAbbrv);
    EXPECT_EQ(ColW[0][2], 555);
    EXPECT_FALSE(PaintPics[1]);
    EXPECT_FALSE(PaintLists[1]);
    EXPECT_FALSE(CurForm);
}

} // namespace
} // namespace tf

/*
 * Drives the UsrStk stock editor through its widgets as a user would and checks what its list
 * shows, what it asks and what reaches the stock file. Each test builds a form, calls Load (and
 * Show where focus or visibility matters), picks a state in cAdj, types into the cTxt boxes ending
 * with Return, and presses cBtn(0) to quit; the file is then read back through ReadStock. The
 * globals messages and answer carry the questions asked and the reply to give: -1 answers Yes and
 * 0 No, as the traces show. Some tests block, remove, damage or lock files to reach the editor's
 * failure paths.
 */
#include "editors/UsrStk.h"

#include "exchange/core/FileNames.h"
#include "foundation/Cp1252.h"
#include "foundation/TextUtil.h"
#include "library/StockFile.h"
#include "platform/ui/Messages.h"
#include "platform/QtConvert.h"
#include "tests/ImmutableFile.h"
#include "tests/editors/EditorsGuiFixture.h"
#include "tests/WriteBlock.h"

#include <QLabel>
#include <QLineEdit>

#include <chrono>

using namespace tf;

namespace {

// Fixture that writes palette AAA with three references and makes it the current palette through
// optCPalette and CurPalName, so that Load opens it.
class UsrStkForm : public test::EditorsGuiFixture {
protected:
    void SetUp() override {
        EditorsGuiFixture::SetUp();
        palette("AAA", "Alpha Cotton",
                {{"310", "Black", 0}, {"321", "Red", 0x0000FF}, {"B5200", "Snow White", 0xFFFFFF}});
        optCPalette = "AAA";
        CurPalName = "Alpha Cotton";
    }
    // Focus is set before the keys are sent, so the box is in the state that typing by a user
    // would find it in.
    static void type(TextBox& box, const char* keys) {
        box.SetFocus();
        QTest::keyClicks(box.widget(), keys);
    }
    static void enter(TextBox& box) { QTest::keyClick(box.widget(), Qt::Key_Return); }
    // Opens the editor and gives the first thread 4 of the second unit, as the user would.
    static void openAndChange(UsrStk& f) {
        f.Load();
        f.Show();
        f.cAdj.SetListIndex(1);
        type(f.cTxt(0), "4");
        enter(f.cTxt(0));
    }
    // Parses AAA's stock file from disk; the tests check that the optional holds a value before
    // reading records.
    std::optional<StockData> stock() { return ReadStock(GetStkPath("AAA")); }
};

} // namespace

// Worked case: state 2, quantity 2 and unit 3 on row 0 show as "310, Black, » state text, 2,
// lowercased unit text". After quick edit is switched on, selecting row 1 presets state 1 and the
// unit last chosen (3), so typing 3 alone fills StkRecs[1] with Have 1, Qty 3, Unit 3.
TEST_F(UsrStkForm, QuickEditTakesStateOneAndThePreviousUnit) {
    UsrStk f;
    f.Load();
    ASSERT_EQ(f.cCol.ListCount(), 3);
    EXPECT_EQ(f.eLgd(0).Caption(), GetText(0x7301, "Alpha Cotton"));
    f.cAdj.SetListIndex(2);
    type(f.cTxt(0), "2");
    enter(f.cTxt(0));
    f.cUnt.SetListIndex(3);
    EXPECT_EQ(f.cCol.List(0), "310\tBlack\t\xBB " + GetText(0x7312) + " 2 " + LCase(GetText(0x7323, "2")));

    f.cOpt(0).SetValue(1);
    EXPECT_TRUE(optSimpleEd);
    f.cCol.SetListIndex(1);
    EXPECT_EQ(f.cAdj.ListIndex(), 1);
    EXPECT_EQ(f.cUnt.ListIndex(), 3);
    type(f.cTxt(0), "3");
    enter(f.cTxt(0));
    EXPECT_EQ(StkRecs[1].Have, 1);
    EXPECT_EQ(StkRecs[1].Qty, 3.0f);
    EXPECT_EQ(StkRecs[1].Unit, 3);

    f.cBtn(0).SetValue(true);
    auto data = stock();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Records.size(), 2u);
    EXPECT_EQ(data->Records[1].Ref, "321");
}

TEST_F(UsrStkForm, EditingTheQuantityStateAndRemark) {
    UsrStk f;
    f.Load();
    f.cAdj.SetListIndex(1);
    EXPECT_TRUE(f.cTxt(0).Enabled());
    f.cTxt(0).SetText("");
    type(f.cTxt(0), "a1.2.3x");
    // The box keeps only digits and dots while typing; Return then reads the number, so "1.2.3"
    // becomes "1.2".
    EXPECT_EQ(f.cTxt(0).Text(), "1.2.3") << "letters are discarded";
    enter(f.cTxt(0));
    EXPECT_EQ(f.cTxt(0).Text(), "1.2");
    // Commas and semicolons in a remark are turned into spaces, both in the box and in StkRecs.
    type(f.cTxt(1), "a,b;c");
    enter(f.cTxt(1));
    EXPECT_EQ(f.cTxt(1).Text(), "a b c");
    EXPECT_EQ(StkRecs[0].Remark, "a b c");

    // Back to no stock, then a state again before leaving the row.
    f.cAdj.SetListIndex(0);
    // State 0 removes the stock suffix from the row and disables the quantity box; choosing a
    // state again on the same row brings back the quantity and remark still held in StkRecs[0].
    EXPECT_EQ(f.cCol.List(0), "310\tBlack");
    EXPECT_FALSE(f.cTxt(0).Enabled());
    f.cAdj.SetListIndex(2);
    EXPECT_EQ(StkRecs[0].Qty, 1.2f);
    EXPECT_EQ(StkRecs[0].Remark, "a b c");

    // Locate through the list's own index.
    RefIdx.clear();
    // With the reference index emptied, the lookup must search the list itself: "b5" matches B5200
    // at index 2 regardless of case.
    RefIdxCount = 0;
    type(f.cLoc, "b5");
    EXPECT_EQ(f.cCol.ListIndex(), 2);
    f.cBtn(0).SetValue(true);
}

TEST_F(UsrStkForm, ALargeQuantityKeepsAllItsDigits) {
    {
        UsrStk f;
        f.Load();
        f.cAdj.SetListIndex(1);
        type(f.cTxt(0), "123456789");
        enter(f.cTxt(0));
        // 123456789 is shown rounded to seven digits, but the value saved is the typed one,
        // 123456789.0f.
        EXPECT_EQ(static_cast<QLineEdit*>(f.cTxt(0).widget())->text(), QStringLiteral("1.234568E+08"));
        EXPECT_EQ(f.cCol.List(0), "310\tBlack\t\xBB " + GetText(0x7311) + " 1.234568E+08");
        f.cBtn(0).SetValue(true);
    }
    auto data = stock();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Records.size(), 1u);
    EXPECT_EQ(data->Records[0].Stock.Qty, 123456789.0f);

    // Read back from the file, the quantity survives the box taking and losing the focus.
    UsrStk f;
    f.Load();
    f.Show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(test::WaitUntil([&] { return f.isActiveWindow(); }));
    ASSERT_TRUE(f.cTxt(0).SetFocus());
    // Focusing the box makes the editor mark row 0 as the one being edited. Tab then takes focus
    // away; reading back the rounded text would give a different float than 123456789.0f.
    ASSERT_TRUE(test::WaitUntil([&] { return StkEdIdx == 0; }));
    QTest::keyClick(f.cTxt(0).widget(), Qt::Key_Tab);
    ASSERT_TRUE(test::WaitUntil([&] { return !f.cTxt(0).widget()->hasFocus(); }));
    EXPECT_EQ(static_cast<QLineEdit*>(f.cTxt(0).widget())->text(), QStringLiteral("1.234568E+08"));
    f.cBtn(0).SetValue(true);
    data = stock();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Records.size(), 1u);
    EXPECT_EQ(data->Records[0].Stock.Qty, 123456789.0f);
}

TEST_F(UsrStkForm, EscWritesNothingAndAQuantityTypedCountsAsAChangeToLose) {
    // The two runs answer the leave question with No (0, the editor stays visible) and Yes (-1, it
    // hides); neither writes a stock file.
    for (const int answerYes : {0, -1}) {
        SCOPED_TRACE(answerYes ? "Yes: leave without saving" : "No: back to the changes");
        messages.clear();
        answer = answerYes;
        UsrStk f;
        f.Load();
        f.Show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(test::WaitUntil([&] { return f.isActiveWindow(); }));
        f.cAdj.SetListIndex(1);
        type(f.cTxt(0), "7");
        // 7 is typed without Return, yet Esc still counts it as an unsaved change.
        QTest::keyClick(f.cTxt(0).widget(), Qt::Key_Escape);
        EXPECT_EQ(messages,
                  std::vector<std::string>{QuestionText(QstLeaveUnsavedStock, QuoteStr("Alpha Cotton", true))});
        EXPECT_EQ(f.isVisible(), answerYes == 0);
        EXPECT_FALSE(std::filesystem::exists(GetStkPath("AAA")));
        f.Hide();
        f.Unload();
    }
    // Without a change Esc closes at once.
    messages.clear();
    UsrStk f;
    f.Load();
    f.Show();
    // With nothing changed, Esc closes the form and sets DlgClosed without asking anything.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(DlgClosed);
    EXPECT_TRUE(messages.empty());
}

TEST_F(UsrStkForm, ExportWritesTheCsvAndOffersToOpenIt) {
    // Semicolons separate the fields when optCsvComma is false. OpenUrlHook records the path
    // instead of opening the file.
    optCsvComma = false;
    std::vector<std::string> opened;
    OpenUrlHook = [&](const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        return true;
    };
    UsrStk f;
    f.Load();
    f.cAdj.SetListIndex(1);
    type(f.cTxt(0), "2");
    enter(f.cTxt(0));
    f.cBtn(1).SetValue(true);
    const auto csv = dir / "docs" / "Alpha_Cotton.csv";
    // The file is named after the palette title with the space replaced by an underscore; lines
    // end in CRLF; rows without stock leave quantity and remark empty.
    EXPECT_EQ(test::ReadAll(csv), "Reference;Description;Quantity;Remark\r\n310;Black;2;\r\n321;Red;;\r\n"
                                  "B5200;Snow White;;\r\n");
    EXPECT_EQ(opened, (std::vector<std::string>{csv.string()}));
    // The one message is the offer to open the exported file.
    ASSERT_EQ(messages.size(), 1u);

    // Yes to replacing the first list, then a full disk: nothing more is asked.
    test::WriteBlock block(csv);
    f.cBtn(1).SetValue(true);
    // The second export asks whether to replace the existing file, then reports the no-space
    // fault; the file is not offered for opening again.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], QuestionText(14, QuoteStr(csv.string(), true)));
    EXPECT_EQ(messages[2], GetText(0x730C, QuoteStr(csv.string(), true), FaultText(FileFault::NoSpace)));
    EXPECT_EQ(opened.size(), 1u);
    f.cBtn(0).SetValue(true);
}

TEST_F(UsrStkForm, APaletteWithoutEntriesTouchesNothing) {
    // A palette with no entries leaves export, locate and state disabled. Quitting must leave the
    // existing .stx bytes unchanged and EvtBusy cleared.
    palette("AAA", "Alpha Cotton", {});
    const std::string bytes = "STX\x64";
    dir.write("dat/AAA.stx", bytes);
    UsrStk f;
    f.Load();
    EXPECT_FALSE(EvtBusy);
    EXPECT_FALSE(f.cBtn(1).Enabled());
    EXPECT_FALSE(f.cLoc.Enabled());
    EXPECT_FALSE(f.cAdj.Enabled());
    f.cBtn(0).SetValue(true);
    EXPECT_EQ(test::ReadAll(DatDir / "AAA.stx"), bytes);
    EXPECT_FALSE(EvtBusy);
}

TEST_F(UsrStkForm, AFailedSaveKeepsTheEditorOpenUntilTheUserGivesUpHisChanges) {
    const std::filesystem::path path = GetStkPath("AAA");
    for (bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "left without saving" : "kept open and saved by the second Quit");
        std::filesystem::remove(path);
        messages.clear();
        UsrStk f;
        openAndChange(f);
        const std::string row = f.cCol.List(0);
        // Writes to the stock file fail with EIO until lift is called. The error text sits inside
        // question 8.
        test::WriteBlock block(path, EIO); // the stock file cannot be written, for no reason told
        answer = giveUp ? 0 : -1;
        f.cBtn(0).SetValue(true);
        block.lift();
        EXPECT_EQ(messages, std::vector<std::string>{QuestionText(8, MessageText(10, QuoteStr(PathText(path), true)))});
        EXPECT_FALSE(std::filesystem::exists(path));
        // No (0) drops the changes: the form hides and PaintLists[1] is cleared. Yes keeps the
        // row, the box text "4" and PaintLists[1], and the second quit, with writing allowed
        // again, saves without asking.
        if (giveUp) {
            EXPECT_FALSE(f.isVisible());
            EXPECT_FALSE(PaintLists[1]);
            f.Unload();
            continue;
        }
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(PaintLists[1]);
        EXPECT_EQ(f.cCol.List(0), row);
        EXPECT_EQ(static_cast<QLineEdit*>(f.cTxt(0).widget())->text(), QStringLiteral("4"));

        messages.clear();
        f.cBtn(0).SetValue(true);
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(f.isVisible());
        f.Unload();
        auto data = stock();
        ASSERT_TRUE(data);
        ASSERT_EQ(data->Records.size(), 1u);
        EXPECT_EQ(data->Records[0].Ref, "310");
        EXPECT_EQ(data->Records[0].Stock.Qty, 4.0f);
    }
}

TEST_F(UsrStkForm, AStockFileWrittenMeanwhileByAnotherCopyIsNotWrittenOverUnasked) {
    const std::filesystem::path path = GetStkPath("AAA");
    // The editor loads 321 from this file, so the quit notices that the file is gone. The question
    // names the deletion (20); No stays open, and Yes writes both the new 310 and the loaded 321,
    // with 310 first.
    ASSERT_TRUE(WriteStock(path, {{"321", {2, 1.5f, 0, ""}}}));
    UsrStk f;
    openAndChange(f);
    // Another copy removes the stock file; the question says it was deleted.
    std::filesystem::remove(path);
    answer = 0;
    f.cBtn(0).SetValue(true);
    EXPECT_EQ(messages, std::vector<std::string>{QuestionText(20, QuoteStr(PathText(path), true))});
    EXPECT_TRUE(f.isVisible()) << "No goes back to the changes";
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(static_cast<QLineEdit*>(f.cTxt(0).widget())->text(), QStringLiteral("4"));

    answer = -1;
    f.cBtn(0).SetValue(true);
    EXPECT_FALSE(f.isVisible());
    f.Unload();
    auto data = stock();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Records.size(), 2u);
    EXPECT_EQ(data->Records[0].Ref, "310");
}

TEST_F(UsrStkForm, QuitWithoutAChangeKeepsTheStockOfAReferenceThePaletteNoLongerLists) {
    // 321 had stock; the palette's editor renamed it to 321a since.
    ASSERT_TRUE(WriteStock(GetStkPath("AAA"), {{"321", {2, 1.5f, 0, ""}}, {"B5200", {1, 2, 1, "box"}}}));
    const std::string before = test::ReadAll(GetStkPath("AAA"));
    // 321 is renamed 321a in the palette, so row 1 shows no stock. A quit with no change leaves
    // the file byte for byte as it was, keeping the 321 record.
    palette("AAA", "Alpha Cotton", {{"310", "Black", 0}, {"321a", "Red", 0x0000FF}, {"B5200", "Snow White", 0xFFFFFF}});
    UsrStk f;
    f.Load();
    EXPECT_EQ(f.cCol.List(1), "321a\tRed");
    f.cBtn(0).SetValue(true);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(test::ReadAll(GetStkPath("AAA")), before);
}

TEST_F(UsrStkForm, ADamagedStockFileIsToldAndReplacedOnlyWhenTheUserAgrees) {
    const std::filesystem::path path = GetStkPath("AAA");
    const std::string whole = StockBytes({{"310", {1, 3, 0, ""}}, {"321", {2, 1, 0, ""}}, {"B5200", {1, 1, 0, ""}}});
    // The file is cut before the first 0xC5 byte, and byte 5 of the header is set to claim five
    // records. Load reports the damage (0x48) on every open, yet still shows the records it could
    // read (321, state 2, quantity 1); B5200 is lost.
    std::string damaged = whole.substr(0, whole.find("\xC5"));
    damaged[5] = 5; // the header counts five records
    dir.write("dat/AAA.stx", damaged);
    const std::string shown = QuoteStr(PathText(path), true);
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "a change asks" : "no change writes nothing");
        messages.clear();
        UsrStk f;
        f.Load();
        f.Show();
        EXPECT_EQ(messages, std::vector<std::string>{MessageText(0x48, shown)});
        EXPECT_EQ(f.cCol.List(1), "321\tRed\t\xBB " + GetText(0x7312) + " 1");
        EXPECT_EQ(f.cCol.List(2), "B5200\tSnow White");
        messages.clear();
        // A change makes the quit ask question 17 before replacing the damaged file; No keeps the
        // editor open. Without a change nothing is written. After the final Yes, the file reads
        // back whole with three records.
        if (change) {
            f.cCol.SetListIndex(2);
            f.cAdj.SetListIndex(1);
            type(f.cTxt(0), "2");
            enter(f.cTxt(0));
            answer = 0;
            f.cBtn(0).SetValue(true);
            EXPECT_EQ(messages, std::vector<std::string>{QuestionText(17, shown)});
            EXPECT_TRUE(f.isVisible());
            answer = -1;
        }
        EXPECT_EQ(test::ReadAll(path), damaged);
        f.cBtn(0).SetValue(true);
        EXPECT_FALSE(f.isVisible());
        f.Unload();
    }
    auto data = stock();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->Whole);
    EXPECT_EQ(data->Records.size(), 3u);
}

TEST_F(UsrStkForm, AStockFileTheSystemRefusesToWriteSaysWhy) {
    UsrStk f;
    openAndChange(f);
    // Makes the data folder impossible to write, so the saving error carries the system's reason
    // (text 0x124A). Yes (-1) to question 8 keeps the editor open.
    test::ImmutableFile locked(DatDir);
    if (!locked.Holds()) GTEST_SKIP() << "this file system or process cannot make a folder immutable";
    answer = -1;
    f.cBtn(0).SetValue(true);
    const std::string text = GetText(0x730C, QuoteStr(PathText(GetStkPath("AAA")), true), GetText(0x124A));
    EXPECT_EQ(messages, std::vector<std::string>{QuestionText(8, text)});
    EXPECT_TRUE(f.isVisible());
    f.Unload();
}

// Another copy deleted the palette, or gave its code to another, while its stock was edited here:
// no stock file is written for it. Yes, the default, goes back for the user to export the list.
TEST_F(UsrStkForm, TheStockOfAPaletteThatIsGoneIsNeverWritten) {
    const std::filesystem::path pal = PalDir / "AAA.plx";
    struct Case {
        const char* what;
        // Each case removes the palette file after the edit; "made anew" then writes another
        // palette under the same code AAA.
        const char* theirs; // the title left under the code; "" none
        std::string why;
    } cases[] = {
        {"deleted", "",
         GetText(0x7700, "\xAB"
                         "Alpha Cotton\xBB")},
        {"made anew", "Winter Ice",
         GetText(0x7701,
                 "\xAB"
                 "Alpha Cotton\xBB",
                 QuoteStr(PathText(pal), true), "\xABWinter Ice\xBB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        palette("AAA", "Alpha Cotton", {{"310", "Black", 0}, {"321", "Red", 0x0000FF}});
        messages.clear();
        UsrStk f;
        openAndChange(f);
        std::filesystem::remove(pal);
        if (*c.theirs) palette("AAA", c.theirs, {{"310", "Black", 0}});
        answer = -1;
        f.cBtn(0).SetValue(true);
        // Question 19 gives the reason. Yes (-1) returns to the list, and No (0) closes without
        // ever creating the stock file.
        EXPECT_EQ(messages, std::vector<std::string>{QuestionText(19, c.why)});
        EXPECT_TRUE(f.isVisible()) << "back to the list";
        answer = 0;
        f.cBtn(0).SetValue(true);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(std::filesystem::exists(GetStkPath("AAA")));
        f.Unload();
    }
}

// A heading too long for the window ends with the list in an ellipsis, its beginning kept.
TEST_F(UsrStkForm, ALongHeadingEndsWithTheListInAnEllipsis) {
    // A 250-character title cannot fit in the window. The label must stay within the right edge of
    // cPrv, plus TwpX, and its text must fit the label's width. The text ends in U+2026 and starts
    // with the heading's wording followed by the title's first characters.
    palette("AAA", std::string(250, 'W'), {{"310", "Black", 0}});
    UsrStk f;
    f.Load();
    const auto* shown = qobject_cast<QLabel*>(f.eLgd(0).widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(f.eLgd(0).Left() + f.eLgd(0).Width(), f.cPrv.Left() + f.cPrv.Width() + TwpX);
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026))) << shown->text().toStdString();
    EXPECT_TRUE(shown->text().startsWith(ToQ(GetText(0x7301, "WWW")))) << shown->text().toStdString();
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), shown->width());
    f.cBtn(0).SetValue(true);
}

/*
 * These tests drive the UsrMap dialog as a user would, to build or edit a map that pairs each
 * entry of the current palette with up to four entries of one other palette. The fixture writes
 * five palettes and one map, AAA-CCC, and makes AAA the current palette. Each test sets DlgMode (0
 * a new map, 2 modify the current one) and calls Load before touching controls. A new map first
 * needs a palette picked in cPal and cBtn(1); only then do the cCol lists fill. The tests check
 * the map file on disk, the shared globals the dialog leaves behind, and the captured messages.
 */
#include "editors/UsrMap.h"

#include "exchange/core/FileNames.h"
#include "foundation/TextUtil.h"
#include "platform/QtConvert.h"
#include "platform/ui/Messages.h"
#include "tests/editors/EditorsGuiFixture.h"
#include "tests/WriteBlock.h"

#include <QLabel>
#include <QTest>

using namespace tf;
using namespace std::string_literals;

namespace {

// Each test starts from the same data directory, so a map written by one test is not seen by the
// next.
class UsrMapForm : public test::EditorsGuiFixture {
protected:
    void SetUp() override {
        EditorsGuiFixture::SetUp();
        // Entry 2 has colour -1, so selecting it as the source row leaves Suggest with nothing to
        // match.
        palette("AAA", "Alpha Cotton", {{"1", "Red", 0x0000FF}, {"2", "Blank", -1}, {"3", "Blue", 0xFF0000}});
        // Scarlet and Crimson both carry AAA's Red colour 0x0000FF exactly, and Red carries a near
        // one. Suggest's choices depend on these three rows.
        palette("BBB", "Beta Silk",
                {{"10", "Red", 0x0000F0},
                 {"11", "Scarlet", 0x0000FF},
                 {"12", "Navy", 0x800000},
                 {"13", "Sky", 0xFF8080},
                 {"14", "Crimson", 0x0000FF}});
        // CCC and DDD hold identical contents; only their handling differs. CCC is already a
        // target of AAA, and DDD is excluded through optNoConvTo.
        palette("CCC", "Gamma Wool", {{"20", "Grey", 0x808080}});
        palette("DDD", "Delta Floss", {{"30", "Grey", 0x808080}});
        palette("U01", "My Own", {{"40", "Pink", 0x8080FF}});
        // The dialog reads its source palette from these globals, not from an argument.
        optCPalette = "AAA";
        CurPalName = "Alpha Cotton";
        optNoConvTo = "DDD";
        // This existing map is why CCC is never offered. It is also the map that the modify tests
        // load, with row 1 pointing at 20.
        MapData m;
        m.Title = "Alpha Cotton to Gamma Wool";
        m.Rows = {{"1", {"20"}}};
        ASSERT_TRUE(WriteMap(DatDir / "AAA-CCC.mpx", m));
    }
    // The candidates of stage one, as shown.
    static std::vector<std::string> offered(UsrMap& f) {
        // Keeps cPal's order, so a comparison with it also checks the order of the candidates.
        std::vector<std::string> v;
        for (int i = 0; i < f.cPal.ListCount(); ++i) v.push_back(f.cPal.List(i));
        return v;
    }
};

} // namespace

TEST_F(UsrMapForm, CreateAToB) {
    // Mode 0 opens on stage one, the choice of target palette.
    DlgMode = 0;
    {
        UsrMap f;
        f.Load();
        EXPECT_EQ(offered(f), (std::vector<std::string>{"Beta Silk", "My Own"}))
            << "not the palette itself, one already mapped to, nor one excluded as a target";
        EXPECT_EQ(f.cPal.ListIndex(), 0);
        // Create fills cCol(0) with the three AAA entries and cCol(1) with the five BBB entries.
        f.cBtn(1).SetValue(true);
        ASSERT_EQ(f.cCol(0).ListCount(), 3);
        ASSERT_EQ(f.cCol(1).ListCount(), 5);
        EXPECT_EQ(f.eLgd(1).Caption(), GetText(0x7208, "Beta Silk"));
        EXPECT_TRUE(f.cOpt(1).Visible());
        // Row 0, Red, has a colour, so Suggest starts out enabled.
        EXPECT_EQ(f.cCol(0).ListIndex(), 0);
        EXPECT_TRUE(f.cBtn(4).Enabled());

        f.cCol(0).SetListIndex(1);
        EXPECT_FALSE(f.cBtn(4).Enabled()) << "Suggest needs a colour";
        f.cCol(0).SetListIndex(0);

        // Suggest: the first target of the source's colour; then, with it added, the next.
        f.cBtn(4).SetValue(true);
        // Index 1 is Scarlet, an exact match for 0x0000FF, chosen over Red's 0x0000F0 at index 0.
        EXPECT_EQ(f.cCol(1).ListIndex(), 1);
        // The targets are added in the order Scarlet, Red, Navy, Sky. After each Add, the same
        // target can no longer be added to this row.
        for (int t : {1, 0, 2, 3}) {
            f.cCol(1).SetListIndex(t);
            ASSERT_TRUE(f.cBtn(2).Enabled()) << t;
            f.cBtn(2).SetValue(true);
            EXPECT_FALSE(f.cBtn(2).Enabled()) << "no row twice";
            if (t == 1) {
                // Scarlet's colour is now chosen, so Scarlet and Crimson both drop out and the
                // nearest remaining row is Red at index 0.
                f.cBtn(4).SetValue(true);
                EXPECT_EQ(f.cCol(1).ListIndex(), 0) << "a chosen colour is skipped on every row that has it";
            }
        }
        // The row's text now ends with its target count, 4.
        EXPECT_EQ(f.cCol(0).List(0), "1\tRed\t\xBB 4");
        f.cCol(1).SetListIndex(4);
        EXPECT_FALSE(f.cBtn(2).Enabled()) << "four at most";
        // Every colour of the target is chosen: no row qualifies, and Suggest selects row 0.
        f.cBtn(4).SetValue(true);
        EXPECT_EQ(f.cCol(1).ListIndex(), 0);

        // Remove the second of three.
        f.cCol(2).SetListIndex(3);
        f.cBtn(3).SetValue(true);
        f.cCol(2).SetListIndex(1);
        f.cBtn(3).SetValue(true);
        EXPECT_EQ(f.cCol(2).ListCount(), 2);
        EXPECT_EQ(f.cCol(2).List(0), "11\tScarlet");
        EXPECT_EQ(f.cCol(2).List(1), "12\tNavy");
        EXPECT_EQ(f.cCol(2).ListIndex(), 0);

        // With this option set, the Quit below ends with DlgResult -2, where the other tests see
        // -1 or 0.
        f.cOpt(1).SetValue(1);
        // cBtn(0) is Quit, which saves the map and closes the dialog.
        f.cBtn(0).SetValue(true);
        f.Unload();
    }
    EXPECT_EQ(DlgResult, -2);
    // The new map's code joins the two palette codes, and its title joins their two titles.
    EXPECT_EQ(optCMapping, "AAA-BBB");
    EXPECT_TRUE(DlgClosed);
    // The painter slots taken for the lists are released on close.
    EXPECT_FALSE(PaintLists[1] || PaintLists[2] || PaintLists[3]);
    auto map = ReadMap(DatDir / "AAA-BBB.mpx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Title, "Alpha Cotton to Beta Silk");
    ASSERT_EQ(map->Rows.size(), 1u);
    EXPECT_EQ(map->Rows[0].Targets, (std::vector<std::string>{"11", "12"}));

    // The flags are reset because a second dialog is opened in the same test.
    DlgMode = 0;
    DlgClosed = false;
    UsrMap again;
    again.Load();
    // BBB now has a map from AAA, so it is excluded like CCC.
    EXPECT_EQ(offered(again), (std::vector<std::string>{"My Own"})) << "B is no longer offered";
    again.cBtn(0).SetValue(true);
}

TEST_F(UsrMapForm, StageOneOpensOverTheWindowBelow) {
    // The owner is a plain form that stands for whatever window is active beneath the dialog.
    class Owner : public Form {
    public:
        Owner() : Form("Owner", 9600, 7200) {}
    } owner;
    owner.Move(1500, 1500);
    owner.Show();
    // The dialog centres over the active form, so the owner must be active before ShowModal.
    ASSERT_TRUE(test::WaitUntil([&] { return Form::ActiveForm() == &owner; }));
    DlgMode = 0;
    UsrMap f;
    QPoint centre;
    // This runs once the modal dialog is up. It records the frame's centre, then quits so that
    // ShowModal can return.
    test::OnModal([&](QWidget* w) {
        centre = w->frameGeometry().center();
        f.cBtn(0).SetValue(true);
    });
    f.ShowModal();
    f.Unload();
    // Centred as the frame would be: without a window manager the frame's own size is all it is off by.
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), (FrameExtraW + FrameExtraH) / 2 + 2);
}

TEST_F(UsrMapForm, NoCandidateDisablesCreate) {
    // With BBB, DDD and U01 excluded and CCC already mapped, AAA has no target left.
    optNoConvTo = "BBB;DDD;U01";
    DlgMode = 0;
    UsrMap f;
    f.Load();
    EXPECT_EQ(f.cPal.ListCount(), 0);
    EXPECT_FALSE(f.cBtn(1).Enabled());
    f.cBtn(0).SetValue(true);
    // Quitting stage one with nothing created leaves result 0.
    EXPECT_EQ(DlgResult, 0);
}

TEST_F(UsrMapForm, ModifyingAMapUntilItIsEmptyDeletesIt) {
    optCMapping = "AAA-CCC";
    CurMapName = "Gamma Wool";
    // Mode 2 edits the map named by optCMapping. After Load, DlgMode reads -1.
    DlgMode = 2;
    UsrMap f;
    f.Load();
    EXPECT_EQ(DlgMode, -1);
    EXPECT_EQ(f.cCol(0).List(0), "1\tRed\t\xBB 1");
    ASSERT_EQ(f.cCol(2).ListCount(), 1);
    EXPECT_EQ(f.cCol(2).List(0), "20\tGrey");
    // Removing the map's only target leaves it with no rows at all.
    f.cBtn(3).SetValue(true);
    f.cBtn(0).SetValue(true);
    // An emptied map is deleted rather than saved. optCMapping is cleared and a single message
    // reports it.
    EXPECT_EQ(DlgResult, -1);
    EXPECT_EQ(optCMapping, "");
    EXPECT_FALSE(std::filesystem::exists(DatDir / "AAA-CCC.mpx"));
    EXPECT_EQ(messages, (std::vector<std::string>{GetText(0x1204)}));
}

TEST_F(UsrMapForm, AQuitThatChangedNothingWritesNothingAndEntriesThePaletteNoLongerListsStay) {
    // Entry 9 is of a reference the palette has renamed: the editor cannot show it.
    MapData m;
    m.Title = "Alpha Cotton to Gamma Wool";
    m.Rows = {{"9", {"20"}}, {"1", {"20"}}};
    const std::filesystem::path path = DatDir / "AAA-CCC.mpx";
    ASSERT_TRUE(WriteMap(path, m));
    const std::string before = test::ReadAll(path);
    // The file's time is set back a day, so any rewrite, even of identical bytes, would show.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, old);
    optCMapping = "AAA-CCC";
    CurMapName = "Gamma Wool";
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "an equivalence added" : "nothing changed");
        DlgMode = 2;
        UsrMap f;
        f.Load();
        EXPECT_EQ(f.cCol(0).List(0), "1\tRed\t\xBB 1");
        if (change) {
            // Source index 2 is Blue (3) and target index 0 is CCC's only entry, 20.
            f.cCol(0).SetListIndex(2);
            f.cCol(1).SetListIndex(0);
            f.cBtn(2).SetValue(true);
        }
        f.cBtn(0).SetValue(true);
        f.Unload();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(optCMapping, "AAA-CCC");
        auto after = ReadMap(path);
        ASSERT_TRUE(after);
        if (!change) {
            EXPECT_EQ(DlgResult, 0);
            // With no change, Quit neither rewrites the file nor touches its time, and the result
            // is 0.
            EXPECT_EQ(test::ReadAll(path), before);
            EXPECT_EQ(std::filesystem::last_write_time(path), old);
            continue;
        }
        EXPECT_EQ(DlgResult, -1);
        // The shown rows are saved in the order 1 then 3, and the hidden row 9 follows them with
        // its target intact.
        ASSERT_EQ(after->Rows.size(), 3u);
        EXPECT_EQ(after->Rows[0].Src, "1");
        EXPECT_EQ(after->Rows[1].Src, "3");
        EXPECT_EQ(after->Rows[2].Src, "9");
        EXPECT_EQ(after->Rows[2].Targets, std::vector<std::string>{"20"});
    }
}

TEST_F(UsrMapForm, EscLeavesWithoutSavingAndWithChangesOnlyOnceTheUserSaysSo) {
    const std::filesystem::path path = DatDir / "AAA-CCC.mpx";
    const std::string before = test::ReadAll(path);
    optCMapping = "AAA-CCC";
    CurMapName = "Gamma Wool";
    for (const bool change : {false, true})
        for (const int answerYes : {0, -1}) {
            // With no change nothing is asked, so the No answer would test nothing new.
            if (!change && answerYes == 0) continue;
            SCOPED_TRACE(std::string(change ? "an equivalence removed, " : "nothing changed, ") +
                         (answerYes ? "Yes" : "No"));
            messages.clear();
            // The answer 0 means No and -1 means Yes to the question the dialog asks.
            answer = answerYes;
            DlgMode = 2;
            UsrMap f;
            f.Load();
            f.Show();
            // This removes the only target of row 1, which is a change worth a question.
            if (change) f.cBtn(3).SetValue(true);
            QTest::keyClick(&f, Qt::Key_Escape);
            EXPECT_EQ(messages, change ? std::vector<std::string>{QuestionText(
                                             QstLeaveUnsaved, QuoteStr("Alpha Cotton to Gamma Wool", true))}
                                       : std::vector<std::string>{});
            // Only No to the question keeps the dialog open. Esc never writes, whatever the
            // answer.
            EXPECT_EQ(f.isVisible(), change && answerYes == 0);
            EXPECT_EQ(test::ReadAll(path), before);
            EXPECT_EQ(optCMapping, "AAA-CCC");
            if (!f.isVisible()) {
                EXPECT_EQ(DlgResult, 0);
            }
            // Hide closes a dialog that the No answer left open, before Unload.
            f.Hide();
            f.Unload();
        }
    // Stage one of a new map has nothing to lose.
    messages.clear();
    DlgMode = 0;
    UsrMap f;
    f.Load();
    f.Show();
    // In stage one of a new map, Esc closes without asking.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(UsrMapForm, AMapChangedOutsideSinceTheLoadIsReplacedOnlyAfterTheUserSaysSo) {
    const MapData mine = *ReadMap(DatDir / "AAA-CCC.mpx");
    struct Case {
        const char* name;
        int mode; // 2 modify AAA-CCC, 0 a new map AAA-BBB
        bool yes;
    } cases[] = {
        {"modified, the default answer No", 2, false},
        {"modified, Yes", 2, true},
        {"new, its name taken meanwhile, No", 0, false},
        {"new, its name taken meanwhile, Yes", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The AAA-BBB map is removed so that, at Load, a new map finds no file under its name.
        std::filesystem::remove(DatDir / "AAA-BBB.mpx");
        optCMapping = "AAA-CCC";
        CurMapName = "Gamma Wool";
        DlgMode = int16_t(c.mode);
        UsrMap f;
        f.Load();
        // Mode 0 must pass stage one, where BBB is the first candidate.
        if (c.mode == 0) f.cBtn(1).SetValue(true);
        const std::filesystem::path path = DatDir / (c.mode == 0 ? "AAA-BBB.mpx" : "AAA-CCC.mpx");
        f.Show();
        // This adds Blue (3) with target index 0, so that Quit has a change to save.
        f.cCol(0).SetListIndex(2);
        f.cCol(1).SetListIndex(0);
        f.cBtn(2).SetValue(true);
        // Another copy of the program writes a map of its own under the name.
        MapData theirs;
        theirs.Title = "Theirs";
        theirs.Rows = {{"2", {"10"}}};
        // The file now differs from what the dialog saw at Load; the dialog must notice this on
        // Quit.
        ASSERT_TRUE(WriteMap(path, theirs));
        const std::string bytes = test::ReadAll(path);
        // The answer is given before Quit because the question is asked from inside it.
        answer = c.yes ? -1 : 0;
        f.cBtn(0).SetValue(true);
        // A map made where there was none at the load, else one rewritten.
        EXPECT_EQ(messages,
                  std::vector<std::string>{QuestionText(c.mode == 0 ? 21 : 15, QuoteStr(PathText(path), true))});
        if (!c.yes) {
            EXPECT_TRUE(f.isVisible()) << "back to the editor";
            // After No, the edits are still there and the other copy's bytes are untouched.
            EXPECT_EQ(f.cCol(0).List(2), "3\tBlue\t\xBB 1");
            EXPECT_EQ(test::ReadAll(path), bytes);
            EXPECT_EQ(DlgResult, 0);
        } else {
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(DlgResult, -1);
            auto map = ReadMap(path);
            ASSERT_TRUE(map);
            EXPECT_EQ(map->Rows.back().Src, "3");
        }
        f.Unload();
        // AAA-CCC is restored for the next case, since the Yes case of mode 2 overwrote it.
        ASSERT_TRUE(
            WriteMap(DatDir / "AAA-CCC.mpx", MapData{.Title = "Alpha Cotton to Gamma Wool", .Rows = {{"1", {"20"}}}}));
    }
}

TEST_F(UsrMapForm, AFailedSaveOfANewMapSpeaksOfNoMapBefore) {
    DlgMode = 0;
    UsrMap f;
    f.Load();
    f.cBtn(1).SetValue(true);
    f.Show();
    f.cCol(1).SetListIndex(0);
    f.cBtn(2).SetValue(true);
    const std::filesystem::path path = DatDir / "AAA-BBB.mpx";
    // WriteBlock makes writing the path fail with EIO for as long as it lives.
    test::WriteBlock block(path, EIO);
    // Answer 0 gives up the changes rather than trying again.
    answer = 0;
    f.cBtn(0).SetValue(true);
    EXPECT_EQ(messages, std::vector<std::string>{QuestionText(8, GetText(0x720F, QuoteStr(PathText(path), true)))});
    // The failure message of a new map must not contain "before", since no map existed before.
    EXPECT_EQ(GetText(0x720F, "x").find("before"), std::string::npos);
    // The failed write leaves no partial file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    f.Unload();
}

TEST_F(UsrMapForm, LongPaletteTitlesAreCutWithoutRunningOverTheOtherLabel) {
    // Both titles run to about 250 characters, far more than either label can show.
    const std::string longTitle = "Beta " + std::string(245, 'w');
    palette("BBB", longTitle, {{"10", "Red", 0x0000F0}});
    CurPalName = "Alpha " + std::string(244, 'm');
    DlgMode = 0;
    UsrMap f;
    f.Load();
    f.cBtn(1).SetValue(true);
    f.Show();
    // The caption keeps the whole title; only the label's display is shortened.
    EXPECT_EQ(f.eLgd(1).Caption(), GetText(0x7208, longTitle));
    const QLabel* left = qobject_cast<QLabel*>(f.eLgd(0).widget());
    const QLabel* right = qobject_cast<QLabel*>(f.eLgd(1).widget());
    ASSERT_TRUE(left && right);
    // The left label must end before the right one starts, and the right one must stay inside the
    // parent's width.
    EXPECT_LT(left->geometry().right(), right->geometry().left());
    EXPECT_LE(right->geometry().right(), f.eLgd(2).widget()->parentWidget()->width());
    struct Case {
        const QLabel* label;
        std::string caption;
    } cases[] = {{left, GetText(0x7204, CurPalName)}, {right, GetText(0x7208, longTitle)}};
    for (const Case& c : cases) {
        const QString shown = c.label->text();
        // The shown text ends in an ellipsis (U+2026) and, without it, is a prefix of the caption
        // that fits the label's width.
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(ToQ(c.caption).startsWith(shown.chopped(1))) << "its beginning kept";
        EXPECT_LE(c.label->fontMetrics().horizontalAdvance(shown), c.label->width());
    }
    f.cBtn(0).SetValue(true);
    f.Unload();
}

TEST_F(UsrMapForm, AMapThatCannotBeReadClosesTheDialogTouchingNothing) {
    // These bytes are a map file cut short, which ReadMap cannot accept.
    const std::string cut = "MPX\x05Title\0\0\0\0\x02\0\x01\x00\x01"s;
    dir.write("dat/AAA-CCC.mpx", cut);
    optCMapping = "AAA-CCC";
    CurMapName = "Gamma Wool";
    DlgMode = 2;
    UsrMap f;
    bool shown = false;
    // If the dialog did show, the timer would hide it after two seconds, so the test fails without
    // hanging.
    QTimer guard; // should the dialog come up after all
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        shown = true;
        f.Hide();
    });
    guard.start(2000);
    f.ShowModal();
    // Load itself closes the dialog, so the modal loop never shows it.
    EXPECT_FALSE(shown) << "closed from its Load";
    f.Unload();
    EXPECT_TRUE(DlgClosed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("AAA-CCC.mpx"), std::string::npos) << messages[0];
    EXPECT_FALSE(PaintLists[1]);
    // An unreadable map is left byte for byte as it was, and the result is 0.
    EXPECT_EQ(test::ReadAll(DatDir / "AAA-CCC.mpx"), cut);
    EXPECT_EQ(DlgResult, 0);
}

TEST_F(UsrMapForm, AFailedSaveKeepsTheEditorOpenUntilTheUserGivesUpHisChanges) {
    const std::filesystem::path path = DatDir / "AAA-CCC.mpx";
    const std::string before = test::ReadAll(path);
    for (bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "left without saving" : "kept open and saved by the second Quit");
        messages.clear();
        optCMapping = "AAA-CCC";
        CurMapName = "Gamma Wool";
        DlgMode = 2;
        UsrMap f;
        f.Load();
        f.Show();
        f.cCol(0).SetListIndex(2);
        f.cCol(1).SetListIndex(0);
        f.cBtn(2).SetValue(true);
        ASSERT_EQ(f.cCol(0).List(2), "3\tBlue\t\xBB 1");
        // The block stays in place until lift, so the Quit below fails with a full-disk fault.
        test::WriteBlock block(path); // the disk is full
        // No (0) gives up the changes; Yes (-1) goes back to the editor with them.
        answer = giveUp ? 0 : -1;
        f.cBtn(0).SetValue(true);
        block.lift();
        // The question names the file and then the fault, joined by a blank line.
        EXPECT_EQ(messages, std::vector<std::string>{QuestionText(8, GetText(0x720D, QuoteStr(PathText(path), true)) +
                                                                         "\n\n" + FaultText(FileFault::NoSpace))});
        EXPECT_EQ(test::ReadAll(path), before);
        if (giveUp) {
            EXPECT_FALSE(f.isVisible());
            EXPECT_FALSE(PaintLists[1]);
            EXPECT_EQ(DlgResult, 0);
            EXPECT_EQ(optCMapping, "AAA-CCC");
            f.Unload();
            continue;
        }
        EXPECT_TRUE(f.isVisible());
        // The dialog keeps its painter slot while it stays open.
        EXPECT_TRUE(PaintLists[1]);
        EXPECT_EQ(f.cCol(0).List(2), "3\tBlue\t\xBB 1");
        EXPECT_EQ(f.cCol(2).List(0), "20\tGrey");

        messages.clear();
        // With the block lifted, this second Quit saves without asking.
        f.cBtn(0).SetValue(true);
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(DlgResult, -1);
        f.Unload();
        auto map = ReadMap(path);
        ASSERT_TRUE(map);
        ASSERT_EQ(map->Rows.size(), 2u);
        EXPECT_EQ(map->Rows[1].Src, "3");
        EXPECT_EQ(map->Rows[1].Targets, std::vector<std::string>{"20"});
        // The next round starts from the map as it was.
        dir.write("dat/AAA-CCC.mpx", before);
    }
}

// "New map" from a palette whose file is cut short says that the file cannot be read, and a palette
// without threads that it has none.
TEST_F(UsrMapForm, NewMapFromAPaletteThatCannotBeReadSaysSo) {
    // U02 is a palette with no entries.
    palette("U02", "Empty Box", {});
    const std::string bytes = test::ReadAll(DatDir / "U01.plx");
    struct Case {
        std::string code, title, told;
    } cases[] = {
        {"U01", "My Own", GetText(0x12C0, "\xABMy Own\xBB")},
        {"U02", "Empty Box", GetText(0x720C, QuoteStr(PathText(DatDir / "U02.plx"), true))},
    };
    // U01 is cut to half its bytes, so its entries cannot be read, though its title is still
    // offered.
    dir.write("dat/U01.plx", bytes.substr(0, bytes.size() / 2));
    for (const Case& c : cases) {
        optCPalette = c.code;
        CurPalName = c.title;
        DlgMode = 0;
        messages.clear();
        UsrMap f;
        f.Load();
        // A candidate must exist, because the failure comes only from Create.
        ASSERT_GT(f.cPal.ListCount(), 0);
        f.cBtn(1).SetValue(true);
        // A palette cut short is reported as unreadable; one with no threads is reported with its
        // path.
        EXPECT_EQ(messages, std::vector<std::string>{c.told}) << c.code;
        EXPECT_EQ(DlgResult, 0);
        f.Unload();
    }
}

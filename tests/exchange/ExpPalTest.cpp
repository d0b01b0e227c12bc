/*
 * Tests the palette export dialog. Each test sets the export format through DlgMode, builds an
 * ExpPal and calls Load, then drives its controls by emitting Click or KeyPress signals directly.
 * It then checks the globals the dialog leaves behind: DlgResult, DlgClosed, ExpFile and the
 * collected messages. The fixture seeds a two-row in-memory list as ExpRows, a palette name padded
 * with blanks, a current palette and an export folder under the test directory. Code tables are
 * copied from the build's data folder only by the tests that need them, and some tests then remove
 * or blank them.
 */
#include "exchange/ExpPal.h"

#include "exchange/core/FileNames.h"
#include "foundation/BinaryIo.h"
#include "foundation/TextUtil.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "tests/WriteBlock.h"
#include "tests/exchange/ExchangeFixture.h"

using namespace tf;
using namespace tf::test;

namespace {

namespace fs = std::filesystem;

class ExpPalTest : public ExchangeFixture {
protected:
    // ExchangeFixture::SetUp runs first because the export folder is built from its dir. The
    // padded CurPalName lets the tests see where trimming happens.
    void SetUp() override {
        ExchangeFixture::SetUp();
        rows.AddItem("310\tBlack", 0);
        rows.AddItem("B5200\tSnow White", 0xFFFFFF);
        ExpRows = &rows;
        CurPalName = "  DMC Stranded Cotton  ";
        optCPalette = "DMC";
        // Folder is a static of ExpPal, so TearDown clears it and no later test inherits this
        // test's folder.
        ExpPal::Folder = dir / "Documents";
    }
    void TearDown() override {
        ExpPal::Folder.clear();
        ExchangeFixture::TearDown();
    }
    // DlgMode must be set before the dialog is built, because Load reads it. No modal loop is run,
    // so the caller drives the dialog and owns it through the returned pointer.
    std::unique_ptr<ExpPal> open(int format) {
        DlgMode = int16_t(format);
        auto dlg = std::make_unique<ExpPal>();
        dlg->Load();
        return dlg;
    }
    // The shipped code tables of the StitchCraft format, from the data folder of the build.
    void shippedTables() {
        // overwrite_existing lets a test call this repeatedly, for example after deleting one
        // table to restore it.
        for (const char* t : {"STIBRD.tbx", "STITYP.tbx"})
            fs::copy_file(fs::path(TF_DATA_DIR) / "Palettes" / t, PalDir / t, fs::copy_options::overwrite_existing);
    }
    // Emitting the signal runs the handler at once, with no shown widget or event loop.
    static void click(Control& c) { emit c.Click(); }
    // ExpRows points at this member, so the list lives as long as every dialog the test opens.
    MemRowList rows;
};

TEST_F(ExpPalTest, MenuEntriesOpenTheFormatsWithFourAndFiveSwapped) {
    // Menu position i maps to formats[i]. Positions 3 and 4 hold formats 6 and 5, and position 13
    // is past the end, so it yields 0.
    const int formats[] = {1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(ExpMenuFormat(i), formats[i]) << i;
    EXPECT_EQ(ExpMenuFormat(13), 0);
    EXPECT_EQ(ExpFormatOf(5).Name, "StitchCraft");
    EXPECT_EQ(ExpFormatOf(6).Name, "Stitch");
}

TEST_F(ExpPalTest, EachFormatEnablesItsOwnFieldsAndCutsTheTitleToItsLength) {
    shippedTables();
    // This longer name shows where each format's length limit cuts.
    CurPalName = "  Anchor Stranded Cotton, Full  ";
    struct Case {
        int format;
        bool desc, pcStitch, stitchCraft;
        std::string name;
        std::string shortDesc;
    } cases[] = {
        // The title is cut to the length first, then trimmed.
        {1, true, false, false, "Anchor Stranded Cotton, Full", "Anchor S"},
        {2, false, false, false, "Anchor Stranded Cotton, Fu", "Anchor S"},
        {3, false, false, false, "Anchor Strand", "Anchor S"},
        {4, false, false, false, "Custom", "Anchor S"},
        {5, false, false, true, "Anchor", "Anchor S"},
        {11, true, false, false, "Anchor Stranded Cotton, Full", "Anchor Stranded Cotton, Full"},
    };
    for (Case& c : cases) {
        // Only format 1 enables the fields compared through pcStitch, so that flag is set here
        // rather than in the table.
        if (c.format == 1) c.pcStitch = true;
        auto dlg = open(c.format);
        EXPECT_EQ(dlg->Caption(), GetText(0x7400, ExpFormatOf(c.format).Name, ExpFormatOf(c.format).Version));
        // The help context follows the format number: format 5 gives 14.
        EXPECT_EQ(dlg->HelpContextID(), c.format + 9);
        EXPECT_EQ(dlg->cTxt(1).Enabled(), c.desc) << c.format;
        // A label is tagged grey exactly when the box it names is disabled.
        EXPECT_EQ(IsGreyTag(dlg->eLgd(1)), !c.desc) << c.format;
        for (Control* ctl : std::initializer_list<Control*>{&dlg->cTyp(0), &dlg->cTxt(2)})
            EXPECT_EQ(ctl->Enabled(), c.pcStitch) << c.format;
        EXPECT_EQ(IsGreyTag(dlg->eLgd(2)), !c.pcStitch) << c.format;
        EXPECT_EQ(IsGreyTag(dlg->eLgd(3)), !c.pcStitch) << c.format;
        for (Control* ctl : std::initializer_list<Control*>{&dlg->cBrd, &dlg->cTyp(1)})
            EXPECT_EQ(ctl->Enabled(), c.stitchCraft) << c.format;
        EXPECT_EQ(IsGreyTag(dlg->eLgd(4)), !c.stitchCraft) << c.format;
        EXPECT_EQ(dlg->cTxt(0).Text(), c.name) << c.format;
        EXPECT_EQ(dlg->cTxt(0).MaxLength(), ExpFormatOf(c.format).MaxName) << c.format;
        EXPECT_EQ(dlg->cTxt(1).Text(), c.shortDesc) << c.format;
        EXPECT_EQ(dlg->cTxt(2).Text(), "DMC");
        // The type list holds the same two entries in every format, with the first selected.
        EXPECT_EQ(dlg->cTyp(0).ListCount(), 2);
        EXPECT_EQ(dlg->cTyp(0).ListIndex(), 0);
        EXPECT_TRUE(dlg->cBtn(1).Enabled()) << c.format;
        // Load must leave EvtBusy cleared whatever the format.
        EXPECT_FALSE(EvtBusy);
        // Export sits 1350 units left of the client centre and Quit sits 150 right of it, within a
        // tolerance of 15.
        const float half = GetClientW(*dlg, true) / 2;
        EXPECT_NEAR(dlg->cBtn(1).Left(), half - 1350, 15);
        EXPECT_NEAR(dlg->cBtn(0).Left(), half + 150, 15);
    }
}

TEST_F(ExpPalTest, AGreyedLabelIsDrawnInTheGreyColourNotPaledFurther) {
    // The darkest pixel of a caption's text is its colour; a disabled label would be paler still.
    auto darkest = [](Control& c) {
        // grab renders the shown widget, so the pixels are those actually drawn.
        const QImage shot = c.widget()->grab().toImage();
        // Starts at white, so any darker pixel lowers the minimum.
        int least = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) least = std::min(least, qGray(shot.pixel(x, y)));
        return least;
    };
    // Format 2 disables both the short description and the brand, so both labels are greyed.
    auto dlg = open(2);
    dlg->show();
    ASSERT_TRUE(IsGreyTag(dlg->eLgd(1)));
    // The 8 grey levels of slack allow for smoothing at the glyph edges.
    EXPECT_LE(darkest(dlg->eLgd(1)), qGray(ToQColor(GetGreyClr()).rgb()) + 8) << "Short description";
    EXPECT_LE(darkest(dlg->eLgd(4)), qGray(ToQColor(GetGreyClr()).rgb()) + 8) << "Brand";
}

TEST_F(ExpPalTest, F1OpensTheHelpPageAtTheExportSection) {
    const std::string section = shippedHelp("export");
    for (int format : {1, 9, 13}) {
        // opened records each help target the dialog asks to show, so it is cleared for every
        // format.
        opened.clear();
        auto dlg = open(format);
        // F1 pressed in the name box must reach the dialog's help handler.
        QTest::keyClick(dlg->cTxt(0).widget(), Qt::Key_F1);
        EXPECT_EQ(opened, std::vector<std::string>{section}) << format;
    }
}

TEST_F(ExpPalTest, CommittedEmptyNamesGetTheStandInText) {
    auto dlg = open(1);
    struct Case {
        int box;
        std::string typed, shown;
    } cases[] = {{0, "   ", GetText(0x7408)}, {1, "", GetText(0x7408)}, {0, "  My list ", "My list"}, {2, " D ", "D"}};
    for (const Case& c : cases) {
        dlg->cTxt(c.box).SetText(c.typed);
        // KeyPress takes the key code by reference, hence the local variable.
        int key = 13;
        emit dlg->cTxt(c.box).KeyPress(key);
        EXPECT_EQ(dlg->cTxt(c.box).Text(), c.shown) << c.box << " '" << c.typed << "'";
    }
    // The stand-in fits the box as a typed name does: StitchCraft's names hold 8 characters.
    dlg.reset();
    dlg = open(5);
    dlg->cTxt(0).SetText("");
    int key = 13;
    emit dlg->cTxt(0).KeyPress(key);
    EXPECT_EQ(dlg->cTxt(0).Text(), GetText(0x7408).substr(0, 8));
}

TEST_F(ExpPalTest, ExportWritesTheFileAndQuitWritesNone) {
    {
        auto dlg = open(4);
        // The typed name does not name the file: format 4 still writes Custom.threads.
        dlg->cTxt(0).SetText("Other");
        click(dlg->cBtn(1));
        // -1 marks an export and 0 marks quitting, and the dialog closes in both cases.
        EXPECT_EQ(DlgResult, -1);
        EXPECT_TRUE(DlgClosed);
        EXPECT_EQ(ExpFile, dir / "Documents/Custom.threads");
        EXPECT_TRUE(fs::is_regular_file(ExpFile));
    }
    // These are reset so the Quit half checks only what Quit itself sets.
    DlgClosed = false;
    ExpFile.clear();
    auto dlg = open(6);
    click(dlg->cBtn(0));
    EXPECT_EQ(DlgResult, 0);
    EXPECT_TRUE(DlgClosed);
    EXPECT_TRUE(ExpFile.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExpPalTest, StitchCraftWritesTheCodesOfTheShippedTables) {
    shippedTables();
    auto dlg = open(5);
    // Sorted lists: the first brand is Anchor (code 2), the first type Metallic (code 5).
    EXPECT_EQ(dlg->cBrd.ListCount(), 14);
    EXPECT_EQ(dlg->cBrd.Text(), "Anchor");
    EXPECT_EQ(dlg->cTyp(1).Text(), "Metallic");
    // Choosing Y/D makes its code, 13 by the table, land in the file.
    dlg->cBrd.SetListIndex(dlg->cBrd.Find("Y/D"));
    click(dlg->cBtn(1));
    const std::string bytes = ReadAll(ExpFile);
    // The file must reach past the two code bytes it checks.
    ASSERT_GE(bytes.size(), 56u + 32u);
    // Byte 54 holds the type code (5 for Metallic) and byte 55 holds the brand code.
    EXPECT_EQ(uint8_t(bytes[54]), 5);
    EXPECT_EQ(uint8_t(bytes[55]), 13);
}

TEST_F(ExpPalTest, WithoutACodeTableStitchCraftCannotExport) {
    shippedTables();
    // Both tables are restored before one is removed, so each pass lacks exactly one. The brand
    // list is empty only when the brand table is the missing one.
    for (const char* missing : {"STIBRD.tbx", "STITYP.tbx"}) {
        shippedTables();
        fs::remove(PalDir / missing);
        auto dlg = open(5);
        EXPECT_FALSE(dlg->cBtn(1).Enabled()) << missing;
        EXPECT_EQ(dlg->cBrd.ListCount() == 0, std::string(missing) == "STIBRD.tbx");
    }
    // An empty table is no better than a missing one.
    shippedTables();
    // A file holding nothing but the text TBX counts as an empty table.
    dir.write("prg/Palettes/STITYP.tbx", "TBX");
    EXPECT_FALSE(open(5)->cBtn(1).Enabled());
}

TEST_F(ExpPalTest, AFailedWriteIsReportedAndNotTakenForAnExport) {
    // A plain file named Documents makes the export path unusable.
    dir.write("Documents", "a file where the folder should be");
    auto dlg = open(2);
    click(dlg->cBtn(1));
    ASSERT_EQ(messages.size(), 1u);
    // Message 36 names the attempted file, quoted. The dialog still closes, with result 0.
    EXPECT_EQ(messages[0], MessageText(36, QuoteStr(PathText(ExpFile), true)));
    EXPECT_NE(messages[0].find("Documents"), std::string::npos);
    EXPECT_EQ(DlgResult, 0);
    EXPECT_TRUE(DlgClosed);

    // On a full disk the message says so, in place of the advice about another program.
    fs::remove(dir / "Documents");
    // This first export succeeds and records the path. The file is then removed so the blocked
    // write below meets no existing file.
    click(open(2)->cBtn(1));
    const fs::path file = ExpFile;
    ASSERT_TRUE(fs::remove(file));
    messages.clear();
    // WriteBlock makes writes to that path fail for lack of space.
    test::WriteBlock full(file);
    click(open(2)->cBtn(1));
    ASSERT_EQ(messages.size(), 1u);
    // The no-space case uses text 0x7760 with the fault description instead of message 36.
    EXPECT_EQ(messages[0], GetText(0x7760, QuoteStr(PathText(ExpFile), true), FaultText(FileFault::NoSpace)));
    EXPECT_EQ(messages[0].find("another program"), std::string::npos);
}

TEST_F(ExpPalTest, ANameTooLongForAFileOrMakingNoneIsToldWithTheNameTried) {
    // Each of the 150 characters takes two bytes, so the name alone is 300 bytes.
    const std::string accents(150, '\xE9'); // 300 bytes on disk, over the 255 a file name may take
    struct Case {
        int format;
        std::string name;
        int kind;
        std::string named;
    } cases[] = {
        {9, accents, 48, "\xAB" + accents + ".txt\xBB"},
        {9, std::string(124, '\xE9'), 48, "\xAB" + std::string(124, '\xE9') + ".txt\xBB"},
        {9, "..", 49, "\xAB..\xBB"},
        {13, " . ", 49, "\xAB.\xBB"},
    };
    for (const Case& c : cases) {
        messages.clear();
        auto dlg = open(c.format);
        dlg->cTxt(0).SetText(c.name);
        click(dlg->cBtn(1));
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], MessageText(c.kind, c.named)) << c.name;
        EXPECT_NE(messages[0].find(c.named), std::string::npos) << c.name;
        EXPECT_EQ(DlgResult, 0);
        EXPECT_TRUE(DlgClosed);
    }
    // No refused attempt leaves a file in the export folder.
    EXPECT_TRUE(ListDir(dir / "Documents").empty());

    // The longest name that fits is written.
    messages.clear();
    auto dlg = open(9);
    // A 120-character name gives 244 bytes with ".txt". The written file name's length must equal
    // AtomicNameMax exactly.
    dlg->cTxt(0).SetText(std::string(120, '\xE9'));
    click(dlg->cBtn(1));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(DlgResult, -1);
    EXPECT_EQ(ExpFile.filename().native().size(), AtomicNameMax(ExpFile.parent_path()));
    EXPECT_TRUE(fs::is_regular_file(ExpFile));
}

} // namespace

/*
 * Tests the palette import dialog. Each test places a program's list files in folders under
 * drive_c of the test Wine prefix and sets DlgMode to the program code and ImpDirs to the folders.
 * It then builds an ImpPal and calls Load. Load lists the first folder's files in cFil, previews
 * the selected file into cCol and cPrv, and reports on it in the eLgd labels. Choosing another
 * file reruns the preview, and the result decides whether Import is enabled. Import writes a user
 * palette under the first free U code in DatDir and updates optCPalette and ImpPalName. Refused
 * imports only add a message. Later tests call ReadPalette and ImportPalette directly to check
 * what was written.
 */
#include "exchange/ImpPal.h"

#include "exchange/core/FileNames.h"
#include "exchange/core/ImportPal.h"
#include "foundation/BinaryIo.h"
#include "foundation/TextUtil.h"
#include "library/FileFormats.h"
#include "platform/QtConvert.h"
#include "platform/ui/FormUtil.h"
#include "tests/ListRows.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/exchange/core/Fixtures.h"

#include <QLabel>

#include <cmath>
#include <cstdio>

using namespace tf;
using namespace tf::test;
using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

// An Embird chart line: reference, palette name, description and colour.
std::string chartLine(const std::string& ref, const std::string& pal, const std::string& desc, int r = 1, int g = 2,
                      int b = 3) {
    // With the default colour 1,2,3, the row's item data becomes 0x030201, red in the low byte.
    return ref + "," + pal + "," + desc + "," + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) +
           "\r\n";
}

class ImpPalTest : public ExchangeFixture {
protected:
    // A folder of program files below the prefix.
    fs::path folder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        // dir.write takes a path relative to the test directory, so "wine/drive_c/..." must name
        // the same place as prefix()/"drive_c". The folder is created first so that even an empty
        // file list yields a folder.
        fs::path d = prefix() / "drive_c" / name;
        fs::create_directories(d);
        for (const auto& [file, bytes] : files) dir.write("wine/drive_c/" + name + "/" + file, bytes);
        return d;
    }
    // Opens the dialog on the folders, as the import menu does, without its modal loop.
    std::unique_ptr<ImpPal> open(int code, std::vector<fs::path> dirs) {
        // Both globals must be set before construction because Load reads them.
        DlgMode = int16_t(code);
        ImpDirs = std::move(dirs);
        auto dlg = std::make_unique<ImpPal>();
        dlg->Load();
        return dlg;
    }
    static void click(Control& c) { emit c.Click(); }
    std::vector<std::string> userPalettes() const { return ListDir(DatDir); }
    // These two entries are the standard good chart used across the tests.
    const std::string chart =
        chartLine("310", "DMC", "Black", 0, 0, 0) + chartLine("B5200", "DMC", "Snow White", 255, 255, 255);
};

TEST_F(ImpPalTest, LoadsTheFirstFolderAndPreviewsItsFirstFile) {
    // b.txt is given first, yet a.txt is index 0: the file list is sorted by name.
    auto dlg = open(9, {folder("Embird/charts", {{"b.txt", chart}, {"a.txt", chartLine("1", "Anchor", "")}})});
    EXPECT_EQ(dlg->Caption(), GetText(0x7500, "Embird", "2008"));
    EXPECT_EQ(dlg->HelpContextID(), 29);
    EXPECT_EQ(dlg->eLgd(0).Caption(), GetText(0x7502, "2"));
    EXPECT_EQ(dlg->cFil.ListIndex(), 0);
    // An empty description leaves the row as the reference followed by a tab.
    EXPECT_EQ(ListRows(dlg->cCol), (std::vector<std::string>{"1\t"}));
    EXPECT_EQ(dlg->cCol.ItemData(0), 0x030201);
    EXPECT_EQ(dlg->cCol.ListIndex(), 0);
    // The legend shows the first line's palette name and the row count.
    EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, "Anchor", "1"));
    EXPECT_TRUE(dlg->cBtn(1).Enabled());
    EXPECT_TRUE(dlg->cPrv.Enabled());
    // Slot 1 of PaintLists and PaintPics points at this dialog's controls while it is open.
    // Quitting clears the slot.
    EXPECT_EQ(PaintLists[1], &dlg->cCol);
    EXPECT_EQ(PaintPics[1], &dlg->cPrv);
    EXPECT_EQ(VisRows, 18);
    // One folder: "Import" and "Quit" centred, no "Alternate folder".
    const float w = GetClientW(*dlg, true);
    EXPECT_NEAR(dlg->cBtn(1).Left(), w / 2 - 1350, 15);
    EXPECT_NEAR(dlg->cBtn(0).Left(), w / 2 + 150, 15);
    // With only one folder, the Alternate folder button is hidden and the other two are centred.
    EXPECT_FALSE(dlg->cBtn(2).Visible());
    click(dlg->cBtn(0));
    EXPECT_EQ(DlgResult, 0);
    EXPECT_TRUE(DlgClosed);
    EXPECT_EQ(PaintLists[1], nullptr);
    EXPECT_TRUE(userPalettes().empty());
}

TEST_F(ImpPalTest, F1OpensTheHelpPageAtTheImportSection) {
    const std::string section = shippedHelp("import");
    for (int code : {1, 9, 17}) {
        opened.clear();
        // Replacing the pattern's first character with "a" gives a file name that matches the
        // pattern, so the dialog has a file to list.
        const std::string file = "a" + std::string(ImpProgramOf(code).Pattern).substr(1);
        auto dlg = open(code, {folder("P" + std::to_string(code), {{file, ""}})});
        QTest::keyClick(dlg->cFil.widget(), Qt::Key_F1);
        EXPECT_EQ(opened, std::vector<std::string>{section}) << code;
    }
}

TEST_F(ImpPalTest, ReadmeIsShownAndKeepsThePreviousPreview) {
    std::string readme;
    for (int i = 1; i <= 45; ++i)
        readme += "Line " + std::to_string(i) + (i == 2 ? std::string(130, 'x') : "") + "\r\n";
    auto dlg = open(14, {folder("Embird10/charts", {{"DMC.txt", chart}, {"ReadMe.TXT", readme}})});
    ASSERT_EQ(dlg->cFil.List(1), "ReadMe.TXT");
    dlg->cFil.SetListIndex(1);
    ASSERT_EQ(messages.size(), 1u);
    const std::string& shown = messages[0];
    EXPECT_EQ(shown.rfind("Line 1\r\nLine 2" + std::string(114, 'x') + "...\r\nLine 3\r\n", 0), 0u);
    EXPECT_NE(shown.find("\r\nLine 40\r\n...", 0), std::string::npos);
    EXPECT_EQ(shown.find("Line 41"), std::string::npos);
    EXPECT_FALSE(dlg->cBtn(1).Enabled());
    // A readme is not a list, so the rows of the previously previewed chart stay in place.
    EXPECT_EQ(ListRows(dlg->cCol), (std::vector<std::string>{"310\tBlack", "B5200\tSnow White"}));
    // Back to a chart: importing is possible again.
    dlg->cFil.SetListIndex(0);
    EXPECT_TRUE(dlg->cBtn(1).Enabled());
}

TEST_F(ImpPalTest, FilesThatFailKeepTheRowsReadAndDisableImport) {
    const std::string threads = "DMC 310,Black,0\r\nDMC 321,Red";
    auto dlg = open(7, {folder("WinStitch", {{"a.threads", "DMC 1,White,16777215\r\n"},
                                             {"b.threads", threads},
                                             {"c.threads", ""},
                                             {"d.threads", "x"}})});
    const fs::path big = prefix() / "drive_c/WinStitch/d.threads";
    // 65 << 20 is 65 MiB, over the size limit, so the file is refused without being read.
    fs::resize_file(big, 65u << 20);
    EXPECT_TRUE(dlg->cBtn(1).Enabled());
    struct Case {
        int file;
        std::vector<std::string> rows;
        bool import;
    } cases[] = {
        {1, {"310\tBlack"}, false}, // ends in the middle of an entry
        {3, {}, false},             // over the size limit: refused unread
        {2, {}, true},              // no entries is a good file
        {0, {"1\tWhite"}, true},
    };
    for (const Case& c : cases) {
        // Each selection must reset LastTop[2] to -1, so it is set to 5 beforehand to show the
        // reset.
        LastTop[2] = 5;
        dlg->cFil.SetListIndex(c.file);
        EXPECT_EQ(ListRows(dlg->cCol), c.rows) << c.file;
        EXPECT_EQ(dlg->cBtn(1).Enabled(), c.import) << c.file;
        // The preview is enabled only when rows were read, whether or not importing is allowed.
        EXPECT_EQ(dlg->cPrv.Enabled(), !c.rows.empty()) << c.file;
        EXPECT_EQ(LastTop[2], -1) << c.file;
        // The legend counts only the rows read, so the truncated file b reports 1.
        EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, FileTitle(dlg->cFil.FilePath(c.file)), Str(c.rows.size())));
    }
    // Failed or empty files are refused quietly, with no message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImpPalTest, AlternateFolderStepsThroughTheFoldersInTurn) {
    // The third folder holds a bad file, so it lists but cannot be imported.
    std::vector<fs::path> dirs = {folder("PM/1/Color", {{"one.master", test::MasterFile(test::MasterSig, 0, 5, {})}}),
                                  folder("PM/2/Color", {{"two.master", test::MasterFile(test::MasterSig, 0, 5, {})}}),
                                  folder("PM/3/Color", {{"three.master", "bad"}})};
    auto dlg = open(4, dirs);
    EXPECT_TRUE(dlg->cBtn(2).Visible());
    // The three buttons span 4800 units, centred. Import starts 2100 units and Quit 3600 units
    // after Alternate folder.
    const float l = std::round((GetClientW(*dlg, true) - 4800) / 2);
    EXPECT_NEAR(dlg->cBtn(2).Left(), l, 15);
    EXPECT_NEAR(dlg->cBtn(1).Left(), l + 2100, 15);
    EXPECT_NEAR(dlg->cBtn(0).Left(), l + 3600, 15);
    // Starting at folder 1, clicks move to folders 2 and 3, wrap to 1, and then move to 2 again.
    // Each move selects the first file.
    for (int want : {2, 3, 1, 2}) {
        click(dlg->cBtn(2));
        EXPECT_EQ(dlg->cFil.Path(), dirs[size_t(want - 1)]);
        EXPECT_EQ(dlg->cFil.ListIndex(), 0);
        EXPECT_EQ(dlg->cBtn(1).Enabled(), want != 3) << want;
    }
    EXPECT_FALSE(DlgClosed);
    // A folder that has lost its files closes the dialog.
    fs::remove(dirs[2] / "three.master");
    // The click moves to the third folder, now empty, which closes the dialog with result 0.
    click(dlg->cBtn(2));
    EXPECT_TRUE(DlgClosed);
    EXPECT_EQ(DlgResult, 0);
}

// A legend wider than the strip ends at its right edge; one too long to stand beside the file
// list's label is cut with an ellipsis after its beginning, and overlaps that label nowhere.
TEST_F(ImpPalTest, ALegendWiderThanTheStripEndsAtItsRightEdge) {
    const std::string wide(30, 'W'), long250(250, 'T');
    auto dlg = open(9, {folder("E/charts", {{"a.txt", chartLine("1", "Short", "d")},
                                            {"b.txt", chartLine("1", wide, "d")},
                                            {"c.txt", chartLine("1", long250, "d")}})});
    // The legend starts at the preview's left edge until its text is wider than the preview.
    EXPECT_FLOAT_EQ(dlg->eLgd(1).Left(), dlg->cPrv.Left());
    const Label& lgd = dlg->eLgd(1);
    const auto* shown = qobject_cast<QLabel*>(lgd.widget());
    const float right = dlg->cPrv.Left() + dlg->cPrv.Width();
    for (int file : {1, 2}) {
        dlg->cFil.SetListIndex(file);
        ASSERT_GT(lgd.Width(), dlg->cPrv.Width()) << file;
        EXPECT_NEAR(lgd.Left() + lgd.Width(), right, 15) << file;
        // A widened legend moves left but must stay right of the file list's label.
        EXPECT_GT(lgd.Left(), dlg->eLgd(0).Left() + dlg->eLgd(0).Width()) << file;
        const QString text = shown->text();
        if (file == 1) {
            EXPECT_EQ(text, ToQ(GetText(0x7503, wide, "1")));
        } else {
            // The 250-character name cannot fit, so the text keeps its start, ends in an ellipsis
            // and fits the label's width.
            EXPECT_TRUE(text.endsWith(QChar(0x2026)) && text.startsWith(QStringLiteral("TTTT"))) << text.toStdString();
            EXPECT_LE(shown->fontMetrics().horizontalAdvance(text), shown->width());
        }
    }
}

TEST_F(ImpPalTest, ImportWritesTheUserPaletteAndSelectsIt) {
    optCPalette = "DMC";
    // U00 is already taken, so the import must use U01.
    dir.write("dat/U00.plx", "PLX");
    auto dlg = open(9, {folder("Embird/charts", {{"dmc.txt", chart + chartLine("7", "Other name", "x")}})});
    click(dlg->cBtn(1));
    EXPECT_EQ(DlgResult, -1);
    EXPECT_TRUE(DlgClosed);
    EXPECT_EQ(optCPalette, "U01");
    // ImpPalName comes from the first line's palette name; the third line's "Other name" does not
    // change it.
    EXPECT_EQ(ImpPalName, "DMC");
    EXPECT_EQ(PaintLists[1], nullptr);
    EXPECT_TRUE(messages.empty());
    // The title is the program's prefix and the name of the first line; no links, no trailer.
    const std::string want = "PLX\x0D@Embird - DMC"s + "\0\0\0\0\x03\x00"s +
                             "\x40\x36\x01\x05"
                             "Black"
                             "\0\0\0\0"s +
                             "\xC5"
                             "B5200"
                             "\x0A"
                             "Snow White"
                             "\xFF\xFF\xFF\x00"s +
                             "\x00\x07\x01x\x01\x02\x03\x00"s;
    // The palette file is compared byte for byte with the expected contents.
    EXPECT_EQ(ReadAll(DatDir / "U01.plx"), want);
    EXPECT_EQ(userPalettes(), (std::vector<std::string>{"U00.plx", "U01.plx"}));
}

// Another copy makes U00 between the look for a free code and the write: the import takes the
// next code, never the other copy's palette, and no stock left under its code.
TEST_F(ImpPalTest, AnImportNeverReplacesAPaletteAnotherCopyMadeMeanwhile) {
    dir.write("dat/U01.stx", "STX");
    // The hook runs before each write and returns false, so no write is made to fail. When U00.plx
    // is about to be written while still absent, it creates U00.plx first, imitating another copy.
    WriteFailHook = [this](const std::filesystem::path& p) {
        if (p.filename() == "U00.plx" && !std::filesystem::exists(p)) dir.write("dat/U00.plx", "PLX\x05Their");
        return false;
    };
    auto dlg = open(9, {folder("Embird/charts", {{"dmc.txt", chart}})});
    click(dlg->cBtn(1));
    WriteFailHook = nullptr;
    EXPECT_EQ(optCPalette, "U01");
    EXPECT_EQ(ReadAll(DatDir / "U00.plx"), "PLX\x05Their");
    EXPECT_EQ(RdHdr(DatDir / "U01.plx", false, false, false), "@Embird - DMC");
    // The U01.stx present at the start does not keep the import from taking U01, and it is gone
    // afterwards.
    EXPECT_FALSE(std::filesystem::exists(DatDir / "U01.stx"));
}

TEST_F(ImpPalTest, AFileWithoutEntriesImportsAnEmptyPalette) {
    auto dlg = open(1, {folder("PCS/Flosses", {{"none.col", test::ColFile(70000, "ABC", "Nothing yet", {})}})});
    EXPECT_EQ(dlg->cCol.ListCount(), 0);
    EXPECT_FALSE(dlg->cPrv.Enabled());
    // The legend joins the file's two names, while the palette title uses only the second one
    // after the program prefix.
    EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, "ABC - Nothing yet", "0"));
    ASSERT_TRUE(dlg->cBtn(1).Enabled());
    click(dlg->cBtn(1));
    auto pal = ReadPalette(DatDir / "U00.plx");
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->Title, "@PCStitch - Nothing yet");
    EXPECT_TRUE(pal->Entries.empty());
    EXPECT_EQ(DlgResult, -1);
}

TEST_F(ImpPalTest, ControlCharactersOfAFileReachNeitherThePreviewNorThePalette) {
    const std::string tdb =
        TdbFile("PTT1", "Evil\r\nU99,Injected", 2,
                {{"s", "Desc with\ttab", "TAB\tREF", 1, 2, 3}, {"s", "line1\r\nline2", "7", 0, 0, 0}});
    auto dlg = open(11, {folder("Pulse/Threads", {{"evil.tdb", tdb}})});
    // A tab becomes one blank and each CR or LF becomes a blank, both in the rows and in the
    // legend.
    EXPECT_EQ(ListRows(dlg->cCol), (std::vector<std::string>{"TAB REF\tDesc with tab", "7\tline1  line2"}));
    EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, "Evil  U99,Injected", "2"));
    click(dlg->cBtn(1));
    auto pal = ReadPalette(DatDir / "U00.plx");
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->Title, "@Tajima DG/ML - Evil  U99,Injected");
    ASSERT_EQ(pal->Entries.size(), 2u);
    EXPECT_EQ(pal->Entries[0].Ref, "TAB REF");
    EXPECT_EQ(pal->Entries[0].Desc, "Desc with tab");
    EXPECT_EQ(pal->Entries[1].Desc, "line1  line2");
}

TEST_F(ImpPalTest, AListTooLongForAPaletteIsRefusedByItsPreview) {
    std::string many;
    // 32768 entries is one more than a palette may hold.
    for (int i = 0; i < 32768; ++i) many += chartLine(std::to_string(i), "Big", "d");
    auto dlg = open(9, {folder("E", {{"many.txt", many}, {"small.txt", chart}})});
    // The list shows the first 32767 entries and importing is refused, with text 0x7505 in the
    // legend instead of the count.
    EXPECT_EQ(dlg->cCol.ListCount(), 32767);
    EXPECT_TRUE(dlg->cPrv.Enabled());
    EXPECT_FALSE(dlg->cBtn(1).Enabled());
    const auto* shown = qobject_cast<QLabel*>(dlg->eLgd(1).widget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(FromQ(shown->text()), GetText(0x7505, "Big"));
    // The next file previews as usual.
    dlg->cFil.SetListIndex(1);
    EXPECT_TRUE(dlg->cBtn(1).Enabled());
    EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, "DMC", "2"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImpPalTest, WhatThePreviewAcceptsImportsAsShown) {
    const std::string list =
        std::string(250, 'T') + ",,,,\r\nID,NAME,R,G,B\r\n1," + std::string(300, '\xC9') + ",0,0,0\r\n";
    auto dlg =
        open(10, {folder("SewWhat/ThreadData",
                         {{"a.csv", list}, {"b.csv", "L,,,,\r\nID,,,,\r\n" + std::string(64, 'R') + ",d,0,0,0\r\n"}})});
    // The preview cuts the name to 240 characters and the description to 255, and the palette
    // holds exactly what was previewed.
    const std::string name(240, 'T'), desc(255, '\xC9');
    EXPECT_EQ(ListRows(dlg->cCol), (std::vector<std::string>{"1\t" + desc}));
    EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, name, "1"));
    ASSERT_TRUE(dlg->cBtn(1).Enabled());
    // A reference too long for a palette: refused by the preview.
    dlg->cFil.SetListIndex(1);
    EXPECT_FALSE(dlg->cBtn(1).Enabled());
    dlg->cFil.SetListIndex(0);
    click(dlg->cBtn(1));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(DlgResult, -1);
    EXPECT_EQ(ImpPalName, name);
    auto pal = ReadPalette(DatDir / "U00.plx");
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->Title, "@SewWhat-Pro - " + name);
    ASSERT_EQ(pal->Entries.size(), 1u);
    EXPECT_EQ(pal->Entries[0].Desc, desc);
}

TEST_F(ImpPalTest, RefusedImportsTellWhyAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::string bytes;
        bool allCodesTaken;
        bool datDirUnwritable;
        int kind;
    } cases[] = {
        {"codes.txt", chart, true, false, 33},
        {"readonly.txt", chart, false, true, 35},
    };
    const fs::path dat = DatDir;
    for (const Case& c : cases) {
        messages.clear();
        // DatDir is rebuilt empty for each case, and restored because the unwritable case
        // redirects it.
        fs::remove_all(dat);
        fs::create_directories(dat);
        DatDir = dat;
        if (c.allCodesTaken)
            for (int i = 0; i < 256; ++i) {
                char code[4];
                // %02X gives the 256 two-digit codes 00 to FF, so every U code is taken.
                std::snprintf(code, sizeof code, "%02X", i);
                dir.write("dat/U" + std::string(code) + ".plx", "PLX");
            }
        if (c.datDirUnwritable) {
            // A file where the folder should be: nothing can be written inside it, whoever runs this.
            dir.write("datfile", "x");
            DatDir = dir / "datfile";
        }
        // The listing before the import must match the one after, so a refusal leaves no file
        // behind.
        const auto before = ListDir(dat);
        optCPalette = "ANC";
        DlgClosed = false;
        auto dlg = open(9, {folder(std::string("E/") + c.name, {{c.name, c.bytes}})});
        ASSERT_TRUE(dlg->cBtn(1).Enabled()) << c.name;
        click(dlg->cBtn(1));
        ASSERT_EQ(messages.size(), 1u) << c.name;
        // Message 33 reports that no code is free, and 35 that the palette could not be written.
        EXPECT_EQ(messages[0], MessageText(c.kind)) << c.name;
        EXPECT_EQ(DlgResult, 0) << c.name;
        EXPECT_TRUE(DlgClosed) << c.name;
        // A refused import keeps the palette choice unchanged.
        EXPECT_EQ(optCPalette, "ANC") << c.name;
        EXPECT_EQ(ListDir(dat), before) << c.name;
        // The folder is removed so the next case opens on its own file only.
        fs::remove_all(dir / "wine/drive_c/E");
    }
}

} // namespace

namespace {

TEST_F(ImpPalTest, NamesOnDiskAreShownAsTextsAndOpenedByTheirRealPath) {
    auto dlg = open(12, {folder("Floriani/ThreadCharts",
                                {{"Caf\xC3\xA9 Colours.thr", "[ThreadItems]\r\n1001,10,20,30,Mocha\r\n"}})});
    ASSERT_EQ(dlg->cFil.ListCount(), 1);
    // The list, legend and ImpPalName carry the name in its single-byte cp1252 form, yet the file
    // opens by its real path.
    EXPECT_EQ(dlg->cFil.List(0), "Caf\xE9 Colours.thr");
    EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, "Caf\xE9 Colours", "1"));
    EXPECT_EQ(ListRows(dlg->cCol), (std::vector<std::string>{"1001\tMocha"}));
    click(dlg->cBtn(1));
    EXPECT_EQ(ImpPalName, "Caf\xE9 Colours");
    auto pal = ReadPalette(DatDir / "U00.plx");
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->Title, "@Floriani - Caf\xE9 Colours");
}

TEST_F(ImpPalTest, NamesOutsideCp1252AreListedAsTheyAreAndTitledAsCp1252WritesThem) {
    const std::string lodz = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA",
                      cyrillic = "\xD0\xA4\xD0\xBB\xD0\xBE\xD1\x80\xD0\xB8";
    const std::string thr = "[ThreadItems]\r\n1001,10,20,30,Mocha\r\n";
    auto dlg = open(12, {folder("Floriani/ThreadCharts", {{lodz + ".thr", thr}, {cyrillic + ".thr", thr}})});
    struct Case {
        std::string onDisk, title;
    } cases[] = {
        // "?" only for a character without a cp1252 form (sorted first by its row text).
        {cyrillic, "?????"},
        // The stroke and the acute of z are dropped; cp1252 has the o with its acute.
        {lodz, "L\xF3"
               "dz"},
    };
    ASSERT_EQ(dlg->cFil.ListCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        const std::vector<RowPiece> shown = dlg->cFil.shownRow(i);
        ASSERT_EQ(shown.size(), 1u);
        // The row shows the on-disk name unchanged, as UTF-8.
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.onDisk + ".thr"));
        dlg->cFil.SetListIndex(i);
        EXPECT_EQ(dlg->eLgd(1).Caption(), GetText(0x7503, c.title, "1"));
        // ImportPalette is called directly, so each file is imported without closing the dialog.
        // The returned code names the file written.
        ImpOutcome out = ImportPalette(12, dlg->cFil.FilePath(i));
        ASSERT_EQ(out.Failure, ImpFailure::None) << c.title;
        auto pal = ReadPalette(DatDir / (out.Code + ".plx"));
        ASSERT_TRUE(pal);
        EXPECT_EQ(pal->Title, "@Floriani - " + c.title);
    }
}

TEST_F(ImpPalTest, TheLegendShowsTheListNameAsItIs) {
    auto dlg = open(
        12, {folder("Floriani/ThreadCharts", {{"Silks & Satins %2.thr", "[ThreadItems]\r\n1001,10,20,30,Mocha\r\n"}})});
    const auto* legend = qobject_cast<QLabel*>(dlg->eLgd(1).widget());
    ASSERT_NE(legend, nullptr);
    // The & and % of the name reach the legend unchanged.
    EXPECT_EQ(FromQ(legend->text()), "Silks & Satins %2: 1 listed");
}

TEST_F(ImpPalTest, AReadmeListedFirstLeavesThePreviewLegendWithoutAPlaceholder) {
    auto dlg =
        open(14, {folder("Embird10/charts", {{"ReadMe.TXT", "About these charts\r\n"}, {"Threads.txt", chart}})});
    ASSERT_EQ(dlg->cFil.List(0), "ReadMe.TXT");
    const auto* legend = qobject_cast<QLabel*>(dlg->eLgd(1).widget());
    ASSERT_NE(legend, nullptr);
    // With a readme selected first, neither legend may keep an unfilled % placeholder.
    EXPECT_FALSE(legend->text().contains('%')) << legend->text().toStdString();
    EXPECT_FALSE(dlg->eLgd(0).Caption().find('%') != std::string::npos) << dlg->eLgd(0).Caption();
}

} // namespace

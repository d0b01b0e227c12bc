/*
 * Tests the thread converter. For the selected palette entry it fills an equivalents list from map
 * files and, optionally, nearest-colour suggestions, and writes binary records to Report.dat. The
 * fixture writes five palettes and five maps into a temporary folder and connects in-memory lists
 * and a recording view through SetConverterLists. choose mimics the main window's palette
 * selection, listing palettes and maps into those lists. dump renders each equivalents row with
 * its item data, so expectations show row kinds: -4 map header, -7 reverse header, -5 route
 * header, -6 suggestion header, -8 suggestion title, -3 separator, -2 missing reference, otherwise
 * the colour. Options, lookup caches, SeenRows, RptRows and ProcessEventsHook are reset around
 * each test.
 */
#include "library/Converter.h"

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tf;
using namespace std::string_literals;

namespace {

using Rows = std::vector<std::string>;

// Counts each view callback. count keeps the last total given to showEquivs, and stays -1 if it
// was never called. onShow lets a test snapshot the rows at the moment they are shown.
struct RecordingView : EquivView {
    int failures = 0, clicks = 0, hidden = 0, shown = 0, count = -1;
    void hideEquivs() override { ++hidden; }
    std::function<void()> onShow;
    void showEquivs(bool, int total) override {
        ++shown;
        count = total;
        if (onShow) onShow();
    }
    void playClick() override { ++clicks; }
    void reportFailed() override { ++failures; }
};

// A small library: DMC with maps to Anchor and Madeira, a shipped reverse map to Cosmo, and JPC that
// DMC reaches only through Anchor or (reversed) Madeira.
struct ConverterTest : ::testing::Test {
    test::TempDir dir;
    // pal holds the chosen palette's entries, equiv the result rows, to the map choices and frm
    // the palette choices.
    MemRowList pal, equiv, to, frm;
    RecordingView ui;

    void SetUp() override {
        ResetOptions();
        ResetMapLookup();
        ResetPaletteLoad();
        ResetNearColour();
        ResetConverter();
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        // Texts come from the shipped language files, so expectations built with GetText match
        // what the converter shows.
        LngDir = fs::path(TF_SOURCE_DIR) / "data/Languages";
        LdLang();
        NoNameTxt = GetText(TxtNoName);
        DashLine = std::string(200, '-');

        palette("DMC", "DMC Stranded Cotton",
                {{"310", "Black", 0x000000},
                 {"321", "Red", 0x0000FF},
                 {"B5200", "Snow White", 0xFFFFFF},
                 {"0310", "Unknown", -1},
                 {"999", "Green", 0x00FF00}});
        palette("ANC", "Anchor",
                {{"403", "Black", 0x000000},
                 {"46", "Red", 0x0000FE},
                 {"1", "White", 0xFFFFFF},
                 {"2", "Off white", 0xFEFEFE}});
        palette("MAD", "Madeira", {{"2400", "Black", 0x010101}, {"0210", "Red", 0x0000FD}, {"2401", "", 0xFFFFFF}});
        palette("COS", "Cosmo", {{"600", "Black", 0x000000}, {"800", "Red", 0x0000F0}});
        palette("JPC", "J&P Coats", {{"J1", "White", 0xFFFFFF}, {"J2", "Cream", 0xEEFFFF}, {"J8", "Green", 0x00EE00}});
        // Anchor has no 47, so converting 321 lists it as a missing reference.
        map("DMC-ANC", "DMC Stranded Cotton to Anchor",
            {{"310", {"403"}}, {"321", {"46", "47"}}, {"B5200", {"1", "2"}}});
        map("DMC-MAD", "DMC Stranded Cotton to Madeira", {{"310", {"2400"}}, {"321", {"0210"}}, {"B5200", {"2401"}}});
        // The @ prefix marks a reverse map, listed only when choose is called with revrs.
        map("@DMC-COS", "DMC Stranded Cotton to Cosmo", {{"310", {"600"}}});
        map("ANC-JPC", "Anchor to J&P Coats", {{"1", {"J1"}}, {"2", {"J1", "J2"}}});
        // Reversed, this gives the DMC route B5200 → Madeira 2401 → J2.
        map("@MAD-JPC", "Madeira to J&P Coats", {{"2401", {"J2"}}});

        ConverterLists lists;
        lists.palList = &pal;
        lists.equivList = &equiv;
        lists.toList = &to;
        lists.frmList = &frm;
        lists.view = &ui;
        SetConverterLists(lists);
        // Report writing is off unless a test turns it on.
        optWriteLog = 0;
    }
    void TearDown() override {
        ProcessEventsHook = nullptr;
        ResetConverter();
        ResetMapLookup();
        ResetPaletteLoad();
        ResetOptions();
        ResetFolders();
    }

    void palette(const std::string& code, const std::string& title, std::vector<PalEntry> entries) {
        PaletteData p;
        p.Sig = "P13";
        p.Title = title;
        p.Entries = std::move(entries);
        ASSERT_TRUE(WritePalette(PalDir / (code + ".plx"), p));
    }
    void map(const std::string& key, const std::string& title, std::vector<MapRow> rows) {
        MapData m;
        m.Sig = "M13";
        m.Title = title;
        m.Rows = std::move(rows);
        ASSERT_TRUE(WriteMap(MapDir / (key + ".mpx"), m));
    }

    // What the main window does when a palette is chosen, without converting.
    void choose(const std::string& code, bool revrs = true, bool cross = false) {
        optRevrsMap = revrs;
        optCrossMap = cross;
        ResetMapLookup();
        LstFiles(frm, PalDir, "*.plx", FrmPals, FrmPalCount, 40);
        AllPals = FrmPals;
        AllPalCount = FrmPalCount;
        // ItemData of each palette row indexes FrmPals; the row whose name equals code is
        // selected.
        for (int i = 0; i < frm.ListCount(); ++i)
            if (FrmPals[size_t(frm.ItemData(i))].Name == code) frm.SetListIndex(i);
        CurPalName = frm.List(frm.ListIndex());
        optCPalette = code;
        LdPal(pal, GetPalPath(code), "", "", true, false);
        // One flag per entry: 0 until a click has written the entry's result, -1 afterwards, as
        // the report tests show.
        SeenRows.assign(size_t(pal.ListCount()), 0);
        pal.SetListIndex(pal.ListCount() > 0 ? 0 : -1);
        to.Clear();
        // Cross mode lists route entries through LdMapList. Otherwise direct maps come from both
        // folders, and reverse maps only when revrs is set.
        if (cross) {
            LdMapList(to, ToMaps, ToMapCount, false);
        } else {
            LstFiles(to, DatDir, code + "-*.mpx", ToMaps, ToMapCount, 28);
            LstFiles(to, MapDir, code + "-*.mpx", ToMaps, ToMapCount, 22);
            if (revrs) LstFiles(to, MapDir, "@" + code + "-*.mpx", ToMaps, ToMapCount, 22);
        }
        // The first map is selected, or none if there is none.
        to.SetListIndex(to.ListCount() > 0 ? 0 : -1);
    }
    void selectMap(const std::string& text) { to.SetListIndex(to.Find(text)); }
    void selectRef(const std::string& ref) {
        // Clearing first means an unknown ref leaves -1 and the assertion below catches it.
        pal.SetListIndex(-1);
        for (int i = 0; i < pal.ListCount(); ++i)
            if (GetRef(pal.List(i)) == ref) pal.SetListIndex(i);
        ASSERT_GE(pal.ListIndex(), 0) << ref;
    }
    std::string convert(const std::string& ref) {
        selectRef(ref);
        ShwEquivs(pal.ListIndex());
        return dump();
    }
    std::string dump() const {
        std::string s;
        for (int i = 0; i < equiv.ListCount(); ++i) {
            std::string t = equiv.List(i);
            int32_t v = equiv.ItemData(i);
            if (v == RowSeparator) t = "---";
            size_t lead = t.find_first_not_of(' ');
            // Only header kinds from RowRevHdr to RowMapHdr lose their indentation; the -8 title
            // rows keep their leading spaces.
            if (v <= RowMapHdr && v >= RowRevHdr && lead != std::string::npos) t = t.substr(lead);
            s += t + " =" + std::to_string(v) + "\n";
        }
        return s;
    }
    std::string report() const { return test::ReadAll(TmpDir / "Report.dat"); }
};

// One record of Report.dat, spelled out byte by byte.
std::string record(int16_t kind, const std::string& group, const std::string& ref, const std::string& desc,
                   int32_t colour) {
    // Little-endian 16-bit value.
    auto le16 = [](size_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    // The kind, then a zero 16-bit word.
    std::string b = le16(size_t(kind)) + le16(0);
    // Group, ref and description, each prefixed by its 16-bit length.
    for (const std::string* t : {&group, &ref, &desc}) b += le16(t->size()) + *t;
    // Colour as 4 little-endian bytes.
    for (int i = 0; i < 4; ++i) b += char((uint32_t(colour) >> (8 * i)) & 0xFF);
    return b;
}

std::string sugg(const std::string& title) {
    return title + " " + GetText(TxtNearest);
}
std::string missing() {
    return GetText(TxtMissingRef);
}

} // namespace

TEST_F(ConverterTest, ConversionTable) {
    // total is what showEquivs must receive (-1 if never called); noSuggIn is copied to
    // optNoSuggIn.
    struct Case {
        const char* what;
        std::string palette, map, ref;
        bool allBrand, suggest, cross;
        std::string noSuggIn;
        std::string want;
        int total;
    } cases[] = {
        {"one map, a missing reference listed with -2", "DMC", "Anchor", "321", false, false, false, "",
         "Anchor =-4\n46\tRed =254\n47\t" + missing() + " =-2\n", 2},
        {"every map, the reverse map headed -7", "DMC", "Anchor", "310", true, false, false, "",
         "Anchor =-4\n403\tBlack =0\n--- =-3\nMadeira =-4\n2400\tBlack =65793\n--- =-3\nCosmo =-7\n600\tBlack =0\n", 3},
        {"a route with two first-leg targets lists a shared equivalent once", "DMC",
         "J&P Coats " + GetText(TxtRoute, "Anchor"), "B5200", false, false, true, "",
         "J&P Coats " + GetText(TxtRoute, "Anchor") + " =-5\nJ1\tWhite =16777215\nJ2\tCream =15663103\n", 2},
        {"a route with a reverse leg is headed -7", "DMC", "J&P Coats " + GetText(TxtRoute, "Madeira"), "B5200", false,
         false, true, "", "J&P Coats " + GetText(TxtRoute, "Madeira") + " =-7\nJ2\tCream =15663103\n", 1},
        {"a route whose first leg lacks the entry adds nothing", "DMC", "J&P Coats " + GetText(TxtRoute, "Anchor"),
         "999", false, false, true, "", "", 0},
        {"the selected map lacks the entry: one suggestion from its target, no title block", "DMC", "Madeira", "999",
         false, true, false, "", sugg("Madeira") + " =-6\n2401\t" + GetText(TxtNoName) + " =16777215\n", 1},
        {"every map and suggestions only from palettes that gave no answer", "DMC", "Anchor", "310", true, true, false,
         "",
         "Anchor =-4\n403\tBlack =0\n--- =-3\nMadeira =-4\n2400\tBlack =65793\n--- =-3\nCosmo =-7\n600\tBlack =0\n"
         "--- =-3\n =-8\n    " +
             SpaceOut(GetText(TxtSuggTitle)) + " =-8\n =-8\n--- =-3\n" + sugg("J&P Coats") + " =-6\nJ8\tGreen =60928\n",
         4},
        {"palettes excluded from suggestions are never searched", "DMC", "Anchor", "310", true, true, false, "JPC",
         "Anchor =-4\n403\tBlack =0\n--- =-3\nMadeira =-4\n2400\tBlack =65793\n--- =-3\nCosmo =-7\n600\tBlack =0\n", 3},
        {"an entry without colour gets no suggestion", "DMC", "Madeira", "0310", false, true, false, "", "", 0},
        {"a palette without maps suggests from every other palette but itself", "JPC", "", "J8", true, true, false, "",
         " =-8\n    " + SpaceOut(GetText(TxtSuggTitle)) + " =-8\n =-8\n" + sugg("Anchor") +
             " =-6\n2\tOff white =16711422\n--- =-3\n" + sugg("Cosmo") + " =-6\n600\tBlack =0\n--- =-3\n" +
             sugg("DMC Stranded Cotton") + " =-6\n999\tGreen =65280\n--- =-3\n" + sugg("Madeira") + " =-6\n2401\t" +
             GetText(TxtNoName) + " =16777215\n",
         4},
        {"a palette without maps and without suggestions shows nothing", "JPC", "", "J8", true, false, false, "", "",
         -1},
    };
    // Options are set before choose so each case starts from a freshly reset map lookup.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        optAllBrand = c.allBrand;
        optSugEquiv = c.suggest;
        optNoSuggIn = c.noSuggIn;
        choose(c.palette, true, c.cross);
        if (!c.map.empty()) {
            selectMap(c.map);
            ASSERT_GE(to.ListIndex(), 0) << c.map;
        }
        // Resetting lets a case that shows nothing expect -1.
        ui.count = -1;
        EXPECT_EQ(c.want, convert(c.ref));
        EXPECT_EQ(c.total, ui.count);
        // Each conversion must end with the busy flag cleared.
        EXPECT_FALSE(EquivBusy);
    }
}

TEST_F(ConverterTest, ReportRecordsFollowTheRows) {
    optAllBrand = false;
    choose("DMC");
    selectMap("Anchor");
    convert("321");
    // RptRows keeps the source entry at index -1 and one record per equivalents row from index 0.
    ASSERT_EQ(3, RptRows.Last());
    EXPECT_EQ(0, RptRows[-1].Kind);
    EXPECT_EQ("DMC Stranded Cotton", RptRows[-1].Group);
    EXPECT_EQ("321", RptRows[-1].Ref);
    EXPECT_EQ("Red", RptRows[-1].Desc);
    // 0x0000FF as stored for 321; only the low byte is set.
    EXPECT_EQ(0xFF, RptRows[-1].Colour);
    EXPECT_EQ("", RptRows[0].Group); // header
    EXPECT_EQ("Anchor", RptRows[1].Group);
    EXPECT_EQ("46", RptRows[1].Ref);
    EXPECT_EQ("", RptRows[2].Group); // missing reference
}

TEST_F(ConverterTest, EveryMapListsTheEquivalentOfEachPaletteThatReadsTheSame) {
    // Y/D shares ref 403 with Anchor. Both are listed, and row 7 (0 Anchor, 1 403, 2 ---, 3
    // Madeira, 4 2400, 5 ---, 6 Y/D, 7 403) belongs to Y/D.
    palette("YDT", "Y/D", {{"403", "Black", 0x000000}});
    map("DMC-YDT", "DMC Stranded Cotton to Y/D", {{"310", {"403"}}});
    optAllBrand = true;
    choose("DMC");
    EXPECT_EQ("Anchor =-4\n403\tBlack =0\n--- =-3\nMadeira =-4\n2400\tBlack =65793\n--- =-3\nY/D =-4\n403\tBlack "
              "=0\n--- =-3\nCosmo =-7\n600\tBlack =0\n",
              convert("310"));
    EXPECT_EQ(4, ui.count);
    EXPECT_EQ("Y/D", RptRows[7].Group);
    EXPECT_EQ("403", RptRows[7].Ref);
}

TEST_F(ConverterTest, NoSelectedEntryChangesNothing) {
    choose("DMC");
    // A planted row that must survive the call.
    equiv.AddItem("kept", 5);
    pal.SetListIndex(-1);
    // With no entry selected, ShwEquivs neither clears the rows nor hides the list.
    ShwEquivs(0);
    EXPECT_EQ("kept =5\n", dump());
    EXPECT_EQ(0, ui.hidden);
}

// Mode 1 writes an entry's whole result at its first click only; re-displays write nothing.
TEST_F(ConverterTest, ReportModeOneBytes) {
    optWriteLog = 1;
    optAllBrand = false;
    choose("DMC");
    selectMap("Anchor");
    selectRef("321");
    // A report left by a run that did not quit normally is appended to.
    const std::string old = "OLD";
    dir.write("tmp/Report.dat", old);
    // As used here, 0 is a click on the palette list and 1 a click on the equivalents list.
    convListClick(0);
    const std::string src = record(0, "DMC Stranded Cotton", "321", "Red", 0xFF);
    const std::string eq = record(1, "Anchor", "46", "Red", 0xFE);
    // Kind 0, a zero word, then 0x13 = 19 (the group's length), 3 and 3 as length prefixes, and
    // the colour FF 00 00 00.
    EXPECT_EQ("\x00\x00\x00\x00\x13\x00"s
              "DMC Stranded Cotton"
              "\x03\x00"
              "321"
              "\x03\x00"
              "Red"
              "\xFF\x00\x00\x00",
              src);
    EXPECT_EQ(old + src + eq, report());
    EXPECT_TRUE(ReportDirty);
    // The click marks the entry as written.
    EXPECT_EQ(-1, SeenRows[size_t(pal.ListIndex())]);
    EXPECT_EQ(1, ui.clicks);

    convListClick(0); // the same entry again
    // SkipLog makes the next display write nothing, and ShwEquivs clears it.
    SkipLog = true;   // an option change re-displays it
    ShwEquivs(pal.ListIndex());
    EXPECT_FALSE(SkipLog);
    EXPECT_EQ(old + src + eq, report());

    // Another map re-converts the entry; its flag is set, so nothing more is written.
    selectMap("Madeira");
    ShwEquivs(pal.ListIndex());
    EXPECT_EQ(old + src + eq, report());

    // An entry not clicked yet: each map choice writes its new result, a re-display nothing, and
    // the click writes it once more and sets its flag.
    selectRef("310");
    SkipLog = true;
    // Suppressed by SkipLog; the unsuppressed display next writes r310 + mad.
    ShwEquivs(pal.ListIndex());
    EXPECT_EQ(old + src + eq, report());
    const std::string r310 = record(0, "DMC Stranded Cotton", "310", "Black", 0);
    const std::string mad = record(1, "Madeira", "2400", "Black", 0x010101);
    const std::string anc = record(1, "Anchor", "403", "Black", 0);
    ShwEquivs(pal.ListIndex());
    selectMap("Anchor");
    ShwEquivs(pal.ListIndex());
    EXPECT_EQ(old + src + eq + r310 + mad + r310 + anc, report());
    // Displays alone write but leave the flag at 0.
    EXPECT_EQ(0, SeenRows[size_t(pal.ListIndex())]);
    convListClick(0);
    convListClick(0);
    // The first click writes again and sets the flag; the second writes nothing.
    EXPECT_EQ(old + src + eq + r310 + mad + r310 + anc + r310 + anc, report());
    EXPECT_EQ(-1, SeenRows[size_t(pal.ListIndex())]);
}

// Mode 2 writes each clicked equivalent once, after its source record.
TEST_F(ConverterTest, ReportModeTwoBytes) {
    optWriteLog = 2;
    optAllBrand = true;
    choose("DMC");
    selectRef("321");
    convListClick(0);
    // In mode 2 a palette click writes nothing and leaves the flag at 0.
    EXPECT_EQ("", report());
    EXPECT_EQ(0, SeenRows[size_t(pal.ListIndex())]);
    // Rows: 0 Anchor, 1 46, 2 47 missing, 3 ---, 4 Madeira, 5 0210.
    ASSERT_EQ("47\t" + missing(), equiv.List(2));
    // Rows 0, 2 and 3 write nothing, the repeat of row 1 is skipped, and row 5 follows without a
    // second source record.
    for (int row : {0, 2, 3, 1, 1, 5}) {
        equiv.SetListIndex(row);
        convListClick(1);
    }
    const std::string src = record(0, "DMC Stranded Cotton", "321", "Red", 0xFF);
    const std::string r46 = record(1, "Anchor", "46", "Red", 0xFE);
    const std::string r210 = record(1, "Madeira", "0210", "Red", 0xFD);
    EXPECT_EQ(src + r46 + r210, report());
    EXPECT_EQ(-1, RptRows[1].Logged);
    // Clicks on the header, missing row, separator and the repeat make no sound.
    EXPECT_EQ(3, ui.clicks); // the entry and the two rows written
    EXPECT_TRUE(ReportDirty);

    // Back to the entry after another one: its source record is written again.
    selectRef("310");
    convListClick(0);
    equiv.SetListIndex(1);
    convListClick(1);
    selectRef("321");
    convListClick(0);
    equiv.SetListIndex(1);
    convListClick(1);
    const std::string all = report();
    // Only the tail is checked, since the 310 records come before it.
    EXPECT_EQ(src + r46, all.substr(all.size() - (src + r46).size()));
}

TEST_F(ConverterTest, ReportFailureLeavesTheFlags) {
    optWriteLog = 1;
    choose("DMC");
    // Without TmpDir the report cannot be written.
    fs::remove_all(TmpDir);
    selectRef("310");
    convListClick(0);
    EXPECT_EQ(1, ui.failures);
    // The failure is reported and the flags stay clear, so a later click writes again.
    EXPECT_FALSE(ReportDirty);
    EXPECT_EQ(0, SeenRows[size_t(pal.ListIndex())]);
    EXPECT_NE("", dump()); // the result is shown all the same

    optWriteLog = 2;
    equiv.SetListIndex(1);
    convListClick(1);
    EXPECT_EQ(2, ui.failures);
    EXPECT_EQ(0, RptRows[1].Logged);
    // No key is remembered for a failed write.
    EXPECT_EQ("", LastLogKey);
}

// A click on another entry while a conversion lets events run: the running one finishes untouched,
// then the entry selected by then is converted, and only that result goes to the report.
TEST_F(ConverterTest, RequestDuringRunningConversion) {
    optWriteLog = 1;
    optAllBrand = true;
    choose("DMC");
    selectRef("B5200");
    ShwEquivs(pal.ListIndex());
    const std::string b5200 = dump();
    selectRef("310");
    ShwEquivs(pal.ListIndex());
    const std::string r310 = dump();
    // Both results are captured first, then the report and the flags are cleared so that only the
    // nested run's writes count.
    fs::remove(TmpDir / "Report.dat");
    std::fill(SeenRows.begin(), SeenRows.end(), 0);

    int nested = 0;
    // The hook runs while the converter processes events. nested limits it to the first busy call,
    // which selects and clicks B5200.
    ProcessEventsHook = [&] {
        if (!EquivBusy || nested++ > 0) return;
        selectRef("B5200");
        convListClick(0);
    };
    selectRef("310");
    const int row310 = pal.ListIndex();
    convListClick(0);
    ProcessEventsHook = nullptr;

    // The rows end with B5200's result.
    EXPECT_EQ(b5200, dump());
    EXPECT_FALSE(EquivBusy);
    // 310 ran untouched but wrote nothing, so its flag stays 0 while B5200 is flagged.
    EXPECT_EQ(0, SeenRows[size_t(row310)]);
    EXPECT_EQ(-1, SeenRows[size_t(pal.ListIndex())]);
    // Only the result of B5200 was written, once.
    std::string rep = report();
    EXPECT_NE(std::string::npos, rep.find("B5200"));
    // Length prefix 3 followed by "310" finds only a record for ref 310.
    EXPECT_EQ(std::string::npos, rep.find("\x03\x00"s + "310"));
    EXPECT_NE(b5200, r310);
}

// A palette change handled while a conversion runs: the running one keeps reading the maps it took
// at its start and writes no report, then the new palette's selection is converted (or, when the
// new palette asked for no conversion, the stale rows are cleared).
TEST_F(ConverterTest, PaletteChangeDuringRunningConversion) {
    optAllBrand = true;
    choose("DMC");
    // Reference results, produced with no hook installed.
    const std::string dmc310 = convert("310");
    choose("ANC");
    const std::string anc1 = convert("1");
    ASSERT_NE("", anc1);

    struct Case {
        const char* what;
        std::string palette, ref;
        std::string want;
    } cases[] = {
        {"the new palette's entry is converted afterwards", "ANC", "1", anc1},
        {"a palette without maps asked for no conversion: nothing stays", "JPC", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        optWriteLog = 0;
        choose("DMC");
        selectRef("310");
        fs::remove(TmpDir / "Report.dat");
        optWriteLog = 1;
        std::vector<std::string> shown;
        // Snapshots the rows each time showEquivs runs.
        ui.onShow = [&] { shown.push_back(dump()); };
        bool changed = false;
        // On the first busy event: switch palette, clear the rows and, if a ref is given, request
        // its conversion.
        ProcessEventsHook = [&] {
            if (!EquivBusy || changed) return;
            changed = true;
            choose(c.palette);
            equiv.Clear();
            if (!c.ref.empty()) {
                selectRef(c.ref);
                ShwEquivs(pal.ListIndex());
            }
        };
        ShwEquivs(pal.ListIndex());
        ProcessEventsHook = nullptr;
        ui.onShow = nullptr;
        ASSERT_TRUE(changed);
        ASSERT_FALSE(shown.empty());
        // The first rows shown are DMC 310's full result, even though choose reset the map lookup
        // meanwhile.
        EXPECT_EQ(dmc310, shown.front());
        EXPECT_EQ(c.want, dump());
        // The interrupted run wrote no DMC record despite mode 1.
        EXPECT_EQ(std::string::npos, report().find("DMC Stranded Cotton"));
        EXPECT_FALSE(EquivBusy);
    }
}

/*
 * Tests the generator that turns thread colour sources into shipped palettes and conversion maps.
 * Raw text is first read into rows by the reader functions: RGB lists, the YAML-like chart, brand
 * names, colour corrections and map corrections. Each reader throws SourceError on a shape it
 * refuses. The rows are then gathered into a Sources value, which BuildThreadData turns into
 * ThreadData holding palettes, maps, notes and a report. The helpers in the anonymous namespace
 * look up those results by file name, so each build test can state what one rule should produce.
 */
#include "tools/ThreadSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace tf;
using namespace tf::datagen;

namespace {

// Linear search by file name. Throwing, rather than returning something, makes a missing palette
// fail the calling test with the name it asked for.
const PaletteData& palette(const ThreadData& d, const std::string& name) {
    for (const auto& [n, p] : d.Palettes)
        if (n == name) return p;
    throw std::runtime_error("no palette " + name);
}

// Same lookup as palette, over the maps.
const MapData& map(const ThreadData& d, const std::string& name) {
    for (const auto& [n, m] : d.Maps)
        if (n == name) return m;
    throw std::runtime_error("no map " + name);
}

// Keeps the entries' order, so a comparison with an expected vector also checks the palette's sort
// order.
std::vector<std::string> refs(const PaletteData& p) {
    std::vector<std::string> r;
    for (const PalEntry& e : p.Entries) r.push_back(e.Ref);
    return r;
}

// Returns a pointer into m.Rows, valid while the ThreadData lives, or nullptr when no row has that
// source. Tests compare with nullptr to show that a row was left out.
const MapRow* rowOf(const MapData& m, const std::string& src) {
    for (const MapRow& r : m.Rows)
        if (r.Src == src) return &r;
    return nullptr;
}

// A plain substring search over every note, so a test can match a fragment of a longer message.
bool notesMention(const ThreadData& d, const std::string& text) {
    return std::any_of(d.Notes.begin(), d.Notes.end(), [&](const std::string& n) { return n.find(text) != n.npos; });
}

} // namespace

// SplitCell keeps the codes in the cell's order and passes what it refuses back through the
// pointer. For example, "1043/" yields the code 1043 and an empty dropped piece, and "7/7" yields
// 7 once. "12-4" and a run of 64 digits are dropped whole.
TEST(ThreadSources, SplitCellKeepsCodesBestFirstAndDropsTheRest) {
    struct Case {
        std::string Cell;
        std::vector<std::string> Codes, Dropped;
    };
    const Case cases[] = {
        {"129/128", {"129", "128"}, {}},
        {"1043/", {"1043"}, {""}},
        {"one two three", {}, {"one two three"}},
        {" 031L ", {"031L"}, {}},
        {"991b", {"991b"}, {}},
        {"7/7", {"7"}, {}},
        {"12-4", {}, {"12-4"}},
        {std::string(64, '1'), {}, {std::string(64, '1')}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> dropped;
        EXPECT_EQ(SplitCell(c.Cell, &dropped), c.Codes) << c.Cell;
        EXPECT_EQ(dropped, c.Dropped) << c.Cell;
    }
}

// Every spelling of white becomes "Blanc" and ecru becomes "Ecru". Numbers, "0" included, and
// letter codes such as B5200 come back unchanged.
TEST(ThreadSources, DmcReferencesAreWrittenTheWayDmcWritesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"WHITE", "Blanc"}, {"White", "Blanc"}, {"blanc", "Blanc"}, {"ECRU", "Ecru"},   {"1", "1"},
        {"9", "9"},         {"10", "10"},       {"0", "0"},         {"B5200", "B5200"}, {"3865", "3865"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(DmcRef(in), out) << in;
}

// The expected orders show what RefLess ranks. Words and letter codes come before plain numbers,
// and numbers compare by value: "01" < "35" < "150" < "310". Within a prefix, Y99 comes before
// Y101. A letter suffix follows its bare number: 153 < 153A. "31" comes before "031L".
TEST(ThreadSources, ReferencesSortInTheBrandsNumberOrder) {
    struct Case {
        std::vector<std::string> In, Sorted;
    };
    const Case cases[] = {
        {{"310", "Ecru", "35", "01", "B5200", "3865", "Blanc", "150"},
         {"B5200", "Blanc", "Ecru", "01", "35", "150", "310", "3865"}},
        {{"5760", "031L", "002J", "31", "002HL", "001L"}, {"001L", "002HL", "002J", "31", "031L", "5760"}},
        {{"Y101", "Y99", "Black"}, {"Black", "Y99", "Y101"}},
        {{"153A", "2536A", "153", "152A"}, {"152A", "153", "153A", "2536A"}},
    };
    for (const Case& c : cases) {
        auto v = c.In;
        // std::sort needs RefLess to be a strict weak ordering; the lambda only forwards to it.
        std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return RefLess(a, b); });
        EXPECT_EQ(v, c.Sorted);
    }
}

// Each byte sequence is turned into its single Windows-1252 byte. A character with no such byte, a
// cut-off sequence or a four-byte sequence throws SourceError instead of being passed through.
TEST(ThreadSources, Utf8BecomesWindows1252) {
    EXPECT_EQ(Utf8ToCp1252("Caf\xC3\xA9"), "Caf\xE9");
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC"), "\x80");
    EXPECT_EQ(Utf8ToCp1252("Orange\xE2\x80\x91Red"), "Orange-Red"); // non-breaking hyphen
    EXPECT_THROW(Utf8ToCp1252("\xE6\x97\xA5"), SourceError);        // no cp1252 form
    EXPECT_THROW(Utf8ToCp1252("\xC3"), SourceError);                // truncated
    EXPECT_THROW(Utf8ToCp1252("\xF0\x9F\xA7\xB5"), SourceError);    // outside the BMP
}

// The header row is required. Both LF and CR LF line ends are read, and a quoted field may hold a
// comma.
TEST(ThreadSources, RgbCsvReadsRowsAndRefusesOtherShapes) {
    auto rows = ReadRgbCsv("id,name,r,g,b\r\n310,Black,0,0,0\n\"3865\",\"Winter, White\",249,247,242\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, "310");
    EXPECT_EQ(rows[0].Colour, 0);
    EXPECT_EQ(rows[1].Name, "Winter, White");
    // The colour packs red in the low byte: 249,247,242 gives 0xF2F7F9.
    EXPECT_EQ(rows[1].Colour, 249 | (247 << 8) | (242 << 16));

    // The refused inputs, in order: no header, four columns, a component of 256, a component that
    // is not a number, an empty id, and empty input.
    for (const char* bad : {"310,Black,0,0,0\n", "id,name,r,g,b\n310,Black,0,0\n", "id,name,r,g,b\n310,Black,0,256,0\n",
                            "id,name,r,g,b\n310,Black,0,x,0\n", "id,name,r,g,b\n,Black,0,0,0\n", ""})
        EXPECT_THROW(ReadRgbCsv(bad), SourceError) << bad;
}

// Each item under "colors:" becomes a row of cells in key order. A null or ~ value gives a cell
// with no value, and '' inside single quotes stands for one quote.
TEST(ThreadSources, ChartReadsQuotedPlainAndNullCells) {
    auto rows = ReadChart("colors:\n"
                          "  # a comment\n"
                          "  - dmc: B5200\n"
                          "    anchor: '1'\n"
                          "    madeira: null\n"
                          "\n"
                          "  - dmc: '310'\n"
                          "    anchor: \"403\"\n"
                          "    kreinik: 031L # metallic\n"
                          "    y_d: 'it''s'\n"
                          "    olympus: ~\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Line, 3);
    ASSERT_EQ(rows[0].Cells.size(), 3u);
    EXPECT_EQ(rows[0].Cells[0].Value, "B5200");
    EXPECT_EQ(rows[0].Cells[1].Value, "1");
    EXPECT_FALSE(rows[0].Cells[2].Value);
    EXPECT_EQ(rows[1].Cells[1].Value, "403");
    // The trailing "# metallic" comment is not part of the value.
    EXPECT_EQ(rows[1].Cells[2].Value, "031L");
    EXPECT_EQ(rows[1].Cells[3].Value, "it's");
    EXPECT_FALSE(rows[1].Cells[4].Value);

    // The refused inputs: empty input, a root other than "colors:", a key with no dash before it,
    // tab indentation, an unclosed quote, a key repeated within one item, and a key with no colon.
    for (const char* bad :
         {"", "colours:\n  - dmc: '1'\n", "colors:\n    anchor: '1'\n", "colors:\n\t- dmc: '1'\n",
          "colors:\n  - dmc: '1\n", "colors:\n  - dmc: '1'\n    dmc: '2'\n", "colors:\n  - dmc '1'\n"})
        EXPECT_THROW(ReadChart(bad), SourceError) << bad;
}

TEST(ThreadSources, BrandNamesComeFromTheirMappings) {
    // Only each brand's name field is kept; priority does not appear in the result.
    auto names = ReadBrandNames("brands:\n  dmc:\n    name: \"DMC\"\n    priority: 1\n  y_d:\n    name: Y/D\n");
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"dmc", "DMC"}, {"y_d", "Y/D"}}));
    // An empty name and a missing "brands:" root are both refused.
    EXPECT_THROW(ReadBrandNames("brands:\n  dmc:\n    name: ''\n"), SourceError);
    EXPECT_THROW(ReadBrandNames("colors:\n"), SourceError);
}

// Colours are packed as r | g << 8 | b << 16, so the corrected 247,201,95 of DMC 19 is expected as
// 0x5FC9F7. Anchor's 52,11,66 is expected as 0x420B34.
TEST(ThreadSources, CorrectionsReplaceTheColourTheyWereWrittenFor) {
    const std::string header = "brand,code,name,source_r,source_g,source_b,corrected_r,corrected_g,corrected_b,"
                               "cie76_source_to_corrected,confidence,evidence\n";
    struct Case {
        const char* What;
        std::string Row;
        const char* Error; // part of the message, or nothing when the row applies
        // The colours expected for DMC 19 and Anchor 102 once the rows apply. They are only read
        // when Error is null.
        int32_t Dmc19, Anc102;
    };
    const Case cases[] = {
        {"a DMC row applied", "DMC,19,Gold,243,184,221,247,201,95,71.7,high,\"list a 247/201/95, name says gold\"",
         nullptr, 0x5FC9F7, 0x000030},
        {"an Anchor row applied", "Anchor,102,Violet,48,0,0,52,11,66,35.2,high,list b", nullptr, 0xDDB8F3, 0x420B34},
        {"a thread the list lacks", "DMC,18,Gold,243,184,221,247,201,95,71.7,high,x",
         "DMC 18: no such thread in dmc-rgb.csv", 0, 0},
        {"a source colour that differs", "Anchor,102,Violet,48,0,1,52,11,66,35.2,high,x",
         "Anchor 102: anchor-rgb.csv gives 48,0,0, not the 48,0,1", 0, 0},
        {"a brand without a list", "Cosmo,102,Violet,48,0,0,52,11,66,35.2,high,x",
         "Cosmo 102: the brand has no RGB list", 0, 0},
        // The list already holds the corrected colour: a second row for the thread is refused.
        {"a row applied twice", "DMC,19,Gold,243,184,221,247,201,95,71.7,high,x\nDMC,19,Gold,243,184,221,1,2,3,1,low,x",
         "DMC 19: dmc-rgb.csv gives 247,201,95", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The lists are rebuilt for each case, because CorrectColours changes the colours in them
        // in place.
        std::vector<RgbThread> dmc = {{"310", "Black", 0}, {"19", "Medium Light Autumn Gold", 0xDDB8F3}};
        std::vector<RgbThread> anchor = {{"102", "Violet Very Dark", 0x000030}};
        const auto rows = ReadCorrections(header + c.Row + "\n");
        if (c.Error) {
            try {
                CorrectColours(rows, dmc, anchor);
                // Reached only when CorrectColours returned without throwing.
                ADD_FAILURE() << "applied";
            } catch (const SourceError& e) {
                EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
            }
            continue;
        }
        const auto notes = CorrectColours(rows, dmc, anchor);
        EXPECT_EQ(dmc[1].Colour, c.Dmc19);
        EXPECT_EQ(anchor[0].Colour, c.Anc102);
        // DMC 310 has no correction row, so its colour must stay as it was.
        EXPECT_EQ(dmc[0].Colour, 0);
        ASSERT_EQ(notes.size(), 1u);
        // Exactly one note is expected per applied row, and it quotes the row's evidence.
        EXPECT_NE(notes[0].find(" is shipped as "), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find(rows[0].Evidence), std::string::npos) << notes[0];
    }
    // Evidence is assembled as "CIE76 <delta>, confidence <level>; <evidence>", with the quoted
    // comma kept.
    EXPECT_EQ(ReadCorrections(header + "DMC,19,Gold,243,184,221,247,201,95,71.7,high,\"a, b\"\n")[0].Evidence,
              "CIE76 71.7, confidence high; a, b");
    // Input without the header, and empty input, are refused. So is a corrected component above
    // 255.
    for (const char* bad : {"DMC,19,Gold,243,184,221,247,201,95,71.7,high,x\n", ""})
        EXPECT_THROW(ReadCorrections(bad), SourceError) << bad;
    EXPECT_THROW(ReadCorrections(header + "DMC,19,Gold,243,184,221,247,201,256,71.7,high,x\n"), SourceError);
}

// A small set of sources with one case of each rule.
TEST(ThreadSources, AbbreviationsAreWrittenAsTheProgramExpandsThem) {
    // Undecided marks the names that NormAbbrv is expected to report back through its pointer.
    struct Case {
        const char *name, *shipped;
        bool undecided;
    } cases[] = {
        // The colour list's spellings.
        {"Moss Green Vy Lt", "Moss Green vy lt", false},
        {"Dusty Rose Vry Lt", "Dusty Rose vy lt", false},
        {"Coffee Brown Ult Dk", "Coffee Brown ul dk", false},
        {"Cornflower Blue Med", "Cornflower Blue md", false},
        {"Moss Green Md Lt", "Moss Green md lt", false},
        {"Wedgewood Ult VyDk", "Wedgewood ul vy dk", false},
        {"Pistachio Grn Vy Dk", "Pistachio Green vy dk", false},
        {"Mocha Brn Ult Vy Lt", "Mocha Brown ul vy lt", false},
        // Single letters, by the word beside them.
        {"Cornflower Blu M V D", "Cornflower Blue md vy dk", false},
        {"Pistachio Grn Ult V D", "Pistachio Green ul vy dk", false},
        {"Emerald Grn Ult V Dk", "Emerald Green ul vy dk", false},
        {"Avocado Grn V Lt", "Avocado Green vy lt", false},
        {"Avocado Grn U Lt", "Avocado Green ul lt", false},
        // Full words, names without abbreviations and look-alikes stay.
        {"Shell Pink Med Light", "Shell Pink md Light", false},
        {"Blue Ultra Very Light", "Blue Ultra Very Light", false},
        {"Antique Blue Very Dk", "Antique Blue Very dk", false},
        {"Lts Dkr Medium Grnish LT dk", "Lts Dkr Medium Grnish LT dk", false},
        {"", "", false},
        // Every separator of the expansion ends a word, and is kept as it stands.
        {"Lt-Blue/Dk+Grn~Md  Vy", "lt-Blue/dk+Green~md  vy", false},
        // A letter the rows do not explain stays as written.
        {"Gray V", "Gray V", true},
        {"D Blue", "D Blue", true},
        {"V Light", "V Light", true},
        {"L Lt", "L lt", true},
        {"Grade B", "Grade B", false},
    };
    // Words such as Vry, Ult, Med, Grn and Brn are expected in the shipped forms vy, ul, md, Green
    // and Brown. A lone letter is expanded by the word beside it: "M V D" becomes "md vy dk".
    // "Grade B" stays as it is and is not reported.
    for (const Case& c : cases) {
        std::vector<std::string> undecided;
        EXPECT_EQ(NormAbbrv(c.name, &undecided), c.shipped) << c.name;
        // An undecided name is reported once, whole, rather than word by word.
        EXPECT_EQ(undecided, c.undecided ? std::vector<std::string>{c.name} : std::vector<std::string>{}) << c.name;
    }
}

// The source names come from Brands(), with the "presenica" key set to the spelling that
// BuildAppliesTheRulesOfTheSources expects a note about. Row 1 gives Olympus five codes. Row 2
// names DMC white twice and gives Olympus a cell that is not a code. Row 3 names DMC threads that
// the DMC list lacks. Rows 5 and 6 repeat DMC 310 and DMC 1.
Sources smallSources() {
    Sources s;
    for (const BrandInfo& b : Brands()) s.Names[b.Key] = b.Name;
    s.Names["presenica"] = "Presenica";
    s.Dmc = {{"310", "Black", 0x000000}, {"WHITE", "White", 0xF8FBFC}, {"1", "White Tin", 0xD2D0DC}};
    s.Anchor = {{"403", "Black", 0x000000}, {"2", "White", 0xFAFAFA}, {"9999", "Red", 0x0000FF}};
    // Keeps the chart rows below readable: a line number and its cells.
    auto row = [](int line, std::vector<ChartCell> cells) { return ChartRow{line, std::move(cells)}; };
    s.Chart = {
        row(1, {{"dmc", "310"}, {"anchor", "403"}, {"madeira", "Black/2401"}, {"olympus", "1/2/3/4/5"}}),
        row(2, {{"dmc", "Blanc/White"}, {"anchor", "2"}, {"madeira", "2401"}, {"olympus", "one two"}}),
        row(3, {{"dmc", "123/124"}, {"anchor", "Y271"}}),
        row(4, {{"dmc", "1"}, {"anchor", "9999"}, {"cosmo", std::nullopt}, {"kreinik", "001L"}}),
        row(5, {{"dmc", "310"}, {"anchor", "2"}}),
        row(6, {{"dmc", "1"}, {"anchor", "5975"}}),
    };
    return s;
}

TEST(ThreadSources, BuildAppliesTheRulesOfTheSources) {
    Sources src = smallSources();
    // Corrected before anything is derived from the colour.
    src.Corrections = {{"DMC", "310", 0x000000, 0x010101, "why"}};
    // Row 6 repeats DMC 1 of row 4: dropped as a second row.
    ThreadData d = BuildThreadData(src);

    // One palette per brand. Every brand but DMC gets a map from DMC and a map back to DMC.
    EXPECT_EQ(d.Palettes.size(), Brands().size());
    EXPECT_EQ(d.Maps.size(), 2 * (Brands().size() - 1));
    const PaletteData& dmc = palette(d, "DMC.plx");
    EXPECT_EQ(dmc.Sig, "P13");
    EXPECT_EQ(dmc.Title, "DMC Stranded Cotton");
    // "WHITE" is shipped as "Blanc", and the three entries are expected in RefLess order.
    EXPECT_EQ(refs(dmc), (std::vector<std::string>{"Blanc", "1", "310"}));
    EXPECT_EQ(dmc.Entries[0].Desc, "White");

    const PaletteData& pre = palette(d, "PRE.plx");
    EXPECT_EQ(pre.Title, "Presencia Stranded Cotton");
    // The palette title reads "Presencia" even though the source's Names entry holds "Presenica",
    // and a note mentions the source's spelling.
    EXPECT_TRUE(notesMention(d, "Presenica"));

    // Anchor keeps its own list; the misplaced 9999 (pink for a grey) is left out of the map.
    const PaletteData& anc = palette(d, "ANC.plx");
    EXPECT_EQ(refs(anc), (std::vector<std::string>{"2", "403", "9999"}));
    const MapData& dmcAnc = map(d, "DMC-ANC.mpx");
    EXPECT_EQ(dmcAnc.Sig, "M13");
    EXPECT_EQ(dmcAnc.Title, "DMC Stranded Cotton to Anchor Stranded Cotton");
    // Only rows 1 and 2 give Anchor rows. Row 3's DMC codes are not in the list, Anchor 9999 for
    // DMC 1 is dropped, and rows 5 and 6 are second rows.
    ASSERT_EQ(dmcAnc.Rows.size(), 2u);
    EXPECT_EQ(dmcAnc.Rows[0].Src, "Blanc");
    EXPECT_EQ(dmcAnc.Rows[0].Targets, (std::vector<std::string>{"2"}));
    EXPECT_EQ(dmcAnc.Rows[1].Src, "310");
    EXPECT_EQ(dmcAnc.Rows[1].Targets, (std::vector<std::string>{"403"}));
    EXPECT_TRUE(notesMention(d, "Anchor 9999 for DMC 1 was dropped"));
    EXPECT_TRUE(notesMention(d, "'123/124' was dropped"));
    EXPECT_TRUE(notesMention(d, "a second row for DMC 310"));
    EXPECT_TRUE(notesMention(d, "a second row for DMC 1"));

    // A brand without RGB values takes the colour of the DMC thread that lists a code first.
    const PaletteData& mad = palette(d, "MAD.plx");
    EXPECT_EQ(refs(mad), (std::vector<std::string>{"Black", "2401"}));
    // The correction applies before any palette takes DMC's colours, so 310 and Madeira Black both
    // read 0x010101.
    EXPECT_EQ(dmc.Entries[2].Colour, 0x010101);
    EXPECT_EQ(mad.Entries[0].Colour, 0x010101);
    EXPECT_TRUE(notesMention(d, "DMC 310 'Black': the colour 0,0,0 of dmc-rgb.csv is shipped as 1,1,1 (why)."));
    // Madeira 2401 is the first code in Blanc's cell but the second in 310's "Black/2401". So 2401
    // takes Blanc's 0xF8FBFC, and it has no description.
    EXPECT_EQ(mad.Entries[1].Colour, 0xF8FBFC);
    EXPECT_EQ(mad.Entries[1].Desc, "");
    EXPECT_EQ(rowOf(map(d, "DMC-MAD.mpx"), "310")->Targets, (std::vector<std::string>{"Black", "2401"}));
    // The way back lists those that rank a code higher first.
    const MapData& madDmc = map(d, "MAD-DMC.mpx");
    EXPECT_EQ(madDmc.Title, "Madeira Stranded Cotton to DMC Stranded Cotton");
    // Blanc ranks 2401 first and 310 ranks it second, which gives the order Blanc, 310 on the way
    // back.
    EXPECT_EQ(rowOf(madDmc, "2401")->Targets, (std::vector<std::string>{"Blanc", "310"}));
    EXPECT_EQ(rowOf(madDmc, "Black")->Targets, (std::vector<std::string>{"310"}));

    // At most four equivalents a row; cells that hold no code are dropped.
    EXPECT_EQ(rowOf(map(d, "DMC-OLY.mpx"), "310")->Targets, (std::vector<std::string>{"1", "2", "3", "4"}));
    // Blanc's only Olympus cell, "one two", is no code, so Blanc has no row in that map.
    EXPECT_EQ(rowOf(map(d, "DMC-OLY.mpx"), "Blanc"), nullptr);
    EXPECT_TRUE(notesMention(d, "'one two', not a thread code"));
    // A brand no row names ships empty, with no map rows.
    EXPECT_TRUE(palette(d, "COS.plx").Entries.empty());
    EXPECT_TRUE(map(d, "DMC-COS.mpx").Rows.empty());
}

TEST(ThreadSources, TheWayBackToDmcIsDirectUnlessARowWasCutAtFour) {
    // With 4, the added threads 2 to 4 and DMC 1 make four DMC threads listing Kreinik 001L. With
    // 5 there are five, one more than a row back can hold.
    for (int listing : {4, 5}) {
        SCOPED_TRACE(listing);
        Sources src = smallSources();
        // Kreinik 001L is listed by DMC 1 and by each added thread.
        for (int i = 2; i <= listing; ++i) {
            src.Dmc.push_back({std::to_string(i), "Grey", 0x808080});
            src.Chart.push_back(ChartRow{10 + i, {{"dmc", std::to_string(i)}, {"kreinik", "001L"}}});
        }
        ThreadData d = BuildThreadData(src);
        std::set<std::string> back;
        for (const auto& [name, m] : d.Maps)
            if (name.find("-DMC.mpx") != name.npos) back.insert(name);
        // The cut row is expected to rename the Kreinik map back to DMC with a leading "@" and to
        // add a note. Madeira stays a direct map in both runs.
        const bool cut = listing > 4;
        EXPECT_EQ(back.size(), Brands().size() - 1);
        EXPECT_TRUE(back.count(cut ? "@KRE-DMC.mpx" : "KRE-DMC.mpx"));
        EXPECT_TRUE(back.count("MAD-DMC.mpx"));
        EXPECT_TRUE(back.count("ANC-DMC.mpx"));
        // The row back holds four targets in both runs.
        EXPECT_EQ(rowOf(map(d, cut ? "@KRE-DMC.mpx" : "KRE-DMC.mpx"), "001L")->Targets.size(), 4u);
        EXPECT_EQ(notesMention(d, "Kreinik: rows back to DMC cut at four: 1, so @KRE-DMC ships as a reverse map"), cut);
        EXPECT_TRUE(notesMention(d, "so MAD-DMC ships as a direct map"));
    }
}

TEST(ThreadSources, BuildShipsTheNamesWithTheExpandedAbbreviations) {
    Sources src = smallSources();
    src.Dmc[0].Name = "Black Vy Dk";
    src.Dmc[2].Name = "White Tin V";
    src.Anchor[2].Name = "Red Med";
    ThreadData d = BuildThreadData(src);
    const PaletteData& dmc = palette(d, "DMC.plx");
    // Entries are ordered Blanc, 1, 310. So index 1 is DMC 1, whose lone "V" is left as it stands
    // and noted, and index 2 is 310.
    EXPECT_EQ(dmc.Entries[1].Desc, "White Tin V");
    EXPECT_EQ(dmc.Entries[2].Desc, "Black vy dk");
    // Anchor index 2 is 9999, after 2 and 403.
    EXPECT_EQ(palette(d, "ANC.plx").Entries[2].Desc, "Red md");
    // Each brand's note counts the names that had abbreviations: 1 of 3 for both DMC and Anchor.
    EXPECT_TRUE(notesMention(d, "DMC 1 'White Tin V': a single letter"));
    EXPECT_TRUE(notesMention(d, "DMC: 1 of 3 names had abbreviations"));
    EXPECT_TRUE(notesMention(d, "Anchor: 1 of 3 names had abbreviations"));
}

TEST(ThreadSources, BuildAddsChartThreadsMissingFromTheAnchorList) {
    Sources src = smallSources();
    // With rows 4 and 5 gone, row 6 is the only chart row for DMC 1, and it names Anchor 5975.
    src.Chart.erase(src.Chart.begin() + 3, src.Chart.begin() + 5); // rows 4 and 5
    ThreadData d = BuildThreadData(src);
    const PaletteData& anc = palette(d, "ANC.plx");
    EXPECT_EQ(refs(anc), (std::vector<std::string>{"2", "403", "5975", "9999"}));
    // The added Anchor entry takes the colour 0xD2D0DC of DMC 1, the thread that names it, and has
    // no description.
    EXPECT_EQ(anc.Entries[2].Colour, 0xD2D0DC);
    EXPECT_EQ(anc.Entries[2].Desc, "");
    EXPECT_TRUE(notesMention(d, "Anchor 5975 is in the chart but not in the Anchor RGB list"));
}

TEST(ThreadSources, BuildRefusesSourcesItCannotPlace) {
    Sources noBrand = smallSources();
    // A chart brand with no entry in Names stops the build.
    noBrand.Names.erase("semco");
    EXPECT_THROW(BuildThreadData(noBrand), SourceError);

    Sources unknown = smallSources();
    // A cell under a brand key that is not known stops the build.
    unknown.Chart[1].Cells.push_back({"silkworm", "12"});
    EXPECT_THROW(BuildThreadData(unknown), SourceError);

    Sources stale = smallSources();
    // The Anchor list gives 403 as 0, not the 0x000001 this correction was written for.
    stale.Corrections = {{"Anchor", "403", 0x000001, 0x101010, "why"}};
    EXPECT_THROW(BuildThreadData(stale), SourceError);

    Sources twice = smallSources();
    // "White" becomes "Blanc" as "WHITE" does, so the DMC list would hold the same thread twice.
    twice.Dmc.push_back({"White", "White again", 0xFFFFFF});
    EXPECT_THROW(BuildThreadData(twice), SourceError);
}

TEST(ThreadSources, MapCorrectionsReadOnlyRowsThatFitTheirKind) {
    const std::string header = "map,source_ref,shipped,corrected,kind,confidence,evidence\n";
    auto rows = ReadMapCorrections(header + "DMC-ANC,318,235,399,replace,high,\"S1=399, S2=399\"\n"
                                            "@COS-DMC,2662,,156 160,add,medium,x\nKRE,5,5,005,recode,high,x\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Line, 2);
    EXPECT_EQ(rows[0].Shipped, (std::vector<std::string>{"235"}));
    EXPECT_EQ(rows[0].Evidence, "S1=399, S2=399");
    EXPECT_EQ(rows[1].Corrected, (std::vector<std::string>{"156", "160"}));
    EXPECT_EQ(rows[1].Kind, MapCorrection::Add);
    EXPECT_EQ(rows[2].Kind, MapCorrection::Recode);
    EXPECT_EQ(rows[0].name(), "map-corrections.csv line 2 (DMC-ANC 318)");
    // The refused rows: an unknown kind, a replace with nothing corrected, an add that names
    // something shipped, a remove with nothing shipped, a replace that changes nothing, five
    // corrected codes, a code holding "/", a recode whose shipped code differs from its source
    // reference, and an empty map name.
    for (const char* bad :
         {"DMC-ANC,318,235,399,swap,high,x", "DMC-ANC,318,235,,replace,high,x", "DMC-ANC,318,235,399,add,high,x",
          "DMC-ANC,318,,399,remove,high,x", "DMC-ANC,318,235,235,replace,high,x",
          "DMC-ANC,318,235,1 2 3 4 5,replace,high,x", "DMC-ANC,318,235,39/9,replace,high,x",
          "KRE,5,6,005,recode,high,x", ",318,235,399,replace,high,x"})
        EXPECT_THROW(ReadMapCorrections(header + bad + "\n"), SourceError) << bad;
}

TEST(ThreadSources, MapCorrectionsApplyToTheChartOrStopTheBuild) {
    const std::string header = "map,source_ref,shipped,corrected,kind,confidence,evidence\n";
    // Gives an empty vector when the row is missing. A missing map still throws, through map().
    auto targets = [](const ThreadData& d, const std::string& name, const std::string& src) {
        const MapRow* r = rowOf(map(d, name), src);
        return r ? r->Targets : std::vector<std::string>{};
    };
    using Check = std::function<void(const ThreadData&)>;
    struct Case {
        const char* What;
        std::string Rows;
        const char* Error; // part of the message, or nothing when the rows apply
        Check Expect;
    };
    const Case cases[] = {
        // Madeira Black loses its only DMC thread: its row back to DMC goes, and so does its entry.
        {"a row from DMC and the row back that follows",
         "DMC-MAD,310,Black 2401,2401,replace,high,x\nMAD-DMC,Black,310,,remove,high,x", nullptr,
         [&](const ThreadData& d) {
             EXPECT_EQ(targets(d, "DMC-MAD.mpx", "310"), (std::vector<std::string>{"2401"}));
             EXPECT_EQ(refs(palette(d, "MAD.plx")), (std::vector<std::string>{"2401"}));
             EXPECT_EQ(rowOf(map(d, "MAD-DMC.mpx"), "Black"), nullptr);
             EXPECT_EQ(targets(d, "MAD-DMC.mpx", "2401"), (std::vector<std::string>{"Blanc", "310"}));
             EXPECT_TRUE(notesMention(d, "line 2 (DMC-MAD 310): replace 'Black 2401' by '2401' (confidence high; x)"));
             // The report is expected to give per-map counts by kind and confidence, and
             // per-palette threads gained and dropped.
             EXPECT_EQ(d.Report.at(1), "  DMC-MAD: replace 1 (1 high)");
             EXPECT_EQ(d.Report.at(3), "  MAD.plx: 1 threads, 0 gained and 1 dropped with the corrected rows");
         }},
        {"a row back to DMC that no row from DMC gives", "ANC-DMC,9999,,1,add,medium,x", nullptr,
         [&](const ThreadData& d) {
             EXPECT_EQ(targets(d, "ANC-DMC.mpx", "9999"), (std::vector<std::string>{"1"}));
             EXPECT_EQ(rowOf(map(d, "DMC-ANC.mpx"), "1"), nullptr);
         }},
        {"a row added where the chart's cell was dropped",
         "DMC-ANC,1,,2,add,high,x\nANC-DMC,2,Blanc,Blanc 1,replace,high,x", nullptr,
         [&](const ThreadData& d) { EXPECT_EQ(targets(d, "DMC-ANC.mpx", "1"), (std::vector<std::string>{"2"})); }},
        {"a recode", "OLY,1,1,001,recode,high,x", nullptr,
         [&](const ThreadData& d) {
             EXPECT_EQ(refs(palette(d, "OLY.plx")), (std::vector<std::string>{"001", "2", "3", "4"}));
             EXPECT_EQ(targets(d, "DMC-OLY.mpx", "310"), (std::vector<std::string>{"001", "2", "3", "4"}));
             EXPECT_EQ(targets(d, "OLY-DMC.mpx", "001"), (std::vector<std::string>{"310"}));
         }},
        {"a row the chart no longer gives",
         "DMC-ANC,310,2,403 2,replace,high,x",
         "line 2 (DMC-ANC 310): the chart gives '403', not the '2'",
         {}},
        {"a row back that the rows from DMC do not give",
         "ANC-DMC,403,310,310 1,replace,high,x",
         "line 2 (ANC-DMC 403): the corrected rows from DMC give '310', not the '310 1'",
         {}},
        {"a change back to DMC that no row names",
         "DMC-MAD,310,Black 2401,2401,replace,high,x",
         "MAD-DMC: the corrections turn the row of Madeira Black from '310' into no row",
         {}},
        {"a recode of a code the chart lacks", "OLY,7,7,007,recode,high,x", "line 2 (OLY 7): the chart names no", {}},
        {"a recode onto a code the chart has", "OLY,1,1,2,recode,high,x", "names Olympus 2 already", {}},
        {"a second row for one map row",
         "DMC-ANC,310,403,2,replace,high,x\nDMC-ANC,310,2,403,replace,high,x",
         "line 3 (DMC-ANC 310): a second row",
         {}},
        {"a map that is not shipped", "DMC-XYZ,310,403,2,replace,high,x", "no such map", {}},
        {"a DMC thread that is not there", "DMC-ANC,311,,2,add,high,x", "DMC has no thread 311", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Fresh sources for each case, since a build is given the corrections stored in them.
        Sources src = smallSources();
        src.MapCorrections = ReadMapCorrections(header + c.Rows + "\n");
        if (c.Error) {
            try {
                BuildThreadData(src);
                ADD_FAILURE() << "applied";
            } catch (const SourceError& e) {
                // Only part of the message is matched, so a message may add detail around it.
                EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
            }
            continue;
        }
        // Reached only when the case expects the rows to apply. That is the only place Expect is
        // called.
        c.Expect(BuildThreadData(src));
    }
}

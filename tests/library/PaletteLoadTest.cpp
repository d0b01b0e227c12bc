/*
 * Checks how LdPal fills a row list from a palette file: one row per entry as reference, tab and
 * description, with the colour as item data. Rows are ordered by the MkSortKey key that
 * optSortRefs selects. A 1-based reference index, RefIdx, gives each key with its 1-based row and
 * its order, and BinSearch searches it. Given a reference and a label, LdPal instead appends that
 * one thread under a header row, adding separators, missing-reference rows and report records in
 * RptRows. The file also covers tab stops and column widths, abbreviation expansion through
 * XpdAbbrv, and route labels recognised by IsRouteLabel and stripped by RmVia.
 */
#include "tests/library/LibraryFixture.h"

using namespace tf;
namespace fs = std::filesystem;

namespace {

using Loading = test::ListFixture;

// Light, hue and saturation are far apart and "Ecru" (unknown colour) sorts as white.
std::vector<PalEntry> sixThreads() {
    // Ecru's -1 is the no-colour value; LdPal keeps it as that row's item data.
    return {
        {"10", "Red", 0x0000FF},   {"9", "", 0x00FF00}, {"B5200", "Snow White", 0xFFFFFF},
        {"B10", "Navy", 0x800000}, {"Ecru", "", -1},    {"0310", "Black", 0x000000},
    };
}

} // namespace

TEST_F(Loading, EightSortOrders) {
    fs::path p = palette("U00", sixThreads());
    using V = std::vector<std::string>;
    // Order 1 pads digit runs, so 9 precedes 10; in every colour order Ecru, having no colour,
    // lands next to white B5200.
    const V expected[8] = {
        {"10", "9", "B5200", "B10", "Ecru", "0310"}, // file order
        {"9", "10", "0310", "B10", "B5200", "Ecru"}, // natural
        {"0310", "B10", "10", "B5200", "9", "Ecru"}, // description, unnamed ones last in file order
        {"B5200", "Ecru", "10", "9", "B10", "0310"}, // light first
        {"0310", "B10", "10", "9", "B5200", "Ecru"}, // dark first
        {"0310", "B5200", "Ecru", "10", "9", "B10"}, // hue
        {"10", "9", "B10", "B5200", "Ecru", "0310"}, // strongest first
        {"0310", "B5200", "Ecru", "B10", "10", "9"}, // weakest first
    };
    for (int order = 0; order < 8; ++order) {
        optSortRefs = static_cast<int16_t>(order);
        LdPal(list, p, "", "", true, false);
        EXPECT_EQ(refs(), expected[order]) << "order " << order;
        // Every row is shown as read, with its colour, and the index points at it.
        ASSERT_EQ(RefIdxCount, 6);
        for (int k = 1; k <= RefIdxCount; ++k) {
            const IdxRec& e = RefIdx[size_t(k)];
            EXPECT_EQ(GetRef(list.List(e.Num - 1)), e.Key);
            EXPECT_EQ(e.Order, k);
            if (k > 1) {
                // CompareUpper ignores case, so neighbouring keys may differ only in case but
                // never go down.
                EXPECT_LE(CompareUpper(RefIdx[size_t(k - 1)].Key, e.Key), 0);
            }
        }
    }
    int row = list.Find("9\t(no name)");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.ItemData(row), 0x00FF00);
    EXPECT_EQ(list.ItemData(list.Find("Ecru\t(no name)")), -1);
    EXPECT_EQ(PalType, 3);
    EXPECT_EQ(PalUse, 6);
    // The list's redraw is back on once the load has ended.
    EXPECT_TRUE(list.ListRedraw());
}

TEST_F(Loading, SortKeys) {
    struct Case {
        int order;
        std::string ref, desc;
        int32_t colour;
        std::string key;
    } cases[] = {
        {0, "310", "x", 0, "310"},
        {1, "310", "", 0, std::string(17, '!') + "310" + std::string(8, '!')},
        {1, "B5200", "", 0, "B" + std::string(15, '!') + "5200" + std::string(8, '!')},
        {1, "3865a", "", 0, std::string(16, '!') + "3865a" + std::string(7, '!')},
        {1, "12/34", "", 0, "12/" + std::string(15, '!') + "34" + std::string(8, '!')},
        {1, "1/23/4", "", 0, "1/" + std::string(16, '!') + "23/4" + std::string(6, '!')},
        {1, "a//b", "", 0, "a/" + std::string(16, '!') + "/b" + std::string(8, '!')},
        {1, "Ecru", "", 0, "Ecru"},
        {1, "1234567890123456789012", "", 0, "1234567890123456789012"},
        {1, "5abcdefghij", "", 0, "5abcdefghij"},
        {2, "310", "Black", 0, "Black^310"},
        {3, "W", "", 0xFFFFFF, "009900^W"},
        {3, "R", "", 0x0000FF, "495000^R"},
        {3, "K", "", 0x000000, "999900^K"},
        {3, "U", "", -1, "009900^U"},
        {4, "K", "", 0x000000, "000000^K"},
        {4, "R", "", 0x0000FF, "504900^R"},
        {4, "W", "", 0xFFFFFF, "990000^W"},
        {5, "G", "", 0x00FF00, "329949^G"},
        {6, "R", "", 0x0000FF, "004950^R"},
        {7, "W", "", 0xFFFFFF, "009900^W"},
    };
    // Order 1 pads with '!', which sorts below digits and letters, to 28 characters, ending a
    // digit run at character 20. '310' gets 17 pads before and 8 after; 'B5200' gets 15 after its
    // letter, so numbers compare by size. Ecru and two references that would run past 28 stay as
    // they are. Orders 2 to 7 put a description, or six digits from the colour, before '^' and the
    // reference, and a missing colour keys like white.
    for (const Case& c : cases) {
        optSortRefs = static_cast<int16_t>(c.order);
        EXPECT_EQ(MkSortKey(c.ref, c.desc, c.colour), c.key) << c.order << " " << c.ref;
    }
}

TEST_F(Loading, UnnamedEntriesKeepFileOrderInDescriptionOrder) {
    optSortRefs = 2;
    fs::path p = palette("U00", {{"c", "", 1}, {"a", "", 2}, {"b", "Zinc", 3}, {"d", "", 4}});
    LdPal(list, p, "", "", false, false);
    EXPECT_EQ(refs(), (std::vector<std::string>{"b", "c", "a", "d"}));
    // Each unnamed entry draws the next SortSeq number, so after c, a and d the counter stands at
    // 3, and those keys keep the three in file order after 'Zinc'.
    EXPECT_EQ(SortSeq, 3);
    EXPECT_EQ(list.List(1), "c\t"); // without useDefName the description stays empty
    SortSeq = 0;
    // A description equal to NoNameTxt counts as unnamed too, and each call advances the counter,
    // so 'y' gets 0001.
    EXPECT_EQ(MkSortKey("x", NoNameTxt, 0), "_0000^x");
    EXPECT_EQ(MkSortKey("y", "", 0), "_0001^y");
}

// As in a dictionary: a name comes before its longer forms, whatever its reference; equal names go
// by reference.
TEST_F(Loading, ByNameAShortNameComesBeforeItsLongerForms) {
    optSortRefs = 2;
    fs::path p = palette("U00", {{"1", "Sierra Very Light", 1},
                                 {"2", "Slate Blue Light", 2},
                                 {"3", "Sierra", 3},
                                 {"4", "slate blue", 4},
                                 {"0", "Sierra", 5},
                                 {"5", "Sierra-Dark", 6},
                                 {"A B", "Red", 7},
                                 {"A", "Red", 8},
                                 {"6", "Red^x", 9}});
    LdPal(list, p, "", "", true, false);
    // Case is ignored, so 'slate blue' comes before 'Slate Blue Light'. A blank sorts before a
    // hyphen, so 'Sierra Very Light' comes before 'Sierra-Dark'. 'Red^x' follows both 'Red'
    // threads whatever its reference.
    EXPECT_EQ(refs(), (std::vector<std::string>{"A", "A B", "6", "0", "3", "1", "5", "4", "2"}));
}

TEST_F(Loading, ReferenceIndexFindsEveryReferenceAndBothCases) {
    fs::path p = palette("U00", {{"b2", "", 0}, {"B1", "", 0}, {"a3", "", 0}});
    LdPal(list, p, "", "", true, false);
    ASSERT_EQ(RefIdxCount, 3);
    // Keys sort ignoring case, and the Num values 3, 2, 1 show the rows stayed in file order.
    EXPECT_EQ(RefIdx[1].Key, "a3");
    EXPECT_EQ(RefIdx[2].Key, "B1");
    EXPECT_EQ(RefIdx[3].Key, "b2");
    EXPECT_EQ(RefIdx[1].Num, 3);
    EXPECT_EQ(RefIdx[2].Num, 2);
    EXPECT_EQ(RefIdx[3].Num, 1);

    fs::path cases = palette("U01", {{"B5200", "", 0},
                                     {"blanc", "", 0},
                                     {"b5200", "", 0},
                                     {"Ecru", "", 0},
                                     {"310", "", 0},
                                     {"B5200x", "", 0},
                                     {"ecru", "", 0},
                                     {"ECRU", "", 0}});
    // References that differ only in case or share a prefix must each lead back to their own row
    // under file, natural and light-first order.
    for (int order : {0, 1, 3}) {
        optSortRefs = static_cast<int16_t>(order);
        LdPal(list, cases, "", "", true, false);
        for (int row = 0; row < list.ListCount(); ++row) {
            std::string ref = GetRef(list.List(row));
            int k = BinSearch(1, RefIdx, ref, 1, RefIdxCount);
            ASSERT_GT(k, 0) << ref;
            EXPECT_EQ(RefIdx[size_t(k)].Num, row + 1) << ref;
        }
        // The search is exact in case: 'BLANC' is not found although 'blanc' is, and a miss
        // returns 0.
        EXPECT_EQ(BinSearch(1, RefIdx, "BLANC", 1, RefIdxCount), 0);
    }
}

TEST_F(Loading, MissingRefusedEmptyAndOddPalettes) {
    fs::path good = palette("U00", sixThreads());
    LdPal(list, good, "", "", true, false);
    ASSERT_EQ(list.ListCount(), 6);

    // A load that fails still empties the list and the index left by the previous good load.
    LdPal(list, DatDir / "U09.plx", "", "", true, false);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(RefIdxCount, 0);

    LdPal(list, good, "", "", true, false);
    fs::path shippedSig = palette("U01", sixThreads(), "x", true);
    fs::copy_file(shippedSig, DatDir / "U01.plx");
    // The same entries, written with the last argument set and copied into the data folder, are
    // refused, and the list and index are emptied again.
    LdPal(list, DatDir / "U01.plx", "", "", true, false);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(RefIdxCount, 0);

    LdPal(list, palette("U02", {}), "", "", true, false);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(RefIdxCount, 0);

    // References with the padding and separator characters of the keys are shown as stored.
    for (int order : {1, 2}) {
        optSortRefs = static_cast<int16_t>(order);
        LdPal(list, palette("U03", {{"3!^", "a^b", 0}, {"^1", "", 0}}), "", "", true, false);
        EXPECT_GE(list.Find("3!^\ta^b"), 0);
        EXPECT_GE(list.Find("^1\t(no name)"), 0);
        // BinSearch finds such a reference by its stored text.
        EXPECT_GT(BinSearch(1, RefIdx, "3!^", 1, RefIdxCount), 0);
    }

    // A file cut inside its entries fills nothing.
    std::string bytes = test::ReadAll(good);
    LdPal(list, dir.write("dat/U04.plx", bytes.substr(0, bytes.size() - 12)), "", "", true, false);
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(Loading, FileNamedInAnotherCaseLoads) {
    palette("U0a", sixThreads());
    // GetPalPath resolves 'U0A' to the file written as 'U0a'.
    LdPal(list, GetPalPath("U0A"), "", "", true, false);
    EXPECT_EQ(list.ListCount(), 6);
}

TEST_F(Loading, EventsDuringALoadSeeAWholeList) {
    fs::path small = palette("U00", {{"1", "", 1}, {"2", "", 2}, {"3", "", 3}});
    fs::path big = palette("U01", sixThreads());
    LdPal(list, small, "", "", true, false);
    std::vector<std::pair<int, int>> seen;
    // The hook runs where LdPal lets events through; each time, the list and RefIdx must describe
    // the same rows.
    ProcessEventsHook = [&] {
        seen.emplace_back(list.ListCount(), RefIdxCount);
        for (int k = 1; k <= RefIdxCount; ++k)
            EXPECT_EQ(GetRef(list.List(RefIdx[size_t(k)].Num - 1)), RefIdx[size_t(k)].Key);
    };
    optSortRefs = 1;
    LdPal(list, big, "", "", true, false);
    // It ran once before the new rows went in and once after, and never saw the two palettes
    // mixed.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 3}, {6, 6}}));

    // A load started by an event while the list's redraw is off leaves one whole palette.
    seen.clear();
    bool reentered = false;
    // The nested load of the small palette runs from the first event; the outer load still ends
    // with the big palette's six rows and a matching index.
    ProcessEventsHook = [&] {
        if (reentered) return;
        reentered = true;
        LdPal(list, small, "", "", true, false);
    };
    LdPal(list, big, "", "", true, false);
    EXPECT_EQ(list.ListCount(), 6);
    EXPECT_EQ(RefIdxCount, 6);
}

TEST_F(Loading, TabStopsFollowTheWidestReference) {
    measures.charW[1] = 90;
    measures.charW[2] = 100;
    fs::path p = palette("U00", sixThreads());
    LdPal(list, p, "", "", true, false);
    // B5200 is the widest reference: five characters at 90, and at 100 in the second width slot.
    EXPECT_EQ(ColW[0][1], 450); // B5200
    EXPECT_EQ(ColW[0][2], 500);
    // n = 450 / 45 = 10 blanks: 8 * floor(10 / 4 + 1.5); the second right-aligned at 3000 * 0.61 / 15.
    EXPECT_EQ(list.ListTabs(), std::make_pair(32, -122));
    EXPECT_EQ(TabPos[0], 32);
    EXPECT_EQ(TabPos[1], -122);

    struct Case {
        int fontState;
        int32_t w;
        std::pair<int, int> tabs;
    } cases[] = {
        {1, 0, {8, -122}},
        {2, 450, {32, -104}}, // 450 * 1.1 / 45 = 11: 8 * floor(4.25)
        {3, 900, {56, -81}},  // 900 * 1.25 / 45 = 25: 8 * floor(7.75); 3000 * 0.406 = 1218
    };
    for (const Case& c : cases) {
        measures.sizeClass = c.fontState;
        SetTabs(list, c.w);
        EXPECT_EQ(list.ListTabs(), c.tabs) << c.fontState;
    }
}

TEST_F(Loading, RightAlignedHeaders) {
    // 3000 - 180 - 15 * 17 = 2565 twips; 13 characters of 90 leave 1395 = 31 blanks of 45.
    EXPECT_EQ(AlnRight(list, "DMC to Anchor"), std::string(31, ' ') + "DMC to Anchor");
    list.SetListWidth(500);
    // A list narrower than the header leaves it unpadded.
    EXPECT_EQ(AlnRight(list, "DMC to Anchor"), "DMC to Anchor");
    SetColW(1, "ab");
    SetColW(1, "a");
    // SetColW keeps the widest text seen per column, so 'a' after 'ab' leaves two characters at
    // 90, and column 0 is not touched.
    EXPECT_EQ(ColW[1][1], 180);
    EXPECT_EQ(ColW[1][3], 240);
    EXPECT_EQ(ColW[0][1], 0);
    // GetRef takes the text before the first tab, or the whole row when there is none.
    EXPECT_EQ(GetRef("310\tBlack\t» 2"), "310");
    EXPECT_EQ(GetRef("310"), "310");
}

TEST_F(Loading, ReferenceModeHeadersAndDuplicates) {
    fs::path anc = palette("ANC", {{"403", "Black", 0}, {"1", "dk Red", 0x0000FF}, {"2", "", -1}}, "Anchor", true);
    fs::path mad = palette("MAD", {{"2400", "Black", 0}, {"2401", "White", 0xFFFFFF}}, "Madeira", true);
    optCplAbbrv = true;

    LdPal(list, anc, "403", "DMC to Anchor", true, false);
    // AddCount counts thread rows, not the header that came with the first one.
    EXPECT_EQ(AddCount, 1);
    LdPal(list, anc, "1", "DMC to Anchor", true, false);
    LdPal(list, anc, "2", "DMC to Anchor", true, false);
    LdPal(list, anc, "999", "DMC to Anchor", true, false);
    EXPECT_EQ(AddCount, 1); // a missing reference counts
    // '(via' in the label makes a route header, and the last argument true makes a reverse header;
    // each new label after the first is preceded by a separator.
    LdPal(list, mad, "2400", "DMC to Madeira (via Anchor)", true, false);
    LdPal(list, mad, "2401", "DMC to Madeira (reverse)", true, true);
    std::string hdr1 = AlnRight(list, "DMC to Anchor"), hdr2 = AlnRight(list, "DMC to Madeira (via Anchor)"),
                hdr3 = AlnRight(list, "DMC to Madeira (reverse)");
    EXPECT_EQ(rows(),
              (std::vector<std::string>{hdr1, "403\tBlack", "1\tdark Red", "2\t(no name)", "999\tnot in this palette",
                                        DashLine, hdr2, "2400\tBlack", DashLine, hdr3, "2401\tWhite"}));
    // Found threads carry their colour; a thread with -1 becomes RowNoColour, and an absent
    // reference becomes RowMissing.
    EXPECT_EQ(items(), (std::vector<int32_t>{RowMapHdr, 0, 0x0000FF, RowNoColour, RowMissing, RowSeparator, RowRouteHdr,
                                             0, RowSeparator, RowRevHdr, 0xFFFFFF}));

    // Report records for found threads only, under their group's label.
    EXPECT_EQ(RptRows.Last(), 11); // indices -1 to the row count
    EXPECT_EQ(RptRows[0].Group, "");
    EXPECT_EQ(RptRows[2].Group, "DMC to Anchor");
    EXPECT_EQ(RptRows[2].Kind, 1);
    EXPECT_EQ(RptRows[2].Ref, "1");
    EXPECT_EQ(RptRows[2].Desc, "dark Red");
    EXPECT_EQ(RptRows[2].Colour, 0x0000FF);
    // A found thread without a colour still gets a record with Colour -1, while the
    // missing-reference row at index 4 has no group.
    EXPECT_EQ(RptRows[3].Colour, -1);
    EXPECT_EQ(RptRows[4].Group, "");
    EXPECT_EQ(RptRows[7].Ref, "2400");

    // The same text and colour again, under another label: nothing, not even a header.
    RptRows[10].Logged = -1;
    LdPal(list, anc, "403", "DMC to Anchor 2", true, false);
    EXPECT_EQ(AddCount, 0);
    EXPECT_EQ(list.ListCount(), 11);
    EXPECT_EQ(RptRows[10].Logged, -1);

    // Another palette's thread that reads and colours the same is that palette's own equivalent:
    // under its header, with its record; its missing reference too.
    fs::path yd = palette("YD", {{"403", "Black", 0}}, "Y/D", true);
    LdPal(list, yd, "403", "DMC to Y/D", true, false);
    EXPECT_EQ(AddCount, 1);
    LdPal(list, yd, "999", "DMC to Y/D", true, false);
    EXPECT_EQ(AddCount, 1);
    // The Y/D thread already listed under its own header is not added again under a route label.
    LdPal(list, yd, "403", "DMC to Y/D (via Anchor)", true, false);
    EXPECT_EQ(AddCount, 0);
    const std::vector<std::string> all = rows();
    EXPECT_EQ(
        std::vector<std::string>(all.begin() + 11, all.end()),
        (std::vector<std::string>{DashLine, AlnRight(list, "DMC to Y/D"), "403\tBlack", "999\tnot in this palette"}));
    EXPECT_EQ(RptRows[13].Group, "DMC to Y/D");
    EXPECT_EQ(RptRows[13].Ref, "403");

    // A missing palette adds nothing, even after a call that added a row.
    LdPal(list, anc, "777", "", true, false);
    ASSERT_EQ(AddCount, 1);
    LdPal(list, PalDir / "XYZ.plx", "1", "DMC to X", true, false);
    EXPECT_EQ(AddCount, 0);
}

TEST_F(Loading, ReferenceModeCollectsNamesAndWidensColumnOne) {
    fs::path anc = palette("ANC", {{"403", "", 0}, {"8", "x", 1}, {"12345", "y", 2}}, "Anchor", true);
    CurMapName = "DMC to Anchor";
    CollectHdrs = true;
    // The route label is stripped to 'Anchor' before it is recorded, and without useDefName an
    // empty description stays empty.
    LdPal(list, anc, "8", "Anchor (via Madeira)", false, false);
    LdPal(list, anc, "403", "Anchor", false, false);
    EXPECT_EQ(HdrCount, 2);
    EXPECT_EQ(HdrNames[0], "Anchor");
    EXPECT_EQ(HdrNames[1], "Anchor");
    EXPECT_EQ(list.List(list.ListCount() - 1), "403\t"); // no default name without useDefName
    // Col1W tracks the widest reference so far, '403' at 3 × 90 = 270; n = 270 / 45 = 6 gives 8 ×
    // floor(6 / 4 + 1.5) = 24.
    EXPECT_EQ(Col1W, 270);
    EXPECT_EQ(list.ListTabs().first, 24);
    LdPal(list, anc, "12345", "", false, false);
    EXPECT_EQ(RptRows[list.ListCount() - 1].Group, "DMC to Anchor"); // no label: the map's name
    // '12345' widens it to 450, so n = 10 and the stop moves to 8 × floor(4) = 32.
    EXPECT_EQ(Col1W, 450);
    EXPECT_EQ(list.ListTabs().first, 32);
}

TEST_F(Loading, AbbreviationsExpandOnlyWhenAsked) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"dk red", "dark red"},
        {"lt/md blue", "light/medium blue"},
        {"Red vy dk", "Red very dark"},
        {"dk", "dk"},
        {"DK red", "DK red"},
        {"pl~ul+vr-br mt dp", "pale~ultra+variegated-bright matte deep"},
        {"Dark", "Dark"},
        {"", ""},
    };
    // Lower-case abbreviations are expanded between blanks and the separators / ~ + -, while a
    // lone 'dk', upper-case 'DK' and full words stay; with optCplAbbrv off every text comes back
    // unchanged.
    for (const Case& c : cases) {
        optCplAbbrv = false;
        EXPECT_EQ(XpdAbbrv(c.in), c.in);
        optCplAbbrv = true;
        EXPECT_EQ(XpdAbbrv(c.in), c.out) << c.in;
    }
}

TEST_F(Loading, RouteLabelsAreRecognisedByTheirLiteralText) {
    struct Case {
        std::string label;
        bool route;
        std::string name;
    } cases[] = {
        {"Anchor (via DMC)", true, "Anchor"},
        {"DMC to Anchor (via Madeira)", true, "DMC to Anchor"},
        {"Anchor (via )", true, "Anchor"},
        {"(via DMC)", true, ""},
        {"Anchor", false, "Anchor"},
        {"Anchor (via DMC", false, "Anchor (via DMC"},
        {"Anchor via DMC)", false, "Anchor via DMC)"},
    };
    // A route label must end exactly with ' (via …)'; RmVia drops that tail, leaving an empty name
    // when nothing precedes it, and returns other labels unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(IsRouteLabel(c.label), c.route) << c.label;
        EXPECT_EQ(RmVia(c.label), c.name) << c.label;
    }

    // A translation holding pattern characters: taken literally.
    useTexts("1003\n[über] #%1 ?\n");
    EXPECT_TRUE(IsRouteLabel("Anchor [über] #DMC ?"));
    EXPECT_EQ(RmVia("Anchor [über] #DMC ?"), "Anchor");
    EXPECT_FALSE(IsRouteLabel("Anchor u #DMC x"));
    EXPECT_FALSE(IsRouteLabel("Anchor [über] 1DMC ?"));
    // Without a placeholder the label must end with the whole text.
    useTexts("1003\nby way of\n");
    EXPECT_TRUE(IsRouteLabel("Anchor by way of"));
    EXPECT_FALSE(IsRouteLabel("Anchor by way of DMC"));
    EXPECT_EQ(RmVia("Anchor by way of"), "Anchor");
}

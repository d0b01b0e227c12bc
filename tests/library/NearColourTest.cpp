/*
 * Exercises the nearest-colour suggestions and the palette reference search against palettes
 * written by the list fixture. AddNearCol finds the entry of a palette closest to a colour under
 * ClrDistance and appends it under a header. The first suggestion also gets a title block, unless
 * CollectHdrs is set. Results show in AddCount, SugShown, LastHdr, HdrNames and RptRows.
 * SrchPalRef adds the rows whose reference ChkRefMatch accepts for a pattern and method. Globals
 * such as optCplAbbrv and optNoSuggIn change what is added, so each case sets only the ones it
 * needs.
 */
#include "tests/library/LibraryFixture.h"

using namespace tf;
namespace fs = std::filesystem;

namespace {

using Suggest = test::ListFixture;

const std::string Title = "    S u g g e s t e d";

} // namespace

TEST(NearColour, DistanceIsSquaredYccDistance) {
    // White and black differ only in luma, since both have Cb and Cr at 128, so the distance is
    // 255 squared, 65025.
    EXPECT_EQ(ClrDistance(0xFFFFFF, 0), 65025);
    EXPECT_EQ(ClrDistance(0x123456, 0x123456), 0);
    // Pure red: Y 76, Cb 85, Cr 255; black: 0, 128, 128.
    EXPECT_EQ(ClrDistance(0x0000FF, 0), 76 * 76 + 43 * 43 + 127 * 127);
}

TEST_F(Suggest, NearestEntryWithTitleBlockAndHeaders) {
    fs::path anc = palette("ANC", {{"403", "Black", 0}}, "Anchor", true);
    fs::path mad = palette(
        "MAD",
        {{"x", "", -1}, {"2400", "dk Grey", 0x101010}, {"2401", "Twin", 0x101010}, {"123456789", "White", 0xFFFFFF}},
        "Madeira", true);
    fs::path cos = palette("COS", {{"600", "", 0x202020}}, "Cosmo", true);
    optCplAbbrv = true;
    LdPal(list, anc, "403", "DMC to Anchor", true, false);
    ASSERT_EQ(list.ListCount(), 2);

    // 2400 and 2401 share the nearest colour, 0x101010; the earlier 2400 is the one suggested.
    AddNearCol(list, mad, 0x000000);
    EXPECT_EQ(AddCount, 1);
    AddNearCol(list, cos, 0x000000);
    EXPECT_EQ(AddCount, 1);
    std::string hdrMad = AlnRight(list, "Madeira (nearest)"), hdrCos = AlnRight(list, "Cosmo (nearest)");
    // The first suggestion brings a separator, blank, title, blank and separator before its
    // header; the second, in the same list, needs only a separator. 'dk' is expanded because
    // optCplAbbrv is set, and an empty description shows as '(no name)'.
    std::vector<std::string> expected = {
        list.List(0), "403\tBlack", DashLine,          "",       Title,  "",
        DashLine,     hdrMad,       "2400\tdark Grey", DashLine, hdrCos, "600\t(no name)"};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(items(), (std::vector<int32_t>{RowMapHdr, 0, RowSeparator, RowBlank, RowBlank, RowBlank, RowSeparator,
                                             RowSuggHdr, 0x101010, RowSeparator, RowSuggHdr, 0x202020}));
    EXPECT_TRUE(SugShown);
    // LastHdr holds the bare palette title of the last header added, without ' (nearest)'.
    EXPECT_EQ(LastHdr, "Cosmo");
    // Column 1 grows with the suggested reference, not with the palette's last one.
    EXPECT_EQ(ColW[1][1], 4 * 90);

    // Report records are indexed like the rows, so index 8 is the Madeira thread row.
    const RptRec& rec = RptRows[8];
    EXPECT_EQ(rec.Kind, 1);
    EXPECT_EQ(rec.Group, "Madeira (nearest)");
    EXPECT_EQ(rec.Ref, "2400");
    EXPECT_EQ(rec.Desc, "dark Grey");
    EXPECT_EQ(rec.Colour, 0x101010);
    EXPECT_EQ(RptRows[7].Group, "");

    // The same suggestion again (through another map): nothing.
    AddNearCol(list, mad, 0x050505);
    // 0x050505 is still nearest to 2400, which the list already shows, so no row is added and the
    // count stays at 12.
    EXPECT_EQ(AddCount, 0);
    EXPECT_EQ(list.ListCount(), 12);
}

TEST_F(Suggest, FirstSuggestionInAnEmptyListHasNoLeadingSeparator) {
    fs::path mad = palette("MAD", {{"2400", "Grey", 0x101010}}, "Madeira", true);
    AddNearCol(list, mad, 0);
    // With nothing above it, the title block opens on a blank row instead of a separator.
    EXPECT_EQ(rows(), (std::vector<std::string>{"", Title, "", AlnRight(list, "Madeira (nearest)"), "2400\tGrey"}));
}

TEST_F(Suggest, CollectingHeadersSkipsTheTitleBlock) {
    fs::path mad = palette("MAD", {{"2400", "Grey", 0x101010}}, "Madeira", true);
    CollectHdrs = true;
    AddNearCol(list, mad, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{AlnRight(list, "Madeira (nearest)"), "2400\tGrey"}));
    EXPECT_FALSE(SugShown);
    ASSERT_EQ(HdrCount, 1);
    EXPECT_EQ(HdrNames[0], "Madeira");
}

TEST_F(Suggest, PalettesThatGiveNoSuggestion) {
    fs::path unknown = palette("UNK", {{"1", "a", -1}, {"2", "b", -1}}, "Unknown", true);
    fs::path mad = palette("MAD", {{"2400", "Grey", 0x000000}}, "Madeira", true);
    AddNearCol(list, unknown, 0);
    EXPECT_EQ(AddCount, 0);
    AddNearCol(list, PalDir / "XYZ.plx", 0);
    EXPECT_EQ(AddCount, 0);
    // optNoSuggIn holds palette codes separated by semicolons that give no suggestion; MAD is
    // listed, so the call adds nothing and leaves SugShown false.
    optNoSuggIn = "ANC;MAD";
    AddNearCol(list, mad, 0);
    EXPECT_EQ(AddCount, 0);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_FALSE(SugShown);
    optNoSuggIn = "";
    AddNearCol(list, mad, 0);
    EXPECT_EQ(AddCount, 1);
}

TEST_F(Suggest, ReferenceSearchAddsMatchingRows) {
    fs::path dmc =
        palette("DMC", {{"310", "Black", 0}, {"0310", "", 1}, {"3100", "", 2}, {"B310", "", 3}, {"31", "", 4}},
                "DMC Stranded", true);
    struct Case {
        std::string pattern;
        int method;
        std::vector<std::string> rows;
    } cases[] = {
        {"310", 0, {"310\tDMC Stranded"}}, // two entries match, the first only
        {"31", 2, {"31\tDMC Stranded"}},
        {"b3", 1, {"B310\tDMC Stranded"}},
        {"*31*",
         2,
         {"310\tDMC Stranded", "0310\tDMC Stranded", "3100\tDMC Stranded", "B310\tDMC Stranded", "31\tDMC Stranded"}},
        {"[31", 2, {}},
    };
    for (const Case& c : cases) {
        list.Clear();
        SrchPalRef(list, dmc, c.pattern, c.method);
        EXPECT_EQ(rows(), c.rows) << c.pattern;
    }
    list.Clear();
    SrchPalRef(list, dmc, "B3", 1);
    // The row's item data is the matched entry's colour, 3 for B310, and column table 2 widens to
    // its four characters at 90 each.
    EXPECT_EQ(list.ItemData(0), 3);
    EXPECT_EQ(ColW[2][1], 4 * 90);
    list.Clear();
    SrchPalRef(list, PalDir / "XYZ.plx", "1", 2);
    EXPECT_EQ(list.ListCount(), 0);
}

TEST(NearColour, ReferenceMatching) {
    struct Case {
        std::string ref, pattern;
        int method;
        bool match;
    } cases[] = {
        {"31", "31", 1, true},      {"31A", "31", 1, true},      {"310", "31", 1, false},   {"B10", "10", 3, true},
        {"310", "10", 3, false},    {"3110", "31", 2, false},    {"1310", "31", 2, false},  {"A-31-B", "31", 2, true},
        {"B52", "B5", 1, true},     {"310", "310", 0, true},     {"0310", "310", 0, true},  {"310", "0310", 0, false},
        {"0310", "0310", 0, false}, {"310", "3?0", 1, true},     {"320", "3?0", 1, true},   {"ecru", "ECRU", 0, true},
        {"Ecru", "EC", 1, true},    {"Ecru", "RU", 3, true},     {"B5200", "B52", 1, true}, {"B5200", "5", 2, false},
        {" 007 ", "7", 0, true},    {"3.50", "3.5", 0, true},    {"3.5", "3.5", 1, true},   {"3.55", "3.5", 1, false},
        {"x3.5", "3.5", 3, true},   {"1E3", "1E3", 0, true},     {"1E3", "1000", 0, false}, {"-5", "-5", 0, true},
        {"-5", "5", 3, true},       {"12", "", 0, false},        {"310", "[31", 1, false},  {"310", "[31", 2, false},
        {"310", "[31", 3, false},   {"310", "[0-9]10", 1, true}, {"310", "310", 4, false},  {"31-310", "31", 2, false},
        {"1.0", "1", 0, true},      {"1.2.3", "1.2.3", 0, true}, {"B.12", "B.1", 1, false}, {"B.1X", "B.1", 1, true},
    };
    // Method 1 takes '31A' but not '310' for '31', method 3 takes 'B10' but not '310' for '10'.
    // Method 0 ignores case and surrounding blanks and takes '3.50' for '3.5' but not '1000' for
    // '1E3'. An empty pattern matches nothing, an unclosed '[' matches nothing without failing,
    // and '[0-9]10' shows bracket wildcards under method 1.
    for (const Case& c : cases)
        EXPECT_EQ(ChkRefMatch(c.ref, c.pattern, c.method), c.match) << c.ref << " " << c.pattern << " " << c.method;
}

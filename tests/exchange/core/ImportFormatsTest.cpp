/*
 * Checks that files of other stitching programs are read into thread lists. Each test builds a
 * file's bytes, either with the Fixtures builders or as literal text, and writes them into a fresh
 * temporary directory. It then reads them back through RdImpFile with a program code and a
 * purpose, and compares the ImpResult: the entries' reference, description and colour, the legend
 * and import names, the header count and the Ok and TooMany flags. Preview and Import runs are
 * compared where their results differ. Further tests cover colour packing, title prefixes, the
 * size limit, a FIFO in a file's place, and RdReadMe's shortening of a read-me text.
 */
#include "exchange/core/ImportFormats.h"
#include "exchange/core/ImportPal.h"

#include "tests/SpecialFiles.h"
#include "tests/TempDir.h"
#include "tests/exchange/core/Fixtures.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::test;
using namespace std::string_literals;

namespace {

// The no-name text handed to every read. Several formats put it in place of an empty description
// in a preview, while an Import run keeps the description empty.
constexpr const char* NoName = "(no name)";

// One expected entry. The colour is packed as ImpRgb packs it, with red in the low byte, or is -1.
struct Want {
    std::string ref, desc;
    int32_t colour;
};

// The count is asserted first so the loop below never indexes past Entries. A failed ASSERT
// returns only from this helper, so the calling test goes on. The what text labels failures that
// come from loops over cases.
void expectEntries(const ImpResult& r, const std::vector<Want>& want, const std::string& what = {}) {
    ASSERT_EQ(r.Entries.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(r.Entries[i].Ref, want[i].ref) << what << " entry " << i;
        EXPECT_EQ(r.Entries[i].Desc, want[i].desc) << what << " entry " << i;
        EXPECT_EQ(r.Entries[i].Colour, want[i].colour) << what << " entry " << i;
    }
}

// Every test gets its own TempDir. The file name given to read matters, because several formats
// take the legend or import name from the file name without its extension.
struct Import : ::testing::Test {
    TempDir dir;
    ImpResult read(int code, std::string_view name, std::string_view bytes, ImpPurpose purpose = ImpPurpose::Preview) {
        return RdImpFile(code, dir.write(name, bytes), purpose, NoName);
    }
};

} // namespace

// ImpRgb clamps each channel to 0..255 before packing, so 300, -5 and 256 become 255, 0 and 255,
// giving 0xFF00FF. ImpColour turns any negative value into -1 and otherwise keeps the low 24 bits,
// so 0x7F123456 becomes 0x123456.
TEST(ImportColours, ForeignColoursNeverBecomeRowCodes) {
    EXPECT_EQ(ImpRgb(1, 2, 3), 0x030201);
    EXPECT_EQ(ImpRgb(300, -5, 256), 0xFF00FF);
    EXPECT_EQ(ImpColour(-1), -1);
    EXPECT_EQ(ImpColour(-2), -1);
    EXPECT_EQ(ImpColour(-8), -1);
    EXPECT_EQ(ImpColour(INT32_MIN), -1);
    EXPECT_EQ(ImpColour(0x7F123456), 0x123456);
    EXPECT_EQ(ImpColour(0xFFFFFF), 0xFFFFFF);
}

TEST_F(Import, EveryProgramCodeHasItsFormatAndTitlePrefix) {
    struct Case {
        int code;
        std::string prefix;
    } cases[] = {
        {1, "@PCStitch - "},         {2, "@PCStitch - "},     {3, "@Cross Stitch Pro - "},  {4, "@Pattern Maker - "},
        {5, "@PCStitch - "},         {6, "@Stitch 2008 - "},  {7, "@WinStitch 2009 - "},    {8, "@PM Stitch - "},
        {9, "@Embird - "},           {10, "@SewWhat-Pro - "}, {11, "@Tajima DG/ML - "},     {12, "@Floriani - "},
        {13, "@WinStitch 2010 - "},  {14, "@Embird - "},      {15, "@Wilcom TrueSizer - "}, {16, "@PCStitch - "},
        {17, "@Wings My Editor - "}, {18, "@PCStitch - "},
    };
    // Several codes share one prefix. Codes 1, 2, 5, 16 and 18 all give "@PCStitch - ".
    for (const Case& c : cases) EXPECT_EQ(ImpTitlePrefix(c.code), c.prefix) << c.code;
    // Codes just outside 1..18 have no prefix.
    EXPECT_EQ(ImpTitlePrefix(0), "");
    EXPECT_EQ(ImpTitlePrefix(19), "");

    // One small file per format; each code must pick the reader of its own format.
    std::string col = ColFile(70000, "DMC", "L", {{"1", "a", 0, 0, 0}});
    // Every one of these small files holds the same single entry: reference "1", description "a",
    // colour 0. One expectation therefore serves all codes.
    std::string rng = RngFile("L", 1, {{"1 a", 0, 0, 0}});
    std::string master = MasterFile(MasterSig, 1, 4, {{"1", "a", 0}});
    // The expected reference "1" shows that the key before the blanks inside the quoted field is
    // dropped.
    std::string threads = "\"DMC      1\",\"a\",0\r\n";
    std::string paint = "PAINT=L\r\n\r\na,1,0,0,0\r\n";
    std::string embird = "1,L,a,0,0,0\r\n";
    std::string sewWhat = "L,,,,\r\nID,NAME,R,G,B\r\n1,a,0,0,0\r\n";
    std::string tdb = TdbFile("PTT1", "L", 1, {{"s", "a", "1", 0, 0, 0}});
    std::string thr = "[ThreadItems]\r\n1,0,0,0,a\r\n";
    std::string tch = "1,x,a,x,0,0,0\r\n";
    std::string wings = WingsFile(1, {{0, 0, 0, "1-a"}});
    // This table is indexed by code - 1, so its order must follow the codes. The PCStitch list is
    // at codes 1, 2, 5, 16 and 18, the thread list at 6, 7 and 13, and the Embird chart at 9 and
    // 14.
    const std::string* byCode[] = {&col,     &col, &rng, &master,  &col,    &threads, &threads, &paint, &embird,
                                   &sewWhat, &tdb, &thr, &threads, &embird, &tch,     &col,     &wings, &col};
    for (int code = 1; code <= ImpCodeCount; ++code) {
        ImpResult r = read(code, "f" + std::to_string(code), *byCode[code - 1]);
        EXPECT_TRUE(r.Ok) << code;
        expectEntries(r, {{"1", "a", 0}}, "code " + std::to_string(code));
    }
    // A code outside the table is refused even when the file itself is readable.
    EXPECT_FALSE(read(0, "x", col).Ok);
    EXPECT_FALSE(read(19, "x", col).Ok);
    // This call leaves out the no-name argument, and a path that does not exist gives Ok false.
    EXPECT_FALSE(RdImpFile(1, dir / "missing.col", ImpPurpose::Preview).Ok);
}

// References and descriptions are trimmed, so " 3865" becomes "3865". The colour 300, -5, 128 is
// clamped to 255, 0, 128, giving 0x8000FF. The legend joins the key and the trimmed name with " -
// ". The import name is the name alone. The header count is -1 because this format stores no
// count.
TEST_F(Import, PcStitchColourList) {
    std::vector<ColRec> recs = {
        {"310", "Black", 0, 0, 0}, {"B5200", "", 255, 255, 255}, {" 3865", "Winter White ", 300, -5, 128}};
    ImpResult r = read(1, "list.col", ColFile(70000, "DMC", "  My List  ", recs));
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"310", "Black", 0}, {"B5200", NoName, 0xFFFFFF}, {"3865", "Winter White", 0x8000FF}});
    EXPECT_EQ(r.LegendName, "DMC - My List");
    EXPECT_EQ(r.ImportName, "My List");
    EXPECT_EQ(r.HeaderCount, -1);

    // Unlike the preview above, an Import run keeps the empty description instead of NoName.
    ImpResult imp = read(1, "list.col", ColFile(70000, "DMC", "My List", recs), ImpPurpose::Import);
    EXPECT_TRUE(imp.Ok);
    EXPECT_EQ(imp.Entries[1].Desc, "");
    EXPECT_EQ(imp.ImportName, "My List");
}

// ColFile writes 12 header bytes for 70000..70099 and 24 otherwise. Versions 69999, 70100, 99999
// and 100001 are refused even though their header is also 24 bytes long, so the version itself
// decides the result, and a refused file yields no entries.
TEST_F(Import, PcStitchVersionsDecideTheHeaderLength) {
    std::vector<ColRec> recs = {{"1", "a", 1, 2, 3}, {"2", "b", 4, 5, 6}};
    struct Case {
        int32_t version;
        bool ok;
    } cases[] = {{69999, false}, {70000, true},  {70050, true},  {70099, true},
                 {70100, false}, {99999, false}, {100000, true}, {100001, false}};
    for (const Case& c : cases) {
        ImpResult r = read(2, "v.col", ColFile(c.version, "ANC", "Name", recs));
        EXPECT_EQ(r.Ok, c.ok) << c.version;
        if (c.ok)
            expectEntries(r, {{"1", "a", 0x030201}, {"2", "b", 0x060504}}, std::to_string(c.version));
        else
            EXPECT_TRUE(r.Entries.empty());
    }
}

// The header is 30 + 3 + 4 + 50 + 12 = 99 bytes. Each record is 10 + 30 + 6 × 2 + 1 = 53 bytes,
// which gives the sizes asserted below.
TEST_F(Import, PcStitchReadsRecordsToTheEndOfTheFile) {
    std::string header = ColFile(70000, "DMC", "N", {});
    ASSERT_EQ(header.size(), 99u);
    ImpResult empty = read(5, "e.col", header);
    EXPECT_TRUE(empty.Ok);
    EXPECT_TRUE(empty.Entries.empty());

    std::vector<ColRec> recs(4, {"7", "x", 1, 1, 1});
    std::string four = ColFile(70001, "DMC", "N", recs);
    ASSERT_EQ(four.size(), 99u + 53 * 4);
    EXPECT_EQ(read(16, "f.col", four).Entries.size(), 4u);
    // The unread tail of the last record may be missing; its colour may not.
    ImpResult tail = read(16, "t.col", four.substr(0, four.size() - 7));
    // The last 7 bytes of a record are its two index fields, the zero and the flag byte (2 + 2 + 2
    // + 1). Removing them leaves the colour whole, so all 4 entries are still read.
    EXPECT_TRUE(tail.Ok);
    EXPECT_EQ(tail.Entries.size(), 4u);
    // One more byte cuts into the blue field. The file is then refused, but the three complete
    // entries before the cut are kept.
    ImpResult cut = read(18, "c.col", four.substr(0, four.size() - 8));
    EXPECT_FALSE(cut.Ok);
    EXPECT_EQ(cut.Entries.size(), 3u);
    // A file shorter than the header is refused.
    EXPECT_FALSE(read(18, "h.col", header.substr(0, 60)).Ok);
}

// Each record's text is split at its first blanks into reference and description, and the
// description is trimmed. So "ecru  Off White" gives "ecru" and "Off White". The colour 240, 234,
// 218 packs to 0xDAEAF0. The header count is taken from the file.
TEST_F(Import, CrossStitchProRange) {
    std::vector<RngRec> recs = {{"310 Black ", 0, 0, 0}, {"B5200", 255, 255, 255}, {"ecru  Off White", 240, 234, 218}};
    ImpResult r = read(3, "Anchor.rng", RngFile("Anchor Range", 3, recs));
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"310", "Black", 0}, {"B5200", NoName, 0xFFFFFF}, {"ecru", "Off White", 0xDAEAF0}});
    EXPECT_EQ(r.LegendName, "Anchor Range");
    EXPECT_EQ(r.ImportName, "Anchor Range");
    EXPECT_EQ(r.HeaderCount, 3);
    EXPECT_EQ(read(3, "Anchor.rng", RngFile("Anchor Range", 3, recs), ImpPurpose::Import).Entries[1].Desc, "");

    // An empty name in the file leaves the legend empty, but the import name falls back to the
    // file name without ".rng".
    ImpResult unnamed = read(3, "My Range.rng", RngFile("", 1, {recs[0]}));
    EXPECT_EQ(unnamed.LegendName, "");
    EXPECT_EQ(unnamed.ImportName, "My Range");
}

// A negative count is refused before any record is read. A count above the records present reads
// what is there and then fails. A smaller count stops after that many records and succeeds.
TEST_F(Import, HeaderCountsAreChecked) {
    std::vector<RngRec> recs = {{"1 a", 1, 1, 1}, {"2 b", 2, 2, 2}};
    ImpResult negative = read(3, "n.rng", RngFile("N", -1, recs));
    EXPECT_FALSE(negative.Ok);
    EXPECT_TRUE(negative.Entries.empty());
    ImpResult more = read(3, "m.rng", RngFile("N", 3, recs));
    EXPECT_FALSE(more.Ok);
    EXPECT_EQ(more.Entries.size(), 2u);
    ImpResult fewer = read(3, "f.rng", RngFile("N", 1, recs));
    EXPECT_TRUE(fewer.Ok);
    EXPECT_EQ(fewer.Entries.size(), 1u);

    EXPECT_FALSE(read(4, "n.master", MasterFile(MasterSig, -3, 1, {})).Ok);
    std::string master = MasterFile(MasterSig, 2, 5, {{"1", "a", 0}, {"2", "b", 0}});
    EXPECT_FALSE(read(4, "c.master", master.substr(0, master.size() - 1)).Ok);

    // Counts of 32768 and above, and negative counts, are refused in a Tajima file. A file cut
    // inside its second record keeps the first entry.
    for (int64_t count : {int64_t(40000), int64_t(32768), int64_t(-1)})
        EXPECT_FALSE(read(11, "c.tdb", TdbFile("PTT1", "N", count, {})).Ok) << count;
    std::string tdb = TdbFile("PTT1", "N", 2, {{"s", "a", "1", 0, 0, 0}, {"s", "b", "2", 0, 0, 0}});
    ImpResult cut = read(11, "c.tdb", tdb.substr(0, tdb.size() - 1));
    EXPECT_FALSE(cut.Ok);
    EXPECT_EQ(cut.Entries.size(), 1u);

    // Wings files are held to the same count range.
    EXPECT_FALSE(read(17, "n.dat", WingsFile(-1, {})).Ok);
    EXPECT_FALSE(read(17, "n.dat", WingsFile(32768, {})).Ok);
    std::string wings = WingsFile(2, {{0, 0, 0, "1"}, {0, 0, 0, "2"}});
    EXPECT_FALSE(read(17, "c.dat", wings.substr(0, wings.size() - 1)).Ok);
}

// Underscores in the file name become blanks in both names. ImpColour maps -1 and -7 to -1 and
// cuts 0x7FF0EADA to 0xF0EADA.
TEST_F(Import, PatternMakerLayouts) {
    ImpResult four =
        read(4, "My_Thread_List.master",
             MasterFile(MasterSig, 3, 4, {{"310", "Black", 0}, {"B5200", "", -1}, {"ecru", "Ecru", 0x7FF0EADA}}));
    EXPECT_TRUE(four.Ok);
    expectEntries(four, {{"310", "Black", 0}, {"B5200", NoName, -1}, {"ecru", "Ecru", 0xF0EADA}});
    EXPECT_EQ(four.LegendName, "My Thread List");
    EXPECT_EQ(four.ImportName, "My Thread List");
    EXPECT_EQ(four.HeaderCount, 3);

    ImpResult five = read(4, "p.master", MasterFile(MasterSig, 2, 5, {{"1", "", 5}, {"2", "b", -7}}));
    EXPECT_TRUE(five.Ok);
    expectEntries(five, {{"1", NoName, 5}, {"2", "b", -1}});

    // Layout 1 stores no reference. References are made from the entry number counted from 1, kept
    // to three digits, so entry 999 is "#999" and entry 1000 wraps to "#000".
    std::vector<MasterRec> many(1000, {"", "", 0});
    ImpResult one = read(4, "p.master", MasterFile(MasterSig, 1000, 1, many));
    ASSERT_TRUE(one.Ok);
    ASSERT_EQ(one.Entries.size(), 1000u);
    EXPECT_EQ(one.Entries[0].Ref, "#001");
    EXPECT_EQ(one.Entries[0].Desc, ""); // layout 1 shows no no-name text
    EXPECT_EQ(one.Entries[998].Ref, "#999");
    EXPECT_EQ(one.Entries[999].Ref, "#000");

    // Layout 2 is refused, and so is a signature that differs from MasterSig by one.
    EXPECT_FALSE(read(4, "p.master", MasterFile(MasterSig, 0, 2, {})).Ok);
    EXPECT_FALSE(read(4, "p.master", MasterFile(0x98765432u, 0, 1, {})).Ok);
}

// Fields are read one after another. A line end closes a field just like a comma, and quotes let a
// field hold commas. Only the upper-case "STOP" ends the list, so the "stop" line is an entry and
// the line after "STOP" is never read. In that entry 2130706437 is 0x7F000005, which ImpColour
// reduces to 5, and -1 and -5 both become -1.
TEST_F(Import, ThreadListFields) {
    std::string file = "\"DMC    310\",\"Black               \",0\r\n"
                       "  \"DMC  B5200\" , \"Snow, white\",16777215\r\n"
                       "DMC ecru,Off White  ,-1\r\n"
                       "\"DMCNOBLANK\",\"\",-5\r\n"
                       "\"stop\",\"lower case\",2130706437\r\n"
                       "\"STOP\",\"\",0\r\n"
                       "\"DMC    999\",\"after the end\",0\r\n";
    ImpResult r = read(6, "Stitch Threads.threads", file);
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"310", "Black", 0},
                      {"B5200", "Snow, white", 0xFFFFFF},
                      {"ecru", "Off White", -1},
                      {"DMCNOBLANK", "", -1},
                      {"stop", "lower case", 5}});
    EXPECT_EQ(r.LegendName, "Stitch Threads");
    EXPECT_EQ(r.ImportName, "Stitch Threads");

    // Without STOP the list ends with the file; an entry cut short makes the file unreadable.
    expectEntries(read(7, "a.threads", "\"K 1\",\"a\",1\r\n\"K 2\",\"b\",2"), {{"1", "a", 1}, {"2", "b", 2}});
    // The second entry lacks its colour field, so the file is refused while the first entry is
    // kept.
    ImpResult cut = read(13, "b.threads", "\"K 1\",\"a\",1\r\n\"K 2\",\"b\"\r\n");
    EXPECT_FALSE(cut.Ok);
    EXPECT_EQ(cut.Entries.size(), 1u);
    // A colour beyond the range of a 32-bit integer makes the file unreadable.
    EXPECT_FALSE(read(13, "c.threads", "\"K 1\",\"a\",99999999999\r\n").Ok);
    // An empty line is one empty field.
    expectEntries(read(6, "d.threads", "\r\n\"a\",3\r\n"), {{"", "a", 3}});
}

// The first line is the name, with "PAINT=" removed and the rest kept, including "=1". Records
// give description, reference, red, green and blue. The second record clamps 300 to 255 and -4 to
// 0 and takes 2.5 as 2, which gives 0x0200FF.
TEST_F(Import, PmStitchPaints) {
    std::string file = "PAINT=My Paints=1\r\n\r\nLight Blue,A12,10,20,30\r\n\"Red, dark\",  310 ,300,-4,2.5\r\n";
    ImpResult r = read(8, "paints.dat", file);
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"A12", "Light Blue", 0x1E140A}, {"310", "Red, dark", 0x0200FF}});
    EXPECT_EQ(r.LegendName, "My Paints=1");
    EXPECT_EQ(r.ImportName, "My Paints=1");
    // A first line without "PAINT=" is taken whole as the name.
    EXPECT_EQ(read(8, "p.dat", "Untitled\r\n\r\n").LegendName, "Untitled");

    // A colour field must fit a signed 16-bit number. 32767 is accepted and then clamped to 255,
    // while 32768 is refused.
    EXPECT_FALSE(read(8, "p.dat", "PAINT=x\r\n\r\nd,r,1,32768,0\r\n").Ok);
    EXPECT_TRUE(read(8, "p.dat", "PAINT=x\r\n\r\nd,r,1,32767,0\r\n").Ok);
    ImpResult cut = read(8, "p.dat", "PAINT=x\r\n\r\nd,r,1,2,3\r\nd,r,1\r\n");
    EXPECT_FALSE(cut.Ok);
    EXPECT_EQ(cut.Entries.size(), 1u);
    EXPECT_FALSE(read(8, "p.dat", "").Ok);
}

// Records give reference, palette, description, red, green and blue. Empty lines are skipped,
// blanks around numbers are dropped, and fields after the sixth are ignored. Halves round to the
// even number, so 2.5 gives 2 and 3.5 gives 4. The legend takes the palette of the last record and
// the import name that of the first.
TEST_F(Import, EmbirdChart) {
    std::string file = "310,First Palette,Black,0,0,0\r\n"
                       "\r\n"
                       "B5200, Second Palette ,Snow White, 255 ,256,2.5\r\n"
                       "3865,Third Palette,,1,2,3.5,extra";
    ImpResult r = read(9, "chart.txt", file);
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"310", "Black", 0}, {"B5200", "Snow White", 0x02FFFF}, {"3865", "", 0x040201}});
    EXPECT_EQ(r.LegendName, "Third Palette");
    EXPECT_EQ(r.ImportName, "First Palette");
    ImpResult imp = read(14, "chart.txt", file, ImpPurpose::Import);
    EXPECT_EQ(imp.ImportName, "First Palette");
    EXPECT_EQ(imp.Entries.size(), 3u);

    // A record missing a field fails the file after the complete entries before it. Each colour
    // field must lie in -32768..32767.
    ImpResult missing = read(9, "m.txt", "1,P,a,0,0,0\r\n2,P,b,0,0\r\n");
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Entries.size(), 1u);
    EXPECT_FALSE(read(9, "m.txt", "1,P,a,32768,0,0\r\n").Ok);
    EXPECT_FALSE(read(9, "m.txt", "1,P,a,-32769,0,0\r\n").Ok);
    // A text that is not a number counts as 0, and "&H10" is read as the hexadecimal number 16.
    expectEntries(read(9, "m.txt", "1,P,a,-32768,x,&H10\r\n"), {{"1", "a", 0x100000}});

    // Lines longer than 254 characters are read whole.
    std::string longDesc(250, 'd');
    // The line is 2 + 200 + 1 + 250 + 6 characters long, and its 250-character description comes
    // through whole.
    expectEntries(read(14, "l.txt", "9," + std::string(200, 'P') + "," + longDesc + ",1,2,3\r\n"),
                  {{"9", longDesc, 0x030201}});
}

// The first line holds the list name and the second the column heads. Records follow as ID, name,
// red, green and blue, and the empty line between them is skipped.
TEST_F(Import, SewWhatProThreadData) {
    std::string file = "Madeira Rayon,,,,\r\nID,NAME,R,G,B\r\n1001,Red,255,0,0\r\n\r\n1002,Green,0,255,0\r\n";
    ImpResult r = read(10, "m.csv", file);
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"1001", "Red", 0x0000FF}, {"1002", "Green", 0x00FF00}});
    EXPECT_EQ(r.LegendName, "Madeira Rayon");
    ImpResult imp = read(10, "m.csv", file, ImpPurpose::Import);
    EXPECT_TRUE(imp.Ok);
    EXPECT_EQ(imp.ImportName, "Madeira Rayon");
    EXPECT_EQ(imp.Entries.size(), 2u);

    // The name and header lines need four commas too.
    EXPECT_FALSE(read(10, "s.csv", "Name,\r\nID\r\n1,a,1,2,3\r\n").Ok);
}

// Empty lines before the name line, between it and the header, and among the records must not
// shift which line is taken as the name. This has to hold in both a preview and an import.
TEST_F(Import, SewWhatProImportsWhatItsPreviewShows) {
    const std::string name = "Madeira Rayon,,,,\r\n", header = "ID,NAME,R,G,B\r\n", red = "1001,Red,255,0,0\r\n",
                      green = "1002,Green,0,255,0\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an empty line before the name line", "\r\n" + name + header + red + green},
        {"empty lines before and after the name line", "\r\n\r\n" + name + "\r\n" + header + red + "\r\n" + green},
    };
    for (const auto& c : cases) {
        for (ImpPurpose purpose : {ImpPurpose::Preview, ImpPurpose::Import}) {
            ImpResult r = read(10, "e.csv", c.bytes, purpose);
            EXPECT_TRUE(r.Ok) << c.what;
            expectEntries(r, {{"1001", "Red", 0x0000FF}, {"1002", "Green", 0x00FF00}}, c.what);
            EXPECT_EQ(r.ImportName, "Madeira Rayon") << c.what;
        }
    }
}

// Each format's lines are joined with CR LF, with LF and with a lone CR. Every ending must give
// the same entries and import name in both purposes. In the Floriani lines the comma inside "Dark,
// red" becomes a blank, giving two blanks, and "N/A" becomes an empty description. In the Wilcom
// lines the header line is not taken as an entry.
TEST_F(Import, LineFormatsEndALineAtCrLfAtLfAndAtALoneCr) {
    const struct {
        int code;
        const char* name;
        std::vector<std::string> lines;
        std::vector<Want> want;
        std::string importName;
    } formats[] = {
        {9,
         "chart.txt",
         {"310,Anchor,Black,0,0,0", "321,Anchor,Red,200,0,0", "", "3865,Anchor,White,250,250,250",
          "150,Anchor,Rose,170,0,80", "B5200,Anchor,Snow,255,255,255"},
         {{"310", "Black", 0},
          {"321", "Red", 0x0000C8},
          {"3865", "White", 0xFAFAFA},
          {"150", "Rose", 0x5000AA},
          {"B5200", "Snow", 0xFFFFFF}},
         "Anchor"},
        {10,
         "m.csv",
         {"Madeira,,,,", "ID,NAME,R,G,B", "1001,Red,255,0,0", "", "1002,Green,0,255,0"},
         {{"1001", "Red", 0x0000FF}, {"1002", "Green", 0x00FF00}},
         "Madeira"},
        {12,
         "Poly.thr",
         {"[ThreadItems]", "1001,10,20,30,Dark, red", "", "1002,0,0,0,N/A"},
         {{"1001", "Dark  red", 0x1E140A}, {"1002", "", 0}},
         "Poly"},
        {15,
         "Madeira.tch",
         {"  ,header,,,,,", "1800,x,Bright Red,y,200,10,20", "", "1801,x,Navy,y,0,0,128"},
         {{"1800", "Bright Red", 0x140AC8}, {"1801", "Navy", 0x800000}},
         "Madeira"},
    };
    for (const auto& f : formats) {
        for (const char* end : {"\r\n", "\n", "\r"}) {
            std::string bytes;
            for (const std::string& l : f.lines) bytes += l + end;
            // Only "\r\n" has a second character, so end[1] separates CR LF from a lone CR.
            const std::string what = std::string(f.name) + " ended by " +
                                     (end[0] == '\n' ? "LF"
                                      : end[1]       ? "CR LF"
                                                     : "CR");
            for (ImpPurpose purpose : {ImpPurpose::Preview, ImpPurpose::Import}) {
                ImpResult r = read(f.code, f.name, bytes, purpose);
                EXPECT_TRUE(r.Ok) << what;
                expectEntries(r, f.want, what);
                EXPECT_EQ(r.ImportName, f.importName) << what;
            }
        }
    }
}

// After the UTF-8 mark, É (C3 89) and è (C3 A8) arrive as the cp1252 bytes C9 and E8. The
// three-byte sequence in the Embird case comes out as "?". Import names come from the converted
// text for the PAINT and SewWhat-Pro files, and from the file name for the others.
TEST_F(Import, TextFilesWithAByteOrderMarkAreReadAsUtf8) {
    const std::string bom = "\xEF\xBB\xBF", noir = "Noir \303\211b\303\250ne", shown = "Noir \311b\350ne";
    const struct {
        int code;
        const char* name;
        std::string bytes;
        Want want;
        std::string importName;
    } cases[] = {
        {7, "w.threads", bom + "\"ANC 310\",\"" + noir + "\",0\r\n", {"310", shown, 0}, "w"},
        {8, "p.dat", bom + "PAINT=" + noir + "\r\n\r\n" + noir + ",310,1,2,3\r\n", {"310", shown, 0x030201}, shown},
        {9, "e.txt", bom + "310,Anchor,Noir \xE7\xB3\xB8,0,0,0\r\n", {"310", "Noir ?", 0}, "Anchor"},
        {10, "s.csv", bom + noir + ",,,,\r\nID,NAME,R,G,B\r\n310," + noir + ",0,0,0\r\n", {"310", shown, 0}, shown},
        {12, "f.thr", bom + "[ThreadItems]\r\n310,0,0,0," + noir + "\r\n", {"310", shown, 0}, "f"},
        {15, "m.tch", bom + "310,x," + noir + ",y,0,0,0\r\n", {"310", shown, 0}, "m"},
    };
    for (const auto& c : cases) {
        for (ImpPurpose purpose : {ImpPurpose::Preview, ImpPurpose::Import}) {
            ImpResult r = read(c.code, c.name, c.bytes, purpose);
            EXPECT_TRUE(r.Ok) << c.name;
            expectEntries(r, {c.want}, c.name);
            EXPECT_EQ(r.ImportName, c.importName) << c.name;
        }
    }
    // Without the mark the bytes are cp1252 as they stand.
    expectEntries(read(7, "n.threads", "\"ANC 310\",\"" + noir + "\",0\r\n"), {{"310", noir, 0}});
}

// The prefix "@SewWhat-Pro - " is 15 bytes, so a 250-character name is cut to 240 and the title
// totals 255. A description of 300 bytes is cut to 255.
TEST_F(Import, TitlesAndDescriptionsAreCutToWhatAPaletteHolds) {
    const std::string longName(250, 'T'), longDesc(300, '\xC9');
    const std::string file = longName + ",,,,\r\nID,NAME,R,G,B\r\n1," + longDesc + ",0,0,0\r\n2,Red,255,0,0\r\n";
    for (ImpPurpose purpose : {ImpPurpose::Preview, ImpPurpose::Import}) {
        ImpResult r = read(10, "long.csv", file, purpose);
        EXPECT_TRUE(r.Ok);
        // "@SewWhat-Pro - " and the name fill the 255 bytes of the title.
        EXPECT_EQ(r.ImportName, std::string(240, 'T'));
        EXPECT_EQ(r.LegendName, std::string(240, 'T'));
        expectEntries(r, {{"1", std::string(255, '\xC9'), 0}, {"2", "Red", 0xFF}});
    }
    // A reference cannot be cut: the list is refused by its preview, after the entries before it.
    ImpResult ref = read(9, "r.txt", "1,P,a,1,2,3\r\n" + std::string(64, 'R') + ",P,b,1,2,3\r\n");
    // A reference of 64 characters is refused, while 63 is accepted on the next line.
    EXPECT_FALSE(ref.Ok);
    expectEntries(ref, {{"1", "a", 0x030201}});
    EXPECT_TRUE(read(9, "r.txt", std::string(63, 'R') + ",P,b,1,2,3\r\n").Ok);
}

// Each control character becomes one blank, so CR LF turns into two blanks and a tab, 0x0B, 0x1F,
// 0x01 or 0x1B each turn into one. The PmStitch case shows that a quoted field can run across a
// line end, and the comma in the Tajima name survives. The last check confirms that the legend
// holds no byte below 32.
TEST_F(Import, ControlCharactersOfEveryFormatBecomeBlanks) {
    const std::string tdb =
        TdbFile("PTT1", "Evil\r\nU99,Injected", 2,
                {{"s", "Desc with\ttab", "TAB\tREF", 1, 2, 3}, {"s", "line1\r\nline2", "7", 0, 0, 0}});
    const struct {
        int code;
        const char* name;
        std::string bytes;
        std::vector<Want> want;
        std::string importName;
    } cases[] = {
        {11, "t.tdb", tdb, {{"TAB REF", "Desc with tab", 0x030201}, {"7", "line1  line2", 0}}, "Evil  U99,Injected"},
        {8,
         "p.dat",
         "\"PAINT=Two\r\nLines\"\r\n\r\n\"Light\r\nBlue\",\"A\t12\",10,20,30\r\n",
         {{"A 12", "Light  Blue", 0x1E140A}},
         "Two  Lines"},
        {6, "k.threads", "\"K 1\t2\",\"a\rb\",3\r\n", {{"1 2", "a b", 3}}, "k"},
        {1,
         "c.col",
         ColFile(70000, "KEY", "My\r\nList", {{"31\t0", "Black\x0B\x1FRose", 1, 2, 3}}),
         {{"31 0", "Black  Rose", 0x030201}},
         "My  List"},
        {3, "r.rng", RngFile("Ran\r\nge", 1, {{"310 Dark\tRed", 0, 0, 0}}), {{"310", "Dark Red", 0}}, "Ran  ge"},
        {9, "e.txt", "3\t1,Pal\x01,De\x1Bsc,1,2,3\r\n", {{"3 1", "De sc", 0x030201}}, "Pal "},
    };
    for (const auto& c : cases) {
        for (ImpPurpose purpose : {ImpPurpose::Preview, ImpPurpose::Import}) {
            ImpResult r = read(c.code, c.name, c.bytes, purpose);
            const std::string what = c.name + std::string(purpose == ImpPurpose::Import ? " import" : " preview");
            EXPECT_TRUE(r.Ok) << what;
            expectEntries(r, c.want, what);
            EXPECT_EQ(r.ImportName, c.importName) << what;
            for (char ch : r.LegendName) EXPECT_GE(static_cast<unsigned char>(ch), 32u) << what << ": " << r.LegendName;
        }
    }
}

// Tajima descriptions are not trimmed, so "Black " keeps its blank. The short description is not
// used, and the reference comes from its own field.
TEST_F(Import, TajimaThreadDatabase) {
    std::string file =
        TdbFile("PTT1", "Isacord 40", 2, {{"Isacord", "Black ", "0020", 0, 0, 0}, {"x", "", "17", 1, 2, 3}});
    ImpResult r = read(11, "i.tdb", file);
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"0020", "Black ", 0}, {"17", "", 0x030201}});
    EXPECT_EQ(r.LegendName, "Isacord 40");
    EXPECT_EQ(r.ImportName, "Isacord 40");
    EXPECT_EQ(r.HeaderCount, 2);
    // A signature other than "PTT1" is refused. A count of 0 is valid and yields a header count of
    // 0.
    EXPECT_FALSE(read(11, "i.tdb", TdbFile("PTT2", "N", 0, {})).Ok);
    ImpResult empty = read(11, "i.tdb", TdbFile("PTT1", "N", 0, {}));
    EXPECT_TRUE(empty.Ok);
    EXPECT_EQ(empty.HeaderCount, 0);
}

// Records give reference, red, green, blue and description. Only the upper-case "N/A" is cleared,
// so "n/a" stays, and a missing description gives an empty one.
TEST_F(Import, FlorianiThreadChart) {
    std::string file = "[ThreadItems]\r\n"
                       "1001,10,20,30,Dark, red\r\n"
                       "\r\n"
                       "1002,0,0,0,N/A\r\n"
                       "1003,0,0,0,n/a\r\n"
                       "1004,0,0,0,\r\n";
    ImpResult r = read(12, "Floriani Polyester.thr", file);
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"1001", "Dark  red", 0x1E140A}, {"1002", "", 0}, {"1003", "n/a", 0}, {"1004", "", 0}});
    EXPECT_EQ(r.LegendName, "Floriani Polyester");
    // A record without its description field fails the file after the first entry.
    ImpResult missing = read(12, "f.thr", "[ThreadItems]\r\n1,0,0,0,a\r\n2,0,0,0\r\n");
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Entries.size(), 1u);
}

// Lines whose first field is blank are skipped, which covers the header and ",". A reference is
// trimmed and an eighth field is ignored. Fields run reference, text, description, text, red,
// green and blue.
TEST_F(Import, WilcomThreadChart) {
    std::string file = "  ,header,,,,,\r\n"
                       ",\r\n"
                       "\r\n"
                       " 1800 ,x,Bright Red,y,200,10,20\r\n"
                       "1801,x,Navy,y,0,0,128,more\r\n";
    ImpResult r = read(15, "Madeira.tch", file);
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"1800", "Bright Red", 0x140AC8}, {"1801", "Navy", 0x800000}});
    EXPECT_EQ(r.LegendName, "Madeira");
    // A file of blanks only, or a record with six fields, is refused.
    EXPECT_FALSE(read(15, "w.tch", "   \r\n").Ok);
    EXPECT_FALSE(read(15, "w.tch", "1,x,a,y,0,0\r\n").Ok);
}

TEST_F(Import, WingsPaletteKeyRunsAcrossRecords) {
    // Nine records: the key passes 255 and starts again at 0 inside the seventh.
    std::vector<WingsRec> recs = {{10, 20, 30, "310-Black.Rose"},
                                  {255, 255, 255, "B5200"},
                                  {1, 2, 3, "  3865 Winter, White  "},
                                  {4, 5, 6, "ecru,Off White"},
                                  {7, 8, 9, "A--B"}};
    for (int i = 0; i < 4; ++i) recs.push_back({i, i, i, "r" + std::to_string(i) + " d"});
    ImpResult r = read(17, "my wings list.dat", WingsFile(9, recs));
    EXPECT_TRUE(r.Ok);
    expectEntries(r, {{"310", "Black.Rose", 0x1E140A},
                      {"B5200", "", 0xFFFFFF},
                      {"3865", "Winter  White", 0x030201},
                      {"ecru", "Off White", 0x060504},
                      {"A", "-B", 0x090807},
                      {"r0", "d", 0},
                      {"r1", "d", 0x010101},
                      {"r2", "d", 0x020202},
                      {"r3", "d", 0x030303}});
    // The legend keeps the file name as it is, while the import name starts each word with a
    // capital.
    EXPECT_EQ(r.LegendName, "my wings list");
    EXPECT_EQ(r.ImportName, "My Wings List");
}

TEST_F(Import, FileNamesBecomeCp1252Titles) {
    std::string file = "\"K 1\",\"a\",1\r\n";
    // A UTF-8 file name is converted to cp1252, so é arrives as E9.
    EXPECT_EQ(read(6, "Caf\xC3\xA9 list.threads", file).LegendName, "Caf\xE9 list");
    // A name that is not UTF-8 is taken byte for byte.
    EXPECT_EQ(read(6, "Caf\xE9.threads", file).LegendName, "Caf\xE9");
    // Only the last extension is removed.
    EXPECT_EQ(read(6, "two.dots.threads", file).LegendName, "two.dots");
}

// At most 32767 entries are kept, and reading stays Ok. TooMany is set only when more entries
// followed, so a list of exactly 32767 is not marked.
TEST_F(Import, AListLongerThanAPaletteStopsAtItsLastEntryAndIsMarked) {
    struct Case {
        int entries;
        bool tooMany;
    } cases[] = {{32767, false}, {32768, true}, {40000, true}};
    for (const Case& c : cases) {
        std::string bytes;
        for (int i = 0; i < c.entries; ++i) bytes += std::to_string(i) + ",P,d,1,2,3\r\n";
        ImpResult r = read(9, "big.txt", bytes);
        EXPECT_TRUE(r.Ok) << c.entries;
        EXPECT_EQ(r.TooMany, c.tooMany) << c.entries;
        ASSERT_EQ(r.Entries.size(), 32767u) << c.entries;
        EXPECT_EQ(r.Entries.back().Ref, "32766");
    }
}

TEST_F(Import, FilesOverTheSizeLimitAreRefusedBeforeReading) {
    // Sparse: the size is there without the bytes.
    const auto path = dir.write("huge.txt", "1,P,d,1,2,3\r\n");
    // Growing the file to one byte over ImpMaxFileSize(9) must be enough for a refusal, and no
    // entry may be read.
    std::filesystem::resize_file(path, ImpMaxFileSize(9) + 1);
    ImpResult r = RdImpFile(9, path, ImpPurpose::Preview, NoName);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Entries.empty());
}

TEST_F(Import, AFifoInAFilesPlaceIsRefusedWithoutWaiting) {
    const auto fifo = dir / "README.TXT";
    ASSERT_TRUE(Fifo(fifo));
    // Ok and text start with values the calls must overwrite, so the checks below show that both
    // calls ran and returned.
    ImpResult r;
    r.Ok = true;
    std::string text = "not read";
    EXPECT_TRUE(ReturnsWithin(fifo, [&] {
        r = RdImpFile(9, fifo, ImpPurpose::Preview, NoName);
        text = RdReadMe(fifo);
    }));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(text, "");
}

TEST_F(Import, AReadMeNotShownToItsEndEndsInOneEllipsis) {
    // What is read stops at 64 KiB: on a line end, inside a line, or before the 40th line when
    // the paragraphs are long.
    const std::string para(8190, 'p'), shownPara = std::string(120, 'p') + "...";
    // Read-me lines are shown cut to 120 characters plus "..." and are joined with CR LF. At most
    // 40 lines are shown. A text not read to its end gets one more "..." after the last line
    // shown.
    std::string paras, shownParas, forty, shownForty;
    for (int i = 0; i < 9; ++i) paras += para + "\r\n";
    for (int i = 0; i < 8; ++i) shownParas += shownPara + "\r\n";
    for (int i = 0; i < 40; ++i) forty += "l\n", shownForty += "l\r\n";
    const struct {
        const char* what;
        std::string bytes, shown;
    } cases[] = {
        {"cut on a line end", std::string(65434, 'x') + "\n" + std::string(100, 'y') + "\nz\n",
         std::string(120, 'x') + "...\r\n" + std::string(100, 'y') + "\r\n..."},
        {"one long line beyond what is read", std::string(70000, 'x'), std::string(120, 'x') + "..."},
        {"cut inside a short last line", std::string(65530, 'y') + "\r\ntailmore",
         std::string(120, 'y') + "...\r\ntail..."},
        {"long paragraphs cut on a line end", paras, shownParas + "..."},
        {"40 lines and more", forty + "more\n", shownForty + "..."},
        {"a whole file of 64 KiB", std::string(65535, 'w') + "\n", std::string(120, 'w') + "..."},
        {"a whole file", "a\r\n" + std::string(121, 'b'), "a\r\n" + std::string(120, 'b') + "..."},
        {"exactly 40 lines", forty, shownForty.substr(0, shownForty.size() - 2)},
    };
    // In the short-last-line case, 65530 + 2 = 65532 bytes leave 4 for "tail" within 64 KiB. In
    // the line-end case 65434 + 1 + 100 + 1 = 65536, so "z" is never read. Nine paragraphs of 8192
    // bytes stop after eight. A whole file ending inside 64 KiB gets no extra ellipsis, and
    // exactly 40 lines lose their final line end.
    for (const auto& c : cases) EXPECT_EQ(RdReadMe(dir.write("README.TXT", c.bytes)), c.shown) << c.what;
}

TEST_F(Import, AReadMeWithAByteOrderMarkIsReadAsUtf8) {
    // After the mark the text is converted to cp1252, and the three-byte sequence becomes "?".
    EXPECT_EQ(RdReadMe(dir.write("README.TXT", "\xEF\xBB\xBFNoir \303\211b\303\250ne\r\n\xE7\xB3\xB8\r\n")),
              "Noir \311b\350ne\r\n?");
    // The 120 characters of a line are counted as they are shown.
    std::string accents;
    for (int i = 0; i < 130; ++i) accents += "\xC3\xA9";
    // There are 130 two-byte characters, so the cut comes after 120 converted characters, not
    // after 120 bytes.
    EXPECT_EQ(RdReadMe(dir.write("README.TXT", "\xEF\xBB\xBF" + accents)), std::string(120, '\xE9') + "...");
}

/*
 * Checks the library's binary file formats: how references are tagged into bytes, which signature
 * a file must carry for its extension and folder, and round trips of palettes, maps and code
 * tables through their writers and readers. It also checks how cut, oversized or special files are
 * refused. The Library fixture points the program folders into a fresh temporary directory and
 * empties the globals that RdHdr fills, so every test starts from empty header globals; TearDown
 * restores the folders. Several tests build bytes with the writers or the *Bytes helpers, then cut
 * or alter them to see how the readers react.
 */
#include "library/FileFormats.h"

#include "foundation/Folders.h"
#include "library/FileCache.h"
#include "library/StockFile.h"
#include "tests/SpecialFiles.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tf;
using namespace std::string_literals;

namespace {

// Fixture for tests that touch files; the tagged-reference tests need no folders and use plain
// TEST.
struct Library : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        // RdHdr fills these globals as a side effect, so they are emptied here; later checks need
        // both a header read that sets them and a refused file that leaves them alone.
        WebAddr1 = WebAddr2 = "";
        PalType = PalUse = 0;
    }
    void TearDown() override { ResetFolders(); }
};

// The entries cover a plain numeric reference, a letter-led one with a colour, and one with a
// leading zero, an empty name and colour -1; the round trip checks that each comes back unchanged.
PaletteData samplePalette(const char* sig) {
    PaletteData p;
    p.Sig = sig;
    p.Title = "DMC Stranded Cotton";
    p.Web1 = "https://a.example";
    p.Web2 = "";
    p.Entries = {{"310", "Black", 0}, {"B5200", "Snow White", 0xFFFFFF}, {"0310", "", -1}};
    p.Type = 2;
    p.Usage = 5;
    return p;
}

} // namespace

// Each case pairs a reference with the exact bytes WrRef must emit, and RdRef must turn those
// bytes back into the same text with nothing left unread, so the mapping is checked in both
// directions. References that would not read back identically as numbers, such as a leading zero,
// a sign, a leading space or a decimal point, keep their text in the bytes.
TEST(FileFormats, TaggedReferenceBytes) {
    struct Case {
        std::string ref, bytes;
    } cases[] = {
        {"7", "\x00\x07"s},
        {"255", "\x00\xFF"s},
        {"256", "\x40\x00\x01"s},
        {"310", "\x40\x36\x01"s},
        {"32767", "\x40\xFF\x7F"s},
        {"32768", "\x80\x00\x80\x00\x00"s},
        {"2147483647", "\x80\xFF\xFF\xFF\x7F"s},
        {"2147483648", "\xCA" "2147483648"s},
        {"0", "\xC1" "0"s},
        {"007", "\xC3" "007"s},
        {"", "\xC0"s},
        {"1.5", "\xC3" "1.5"s},
        {"-3", "\xC2" "-3"s},
        {" 12", "\xC3" " 12"s},
        {"Ecru", "\xC4" "Ecru"s},
        {std::string(63, 'x'), "\xFF" + std::string(63, 'x')},
    };
    for (const Case& c : cases) {
        BinOut out;
        WrRef(out, c.ref);
        EXPECT_EQ(out.bytes(), c.bytes) << c.ref;
        BinFile f(out.bytes());
        EXPECT_EQ(RdRef(f), c.ref);
        EXPECT_TRUE(f.eof());
    }
    // One character past the longest case is refused with IoError, and the output must still be
    // empty, so nothing is written before the length is checked.
    BinOut out;
    EXPECT_THROW(WrRef(out, std::string(64, 'x')), IoError);
    EXPECT_TRUE(out.bytes().empty());
}

// Hand-made bytes the writer never produces: the form is chosen from the tag's top bits alone, so
// the other bits of the tag byte do not change the number read, and some byte patterns read back
// as -1.
TEST(FileFormats, ReadingTagsLooksOnlyAtTheTopBits) {
    struct Case {
        std::string bytes, ref;
    } cases[] = {{"\x40\xFF\xFF"s, "-1"}, {"\x3F\x05"s, "5"}, {"\xC0"s, ""}, {"\x80\xFF\xFF\xFF\xFF"s, "-1"},
                 {"\x7F\x01\x01"s, "257"}};
    for (const Case& c : cases) {
        BinFile f(c.bytes);
        EXPECT_EQ(RdRef(f), c.ref);
    }
    // Text cut short after its tag makes RdRef throw IoError instead of returning a partial
    // reference.
    BinFile cut("\xC5" "ab"s);
    EXPECT_THROW(RdRef(cut), IoError);
}

// IsBadSig judges the path as well as the bytes. The shipped signature is accepted in the shipped
// folder but not in the data folder, a user signature in a subfolder of the shipped folder is
// refused, the extension is matched without case and the signature with case, and stock, table and
// text files pass. Paths reaching the shipped folder through a symlink or a .. segment count as
// the shipped folder.
TEST_F(Library, SignaturesDependOnExtensionAndFolder) {
    auto shipped = dir.write("prg/Palettes/DMC.plx", "P13");
    auto nested = dir.write("prg/Palettes/sub/X.plx", "PLX");
    auto user = dir.write("dat/U00.plx", "PLX");
    auto upperExt = dir.write("dat/U01.PLX", "PLX");
    auto lowerSig = dir.write("dat/U02.plx", "plx");
    auto shippedMap = dir.write("prg/Maps/DMC-ANC.mpx", "M13");
    auto userMap = dir.write("dat/U00-DMC.mpx", "M13");
    auto stock = dir.write("dat/U00.stx", "STX");
    auto table = dir.write("prg/Palettes/STIBRD.tbx", "TBX");
    auto other = dir.write("dat/notes.txt", "abc");
    // The link gives the shipped palette folder a second path, checked below as dir/link/DMC.plx.
    std::filesystem::create_directory_symlink(dir / "prg/Palettes", dir / "link");
    struct Case {
        std::filesystem::path path;
        bool bad;
    } cases[] = {
        {shipped, false},   {nested, true},       {user, false},     {upperExt, false},
        {lowerSig, true},   {shippedMap, false},  {userMap, true},   {stock, false},
        {table, false},     {other, false},       {dir / "link/DMC.plx", false},
        {dir / "prg/Palettes/../Palettes/DMC.plx", false},
    };
    for (const Case& c : cases) {
        auto f = BinFile::open(c.path);
        ASSERT_TRUE(f) << c.path;
        EXPECT_EQ(IsBadSig(c.path, *f), c.bad) << c.path;
    }
    // The same shipped bytes in the user folder are refused.
    auto copied = dir.write("dat/DMC.plx", "P13");
    auto f = BinFile::open(copied);
    EXPECT_TRUE(IsBadSig(copied, *f));
}

// Writes and reads back a user palette, then reads only its header: with these arguments RdHdr
// returns the title and also fills WebAddr1, PalType and PalUse from the file.
TEST_F(Library, PaletteRoundTripAndHeader) {
    auto path = dir / "dat/U00.plx";
    ASSERT_TRUE(WritePalette(path, samplePalette("PLX")));
    auto pal = ReadPalette(path);
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->Title, "DMC Stranded Cotton");
    ASSERT_EQ(pal->Entries.size(), 3u);
    EXPECT_EQ(pal->Entries[1].Ref, "B5200");
    EXPECT_EQ(pal->Entries[1].Colour, 0xFFFFFF);
    EXPECT_EQ(pal->Entries[2].Ref, "0310");
    EXPECT_EQ(pal->Entries[2].Colour, -1);
    EXPECT_EQ(pal->Type, 2);
    EXPECT_EQ(pal->Usage, 5);

    EXPECT_EQ(RdHdr(path, false, true, true), "DMC Stranded Cotton");
    EXPECT_EQ(WebAddr1, "https://a.example");
    EXPECT_EQ(PalType, 2);
    EXPECT_EQ(PalUse, 5);

    // The shipped signature in the user folder: nothing, and the globals stay.
    ASSERT_TRUE(WritePalette(dir / "dat/U01.plx", samplePalette("P13")));
    // A marker set before the refused reads shows that neither a wrong signature nor a missing
    // file touches the globals; PalType keeps the 2 left by the first header read.
    WebAddr1 = "kept";
    EXPECT_EQ(RdHdr(dir / "dat/U01.plx", false, true, true), "");
    EXPECT_FALSE(ReadPalette(dir / "dat/U01.plx"));
    EXPECT_EQ(RdHdr(dir / "dat/missing.plx", false, true, true), "");
    EXPECT_EQ(WebAddr1, "kept");
    EXPECT_EQ(PalType, 2);
}

// The palette is written without a trailer so each case can append its own tail. A field is taken
// only when all its bytes are present: tails of one or two bytes give 0 and 0, three or four give
// the type alone, five give both, and bytes after those five are ignored.
TEST_F(Library, TrailerFieldsAreReadOnlyWhereTheirBytesArePresent) {
    PaletteData p = samplePalette("PLX");
    p.HasTrailer = false;
    std::string body = PaletteBytes(p);
    struct Case {
        std::string tail;
        int16_t type, usage;
    } cases[] = {
        {""s, 0, 0},
        {"\x01"s, 0, 0},
        {"\x01\x03"s, 0, 0},
        {"\x01\x03\x00"s, 3, 0},
        {"\x01\x03\x00\x07"s, 3, 0},
        {"\x01\x03\x00\x07\x00"s, 3, 7},
        {"\x01\x03\x00\x07\x00junk"s, 3, 7},
    };
    for (const Case& c : cases) {
        auto path = dir.write("dat/U05.plx", body + c.tail);
        auto pal = ReadPalette(path);
        ASSERT_TRUE(pal);
        EXPECT_EQ(pal->Type, c.type) << c.tail.size();
        EXPECT_EQ(pal->Usage, c.usage) << c.tail.size();
        // Setting the globals to 99 first shows that RdHdr writes 0 for a field whose bytes are
        // missing rather than leaving the old value.
        PalType = PalUse = 99;
        RdHdr(path, false, false, true);
        EXPECT_EQ(PalType, c.type);
        EXPECT_EQ(PalUse, c.usage);
    }
}

// A palette must hold everything its header promises: a cut at any of these points, from inside
// the signature to near the end of the entries, makes ReadPalette refuse the whole file.
TEST_F(Library, TruncatedFilesAndNegativeCountsAreRefused) {
    std::string whole = PaletteBytes(samplePalette("PLX"));
    auto full = ReadPalette(dir.write("dat/U06.plx", whole));
    ASSERT_TRUE(full);
    // Cutting anywhere inside the entries refuses the file.
    for (size_t cut : {size_t(2), size_t(10), whole.size() - 10, whole.size() - 6}) {
        auto path = dir.write("dat/U07.plx", whole.substr(0, cut));
        EXPECT_FALSE(ReadPalette(path)) << cut;
    }
    std::string negative = whole;
    size_t countAt = 3 + 1 + std::string("DMC Stranded Cotton").size() + 2 + 17 + 2;
    negative[countAt] = '\xFF';
    negative[countAt + 1] = '\xFF';
    EXPECT_FALSE(ReadPalette(dir.write("dat/U08.plx", negative)));
    // With its last argument true, RdHdr must reach past the entries and refuses this file; with
    // it false it still returns the title, which lies before the count.
    EXPECT_EQ(RdHdr(dir / "dat/U08.plx", false, false, true), "");
    EXPECT_EQ(RdHdr(dir / "dat/U08.plx", false, false, false), "DMC Stranded Cotton");

    MapData m;
    m.Title = "A to B";
    m.Rows = {{"310", {"403"}}};
    std::string mapBytes = MapBytes(m);
    // A map missing only its last byte is refused by ReadMap as well.
    EXPECT_FALSE(ReadMap(dir.write("dat/U00-U01.mpx", mapBytes.substr(0, mapBytes.size() - 1))));
}

// The title holds " to " twice; with its first argument true RdHdr returns everything after the
// first one, so "Anchor to Go" stays whole.
TEST_F(Library, MapRoundTripAndTitleAfterTo) {
    MapData m;
    m.Title = "DMC to Anchor to Go";
    m.Rows = {{"310", {"403"}}, {"B5200", {"1", "2", "0310", "Ecru"}}, {"Ecru", {}}};
    auto path = dir / "dat/U00-U01.mpx";
    ASSERT_TRUE(WriteMap(path, m));
    auto back = ReadMap(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Rows.size(), 3u);
    EXPECT_EQ(back->Rows[1].Targets, (std::vector<std::string>{"1", "2", "0310", "Ecru"}));
    EXPECT_TRUE(back->Rows[2].Targets.empty());
    EXPECT_EQ(RdHdr(path, true, false, false), "Anchor to Go");
    EXPECT_EQ(RdHdr(path, false, false, false), "DMC to Anchor to Go");
    // Five targets on one row is one more than the four used by the largest-file test, so WriteMap
    // fails, and the file already on disk must still read.
    m.Rows[0].Targets = {"1", "2", "3", "4", "5"};
    EXPECT_FALSE(WriteMap(path, m));
    EXPECT_TRUE(ReadMap(path)); // the failed write left the old file
}

TEST_F(Library, CodeTableRoundTrip) {
    CodeTable t{"Brands", {{1, "DMC"}, {7, "Anchor"}}};
    auto path = dir / "prg/Palettes/STIBRD.tbx";
    ASSERT_TRUE(WriteCodeTable(path, t));
    auto back = ReadCodeTable(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Items.size(), 2u);
    EXPECT_EQ(back->Items[1].Code, 7);
    EXPECT_EQ(back->Items[1].Text, "Anchor");
}

// Builds with the writers the largest file each format can hold, every count at 32767 and every
// text and reference at its limit. Its size must equal the format's maximum constant, which
// MaxFileSize must also report for the path, and appending a single byte must make the reader
// refuse it.
TEST_F(Library, TheLargestFileOfEachFormatIsReadAndOneByteMoreIsDamaged) {
    // Every count at its most, every text and reference at its longest, made by the writers.
    const std::string ref(MaxRefLen, 'r'), text(MaxPalTxt, 't');
    PaletteData pal;
    pal.Title = text;
    pal.Web1 = pal.Web2 = std::string(32767, 'w');
    pal.Entries.assign(32767, {ref, text, 0});
    MapData map;
    map.Title = text;
    map.Rows.assign(32767, {ref, {ref, ref, ref, ref}});
    CodeTable table;
    table.Title = text;
    table.Items.assign(32767, {1, text});
    const std::vector<StockRecord> stock(32767, {ref, {1, 2.5f, 1, text}});
    struct Case {
        const char* name;
        std::string bytes;
        uint64_t max;
        std::function<bool(const fs::path&)> reads;
    } cases[] = {
        {"U00.plx", PaletteBytes(pal), PalFileMax, [](const fs::path& p) { return ReadPalette(p).has_value(); }},
        {"U00-DMC.mpx", MapBytes(map), MapFileMax, [](const fs::path& p) { return ReadMap(p).has_value(); }},
        {"STIBRD.tbx", CodeTableBytes(table), TbxFileMax,
         [](const fs::path& p) { return ReadCodeTable(p).has_value(); }},
        {"U00.stx", StockBytes(stock), StkFileMax, [](const fs::path& p) { return ReadStock(p).has_value(); }},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.bytes.size(), c.max) << c.name;
        const fs::path path = dir.write("dat/"s + c.name, c.bytes);
        EXPECT_TRUE(c.reads(path)) << c.name;
        EXPECT_EQ(MaxFileSize(path), c.max) << c.name;
        dir.write("dat/"s + c.name, c.bytes + "x");
        EXPECT_FALSE(c.reads(path)) << c.name;
    }
}

// Each kind gets a sparse file with a valid header, a symlink to it and a FIFO. Every reader and
// cache call is run on each path through test::ReturnsWithin, so the calls must come back in time
// rather than wait on the FIFO or read the huge file, and every one of them must refuse the path.
TEST_F(Library, HugeFilesLinksToThemAndFifosAreRefusedWithoutWaiting) {
    // Each begins as a good file of its kind would: only its size or its type refuses it.
    const std::pair<const char*, std::string> kinds[] = {
        {".plx", "PLX\x04Huge\x00\x00\x00\x00\x00\x00"s},
        {".mpx", "MPX\x04Huge\x00\x00\x00\x00\x00\x00"s},
        {".tbx", "TBX\x04Huge\x00\x00"s},
        {".stx", "STX\x64\x00\x00\x00"s},
    };
    for (const auto& [ext, head] : kinds) {
        const fs::path huge = DatDir / ("U30"s + ext), link = DatDir / ("U31"s + ext), fifo = DatDir / ("U32"s + ext);
        // off_t(64) << 30 is 64 × 2^30 bytes, 64 GiB, far beyond any of the format maximums
        // checked above.
        ASSERT_TRUE(test::SparseFile(huge, off_t(64) << 30, head));
        fs::create_symlink(huge, link);
        ASSERT_TRUE(test::Fifo(fifo));
        for (const fs::path& p : {huge, link, fifo}) {
            bool read = true;
            EXPECT_TRUE(test::ReturnsWithin(fifo, [&] {
                read = !RdHdr(p, false, true, false).empty() || !RdHdr(p, false, false, true).empty() ||
                       ReadPalette(p) || ReadMap(p) || ReadCodeTable(p) || ReadStock(p) || CachedPalette(p) ||
                       CachedMapRows(p);
            })) << p;
            EXPECT_FALSE(read) << p;
        }
    }
}

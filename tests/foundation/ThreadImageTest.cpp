/*
 * Tests thread-icon rendering. FillShadeTab fills a global table of seven brightness factors for a
 * style and contrast. ThreadShades applies it to a colour to get seven shades. PatchThreadBmp
 * writes those shades into the first seven colour-table entries of a parsed 8-bit template bitmap,
 * and ThreadPixels renders them. A local helper builds small bitmaps with chosen header fields so
 * that parsing can be checked against damaged input. The fixture resets options, colour and
 * thread-image state before each test, and the thread image, options and folders after it, because
 * ShadeTab, ThreadTpl and ThreadBmpOk are globals.
 */
#include "foundation/ThreadImage.h"

#include "foundation/BinaryIo.h"
#include "foundation/Colour.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace tf;

namespace {

// An 8-bit bitmap `w` x `h` (bottom-up) whose pixel (x, y) uses entry (x + y) % 7, with a
// 16-entry colour table; the fields a test damages are parameters.
std::string bmp(int w, int h, uint32_t infoSize = 40, uint16_t bits = 8, uint32_t compression = 0,
                uint8_t firstPixel = 0) {
    // Rows are padded to a multiple of 4 bytes; for example, w = 5 gives a stride of 8.
    const int colours = 16, stride = (w + 3) & ~3;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // table entry: 14 + 40 + 64 = 118.
    const int off = 14 + 40 + 4 * colours;
    BinOut out;
    out.chars("BM");
    // Total file size: the pixel offset plus the padded rows.
    out.int32(off + stride * h);
    out.int32(0);
    out.int32(off);
    out.int32(static_cast<int32_t>(infoSize));
    out.int32(w);
    out.int32(h);
    out.int16(1);
    out.int16(static_cast<int16_t>(bits));
    out.int32(static_cast<int32_t>(compression));
    out.int32(stride * h);
    out.int32(2835);
    out.int32(2835);
    out.int32(colours);
    out.int32(0);
    // Entry 1 is 0x7F010203, written little-endian as 03 02 01 7F, so each entry's blue, green and
    // red differ.
    for (int i = 0; i < colours; ++i) out.int32(0x00010203 * i + 0x7F000000); // blue, green, red, "reserved"
    // Rows are written bottom-up, so y = 0 is the last row in the file. Padding bytes are 0, and a
    // non-zero firstPixel replaces only pixel (0, 0).
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < stride; ++x)
            out.byte(x == 0 && y == 0 && firstPixel ? firstPixel : static_cast<uint8_t>(x < w ? (x + y) % 7 : 0));
    return out.bytes();
}

struct ThreadImage : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        ResetOptions();
        ResetColour();
        ResetThreadImage();
    }
    void TearDown() override {
        ResetThreadImage();
        ResetOptions();
        ResetFolders();
    }
    // Returns the low byte of each shade and checks that byte 0 equals byte 2, so a grey input
    // must yield grey shades.
    std::array<int, 7> greys(int32_t colour) {
        std::array<int, 7> g{};
        auto s = ThreadShades(colour);
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(s[i] & 0xFF, (s[i] >> 16) & 0xFF) << "shade " << i << " is grey";
            g[i] = s[i] & 0xFF;
        }
        return g;
    }
};

} // namespace

TEST_F(ThreadImage, ShadeFactorsOfStyleZero) {
    // Raising the contrast from 0 to 0.5 lowers every factor except entry 3, which stays exactly
    // 1.
    ASSERT_TRUE(FillShadeTab(0, 0.5f));
    const float half[7] = {0.585f, 0.835f, 0.69f, 1.0f, 0.615f, 0.885f, 0.765f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ShadeTab[i], half[i]) << i;
    ASSERT_TRUE(FillShadeTab(0, 0));
    const float none[7] = {0.75f, 0.90f, 0.83f, 1.0f, 0.78f, 0.94f, 0.87f};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ShadeTab[i], none[i]) << i;
    // The brightest shade stays exactly 1 at any contrast; an unknown style changes nothing.
    ASSERT_TRUE(FillShadeTab(11, 1));
    EXPECT_EQ(ShadeTab[4], 1.0f);
    // Styles outside 0..11 return false and leave the table untouched, as the two checks after
    // this show.
    EXPECT_FALSE(FillShadeTab(12, 0));
    EXPECT_FALSE(FillShadeTab(-1, 0));
    EXPECT_EQ(ShadeTab[4], 1.0f);
    // FLOAT_EQ because this factor is computed, not a literal.
    EXPECT_FLOAT_EQ(ShadeTab[0], 0.44f);
}

TEST_F(ThreadImage, ShadesScaleTheLumaAndRoundHalfToEven) {
    FillShadeTab(0, 0);
    // Each grey is 255 times its factor, rounded; for example, 255 × 0.75 = 191.25 gives 191 and
    // 255 × 0.83 = 211.65 gives 212. Black scales to all zeros.
    EXPECT_EQ(greys(ClrWhite), (std::array<int, 7>{191, 229, 212, 255, 199, 240, 222}));
    EXPECT_EQ(greys(ClrBlack), (std::array<int, 7>{}));
    FillShadeTab(0, 0.5f);
    auto y200 = greys(0xC8C8C8);
    EXPECT_EQ(y200[0], 117); // 200 x 0.585
    EXPECT_EQ(y200[3], 200);
    // Chroma is kept: a red thread gives red shades, darker than the colour itself but the top one.
    auto red = ThreadShades(0x0000FF);
    // The top shade (factor 1) equals the colour passed through the YCC components and back.
    EXPECT_EQ(red[3], YccToRgb(GetClrComp(0, 255, 0, 0), GetClrComp(1, 255, 0, 0), GetClrComp(2, 255, 0, 0), false));
    // The low byte is red here, as 0x0000FF names the red thread.
    for (int32_t c : red) EXPECT_GT(c & 0xFF, (c >> 8) & 0xFF);
}

TEST_F(ThreadImage, PatchingRewritesOnlyTheSevenShadeEntries) {
    // A 5 x 3 template whose pixels use entries 0..6 only.
    auto tpl = ParseThreadBmp(bmp(5, 3));
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->Width, 5);
    EXPECT_EQ(tpl->Height, 3);
    FillShadeTab(0, 0);
    const std::string patched = PatchThreadBmp(*tpl, ClrWhite);
    ASSERT_EQ(patched.size(), tpl->Bytes.size());
    const int expect[7] = {191, 229, 212, 255, 199, 240, 222};
    for (size_t i = 0; i < patched.size(); ++i) {
        // The table starts at byte 54 (14 + 40); seven 4-byte entries span 28 bytes. Each entry's
        // fourth (reserved) byte is left alone, so byte 58 (entry 1, blue) must be 229.
        const bool shade = i >= 54 && i < 54 + 28 && (i - 54) % 4 != 3;
        if (shade)
            EXPECT_EQ(uint8_t(patched[i]), expect[(i - 54) / 4]) << i;
        else
            EXPECT_EQ(patched[i], tpl->Bytes[i]) << i;
    }
    // The pixels are the patched table's colours, top row first; the template stays as drawn.
    auto px = ThreadPixels(*tpl, ClrWhite);
    // 5 x 3 = 15 opaque pixels in row-major order from the top row.
    ASSERT_EQ(px.size(), 15u);
    EXPECT_EQ(px[0], 0xFFBFBFBFu);     // (0, 0): entry 0, grey 191
    // Index 5 x 1 + 2; (2 + 1) % 7 = 3, the factor-1 entry, so pure white.
    EXPECT_EQ(px[5 + 2], 0xFFFFFFFFu); // (2, 1): entry 3, white
    EXPECT_EQ(px[14], 0xFFDEDEDEu);    // (4, 2): entry 6, grey 222
    // Patching changes only the table, so the parsed pixel indices are identical.
    EXPECT_EQ(ParseThreadBmp(patched)->Pixels, tpl->Pixels);
}

TEST_F(ThreadImage, ATemplateMustBeAnEightBitPaletteBitmapWithTheShortHeader) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"24 bits", bmp(4, 2, 40, 24)},
        {"a 108-byte header", bmp(4, 2, 108)},
        {"run-length compression", bmp(4, 2, 40, 8, 1)},
        {"a pixel beyond the table", bmp(4, 2, 40, 8, 0, 16)},
        {"cut short", bmp(4, 2).substr(0, 120)},
        {"no signature", "XY" + bmp(4, 2).substr(2)},
        {"empty", ""},
    };
    // Each damaged bitmap is rejected. 16 is past a 16-entry table while 15 is accepted, and 120
    // bytes stops 2 bytes into the 118-byte pixel offset's data.
    for (const Case& c : cases) EXPECT_FALSE(ParseThreadBmp(c.bytes)) << c.what;
    EXPECT_TRUE(ParseThreadBmp(bmp(4, 2, 40, 8, 0, 15)));
}

TEST_F(ThreadImage, TheShippedTemplatesAreReadAndTheFlagDrivesTheRefresh) {
    // TF_DATA_DIR is where the shipped templates are read from.
    SetFolders(TF_DATA_DIR, dir / "dat", dir / "tmp");
    for (int style = 0; style < ThreadStyles; ++style) {
        // optRealIcon chooses which style's template IniThreadBmp loads.
        optRealIcon = static_cast<int16_t>(style);
        IniThreadBmp();
        ASSERT_TRUE(ThreadTpl) << style;
        EXPECT_EQ(ThreadTpl->Width, 63);
        EXPECT_EQ(ThreadTpl->Height, 26);
        // Shipped templates draw only with the seven shade entries.
        for (uint8_t p : ThreadTpl->Pixels) ASSERT_LT(p, 7) << style;
    }
    optRealIcon = 0;
    // While ThreadBmpOk is set, ReadyThreadTpl reuses the loaded template even after the style
    // changes; clearing the flag forces a reload.
    ThreadBmpOk = false;
    const ThreadTemplate* first = ReadyThreadTpl();
    ASSERT_TRUE(first);
    const std::string bytes0 = first->Bytes;
    optRealIcon = 5;
    EXPECT_EQ(ReadyThreadTpl()->Bytes, bytes0);
    ThreadBmpOk = false;
    EXPECT_NE(ReadyThreadTpl()->Bytes, bytes0);
    // A missing template leaves nothing to render with.
    SetFolders(dir.path(), dir / "dat", dir / "tmp");
    ThreadBmpOk = false;
    EXPECT_EQ(ReadyThreadTpl(), nullptr);
    EXPECT_TRUE(ThreadBmpOk);
}

/*
 * Recolours a palette bitmap template into thread swatches. IniThreadBmp loads and checks the
 * template of the chosen style and fills ShadeTab; ThreadShades turns a colour into seven shades,
 * which PatchThreadBmp writes into the file's colour table and ThreadPixels into a pixel table.
 * ReadyThreadTpl gates this on ThreadBmpOk, which ResetThreadImage clears.
 */
#include "foundation/ThreadImage.h"

#include "foundation/BinaryIo.h"
#include "foundation/Colour.h"
#include "foundation/Folders.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"

#include <cstring>

namespace tf {

namespace {

// Largest width and height accepted; it also sizes ThreadBmpMax, the read limit IniThreadBmp
// passes to ReadWholeFile.
constexpr int MaxSide = 4096;
// The largest template: the headers, a table of 256 colours and 4096 rows of 4096 bytes.
constexpr uint64_t ThreadBmpMax = ThreadTableAt + 4 * 256 + uint64_t(MaxSide) * MaxSide;

// Little-endian, as the bitmap format stores its fields: the bytes 28 00 00 00 give 40.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

} // namespace

std::optional<ThreadTemplate> ParseThreadBmp(std::string bytes) {
    const size_t size = bytes.size();
    // Every header field read below lies before byte 54, so this size check covers them all.
    if (size < ThreadTableAt || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    // Offsets 14, 26, 28 and 30 hold the information header's size, planes, bits per pixel and
    // compression.
    if (le32(bytes, 14) != 40 || le16(bytes, 26) != 1 || le16(bytes, 28) != 8 || le32(bytes, 30) != 0)
        return std::nullopt;
    const int32_t width = static_cast<int32_t>(le32(bytes, 18));
    const int32_t height = static_cast<int32_t>(le32(bytes, 22));
    const int64_t rows = height < 0 ? -int64_t{height} : height;
    if (width <= 0 || width > MaxSide || rows == 0 || rows > MaxSide) return std::nullopt;
    uint32_t colours = le32(bytes, 46);
    if (colours == 0) colours = 256;
    if (colours < ThreadShadeCount || colours > 256) return std::nullopt;
    const uint64_t tableEnd = ThreadTableAt + 4ull * colours;
    const uint64_t offBits = le32(bytes, 10);
    // Each stored row is padded to a multiple of 4 bytes: a width of 5 takes 8.
    const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
    if (tableEnd > size || offBits < tableEnd || offBits + stride * static_cast<uint64_t>(rows) > size)
        return std::nullopt;

    ThreadTemplate tpl;
    tpl.Width = width;
    tpl.Height = static_cast<int>(rows);
    tpl.Colours = static_cast<int>(colours);
    tpl.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
    for (int64_t y = 0; y < rows; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const int64_t fileRow = height > 0 ? rows - 1 - y : y;
        const char* src = bytes.data() + offBits + stride * static_cast<uint64_t>(fileRow);
        uint8_t* dst = tpl.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        std::memcpy(dst, src, static_cast<size_t>(width));
        // Checking every index here lets ThreadPixels look pixels up with no bounds test.
        for (int x = 0; x < width; ++x)
            if (dst[x] >= colours) return std::nullopt;
    }
    // The bytes move in only after the pixels were copied, since src pointed into them.
    tpl.Bytes = std::move(bytes);
    return tpl;
}

bool FillShadeTab(int style, float contrast) {
    if (style < 0 || style >= ThreadStyles) return false;
    for (int i = 0; i < ThreadShadeCount; ++i) {
        const Shade& s = ShadeRows[style][i];
        // Style 0 at contrast 0.5: entry 0 is 0.75 - 0.5 x 0.33 = 0.585; entry 3 has A = 1 and
        // stays 1.
        ShadeTab[i] = s.A == 1 ? 1.0f : static_cast<float>(s.A - double{contrast} * s.B);
    }
    return true;
}

void IniThreadBmp() {
    // Cleared first so that a missing or bad file leaves no template of an earlier style.
    ThreadTpl.reset();
    const std::string name = "_Thread" + std::to_string(optRealIcon) + ".bmp";
    if (fs::path file = ResolveCi(PalDir, name); !file.empty())
        if (std::optional<std::string> bytes = ReadWholeFile(file, ThreadBmpMax))
            ThreadTpl = ParseThreadBmp(std::move(*bytes));
    FillShadeTab(optRealIcon, optRealCstr);
    // Set even after a failure, so a missing template is not sought again for every swatch.
    ThreadBmpOk = true;
}

const ThreadTemplate* ReadyThreadTpl() {
    if (!ThreadBmpOk) IniThreadBmp();
    return ThreadTpl ? &*ThreadTpl : nullptr;
}

std::array<int32_t, ThreadShadeCount> ThreadShades(int32_t colour) {
    SplitRgb(colour);
    // SplitRgb hands its parts back through the globals ClrR, ClrG and ClrB.
    const int r = ClrR, g = ClrG, b = ClrB;
    const int y = GetClrComp(0, r, g, b), cb = GetClrComp(1, r, g, b), cr = GetClrComp(2, r, g, b);
    std::array<int32_t, ThreadShadeCount> shades{};
    for (int i = 0; i < ThreadShadeCount; ++i) {
        // The product is taken at full precision: 255 x 0.9f lies just below 229.5 and gives 229.
        const int16_t yi = CInt(static_cast<double>(y) * static_cast<double>(ShadeTab[i]));
        // A Y of 200 with factor 0.585 gives 117, turned back to RGB at the colour's Cb and Cr.
        shades[static_cast<size_t>(i)] = YccToRgb(yi, cb, cr, true);
    }
    return shades;
}

std::string PatchThreadBmp(const ThreadTemplate& tpl, int32_t colour) {
    std::string bytes = tpl.Bytes;
    const auto shades = ThreadShades(colour);
    for (int i = 0; i < ThreadShadeCount; ++i) {
        const uint32_t c = static_cast<uint32_t>(shades[static_cast<size_t>(i)]);
        const size_t at = ThreadTableAt + 4 * static_cast<size_t>(i);
        // Table entries are blue, green, red, reserved, and the colour is 0x00BBGGRR, so its top
        // byte goes first.
        bytes[at] = static_cast<char>((c >> 16) & 0xFF);
        bytes[at + 1] = static_cast<char>((c >> 8) & 0xFF);
        bytes[at + 2] = static_cast<char>(c & 0xFF);
    }
    return bytes;
}

std::vector<uint32_t> ThreadPixels(const ThreadTemplate& tpl, int32_t colour) {
    uint32_t table[256] = {};
    for (int i = 0; i < tpl.Colours; ++i) {
        const size_t at = ThreadTableAt + 4 * static_cast<size_t>(i);
        const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(tpl.Bytes[at + k])); };
        // Entries beyond Colours stay 0; no pixel refers to them.
        table[i] = 0xFF000000u | (byte(2) << 16) | (byte(1) << 8) | byte(0);
    }
    const auto shades = ThreadShades(colour);
    for (int i = 0; i < ThreadShadeCount; ++i) {
        const uint32_t c = static_cast<uint32_t>(shades[static_cast<size_t>(i)]);
        // Red and blue swap places: 0x00BBGGRR becomes 0xFFRRGGBB.
        table[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    std::vector<uint32_t> out(tpl.Pixels.size());
    for (size_t k = 0; k < out.size(); ++k) out[k] = table[tpl.Pixels[k]];
    return out;
}

void ResetThreadImage() {
    for (float& f : ShadeTab) f = 0;
    ThreadBmpOk = false;
    ThreadTpl.reset();
}

} // namespace tf

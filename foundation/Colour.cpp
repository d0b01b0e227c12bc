/*
 * Converts colours stored as 0x00BBGGRR between RGB, full-range YCbCr and HSL, and picks or
 * adjusts text colours so they stay readable on a background. SplitRgb, RgbToHsl and YccToRgb with
 * `store` leave their results in the shared globals. GetContrastClr and DarkenClr call SplitRgb
 * first, so each one overwrites ClrR, ClrG and ClrB. ReadableOn measures contrast with
 * ContrastRatio, which is built on relativeLuminance, and searches for a mixClr blend that reaches
 * the required ratio.
 */
#include "foundation/Colour.h"

#include "foundation/Numbers.h"
#include "foundation/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace tf {

void SplitRgb(int32_t colour) {
    auto c = static_cast<uint32_t>(colour);
    ClrR = static_cast<int16_t>(c & 0xFF);
    ClrG = static_cast<int16_t>((c >> 8) & 0xFF);
    ClrB = static_cast<int16_t>((c >> 16) & 0xFF);
}

// Mode 0 weights add up to 1, so white gives Y 255. Mode 1 and mode 2 weights add up to 0, so any
// grey gives Cb = Cr = 128.
int16_t GetClrComp(int mode, int r, int g, int b) {
    double v;
    switch (mode) {
    case 0:
        v = 0.299 * r + 0.587 * g + 0.114 * b;
        break;
    case 1:
        v = -0.168736 * r - 0.331264 * g + 0.5 * b + 128;
        break;
    case 2:
        v = 0.5 * r - 0.418688 * g - 0.081312 * b + 128;
        break;
    case 3:
        v = 0.222 * r + 0.707 * g + 0.071 * b;
        break;
    // The rounded luminance decides, so a mid grey of exactly 128 counts as light.
    case 4:
        return GetClrComp(3, r, g, b) < 128 ? 255 : 0;
    default:
        return 0;
    }
    return static_cast<int16_t>(Clamp(RoundHalfEven(v), 0.0, 255.0));
}

int32_t YccToRgb(int y, int cb, int cr, bool store) {
    // Centres Cb and Cr on zero, so a grey input adds nothing to any channel.
    double c = cb - 128, d = cr - 128;
    auto part = [](double v) { return static_cast<int32_t>(Clamp(std::floor(v), 0.0, 255.0)); };
    int32_t r = part(y + 1.402 * d);
    int32_t g = part(y - 0.344136 * c - 0.714136 * d);
    int32_t b = part(y + 1.772 * c);
    if (store) {
        ClrR = static_cast<int16_t>(r);
        ClrG = static_cast<int16_t>(g);
        ClrB = static_cast<int16_t>(b);
    }
    // Packs the parts back with red in the low byte, so (255, 0, 0) comes out as 255.
    return r + 256 * g + 65536 * b;
}

int32_t GetContrastClr(int32_t colour) {
    SplitRgb(colour);
    // 65793 is 0x010101, so a part of 255 becomes white 0xFFFFFF and a part of 0 stays black.
    return GetClrComp(4, ClrR, ClrG, ClrB) * 65793;
}

namespace {

double relativeLuminance(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    const auto linear = [](uint32_t part) {
        const double v = part / 255.0;
        // Undoes the sRGB transfer curve, using the linear segment below 0.03928.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c & 0xFF) + 0.7152 * linear((c >> 8) & 0xFF) + 0.0722 * linear((c >> 16) & 0xFF);
}

int32_t mixClr(int32_t a, int32_t b, double k) {
    const auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    int32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double pa = (ua >> shift) & 0xFF, pb = (ub >> shift) & 0xFF;
        // A mix of k 0 gives `a` and k 1 gives `b`; each channel is rounded to the nearest step.
        out |= static_cast<int32_t>(std::lround(pa + (pb - pa) * k)) << shift;
    }
    return out;
}

} // namespace

double ContrastRatio(int32_t a, int32_t b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 added to both sides keeps black (luminance 0) finite; black on white gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int32_t ReadableOn(int32_t colour, int32_t back, double ratio) {
    colour &= ClrWhite;
    if (ContrastRatio(colour, back) >= ratio) return colour;
    const int32_t target = ContrastRatio(ClrBlack, back) >= ContrastRatio(ClrWhite, back) ? ClrBlack : ClrWhite;
    // The least mix that reaches the ratio (the target itself when even that falls short).
    double lo = 0, hi = 1;
    // Twenty halvings of the mix range leave the mix within 2^-20 of the least one that works.
    // `hi` only moves to a mix that passes, so it stays 1 if no mix reaches the ratio.
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        (ContrastRatio(mixClr(colour, target, mid), back) >= ratio ? hi : lo) = mid;
    }
    return mixClr(colour, target, hi);
}

int32_t DarkenClr(int32_t colour) {
    SplitRgb(colour);
    int y = GetClrComp(0, ClrR, ClrG, ClrB);
    int cb = GetClrComp(1, ClrR, ClrG, ClrB);
    int cr = GetClrComp(2, ClrR, ClrG, ClrB);
    // For white, Y is 255 and both chroma parts are 128, so the result is grey 0xEFEFEF.
    return YccToRgb(y - 16, cb, cr, false);
}

int32_t InvertClr(int32_t colour) {
    // For a colour in 0..0xFFFFFF no byte borrows, so each part becomes 255 minus itself.
    return ClrWhite - colour;
}

void RgbToHsl(int32_t colour) {
    auto c = static_cast<uint32_t>(colour);
    float r = static_cast<float>(c & 0xFF) / 255.0f;
    float g = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    float b = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float h = 0, s = 0, l = (mx + mn) / 2.0f;
    if (mx != mn) {
        float d = mx - mn;
        s = l < 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
        // Red is tested first, then green, so ties go to red, then green.
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2.0f;
        else
            h = (r - g) / d + 4.0f;
        // When red is largest and blue exceeds green the hue comes out negative, so adding 6 wraps
        // it into 0..6.
        if (h < 0) h += 6.0f;
    }
    HslH = h;
    HslS = s;
    HslL = l;
}

void ResetColour() {
    ClrR = ClrG = ClrB = 0;
    HslH = HslS = HslL = 0;
}

} // namespace tf

#include "tools/SkeinTemplates.h"

#include "foundation/BinaryIo.h"
#include "foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tf::datagen {

namespace {

constexpr double Pi = 3.14159265358979323846;

double clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
double frac(double v) {
    return v - std::floor(v);
}

// Light on a round strand seen from the side, v from -1 (upper edge) to 1 (lower edge); the light
// comes from above, so the highlight sits a little above the middle.
double roundShade(double v) {
    if (v <= -1 || v >= 1) return 0;
    double n = std::sqrt(1 - v * v);
    return clamp01(0.15 + 0.85 * (0.78 * n - 0.32 * v));
}

// A strand of plies twisted around its axis: v across the strand, t along it in ply lengths;
// depth is how much the plies show against the strand's own roundness.
double twisted(double v, double t, double depth, double sharpness = 1.0) {
    double ply = std::pow(roundShade(frac(t) * 2 - 1), sharpness);
    return roundShade(v) * (1 - depth + depth * ply);
}

// Bands of equal height stacked over the picture: the band of y, its centre and the position
// across it (-1..1).
struct Band {
    int Index;
    double Centre, V;
};
Band band(double y, int count) {
    double h = double(SkeinH) / count;
    int k = std::clamp(int(y / h), 0, count - 1);
    double c = (k + 0.5) * h;
    return {k, c, (y - c) / (h / 2)};
}

// Brightness 0..1 of the thread at (x, y) for a style.
double intensity(int style, double x, double y) {
    switch (style) {
    case 0: { // three strands of two plies, S twist
        Band b = band(y, 3);
        return twisted(b.V, (x + 1.2 * (y - b.Centre)) / 7 + 0.37 * b.Index, 0.55);
    }
    case 1: { // two fuller strands of three plies, Z twist
        Band b = band(y, 2);
        return twisted(b.V, (x - 0.9 * (y - b.Centre)) / 5 + 0.5 * b.Index, 0.6);
    }
    case 2: { // loose untwisted floss with a gentle wave and fine fibres
        double best = 0.05;
        for (int k = 0; k < 6; ++k) {
            double h = double(SkeinH) / 6;
            double c = (k + 0.5) * h + 1.0 * std::sin(2 * Pi * x / 29 + 1.3 * k);
            double v = (y - c) / (h / 2 * 1.05);
            double fibres = 0.9 + 0.1 * std::cos(2 * Pi * (y - c) * 1.7);
            best = std::max(best, roundShade(v) * fibres);
        }
        return best;
    }
    case 3: { // one thick cord of four plies
        return twisted((y - 13) / 13.0, (x + 1.4 * (y - 13)) / 10, 0.7);
    }
    case 4: { // pearl cotton: tightly twisted, the plies standing out like beads
        Band b = band(y, 2);
        return twisted(b.V, (x + 1.0 * (y - b.Centre)) / 6 + 0.5 * b.Index, 0.75, 1.8);
    }
    case 5: { // two plaited braids
        Band b = band(y, 2);
        return twisted(b.V, (x + 1.3 * std::abs(y - b.Centre)) / 8 + 0.5 * b.Index, 0.6);
    }
    case 6: { // two bundles of strands twisting round each other
        double phase = 2 * Pi * x / 42;
        double best = 0.05;
        for (int k = 0; k < 2; ++k) {
            double sign = k == 0 ? 1 : -1;
            double c = 13 + sign * 6.5 * std::sin(phase);
            // The bundle whose centre moves down passes in front.
            bool front = sign * std::cos(phase) > 0;
            double v = (y - c) / 6.0;
            double strands = 0.88 + 0.12 * std::cos(2 * Pi * (y - c) / 2.2);
            double s = roundShade(v) * strands * (front ? 1.0 : 0.72);
            if (std::abs(v) < 1 && (front || best <= 0.05)) best = front ? s : std::max(best, s);
        }
        return best;
    }
    case 7: { // a hank of fine parallel strands
        double best = 0.05;
        for (int k = 0; k < 8; ++k) {
            double h = double(SkeinH) / 8;
            double c = (k + 0.5) * h + 0.8 * std::sin(2 * Pi * x / 63 + 0.4 * k);
            double tone = 0.86 + 0.14 * frac(k * 0.618);
            best = std::max(best, roundShade((y - c) / (h / 2 * 1.1)) * tone);
        }
        return best * (0.65 + 0.35 * roundShade((y - 13) / 14.0));
    }
    case 8: { // thread wound on a card
        double u = frac((y + 0.22 * x) / 2.6) * 2 - 1;
        return roundShade(u) * (0.55 + 0.45 * roundShade((y - 13) / 13.5));
    }
    case 9: { // two twisted cords held down by small couching stitches
        Band b = band(y, 2);
        double cord = twisted(b.V, (x + 1.1 * (y - b.Centre)) / 6 + 0.5 * b.Index, 0.6);
        double u = (frac((x + 5.0 * b.Index) / 10) * 10 - 5) / 1.0;
        if (std::abs(u) < 1 && std::abs(b.V) < 0.95) return 0.15 + 0.85 * roundShade(u);
        if (std::abs(u) < 1.8) return cord * 0.6; // the stitch's shadow on the cord
        return cord;
    }
    case 10: { // two bands of slanted satin stitches
        Band b = band(y, 2);
        double u = frac((x + 0.8 * y) / 3.0 + 0.5 * b.Index) * 2 - 1;
        return roundShade(u) * (0.6 + 0.4 * roundShade(b.V));
    }
    case 11: { // rows of cross stitches, the upper arm over the lower
        const double cell = SkeinH / 3.0, w = 1.6;
        double px = frac(x / cell) * cell, py = frac(y / cell) * cell;
        const double margin = 0.9;
        if (px < margin || px > cell - margin || py < margin || py > cell - margin) return 0.05;
        double top = (px - py) / std::sqrt(2.0);
        double under = (px + py - cell) / std::sqrt(2.0);
        if (std::abs(top) < w) return roundShade(-top / w);
        if (std::abs(under) < w) return 0.8 * roundShade(under / w);
        return 0.05;
    }
    }
    throw std::out_of_range("no such thread style");
}

} // namespace

int ShadeEntry(int style, int k) {
    std::array<int, 7> order{0, 1, 2, 3, 4, 5, 6};
    const auto& row = ShadeRows[style];
    auto at = [&](int i) {
        const Shade& f = row[i];
        return f.A == 1 ? 1.0 : f.A - 0.5 * f.B;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return at(a) < at(b); });
    return order.at(static_cast<size_t>(k));
}

std::string SkeinBmp(int style) {
    if (style < 0 || style >= SkeinStyles) throw std::out_of_range("no such thread style");
    constexpr int stride = (SkeinW + 3) / 4 * 4;
    constexpr int tableBytes = 256 * 4;
    constexpr int offset = 14 + 40 + tableBytes;
    constexpr int imageBytes = stride * SkeinH;

    BinOut out;
    out.chars("BM");
    out.int32(offset + imageBytes);
    out.int32(0);
    out.int32(offset);
    out.int32(40);
    out.int32(SkeinW);
    out.int32(SkeinH); // positive: rows bottom-up
    out.int16(1);
    out.int16(8);
    out.int32(0); // no compression
    out.int32(imageBytes);
    out.int32(2835); // 72 dpi
    out.int32(2835);
    out.int32(256);
    out.int32(0);
    const auto& row = ShadeRows[style];
    for (int i = 0; i < 256; ++i) {
        uint8_t grey = 0;
        if (i < 7) {
            const Shade& f = row[i];
            float shade = f.A == 1 ? 1.0f : static_cast<float>(f.A);
            grey = static_cast<uint8_t>(RoundHalfEven(255.0 * double(shade)));
        }
        out.byte(grey);
        out.byte(grey);
        out.byte(grey);
        out.byte(0);
    }
    std::array<int, 7> entryOf{};
    for (int k = 0; k < 7; ++k) entryOf[static_cast<size_t>(k)] = ShadeEntry(style, k);
    // 3 x 3 samples per pixel, so that edges fall on the in-between shades.
    std::vector<double> light(SkeinW * SkeinH);
    for (int y = 0; y < SkeinH; ++y)
        for (int x = 0; x < SkeinW; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) sum += intensity(style, x + (sx + 0.5) / 3, y + (sy + 0.5) / 3);
            light[static_cast<size_t>(y * SkeinW + x)] = sum / 9;
        }
    // The seven shades span a narrow range of luma, so the drawing is spread over all of them.
    std::vector<double> sorted = light;
    std::sort(sorted.begin(), sorted.end());
    double lo = sorted[sorted.size() / 50], hi = sorted[sorted.size() - 1 - sorted.size() / 200];
    for (int y = SkeinH - 1; y >= 0; --y) {
        for (int x = 0; x < SkeinW; ++x) {
            double t = (light[static_cast<size_t>(y * SkeinW + x)] - lo) / std::max(hi - lo, 1e-9);
            int level = std::clamp(int(t * 7), 0, 6);
            out.byte(static_cast<uint8_t>(entryOf[static_cast<size_t>(level)]));
        }
        for (int pad = SkeinW; pad < stride; ++pad) out.byte(0);
    }
    return out.bytes();
}

} // namespace tf::datagen

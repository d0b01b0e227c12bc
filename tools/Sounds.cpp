/*
 * Builds the interface sounds as sample buffers in -1..1 at SoundRate and packs any buffer into a
 * 16-bit mono PCM RIFF/WAVE byte string. ClickSound mixes seeded noise with two decaying sines,
 * and ChimeSound adds two bell notes through addBell. Both fade their last milliseconds with
 * fadeOut before WavBytes turns them into file bytes.
 */
#include "tools/Sounds.h"

#include "foundation/BinaryIo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tf::datagen {

namespace {

constexpr double Pi = 3.14159265358979323846;

// A fixed-seed generator, so that every build writes the same bytes.
class Noise {
public:
    double next() {
        // Unsigned overflow wraps modulo 2^64. The top 53 bits, divided by 2^53, give [0,1), which
        // is then stretched to [-1,1).
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return double(m_state >> 11) / double(1ull << 53) * 2 - 1;
    }

private:
    uint64_t m_state = 0x7E55u;
};

// A bell-like note: a few inharmonic partials, each fading on its own.
void addBell(std::vector<double>& out, double start, double freq, double gain) {
    struct Partial {
        double Ratio, Gain, Decay;
    };
    static const Partial partials[] = {{1.0, 1.0, 0.30}, {2.0, 0.28, 0.16}, {2.76, 0.12, 0.09}, {5.4, 0.04, 0.04}};
    // Samples before the start are left alone, so a note at 0.09 s begins at sample 3969. A start
    // past the end of the buffer adds nothing.
    auto first = static_cast<size_t>(start * SoundRate);
    for (size_t i = first; i < out.size(); ++i) {
        double t = double(i - first) / SoundRate;
        double attack = std::min(1.0, t / 0.004); // no click at the onset
        double v = 0;
        for (const Partial& p : partials) v += p.Gain * std::exp(-t / p.Decay) * std::sin(2 * Pi * freq * p.Ratio * t);
        out[i] += gain * attack * v;
    }
}

void fadeOut(std::vector<double>& s, double seconds) {
    auto n = std::min(s.size(), static_cast<size_t>(seconds * SoundRate));
    // The last n samples get a ramp that ends at 0 on the final one: for n = 4 they are scaled by
    // 3/4, 2/4, 1/4 and 0.
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= double(i) / double(n);
}

} // namespace

std::string WavBytes(const std::vector<double>& samples) {
    // Each sample takes two bytes. The RIFF size, 36 + dataBytes, counts everything after the RIFF
    // chunk's own eight-byte head.
    const auto dataBytes = static_cast<int32_t>(samples.size() * 2);
    BinOut out;
    out.chars("RIFF");
    out.int32(36 + dataBytes);
    out.chars("WAVE");
    out.chars("fmt ");
    out.int32(16);
    out.int16(1); // PCM
    out.int16(1); // mono
    out.int32(SoundRate);
    out.int32(SoundRate * 2);
    out.int16(2);
    out.int16(16);
    out.chars("data");
    out.int32(dataBytes);
    for (double v : samples) out.int16(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    return out.bytes();
}

std::vector<double> ClickSound() {
    std::vector<double> s(static_cast<size_t>(0.035 * SoundRate));
    Noise noise;
    double low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / SoundRate;
        // A short burst of softened noise for the contact, a low knock for the body.
        low += 0.25 * (noise.next() - low);
        double contact = low * std::exp(-t / 0.0015);
        double body = std::sin(2 * Pi * 1150 * t) * std::exp(-t / 0.006) +
                      0.5 * std::sin(2 * Pi * 620 * t) * std::exp(-t / 0.009);
        double attack = std::min(1.0, t / 0.0004);
        s[i] = attack * (0.35 * contact + 0.22 * body);
    }
    fadeOut(s, 0.005);
    return s;
}

std::vector<double> ChimeSound() {
    std::vector<double> s(static_cast<size_t>(0.6 * SoundRate));
    addBell(s, 0.0, 880.0, 0.16);   // A5
    addBell(s, 0.09, 1318.5, 0.13); // E6
    fadeOut(s, 0.06);
    return s;
}

} // namespace tf::datagen

#pragma once
// The twelve drawn thread templates (_Thread0.bmp .. _Thread11.bmp): small pictures of thread,
// 63 x 26 pixels, 8 bits per pixel with a 256-entry colour table right after the 40-byte header.
// Every pixel uses one of the entries 0..6, the seven shades that the thread renderer rewrites
// with a colour's luma scaled by its shade factors; the entries hold the greys of a white thread
// at contrast 0 so that the files look right on their own.

#include <array>
#include <cstdint>
#include <string>

namespace tf::datagen {

inline constexpr int SkeinStyles = 12;
inline constexpr int SkeinW = 63;
inline constexpr int SkeinH = 26;

// Shade factor of entry i at contrast c: A - c * B, or exactly 1 where A is 1 (the brightest
// entry of the style). The thread renderer uses the same table.
struct ShadeFactor {
    float A, B;
};
extern const std::array<std::array<ShadeFactor, 7>, SkeinStyles> SkeinShades;

// The entry of the k-th darkest shade of a style (k = 0..6), ranked at contrast 0.5.
int ShadeEntry(int style, int k);
// The bytes of the template of a style 0..11.
std::string SkeinBmp(int style);

} // namespace tf::datagen

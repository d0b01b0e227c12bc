#pragma once
// The twelve drawn thread templates (_Thread0.bmp .. _Thread11.bmp): small pictures of thread,
// 63 x 26 pixels, 8 bits per pixel with a 256-entry colour table right after the 40-byte header.
// Every pixel uses one of the entries 0..6, the seven shades that the thread renderer rewrites
// with a colour's luma scaled by its shade factors; the entries hold the greys of a white thread
// at contrast 0 so that the files look right on their own.

#include "foundation/ThreadImage.h"

#include <array>
#include <cstdint>
#include <string>

namespace tf::datagen {

// The shade factors of each style are the thread renderer's ShadeRows (foundation/ThreadImage.h).
inline constexpr int SkeinStyles = ThreadStyles;
inline constexpr int SkeinW = 63;
inline constexpr int SkeinH = 26;


// The entry of the k-th darkest shade of a style (k = 0..6), ranked at contrast 0.5.
int ShadeEntry(int style, int k);
// The bytes of the template of a style 0..11.
std::string SkeinBmp(int style);

} // namespace tf::datagen

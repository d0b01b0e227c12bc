#pragma once
// Colour arithmetic shared by the whole program: the parts of a colour, full-range YCbCr (as in
// JPEG), a luminance for choosing black or white text, and hue, saturation and lightness for the
// colour sort orders.
//
// Colours are 0x00BBGGRR (red in the lowest byte); -1 marks a thread without a colour, which
// callers test for before converting. Some operations leave their results in the globals below,
// which the caller reads right after the call.

#include <cstdint>

namespace tf {

// The parts of the colour last split by SplitRgb (or built by YccToRgb with `store`), 0..255.
inline int16_t ClrR = 0, ClrG = 0, ClrB = 0;
// The results of the last RgbToHsl: hue in sextants (0 <= HslH < 6: 0 red, 2 green, 4 blue),
// saturation and lightness 0..1.
inline float HslH = 0, HslS = 0, HslL = 0;

inline constexpr int32_t ClrWhite = 0xFFFFFF;
inline constexpr int32_t ClrBlack = 0;

// Sets ClrR, ClrG, ClrB from the three low bytes; the highest byte is ignored.
void SplitRgb(int32_t colour);
// Mode 0 Y, 1 Cb, 2 Cr, 3 luminance: rounded half to even and held to 0..255. Mode 4: 255 when the
// luminance is below 128, else 0. Any other mode gives 0.
int16_t GetClrComp(int mode, int r, int g, int b);
// The colour of full-range Y, Cb, Cr. Each part is taken by floor (so a round trip may come out one
// step darker) and held to 0..255; with `store` the parts also go to ClrR, ClrG, ClrB.
int32_t YccToRgb(int y, int cb, int cr, bool store);
// White when the colour's luminance is below 128, else black: the text colour to write on it.
int32_t GetContrastClr(int32_t colour);
// The contrast ratio of two colours, 1 (equal luminance) to 21 (black on white), from their
// relative luminance in sRGB.
double ContrastRatio(int32_t a, int32_t b);
// The contrast ratio a greyed text is given on its background. Greyed text must read at 3:1; the
// smoothed strokes of a small font come out fainter than its colour, hence the higher aim.
inline constexpr double GreyContrast = 4.5;
// The colour when its contrast ratio on `back` is at least `ratio`; else the colour mixed toward
// black or white, whichever stands out more on `back`, just far enough to reach it.
int32_t ReadableOn(int32_t colour, int32_t back, double ratio = GreyContrast);
// The colour with its Y lowered by 16 at the same Cb and Cr. Leaves ClrR..ClrB as SplitRgb did.
int32_t DarkenClr(int32_t colour);
int32_t InvertClr(int32_t colour);
// Sets HslH, HslS, HslL; a grey has hue and saturation 0.
void RgbToHsl(int32_t colour);

// Back to the start-up state, for tests.
void ResetColour();

} // namespace tf

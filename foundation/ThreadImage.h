#pragma once
// Thread swatch images of the realistic view: a drawn template, an 8-bit palette bitmap whose
// colour-table entries 0..6 are the seven shades of a thread, recoloured for one thread colour by
// rewriting those entries with the colour's luma scaled by the style's shade factors (its chroma
// kept). The other entries and every pixel stay as drawn.
//
// The template is read and checked once per style and contrast (IniThreadBmp); a swatch is then
// made in memory, with no file access: ThreadPixels gives the pixels the patched bitmap file shows,
// and PatchThreadBmp the bytes of that file for a caller that writes it (ThreadBmp).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tf {

// A template as read and checked: "BM", the 40-byte information header (so that the colour table
// starts at byte 54), 8 bits per pixel without compression, at least seven colour-table entries and
// no pixel outside the table.
struct ThreadTemplate {
    std::string Bytes; // the whole file
    int Width = 0, Height = 0;
    int Colours = 0;             // entries of the colour table
    std::vector<uint8_t> Pixels; // colour-table index of each pixel, rows top-down
};

inline constexpr int ThreadStyles = 12;
inline constexpr int ThreadShadeCount = 7;
// The colour table of every template starts here.
inline constexpr int ThreadTableAt = 54;

// Luma factor of each shade for the current style and contrast.
inline float ShadeTab[ThreadShadeCount] = {};
// ThreadTpl and ShadeTab are those of optRealIcon and optRealCstr. Whoever changes either option
// clears it; the next swatch prepares them again.
inline bool ThreadBmpOk = false;
// The template IniThreadBmp read; nullopt when the file was missing or is not a template.
inline std::optional<ThreadTemplate> ThreadTpl;

// Checks and decodes a template file's bytes; nullopt when they are not a template as above (or
// are larger than 4096 pixels either way).
std::optional<ThreadTemplate> ParseThreadBmp(std::string bytes);

// ShadeTab for a style 0..11 at a contrast 0..1; a style outside that range leaves it as it was
// and returns false.
bool FillShadeTab(int style, float contrast);

// Reads the template of optRealIcon ("_Thread" + style + ".bmp" in PalDir) into ThreadTpl, fills
// ShadeTab for optRealCstr and sets ThreadBmpOk. Failures only leave ThreadTpl empty.
void IniThreadBmp();

// The template to render with: IniThreadBmp first when ThreadBmpOk is not set (the flag, not the
// options, decides). Null when there is no usable template.
const ThreadTemplate* ReadyThreadTpl();

// The seven shade colours (0x00BBGGRR) of a thread colour with the current ShadeTab: each shade's
// Y is the colour's Y times its factor, rounded half to even, at the colour's Cb and Cr.
std::array<int32_t, ThreadShadeCount> ThreadShades(int32_t colour);

// The template's bytes with entries 0..6 of the colour table rewritten for the colour (blue, green,
// red; each entry's fourth byte kept).
std::string PatchThreadBmp(const ThreadTemplate& tpl, int32_t colour);

// The pixels of the template recoloured for the colour: Width x Height values 0xFFRRGGBB, rows
// top-down, exactly what the patched file shows.
std::vector<uint32_t> ThreadPixels(const ThreadTemplate& tpl, int32_t colour);

// Back to the start-up state, for tests.
void ResetThreadImage();

} // namespace tf

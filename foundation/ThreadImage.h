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

// The shade factors of each template style: entry i of a style at contrast c has the factor
// A - c * B, or exactly 1 where A is 1 (its brightest shade). The template drawing uses them too.
struct Shade {
    double A, B; // factor a - contrast * b; A = 1 marks the brightest shade, which stays 1
};

inline constexpr Shade ShadeRows[ThreadStyles][ThreadShadeCount] = {
    {{0.75, 0.33}, {0.90, 0.13}, {0.83, 0.28}, {1, 0}, {0.78, 0.33}, {0.94, 0.11}, {0.87, 0.21}},
    {{0.84, 0.37}, {0.95, 0.12}, {0.90, 0.15}, {1, 0}, {0.92, 0.18}, {0.98, 0.07}, {0.86, 0.33}},
    {{0.65, 0.32}, {0.86, 0.15}, {0.77, 0.23}, {1, 0}, {0.72, 0.28}, {0.91, 0.08}, {0.81, 0.18}},
    {{0.80, 0.39}, {0.94, 0.13}, {1, 0}, {0.87, 0.27}, {0.97, 0.05}, {0.90, 0.19}, {0.83, 0.34}},
    {{0.75, 0.46}, {0.94, 0.15}, {0.88, 0.29}, {0.83, 0.35}, {1, 0}, {0.91, 0.21}, {0.96, 0.07}},
    {{0.70, 0.18}, {0.86, 0.05}, {1, 0}, {0.77, 0.13}, {0.92, 0.02}, {0.80, 0.09}, {0.71, 0.18}},
    {{0.87, 0.27}, {0.95, 0.13}, {0.99, 0.03}, {0.90, 0.21}, {0.97, 0.08}, {0.92, 0.16}, {1, 0}},
    {{0.71, 0.46}, {0.91, 0.19}, {0.82, 0.35}, {0.85, 0.28}, {0.96, 0.07}, {0.77, 0.41}, {1, 0}},
    {{0.64, 0.45}, {0.86, 0.15}, {1, 0}, {0.78, 0.33}, {0.92, 0.08}, {0.81, 0.23}, {0.70, 0.40}},
    {{0.83, 0.37}, {0.92, 0.18}, {0.87, 0.31}, {0.97, 0.07}, {0.89, 0.25}, {0.95, 0.12}, {1, 0}},
    {{0.54, 0.12}, {0.81, 0.02}, {0.67, 0.07}, {1, 0}, {0.90, 0.01}, {0.61, 0.09}, {0.74, 0.05}},
    {{0.59, 0.15}, {0.86, 0.05}, {0.73, 0.09}, {0.80, 0.07}, {1, 0}, {0.66, 0.12}, {0.91, 0.03}},
};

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

#pragma once
// The text sources of the shipped thread data (two RGB lists, a chart of equivalents and the
// brands' display names) and the rules that turn them into the shipped palettes and maps.
//
// Readers take the whole text of a file and throw SourceError, naming the line, for anything
// outside the shape they know: a build that cannot read its sources stops instead of shipping
// half a palette. Texts come back as Windows-1252 bytes.

#include "library/FileFormats.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tf::datagen {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// UTF-8 to Windows-1252. The non-breaking and plain Unicode hyphens become "-"; any other
// character without a cp1252 byte, or a malformed sequence, throws SourceError.
std::string Utf8ToCp1252(std::string_view utf8);

struct RgbThread {
    std::string Id;
    std::string Name;
    int32_t Colour = -1; // 0x00BBGGRR
};

// A list "id,name,r,g,b" under a header line (fields may be double-quoted); every value 0..255.
std::vector<RgbThread> ReadRgbCsv(std::string_view text);

struct ChartCell {
    std::string Brand;                // the chart's brand key ("dmc", "anchor", ...)
    std::optional<std::string> Value; // nothing for null
};

struct ChartRow {
    int Line = 0; // line of the row's first cell, for notes
    std::vector<ChartCell> Cells;
};

// The chart: "colors:" followed by a list of mappings of scalars, one row per list item. Scalars
// are plain, single- or double-quoted; null, ~ and an empty value give nothing.
std::vector<ChartRow> ReadChart(std::string_view yaml);
// "brands:" followed by one mapping per brand key holding its "name".
std::map<std::string, std::string> ReadBrandNames(std::string_view yaml);

// The codes of one chart cell, best first: split at "/", blanks trimmed; empty parts and parts
// that are not codes (anything but letters and digits, or longer than a reference may be) go to
// `dropped` instead.
std::vector<std::string> SplitCell(std::string_view cell, std::vector<std::string>* dropped);

// The way DMC writes its own references: "Blanc" (also for the sources' WHITE and White), "Ecru",
// and the one-digit numbers of its newer threads with a leading zero (01 to 09).
std::string DmcRef(std::string_view code);

// True when reference a comes before b in a brand's number order: codes that do not begin with a
// digit first, then by letter prefix, number, suffix (each without regard to case) and text.
bool RefLess(std::string_view a, std::string_view b);

// A thread name with the colour lists' abbreviations written the way the program expands them.
// The lists write light, very, dark, medium and ultra in spellings of their own ("Vy Lt", "Ult Dk",
// "Med", "V D") and shorten a few colour words ("Grn"), while the expansion knows only its
// lower-case set (lt, vy, dk, md, ul, ...). So these words become lt, vy, dk, md and ul, and the
// colour words are written out; full words ("Light") stay as written. Words are what stands
// between the expansion's separators (blank, "/", "-", "+", "~"). A single letter is changed only
// where the tool's table of the lists' own rows decides it from the word beside it; a single L, V,
// D, M or U that the table does not decide stays as written, and the name goes to `undecided`.
std::string NormAbbrv(std::string_view name, std::vector<std::string>* undecided = nullptr);

struct BrandInfo {
    std::string Key;   // the chart's brand key
    std::string Code;  // palette code, the name of the shipped files
    std::string Name;  // the brand's name
    std::string Line;  // the thread line, appended to the name in titles
    int16_t Type = 0;  // palette type 0..5
    int16_t Usage = 0; // usage bits 0..6
};

// The shipped brands, DMC first.
const std::vector<BrandInfo>& Brands();
// The English names of the palette types 0..5 (texts 0x7121 to 0x7126 of the language file).
inline constexpr const char* ThreadTypeNames[6] = {"Stranded cotton", "Pearl cotton",           "Wool", "Silk",
                                                   "Metallic",        "Mixed and other threads"};

struct Sources {
    std::vector<RgbThread> Dmc, Anchor;
    std::vector<ChartRow> Chart;
    std::map<std::string, std::string> Names;
};

// Reads dmc-rgb.csv, anchor-rgb.csv, equivalents.yml and brands.yml from a folder.
Sources LoadSources(const std::filesystem::path& dir);

// An Anchor equivalent farther than this from its DMC thread (Euclidean distance of the two RGB
// values) is taken for a misplaced cell of the chart and left out.
inline constexpr double AnchorMismatch = 160.0;

struct ThreadData {
    std::vector<std::pair<std::string, PaletteData>> Palettes; // file name, contents
    std::vector<std::pair<std::string, MapData>> Maps;         // file name, contents
    std::vector<std::string> Notes;                            // what was dropped or derived, and why
};

// Builds one palette per brand, one map from DMC to each other brand and its reverse map.
ThreadData BuildThreadData(const Sources& src);

} // namespace tf::datagen

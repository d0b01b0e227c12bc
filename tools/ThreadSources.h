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

// One row of the colour corrections: a thread whose colour in its brand's RGB list is far from every
// other public list, the colour shipped in its place, and the evidence for it.
struct ColourCorrection {
    std::string Brand; // the brand's name, "DMC" or "Anchor": the brands with an RGB list
    std::string Code;
    int32_t Source = -1;    // the colour the RGB list gives, 0x00BBGGRR
    int32_t Corrected = -1; // the colour shipped
    std::string Evidence;   // distance, confidence and the lists compared, for the notes
};

// The list "brand,code,name,source_r,source_g,source_b,corrected_r,corrected_g,corrected_b,
// cie76_source_to_corrected,confidence,evidence" under its header line.
std::vector<ColourCorrection> ReadCorrections(std::string_view text);

// Gives each corrected thread of the two RGB lists its corrected colour; one note per row. Throws
// SourceError when a row names a brand without an RGB list, a thread its list lacks, or a thread
// whose colour differs from the row's source colour: the list then changed after the row was
// written, and the row must be looked at again rather than applied over the change.
std::vector<std::string> CorrectColours(const std::vector<ColourCorrection>& rows, std::vector<RgbThread>& dmc,
                                        std::vector<RgbThread>& anchor);

// One row of the map corrections: a map row of the chart that independent conversion tables
// contradict, the targets the chart gives it and those shipped in their place.
struct MapCorrection {
    enum Kinds { Replace, Add, Remove, Recode };
    int Line = 0;    // in the file, to name the row when it no longer fits
    std::string Map; // "DMC-ANC", "ANC-DMC", "@COS-DMC"; for a recode the palette's code
    std::string Src; // the row's source reference; for a recode the code as the chart writes it
    std::vector<std::string> Shipped, Corrected; // the row's targets, best first; a recode's one code
    Kinds Kind = Replace;                        // Add: no row yet; Remove: no row any more; Recode: the code renamed
    std::string Confidence;
    std::string Evidence; // for the notes

    std::string name() const; // "map-corrections.csv line 5 (DMC-ANC 318)"
};
inline constexpr const char* MapCorrectionKinds[4] = {"replace", "add", "remove", "recode"};

// The list "map,source_ref,shipped,corrected,kind,confidence,evidence" under its header line; the
// two cells of targets hold codes separated by blanks. Throws SourceError for an unknown kind, cells
// that do not fit their kind, more than four targets or anything that is not a code.
std::vector<MapCorrection> ReadMapCorrections(std::string_view text);

struct Sources {
    std::vector<RgbThread> Dmc, Anchor;
    std::vector<ChartRow> Chart;
    std::map<std::string, std::string> Names;
    std::vector<ColourCorrection> Corrections;
    std::vector<MapCorrection> MapCorrections;
};

// Reads dmc-rgb.csv, anchor-rgb.csv, equivalents.yml, brands.yml, colour-corrections.csv and
// map-corrections.csv from a folder.
Sources LoadSources(const std::filesystem::path& dir);

// An Anchor equivalent farther than this from its DMC thread (Euclidean distance of the two RGB
// values) is taken for a misplaced cell of the chart and left out.
inline constexpr double AnchorMismatch = 160.0;

struct ThreadData {
    std::vector<std::pair<std::string, PaletteData>> Palettes; // file name, contents
    std::vector<std::pair<std::string, MapData>> Maps;         // file name, contents
    std::vector<std::string> Notes;                            // what was corrected, dropped or derived, and why
    std::vector<std::string> Report; // the map corrections counted by map and kind, for the build's output
};

// Builds one palette per brand (DMC and Anchor in the colours of their RGB lists as corrected), one
// map from DMC to each other brand, and one map from each other brand back to DMC. The chart's pairs
// hold both ways, so that map is direct ("<code>-DMC.mpx") when every one of its rows keeps all the
// DMC threads that name the brand's thread; a brand with a row cut at four gets the reverse map
// ("@<code>-DMC.mpx"), which takes part only when the user asks for deduced maps.
//
// The map corrections apply to the chart's rows before anything is derived from them: recodes
// first, then the forward rows, so a palette holds exactly the codes its maps name. A row back to
// DMC is the inverse of the corrected forward rows; a correction of such a row must give what that
// inverse gives, unless no forward row names the thread: then the row is shipped as the correction
// gives it, the way back of a table that converts in that direction only. Throws SourceError, naming
// the correction, when a row no longer fits the chart (its shipped targets are not the chart's,
// a recoded code is not the chart's or is taken), when a correction back to DMC disagrees with the
// inverse, or when the corrections change a row back to DMC that no correction names.
ThreadData BuildThreadData(const Sources& src);

} // namespace tf::datagen

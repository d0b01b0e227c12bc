#pragma once
// The map-list caches: every usable map and two-step route with its full title, kept in text files
// because working them out tries every pair of palettes. The shipped lists (MapDir, "_Maps.dat" and
// "_Maps@.dat" with reverse maps) are written by the data generator at build time; the user's lists
// (DatDir, "Maps.dat" and "Maps@.dat") by the map chooser, and deleted by RmMapsDat whenever user
// palettes or maps change (library/MapFiles.h).
//
// A line is the encoded title, ",", the key (a map key or a route, library/MapFiles.h), CR LF. A
// title may hold commas, a key never: a line is split at its last comma. The encoding makes one list
// serve every language: "~" is written "$1$", "(@" "$2$", the joining word (" ", text 0x5004, " ")
// "~", and the start of the route text ("(" and text 0x5005) "(@"; a title holding "(@" is a route.

#include "foundation/RowList.h"
#include "library/FileLists.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// One listed map: its title as the list shows it (decoded) and its key.
struct MapListLine {
    std::string Text;
    std::string Key;
};

// The title as a cache line holds it, and back, in the current language.
std::string EncMapText(std::string_view text);
std::string DecMapText(std::string_view encoded);

// One line of a cache file: `encoded` the title part as stored, `key` the key, both trimmed. False
// for a damaged line: no comma, or a key that is no map key or route.
bool ParseMapLine(std::string_view line, std::string& encoded, std::string& key);

// The largest cache file: a line for each of the 32767 maps a list holds, each of three palette
// titles (255 bytes, each byte written as up to three) with the joining mark, the route's start and
// end and their blanks, the comma, the longest key (a route of two reverse maps, 17 bytes) and CR LF.
inline constexpr uint64_t MapListMax = 32767 * (3 * 3 * 255 + 8 + 1 + 17 + 2);

// Reads every line of a cache file (lines of any length, CR LF or LF), decoding the titles. False
// when the file cannot be read; `damaged` is set when a line was skipped as damaged (the lines
// before and after it are kept).
bool ReadMapList(const std::filesystem::path& path, std::vector<MapListLine>& lines, bool& damaged);

// The file's bytes for `lines`: CR or LF inside a title become blanks.
std::string FmtMapList(const std::vector<MapListLine>& lines);
// Replaces the file atomically; false (the old file kept) on failure.
bool WriteMapList(const std::filesystem::path& path, const std::vector<MapListLine>& lines);

// The maps usable from each palette of `codes` (LdMapList with full titles, optCPalette set to each
// code in turn and restored on every exit), each key once. With `userOnly` only the rows with a
// leg in DatDir. `step`(i, n) runs after palette i of n (1-based) and returns false to stop there.
std::vector<MapListLine> BuildMapList(const std::vector<std::string>& codes, bool userOnly,
                                      const std::function<bool(int i, int n)>& step = {});

// The lines of the map chooser: the shipped lines, then the user's, a key of the user's list
// replacing the same key of the shipped one.
std::vector<MapListLine> MergeMapLists(const std::vector<MapListLine>& shipped, const std::vector<MapListLine>& user);

// What ListMapLines counted.
struct MapListCounts {
    int Direct = 0; // lines that are no route
    int Into = 0;   // lines whose target is optCPalette
};

// Fills the chooser's lists from `lines`, leaving out targets excluded by optNoConvTo: every line
// into `all` (item value = its index in `arr`, whose Name is the key; `arr` and `count` restarted)
// and the lines whose target is optCPalette into `into`. Both lists are appended to, in the order
// of the titles without regard to case (equal titles in line order).
MapListCounts ListMapLines(const std::vector<MapListLine>& lines, RowList& all, RowList& into,
                           std::vector<FileRec>& arr, int16_t& count);

} // namespace tf

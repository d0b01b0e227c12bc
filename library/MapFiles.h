#pragma once
// From names to files: the file of a palette code, the file of a map key among the user's maps,
// the shipped maps and the shipped reverse maps (through an index of every map file built once and
// rebuilt on demand), the row of one reference in a map file, the map-list cache files, and the two
// exclusion options.
//
// A palette code is three characters; a map key is a source code, "-" and a target code, "@" in
// front for a shipped reverse map; a two-step route joins two keys with "\". Codes and keys come
// from the options file and from cache files the user can edit, so they are checked before they
// become paths: anything else names no file.

#include "foundation/LookupTable.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct MapLookupState {
    // Every map file by upper-cased path, entries 1..MapCount (entry 0 empty), in byte order;
    // searched with BinSearch kind 2. MapCount 0: not built.
    std::vector<IdxRec> MapIdx;
    int16_t MapCount = 0;
    // The file's real path beside each entry of MapIdx, so that a file named in another case opens.
    std::vector<std::filesystem::path> MapFiles;
    // The path GetMapPath found last is a shipped reverse map.
    bool MapRev = false;
    // The row LdMapRow found: 0 the source reference, 1..MapRowN its targets (at most four).
    std::array<std::string, 5> MapRow;
    int16_t MapRowN = 0;
    // Copy of MapRow made by a call that asks for it.
    std::array<std::string, 5> MapRow2;
};
inline MapLookupState MapState;

// True for a palette code: three characters, none of them "/", "\" or NUL, not starting with ".".
bool IsPalCode(std::string_view code);
// True for a map key ([@]code-code), or with `route` also for two of them joined by "\".
bool IsMapKey(std::string_view key, bool route = false);

// The map file of a key: the user's, else the shipped one, else the shipped reverse map of the same
// key (reverse maps only while optRevrsMap was set when the index was built). "" when there is none
// or the key is malformed. Sets MapRev when found and LastFile always.
std::filesystem::path GetMapPath(std::string_view key);
// Reads the row of `ref` (exact) into MapRow/MapRowN, with `copy` also into MapRow2. MapRowN is 0
// when the map has no such row or the file is missing, refused or damaged.
void LdMapRow(const std::filesystem::path& path, std::string_view ref, bool copy);
// DatDir for a code "U??" (user palettes), the file of that name in whatever case it was written
// (ResolveCi), else PalDir; the file need not exist. "" for a malformed code.
std::filesystem::path GetPalPath(std::string_view code);
// The map-list cache file: kind 1 direct maps, kind 2 with reverse maps, kind 0 the one optRevrsMap
// asks for; shared = the shipped list in MapDir, else the user's in DatDir. "" for any other kind.
std::filesystem::path GetMapsDat(int kind, bool shared);
// Deletes both cache files of one folder; false when one of them stays.
bool RmMapsDat(bool shared);
// The target palette code of a map key or route (after the "\", then after the first "-").
std::string GetMapTo(std::string_view key);
// Kind 1: the code is not in optNoConvTo; kind 2: not in optNoSuggIn; any other kind: false.
bool ChkNotIgn(std::string_view code, int kind);
// The codes of an exclusion list (codes joined by ";") in their order; empty items (";;") give none.
std::vector<std::string> SplitCodes(std::string_view list);
// The codes joined by ";".
std::string JoinCodes(const std::vector<std::string>& codes);
// An exclusion list without any item equal to `code`, the others in their order joined by single ";".
std::string RmExclCode(std::string_view list, std::string_view code);

// Back to the start-up state, for tests.
void ResetMapLookup();

} // namespace tf

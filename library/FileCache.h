#pragma once
// Parsed palette and map files kept between reads. A conversion with "Search in all" and "Suggest"
// reads a few hundred files; parsing each once and checking it by its identity afterwards keeps a
// conversion within one screen frame.
//
// An entry is used only while the file on disk is the one that was parsed: same device, inode,
// size, modification and change time (a file replaced by a rename is a new inode), and the same
// shipped folders (the signature a path requires depends on them). A file that changes while it is
// parsed is not kept.

#include "library/FileFormats.h"

#include <filesystem>
#include <memory>

namespace tf {

// What ReadPalette gives, nullptr where it gives nothing.
std::shared_ptr<const PaletteData> CachedPalette(const std::filesystem::path& path);
// The rows a reader that stops at its row can reach: every row before the first damaged byte (a
// damaged file is not refused as a whole, as ReadMap refuses it). nullptr for a missing file, a
// wrong signature or a damaged header.
std::shared_ptr<const MapData> CachedMapRows(const std::filesystem::path& path);

// Forgets every parsed file (tests; the cache also empties itself when it grows large).
void ClearFileCache();

} // namespace tf

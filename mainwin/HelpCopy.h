#pragma once
// The copies of a user palette or map that the user sends to the makers of the program ("Help us").

#include "foundation/FileFault.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// The on-disk name of a copy named `name` (cp1252, already file-name safe): control characters
// become "_", and the name is cut at a character boundary to `maxBytes` bytes on disk (the folder's
// AtomicNameMax, so that the file written beside it still has a valid name). `shown` gets the
// cp1252 name kept.
std::filesystem::path HelpCopyName(std::string_view name, std::string& shown, size_t maxBytes);

// Copies `src` into `folder` (created when missing) under HelpCopyName(name): the bytes are written
// beside the copy and renamed over it, so an earlier copy of that name (or a link of that name) is
// replaced and nothing is written into another file. False when the source cannot be read or the
// copy cannot be made; `shown` is then unchanged, and `why`, when given, holds the system's reason
// for a copy that could not be written (else Other).
bool MkHelpCopy(const std::filesystem::path& src, const std::filesystem::path& folder, std::string_view name,
                std::string& shown, FileFault* why = nullptr);

} // namespace tf

#pragma once
// File names of the exchange with other programs: their texts are cp1252 like every text of the
// program, while the names on disk are the system's (UTF-8), so a list called "Café" is exported
// as a file the file manager shows as "Café".

#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// The file name of a path without its last extension, as a cp1252 text: each letter as cp1252 can
// write it (Utf16ToCp1252Letters). A name that is not valid UTF-8 is taken byte for byte.
std::string FileTitle(const std::filesystem::path& path);
// A whole path as a cp1252 text, to be shown (a character without a cp1252 byte becomes "?").
std::string PathText(const std::filesystem::path& path);
// The on-disk name of a cp1252 file name.
std::filesystem::path NameToPath(std::string_view cp1252);

} // namespace tf

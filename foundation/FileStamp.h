#pragma once
// What a file was when a window read it, so that the window can tell at its save whether somebody
// else (another copy of the program, another program) has changed, made or removed it meanwhile.

#include <cstdint>
#include <filesystem>

namespace tf {

struct FileStamp {
    bool Exists = false; // false: there was no file (nor anything else) under that name
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Time{};
    bool operator==(const FileStamp&) const = default;
};

// The stamp of whatever stands at `path` now, a link itself rather than what it points to; an
// entry that cannot be read counts as present, with size 0 and no time.
FileStamp StampOf(const std::filesystem::path& path);

} // namespace tf

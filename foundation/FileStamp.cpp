/*
 * Records whether anything exists at a path and, for a regular file, its size and time.
 */
#include "foundation/FileStamp.h"

namespace tf {

namespace fs = std::filesystem;

FileStamp StampOf(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (st.type() == fs::file_type::not_found) return {};
    FileStamp stamp{.Exists = true};
    // Links, folders and unreadable entries count as present, with size 0.
    if (ec || st.type() != fs::file_type::regular) return stamp;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec) stamp.Size = size;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (!ec) stamp.Time = time;
    return stamp;
}

} // namespace tf

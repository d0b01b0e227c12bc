#pragma once
// Makes the writes of one file fail while the object lives, as a full disk would: the file and
// what stands beside it stay as they are.

#include "foundation/BinaryIo.h"

#include <cerrno>
#include <filesystem>

namespace tf::test {

class WriteBlock {
public:
    // `err` is the system's reason the writes fail with (ENOSPC: the disk is full).
    explicit WriteBlock(std::filesystem::path path, int err = ENOSPC) {
        WriteFailHook = [p = std::move(path), err](const std::filesystem::path& file) { return file == p ? err : 0; };
    }
    ~WriteBlock() { lift(); }
    WriteBlock(const WriteBlock&) = delete;
    WriteBlock& operator=(const WriteBlock&) = delete;

    void lift() { WriteFailHook = nullptr; }
};

} // namespace tf::test

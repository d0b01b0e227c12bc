#pragma once
// Makes the writes of one file fail while the object lives, as a full disk would: the file and
// what stands beside it stay as they are.

#include "foundation/BinaryIo.h"

#include <filesystem>

namespace tf::test {

class WriteBlock {
public:
    explicit WriteBlock(std::filesystem::path path) {
        WriteFailHook = [p = std::move(path)](const std::filesystem::path& file) { return file == p; };
    }
    ~WriteBlock() { lift(); }
    WriteBlock(const WriteBlock&) = delete;
    WriteBlock& operator=(const WriteBlock&) = delete;

    void lift() { WriteFailHook = nullptr; }
};

} // namespace tf::test

#pragma once
// The size a picture file's header claims, read before the picture is decoded, so that a picture too
// large to be used is told apart from one that cannot be read.

#include <cstdint>
#include <string_view>

namespace tf {

// Width and height in pixels from the first bytes of a Windows bitmap ("BM", a header of 40 bytes or
// more); false for any other file or a header too short.
bool BmpHeaderSize(std::string_view head, int64_t& width, int64_t& height);

} // namespace tf

/*
 * Reads the pixel size a Windows bitmap's header states, without decoding the picture.
 */
#include "editors/core/PicHeader.h"

#include <cstdlib>
#include <string>

namespace tf {

namespace {

int64_t int32At(std::string_view s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + size_t(i)]);
    return static_cast<int32_t>(v);
}

} // namespace

bool BmpHeaderSize(std::string_view head, int64_t& width, int64_t& height) {
    // 26 bytes reach the height at 22..25; a header size under 40 at 14 is the older kind without
    // these fields.
    if (head.size() < 26 || head.substr(0, 2) != "BM" || int32At(head, 14) < 40) return false;
    width = std::llabs(int32At(head, 18));
    height = std::llabs(int32At(head, 22)); // negative for a picture stored top down
    return true;
}

} // namespace tf

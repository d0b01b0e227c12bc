/*
 * Checks that BmpHeaderSize reads width and height from hand-built bitmap headers, gives the
 * height's absolute value for a top-down image, and rejects the 12-byte core header, a header cut
 * to 25 bytes and a GIF signature, with both sizes left at zero.
 */
#include "editors/core/PicHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tf {
namespace {

std::string bmpHead(int32_t infoSize, int32_t w, int32_t h) {
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    // Info header size, width and height go at the standard offsets 14, 18 and 22, copied in host
    // byte order.
    std::memcpy(&s[14], &infoSize, 4);
    std::memcpy(&s[18], &w, 4);
    std::memcpy(&s[22], &h, 4);
    return s;
}

TEST(PicHeader, ABitmapHeaderTellsItsSize) {
    struct Case {
        std::string head;
        bool ok;
        int64_t w, h;
    };
    const std::vector<Case> cases = {
        {bmpHead(40, 100000, 100000), true, 100000, 100000},
        {bmpHead(124, 600, -300), true, 600, 300}, // stored top down
        {bmpHead(12, 600, 300), false, 0, 0},      // the old core header holds 16-bit sizes elsewhere
        {bmpHead(40, 6, 3).substr(0, 25), false, 0, 0},
        {"GIF89a" + std::string(40, '\0'), false, 0, 0},
    };
    for (const Case& c : cases) {
        int64_t w = 0, h = 0;
        EXPECT_EQ(BmpHeaderSize(c.head, w, h), c.ok);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

} // namespace
} // namespace tf

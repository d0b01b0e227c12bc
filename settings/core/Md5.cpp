/*
 * Computes MD5 digests in the shared state MD5State, MD5Count and MD5Buf, so only one digest can
 * run at a time: MD5Init, then MD5Update any number of times, then MD5Final and MD5Hex. MD5Update
 * gathers bytes into 64-byte blocks and hands each to MD5Transform. GetFileMD5 runs the whole
 * sequence over a file in HashChunkSize reads and reports progress through HashLabel, and ResetMD5
 * clears the state and the progress hooks.
 */
#include "settings/core/Md5.h"

#include "foundation/BinaryIo.h"
#include "foundation/Language.h"
#include "foundation/TextUtil.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace tf {

namespace {

inline uint32_t RotL(uint32_t x, int n) {
    return std::rotl(x, n);
}

// The four round functions, each written so that `b`, the word computed last, enters as late as
// possible: the other terms can then be summed while `b` is still being computed.
inline void MD5FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a = b + RotL(a + x + ac + (((c ^ d) & b) ^ d), s);
}
inline void MD5GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    // The two terms never share a bit, one kept where d is 0 and the other where d is 1, so +
    // gives the same result as |.
    a = b + RotL(a + x + ac + (c & ~d) + (b & d), s);
}
inline void MD5HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a = b + RotL(a + x + ac + (b ^ c ^ d), s);
}
inline void MD5II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a = b + RotL(a + x + ac + (c ^ (b | ~d)), s);
}

// The 64 bytes of a block as 16 little-endian words.
inline void MD5Decode(const uint8_t* block, uint32_t* x) {
    if constexpr (std::endian::native == std::endian::little) {
        // On little-endian hosts the bytes are already in word order.
        std::memcpy(x, block, 64);
    } else {
        for (int i = 0; i < 16; ++i, block += 4)
            x[i] = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 24;
    }
}

void MD5Transform(const uint8_t* block) {
    uint32_t x[16];
    MD5Decode(block, x);
    // The rounds work on copies; the state changes only by the additions at the end.
    uint32_t a = MD5State[0], b = MD5State[1], c = MD5State[2], d = MD5State[3];

    // Four rounds of sixteen steps, each step taking one word of x in a fixed order with its own
    // shift and constant.
    MD5FF(a, b, c, d, x[0], 7, 0xD76AA478);
    MD5FF(d, a, b, c, x[1], 12, 0xE8C7B756);
    MD5FF(c, d, a, b, x[2], 17, 0x242070DB);
    MD5FF(b, c, d, a, x[3], 22, 0xC1BDCEEE);
    MD5FF(a, b, c, d, x[4], 7, 0xF57C0FAF);
    MD5FF(d, a, b, c, x[5], 12, 0x4787C62A);
    MD5FF(c, d, a, b, x[6], 17, 0xA8304613);
    MD5FF(b, c, d, a, x[7], 22, 0xFD469501);
    MD5FF(a, b, c, d, x[8], 7, 0x698098D8);
    MD5FF(d, a, b, c, x[9], 12, 0x8B44F7AF);
    MD5FF(c, d, a, b, x[10], 17, 0xFFFF5BB1);
    MD5FF(b, c, d, a, x[11], 22, 0x895CD7BE);
    MD5FF(a, b, c, d, x[12], 7, 0x6B901122);
    MD5FF(d, a, b, c, x[13], 12, 0xFD987193);
    MD5FF(c, d, a, b, x[14], 17, 0xA679438E);
    MD5FF(b, c, d, a, x[15], 22, 0x49B40821);

    MD5GG(a, b, c, d, x[1], 5, 0xF61E2562);
    MD5GG(d, a, b, c, x[6], 9, 0xC040B340);
    MD5GG(c, d, a, b, x[11], 14, 0x265E5A51);
    MD5GG(b, c, d, a, x[0], 20, 0xE9B6C7AA);
    MD5GG(a, b, c, d, x[5], 5, 0xD62F105D);
    MD5GG(d, a, b, c, x[10], 9, 0x02441453);
    MD5GG(c, d, a, b, x[15], 14, 0xD8A1E681);
    MD5GG(b, c, d, a, x[4], 20, 0xE7D3FBC8);
    MD5GG(a, b, c, d, x[9], 5, 0x21E1CDE6);
    MD5GG(d, a, b, c, x[14], 9, 0xC33707D6);
    MD5GG(c, d, a, b, x[3], 14, 0xF4D50D87);
    MD5GG(b, c, d, a, x[8], 20, 0x455A14ED);
    MD5GG(a, b, c, d, x[13], 5, 0xA9E3E905);
    MD5GG(d, a, b, c, x[2], 9, 0xFCEFA3F8);
    MD5GG(c, d, a, b, x[7], 14, 0x676F02D9);
    MD5GG(b, c, d, a, x[12], 20, 0x8D2A4C8A);

    MD5HH(a, b, c, d, x[5], 4, 0xFFFA3942);
    MD5HH(d, a, b, c, x[8], 11, 0x8771F681);
    MD5HH(c, d, a, b, x[11], 16, 0x6D9D6122);
    MD5HH(b, c, d, a, x[14], 23, 0xFDE5380C);
    MD5HH(a, b, c, d, x[1], 4, 0xA4BEEA44);
    MD5HH(d, a, b, c, x[4], 11, 0x4BDECFA9);
    MD5HH(c, d, a, b, x[7], 16, 0xF6BB4B60);
    MD5HH(b, c, d, a, x[10], 23, 0xBEBFBC70);
    MD5HH(a, b, c, d, x[13], 4, 0x289B7EC6);
    MD5HH(d, a, b, c, x[0], 11, 0xEAA127FA);
    MD5HH(c, d, a, b, x[3], 16, 0xD4EF3085);
    MD5HH(b, c, d, a, x[6], 23, 0x04881D05);
    MD5HH(a, b, c, d, x[9], 4, 0xD9D4D039);
    MD5HH(d, a, b, c, x[12], 11, 0xE6DB99E5);
    MD5HH(c, d, a, b, x[15], 16, 0x1FA27CF8);
    MD5HH(b, c, d, a, x[2], 23, 0xC4AC5665);

    MD5II(a, b, c, d, x[0], 6, 0xF4292244);
    MD5II(d, a, b, c, x[7], 10, 0x432AFF97);
    MD5II(c, d, a, b, x[14], 15, 0xAB9423A7);
    MD5II(b, c, d, a, x[5], 21, 0xFC93A039);
    MD5II(a, b, c, d, x[12], 6, 0x655B59C3);
    MD5II(d, a, b, c, x[3], 10, 0x8F0CCC92);
    MD5II(c, d, a, b, x[10], 15, 0xFFEFF47D);
    MD5II(b, c, d, a, x[1], 21, 0x85845DD1);
    MD5II(a, b, c, d, x[8], 6, 0x6FA87E4F);
    MD5II(d, a, b, c, x[15], 10, 0xFE2CE6E0);
    MD5II(c, d, a, b, x[6], 15, 0xA3014314);
    MD5II(b, c, d, a, x[13], 21, 0x4E0811A1);
    MD5II(a, b, c, d, x[4], 6, 0xF7537E82);
    MD5II(d, a, b, c, x[11], 10, 0xBD3AF235);
    MD5II(c, d, a, b, x[2], 15, 0x2AD7D2BB);
    MD5II(b, c, d, a, x[9], 21, 0xEB86D391);

    MD5State[0] += a;
    MD5State[1] += b;
    MD5State[2] += c;
    MD5State[3] += d;
}

// A word's four bytes from the lowest to the highest, two upper-case hexadecimal digits each.
std::string LngToHex(uint32_t word) {
    std::string s;
    for (int i = 0; i < 4; ++i, word >>= 8) s += PadNum(word & 0xFF, -2);
    return s;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

void MD5Init() {
    MD5State[0] = 0x67452301;
    MD5State[1] = 0xEFCDAB89;
    MD5State[2] = 0x98BADCFE;
    MD5State[3] = 0x10325476;
    MD5Count = 0;
}

void MD5Update(const uint8_t* data, size_t len) {
    if (len == 0) return;
    // used is the number of bytes already waiting in MD5Buf. MD5Count counts every byte ever
    // given, so it is raised at once to keep that true for the next call.
    size_t used = MD5Count % 64;
    MD5Count += len;
    if (used) {
        size_t take = std::min(len, 64 - used);
        std::memcpy(MD5Buf + used, data, take);
        data += take;
        len -= take;
        // With 60 bytes waiting and 10 given, 4 fill the buffer, it is transformed, and the other
        // 6 go to the start of MD5Buf, which matches 70 % 64.
        if (used + take < 64) return;
        MD5Transform(MD5Buf);
    }
    // Whole blocks are transformed straight from the caller's data, without a copy.
    for (; len >= 64; data += 64, len -= 64) MD5Transform(data);
    if (len) std::memcpy(MD5Buf, data, len);
}

void MD5Final() {
    // Taken before the padding, whose bytes MD5Update adds to MD5Count.
    uint64_t bits = MD5Count * 8;
    // 0x80, then zeros up to 56 bytes modulo 64, then the length: 1 to 64 bytes of padding.
    uint8_t pad[72] = {0x80};
    size_t used = MD5Count % 64;
    // A used of 0 gives 56 bytes of padding, 55 gives 1, 56 gives 64 and 63 gives 57; the largest,
    // 64 plus the 8 length bytes, fills pad's 72.
    size_t padLen = used < 56 ? 56 - used : 120 - used;
    // The bit count goes in lowest byte first.
    for (int i = 0; i < 8; ++i) pad[padLen + i] = uint8_t(bits >> (8 * i));
    MD5Update(pad, padLen + 8);
}

std::string MD5Hex() {
    std::string s;
    for (uint32_t word : MD5State) s += LngToHex(word);
    return s;
}

std::string GetFileMD5(const std::filesystem::path& path) {
    using namespace std::chrono;
    // HashClock, when set, replaces the steady clock, which is read only when HashLabel is set.
    auto now = [] { return HashClock ? HashClock() : steady_clock::now(); };
    auto noted = HashLabel ? now() : steady_clock::time_point{};

    // Opened as every file the program reads: a FIFO or a device in the file's place is refused.
    const int fd = OpenForReading(path, AnySize);
    // A file that cannot be opened gives an empty string, as does a read error below.
    if (fd < 0) return "";
    std::unique_ptr<std::FILE, FileCloser> f(::fdopen(fd, "rb"));
    if (!f) {
        ::close(fd);
        return "";
    }
    // The reads go straight into our buffer, which is large enough on its own.
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
    std::error_code ec;
    // The size only scales the percentage; an error gives 0, and progress then shows 0.
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) size = 0;

    MD5Init();
    auto buf = std::make_unique<uint8_t[]>(HashChunkSize);
    for (;;) {
        size_t n = std::fread(buf.get(), 1, HashChunkSize, f.get());
        MD5Update(buf.get(), n);
        // A short read means the end of the file or an error, and ferror tells which.
        if (n < HashChunkSize) {
            if (std::ferror(f.get())) return "";
            break;
        }
        // Progress is sent only after full chunks and at most once per 500 ms, so a file smaller
        // than one chunk shows none.
        if (HashLabel && now() - noted > milliseconds(500)) {
            // A file that grew since it was opened still shows at most 100.
            uint64_t percent = size ? std::min<uint64_t>(100, MD5Count * 100 / size) : 0;
            HashLabel(GetText(HashTextId, Str(int64_t(percent))));
            noted = now();
        }
    }
    f.reset();
    MD5Final();
    return MD5Hex();
}

void ResetMD5() {
    MD5Init();
    // Zeroes MD5Buf too, so no bytes of an earlier digest stay behind.
    std::memset(MD5Buf, 0, sizeof MD5Buf);
    HashLabel = nullptr;
    HashTextId = 0;
    HashClock = nullptr;
}

} // namespace tf

/*
 * Converts text between Windows-1252 bytes and Unicode, as UTF-16 units or UTF-8, and maps letter
 * case one byte to one byte. Bytes below 0x80 and from 0xA0 up equal their code points. Only
 * 0x80–0x9F go through the 32-entry kHigh table, in both directions. The case maps are two
 * 256-byte tables built once on first use and shared by the UCase/LCase family. Characters without
 * a cp1252 byte become '?', and DecodeTextFile sends files that carry the UTF-8 mark down the
 * UTF-8 path.
 */
#include "foundation/Cp1252.h"

#include <array>
#include <cstdint>

namespace tf {
namespace {

constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    // Both tables start as identity, so a byte without a case partner maps to itself; each pair
    // then sets only the small letter's upper and the capital's lower.
    CaseTables() {
        for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
        auto pair = [this](int lo, int up) {
            upper[lo] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(lo);
        };
        for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) pair(c, c - 32);
        pair(0x9A, 0x8A); // š Š
        pair(0x9C, 0x8C); // œ Œ
        pair(0x9E, 0x8E); // ž Ž
        pair(0xFF, 0x9F); // ÿ Ÿ
    }
};

const CaseTables& tables() {
    // A function-local static is built on the first call, so no order of static initialisation can
    // leave the tables empty.
    static const CaseTables t;
    return t;
}

} // namespace

char UCaseChr(char c) { return static_cast<char>(tables().upper[static_cast<unsigned char>(c)]); }
char LCaseChr(char c) { return static_cast<char>(tables().lower[static_cast<unsigned char>(c)]); }

std::string UCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = UCaseChr(c);
    return r;
}

std::string LCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = LCaseChr(c);
    return r;
}

char16_t Cp1252ToUnicode(unsigned char b) {
    // For example, 0x80 reads kHigh[0], and 0xA0 falls through unchanged.
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
    return b;
}

bool UnicodeToCp1252(char16_t u, char& out) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        out = static_cast<char>(u);
        return true;
    }
    // Linear search of the 32 entries; a match at index 10 gives byte 0x8A.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    return false;
}

std::u16string Cp1252ToUtf16(std::string_view s) {
    std::u16string r;
    r.reserve(s.size());
    for (char c : s) r.push_back(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return r;
}

std::string Utf16ToCp1252(std::u16string_view s, bool* lossless) {
    std::string r;
    r.reserve(s.size());
    bool ok = true;
    for (size_t i = 0; i < s.size(); ++i) {
        char c;
        if (UnicodeToCp1252(s[i], c)) {
            r.push_back(c);
            continue;
        }
        ok = false;
        r.push_back('?');
        // A surrogate pair is one character.
        if (s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) ++i;
    }
    // The flag is optional; a null pointer just skips the report.
    if (lossless) *lossless = ok;
    return r;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string r;
    r.reserve(utf8.size());
    auto at = [&](size_t i) { return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0u; };
    for (size_t i = 0; i < utf8.size();) {
        const unsigned b = at(i);
        if (b < 0x80) {
            r.push_back(char(b));
            ++i;
            continue;
        }
        // The length of the sequence a lead byte starts, and the range of its second byte (which
        // rules out overlong forms, surrogates and code points beyond U+10FFFF).
        size_t len = 0;
        // The default second-byte range is that of any continuation byte; only four lead bytes
        // narrow it.
        unsigned lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        size_t n = 1;
        // A lead byte whose second byte is out of range, or a byte that leads nothing, consumes
        // only itself, so the next byte is read afresh.
        if (len > 0 && at(i + 1) >= lo && at(i + 1) <= hi) {
            n = 2;
            while (n < len && (at(i + n) & 0xC0) == 0x80) ++n;
        }
        char c = '?';
        if (n == len) {
            // 0x7F >> len keeps the lead byte's payload bits; for C3 A9 that is 0x03 << 6 | 0x29 =
            // 0xE9, which becomes byte 0xE9.
            uint32_t cp = b & (0x7Fu >> len);
            for (size_t k = 1; k < len; ++k) cp = cp << 6 | (at(i + k) & 0x3Fu);
            // Code points at or above 0x10000 have no single UTF-16 unit and no cp1252 byte, so
            // they always give '?'.
            if (cp >= 0x10000 || !UnicodeToCp1252(char16_t(cp), c)) c = '?';
        }
        r.push_back(c);
        // A truncated sequence still yields a single '?' for all n bytes it consumed.
        i += n;
    }
    return r;
}

std::string DecodeTextFile(std::string bytes) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    // With fewer than three bytes, the comparison sees a shorter string and differs, so short and
    // empty files are returned as they are.
    if (bytes.compare(0, Bom.size(), Bom) != 0) return bytes;
    return Utf8ToCp1252(std::string_view(bytes).substr(Bom.size()));
}

} // namespace tf

/*
 * Reads the leading number of a text and turns doubles into whole numbers, without using the
 * locale. Val either hands an "&H" text to readHex or gathers the digits into a clean buffer and
 * converts it with from_chars. IsNumeric checks a whole text against the same grammar without
 * converting it. CLng and CInt round half to even through RoundHalfEven and then clamp to their
 * type.
 */
#include "foundation/Numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tf {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks between digits are skipped, and the shift keeps only the last eight digits. The short
// form reinterprets the low 16 bits as signed: "&HFFFF" gives -1, while "&HFFFF&" gives 65535.
double readHex(std::string_view s, size_t i) {
    uint32_t value = 0;
    int digits = 0;
    for (; i < s.size(); ++i) {
        if (isSkipped(s[i])) continue;
        int d = hexDigit(s[i]);
        if (d < 0) break;
        value = (value << 4) | static_cast<uint32_t>(d);
        ++digits;
    }
    while (i < s.size() && isSkipped(s[i])) ++i;
    bool longForm = digits > 4 || (i < s.size() && s[i] == '&');
    if (longForm) return static_cast<int32_t>(value);
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

} // namespace

double Val(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isSkipped(s[i])) ++i;
    if (i + 1 < s.size() && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h')) return readHex(s, i + 2);

    // Gather the number without the skipped characters, then convert it with the C locale's rules.
    std::string clean;
    // The sign is kept apart from clean because from_chars does not accept a leading "+".
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool point = false, mantissa = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (isSkipped(c)) continue;
        if (c >= '0' && c <= '9') {
            clean.push_back(c);
            mantissa = true;
        } else if (c == '.' && !point) {
            clean.push_back(c);
            point = true;
        } else {
            break;
        }
    }
    // Without a digit the result is 0, even for ".e5".
    if (!mantissa) return 0;
    // "D" is read like "E" and written as "e" for from_chars. An exponent without digits is
    // dropped, so "1e" reads as 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exponent = "e";
        size_t j = i + 1;
        while (j < s.size() && isSkipped(s[j])) ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        bool digits = false;
        for (; j < s.size(); ++j) {
            if (isSkipped(s[j])) continue;
            if (s[j] < '0' || s[j] > '9') break;
            exponent.push_back(s[j]);
            digits = true;
        }
        if (digits) clean += exponent;
    }
    double value = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (res.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

bool IsNumeric(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    s = s.substr(i, n - i);
    auto digitsAt = [&](size_t& k, bool hex) {
        size_t start = k;
        while (k < s.size() && (hex ? hexDigit(s[k]) >= 0 : (s[k] >= '0' && s[k] <= '9'))) ++k;
        return k - start;
    };
    size_t k = 0;
    // The size check needs at least one character after "&H", so "&H" alone is not numeric.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        k = 2;
        return digitsAt(k, true) > 0 && k == s.size();
    }
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    size_t digits = digitsAt(k, false);
    if (k < s.size() && s[k] == '.') {
        ++k;
        digits += digitsAt(k, false);
    }
    if (digits == 0) return false;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E' || s[k] == 'd' || s[k] == 'D')) {
        ++k;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (digitsAt(k, false) == 0) return false;
    }
    return k == s.size();
}

double RoundHalfEven(double v) {
    double r = std::round(v);
    // std::round takes exact halves away from zero, and 2*round(v/2) gives the even neighbour
    // instead: 2.5 gives 2*round(1.25) = 2, and -3.5 gives 2*round(-1.75) = -4.
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    return r;
}

int32_t CLng(double v) {
    double r = RoundHalfEven(v);
    // Written as a negated test so that NaN also gives INT32_MIN.
    if (!(r >= INT32_MIN)) return INT32_MIN;
    if (r > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(r);
}

// Clamps twice, first to 32 bits in CLng and then here, so 40000.0 gives 32767.
int16_t CInt(double v) {
    int32_t r = CLng(v);
    if (r < INT16_MIN) return INT16_MIN;
    if (r > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(r);
}

} // namespace tf

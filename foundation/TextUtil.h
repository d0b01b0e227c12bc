#pragma once
// Text helpers of the whole program. Texts are cp1252 byte strings; positions are 1-based where a
// result is a position, as the callers count them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tf {

inline constexpr char ChrNul = '\0';
inline constexpr char ChrTab = '\t';
inline constexpr char ChrLf = '\n';
inline constexpr std::string_view ChrCrLf = "\r\n";
inline constexpr char ChrQuote = '"';

// Trimming removes blanks (character 32) only; tabs, line breaks and NUL stay.
std::string TrimStr(std::string_view s);
std::string LTrimStr(std::string_view s);
std::string RTrimStr(std::string_view s);
// Trimmed, then every CR LF pair removed from the start and from the end.
std::string TrimCrLf(std::string_view s);
// Trimmed; "" when it then begins with NUL; else the part before the first NUL.
std::string TrimNul(std::string_view s);
// Every occurrence of `find` (never empty) replaced, left to right, never rescanning what was inserted.
std::string ReplStr(std::string_view find, std::string_view repl, std::string_view text);
// «text» with the flag, else "text".
std::string QuoteStr(std::string_view text, bool guillemets);
// 1-based position of the first character of `text` that is one of `chars`; 0 when none.
int InStrAny(std::string_view text, std::string_view chars);
// Lower case with the first character and each one after a blank, "-", "." or "'" upper-cased.
std::string CapWords(std::string_view text);
// digits >= 0: decimal, zero-filled to `digits`; digits < 0: upper-case hexadecimal zero-filled to
// -digits (a negative value as its 32-bit pattern). Only the rightmost width characters remain.
std::string PadNum(int64_t value, int digits);
// Right-aligned: the last `width` characters of fill*width + text; else the first of text + fill*width.
std::string PadStr(std::string_view text, int width, int fillCode, bool rightAlign);
// Blank . \ / : * ? " < > | & replaced by "_" (keepLong non-zero) or dropped (keepLong 0); unless
// keepLong is -1 the result is cut to 8 characters.
std::string MkFileName(std::string_view text, int keepLong);
// Every "," and ";" replaced by a blank, then trimmed.
std::string SepToSpace(std::string_view text);
// Every byte below 32 (TAB, CR, LF, NUL and the other control characters) replaced by a blank, as
// the text boxes do with what is typed or pasted: such a text can neither break a list row at a TAB
// nor a line of a file.
std::string CtlToBlanks(std::string_view text);
// One blank between each two consecutive characters.
std::string SpaceOut(std::string_view text);
// 11400 -> "1.14.00": the first digit, the second and third, the last two.
std::string FmtVer(int32_t version);
// The "key=value" items of a settings text (the options file, a texture's colour file): items end
// at a comma or a line end; each is trimmed, and one without "=" is passed over. The key and the
// value reach `item` trimmed; a caller that knows comment lines tells them by the key's first
// character.
void ForEachCfgItem(std::string_view text,
                    const std::function<void(std::string_view key, std::string_view value)>& item);
// The decimal text of a whole number.
std::string Str(int64_t value);

template <typename T> T MaxV(const T& a, const T& b) { return a > b ? a : b; }
template <typename T> T MinV(const T& a, const T& b) { return a < b ? a : b; }
// When lo > hi the result is lo.
template <typename T> T Clamp(const T& v, const T& lo, const T& hi) { return MaxV(lo, MinV(v, hi)); }
// The bounds may come in either order; both are included.
template <typename T> bool IsBetween(const T& v, const T& a, const T& b) {
    return MinV(a, b) <= v && v <= MaxV(a, b);
}
template <typename T> bool HasBits(T value, T mask) { return (value & mask) == mask; }

} // namespace tf

#pragma once
// Reading the leading number of a text and the whole-number conversions, independent of the locale.

#include <cstdint>
#include <string_view>

namespace tf {

// The leading number of a text: blanks, tabs and line feeds are ignored wherever they stand; an
// optional sign, digits with at most one "." and an optional exponent follow; reading stops at the
// first other character. "&H" starts hexadecimal: up to four digits give a 16-bit signed value,
// more digits or a trailing "&" a 32-bit one. A text without a number gives 0.
double Val(std::string_view s);

// True when the whole text is one number: blanks around it, an optional sign, digits with at most
// one ".", and an optional exponent ("E" or "D", a sign, digits); or "&H" and hexadecimal digits.
bool IsNumeric(std::string_view s);

// Half to even, as every fractional-to-whole conversion of the program (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);
// Rounded half to even and held to the range of the type.
int32_t CLng(double v);
int16_t CInt(double v);

} // namespace tf

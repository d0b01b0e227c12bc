#pragma once
// Texts of the program are byte strings in the Windows-1252 code page, as its files hold them.
// Case mapping is one byte to one byte, so lengths never change.

#include <string>
#include <string_view>

namespace tf {

char UCaseChr(char c);
char LCaseChr(char c);
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// Unicode code unit of one cp1252 byte. The five bytes without a character (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same number, so every byte round-trips.
char16_t Cp1252ToUnicode(unsigned char b);
// The cp1252 byte of a Unicode code unit; false when the character has none.
bool UnicodeToCp1252(char16_t u, char& out);

std::u16string Cp1252ToUtf16(std::string_view s);
// Characters without a cp1252 byte become '?'; `lossless` tells whether that happened.
std::string Utf16ToCp1252(std::u16string_view s, bool* lossless = nullptr);
// The same for a name that becomes a title, letter by letter as cp1252 can write it: a letter it
// lacks loses the accents it lacks (U+0141 U+00F3 d U+017A, "Lodz" with a stroke, an acute and an
// acute, gives "L", 0xF3, "dz"), an accent written apart joins its letter or is dropped, and only a
// character without such a form becomes '?'.
std::string Utf16ToCp1252Letters(std::u16string_view s);
// UTF-8 as cp1252: a character without a cp1252 byte, and bytes that form no UTF-8 character,
// become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
// The text of a text file's bytes: a file that begins with a UTF-8 byte-order mark is UTF-8 and is
// given without its mark, in cp1252 (Utf8ToCp1252); any other file is cp1252 as it stands.
std::string DecodeTextFile(std::string bytes);

} // namespace tf

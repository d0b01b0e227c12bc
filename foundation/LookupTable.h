#pragma once
// Sorted lookup tables (the language table, the reference index of a palette list, the map-file
// index) and the one comparator they are sorted and searched with.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct IdxRec {
    int16_t Num = 0;   // text id, or 1-based list row
    int16_t Order = 0; // index of the entry holding the k-th smallest key (its own index here)
    std::string Key;
};

// The order of every sorted table: upper-cased texts compared byte by byte (as unsigned).
int CompareUpper(std::string_view a, std::string_view b);
inline bool UpperLess(std::string_view a, std::string_view b) { return CompareUpper(a, b) < 0; }
// Byte order of unsigned characters.
int CompareBytes(std::string_view a, std::string_view b);

// Pattern matching of typed references: "*" any run, "?" one character, "#" one digit, "[...]" one
// character of the list (ranges a-z), "[!...]" one character not in it. Case-sensitive. A malformed
// pattern (an unclosed "[") matches nothing.
bool LikeMatch(std::string_view text, std::string_view pattern);
// True when the pattern is well formed.
bool IsValidPattern(std::string_view pattern);

// Binary search in entries lo..hi of a table. Kind 1 (references) compares upper-cased keys and
// finds an entry only when it equals the key exactly; with `like` an entry matching the key as a
// pattern is found. Kind 2 (paths) compares keys bytewise. Returns the entry's index, 0 when none.
int BinSearch(int kind, const std::vector<IdxRec>& table, std::string_view key, int lo, int hi, bool like = false);
// Kind 0: the entry whose Num equals the id.
int BinSearchNum(const std::vector<IdxRec>& table, int num, int lo, int hi);

} // namespace tf

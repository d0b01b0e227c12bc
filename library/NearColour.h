#pragma once
// Two searches over one palette file each: the entry nearest in colour to a given colour, appended
// to the equivalents list as a suggestion under the suggestion block's title and a header naming
// the palette; and every entry whose reference matches a typed pattern, appended to the results of
// the reference search.

#include "foundation/RowList.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tf {

// The suggestion block's title rows are in the equivalents list (the converter resets it).
inline bool SugShown = false;

// Squared distance of two colours in full-range YCbCr, 0..195075.
int32_t ClrDistance(int32_t a, int32_t b);

// Appends the entry of the palette nearest to `colour` (not -1; the first of equally near ones),
// with the title block and header rows it needs, unless the palette is excluded from suggestions,
// missing, refused, has no coloured entry or that row is listed already. Sets AddCount to 0 or 1.
void AddNearCol(RowList& list, const std::filesystem::path& path, int32_t colour);
// Appends one row (reference, TAB, palette title) per entry whose reference matches `pattern` by
// `method` (0 exact: the first match only; 1 starts with; 2 contains; 3 ends with).
void SrchPalRef(RowList& list, const std::filesystem::path& path, std::string_view pattern, int method);
// Whether a reference matches an upper-cased typed pattern. References that are plain numbers
// (blanks, digits and at most one ".") are compared as written without leading zeros; methods 1 to
// 3 read the pattern as a wildcard pattern (an invalid one matches nothing), and a numeric pattern
// may not run on into another digit.
bool ChkRefMatch(std::string_view reference, std::string_view pattern, int method);

// Back to the start-up state, for tests.
void ResetNearColour();

} // namespace tf

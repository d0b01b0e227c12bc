#pragma once
// The reference index of one thread list, made from the list's own rows, and the forgiving search
// of a typed reference in it.
//
// A full palette load leaves RefIdx describing the list it filled, and every full load (the main
// window's and each editor's) replaces it. Code that works on one particular list therefore takes
// that list's index from its rows with MkRefIdx, so that it finds the right rows whatever was
// loaded last.

#include "foundation/LookupTable.h"
#include "foundation/RowList.h"

#include <string_view>
#include <vector>

namespace tf {

// Entries 1..ListCount (entry 0 empty), Key = the row's reference (the text before its first TAB),
// Num = its 1-based row, in ascending order of the upper-cased reference, equal ones in row order:
// the index LdPal builds, searched with BinSearch kind 1.
std::vector<IdxRec> MkRefIdx(const RowList& list);

// The 0-based row of the entry whose reference is exactly `ref` (BinSearch kind 1), -1 when none.
int FindRefRow(const std::vector<IdxRec>& idx, std::string_view ref);

// The patterns tried for a typed text, in order: the text, its capitalised words (not for a
// number), the text and "*", the capitalised words and "*" (not for a number), the upper-case text,
// with "*", the lower-case text, with "*". Empty for an empty text.
std::vector<std::string> LocatePatterns(std::string_view text);

// The 0-based row of the first entry a pattern of LocatePatterns finds (BinSearch kind 1 in
// wildcard mode over the whole index); -1 when none does. Wildcards typed by the user act as such;
// a malformed pattern (an unclosed "[") finds nothing.
int LocateRef(const std::vector<IdxRec>& idx, std::string_view text);

} // namespace tf

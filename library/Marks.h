#pragma once
// Marks of the palette list: after each entry that the maps in play can convert, the number of
// target threads they give for it ("» 2", with "+?" when two-step routes were in play, since those
// are not counted). The counts are read from the map files each time; they are shown only, never
// stored. A marked row reads reference, TAB, description, TAB, mark.

#include "foundation/RowList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// The count of each palette row found by the last AddMark (rows 0..ListCount - 1).
inline std::vector<int16_t> MarkCnt;
// The palette list carries marks. Every palette load clears it.
inline bool MarksOn = false;

// What a mark starts with: TAB, "»" (0xBB) and a blank.
inline constexpr std::string_view MarkLead = "\t\xBB ";

// Recounts and rewrites the marks of every row of the palette list `pal`. The maps in play are the
// rows of the map list `to` (item value = index into ToMaps): all of them with optAllBrand, else
// the selected one. Nothing happens when `to` has no row. A map that is missing or refused counts
// nothing, a damaged one the rows before the damage (the rows a conversion finds); a map row counts only when its
// source reference is one of the list's (the index of `pal` itself is searched, whatever palette was loaded last
// elsewhere).
void AddMark(RowList& pal, const RowList& to);
// Takes every mark off; nothing when MarksOn is not set.
void RmMark(RowList& pal);
// The row's text without its mark: cut at the first MarkLead after the reference's TAB, so that a
// description beginning with "» " stays whole. The map and stock editors cut their marks with it.
std::string CutMark(std::string_view row);

// Back to the start-up state, for tests.
void ResetMarks();

} // namespace tf

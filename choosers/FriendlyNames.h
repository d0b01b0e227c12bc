#pragma once
// Friendly names of the palette chooser: a row that shares leading words with the last row shown
// in full shows a dotted marker in place of them. Pure functions over cp1252 texts.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

// The marker that replaces the shared words: four blanks, three middle dots, four blanks.
inline constexpr std::string_view FriendlyMark = "    \xB7\xB7\xB7    ";
// The word table holds this many words; a longer name is shown in full.
inline constexpr int PfxWords = 100;

// The name trimmed and split at single blanks (a run of blanks gives empty words): entry 0 the
// number of words as text, entry k the first k words joined by single blanks (k = 1..words). Empty
// (no entry at all) for a name of more than PfxWords words.
std::vector<std::string> MkPfxTbl(std::string_view name);

// How `name` shows below the reference row `reference` (both full texts): the marker and the rest
// of the trimmed name after the shared words and the one character that follows them, or `name`
// itself when no run of its leading words (other than "The" alone) occurs in the trimmed reference.
// `shared` tells which.
std::string AbbrPalName(std::string_view name, std::string_view reference, bool& shared);

// The texts the rows show with friendly names: the first row in full, each row compared with the
// last row shown in full.
std::vector<std::string> AbbrPalList(const std::vector<std::string>& names);

} // namespace tf

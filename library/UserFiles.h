#pragma once
// Deleting the user's own palettes and maps: the one way either is removed from the data folder.
//
// Only files directly inside DatDir are removed, found by comparing names (without regard to case)
// in one listing of DatDir; nothing in PalDir or MapDir is ever touched. Each call stops at the
// first failure and returns false: a failed read, listing or removal removes nothing after it.

#include <string_view>

namespace tf {

// Deletes the user palette `code` ("U" and two hex digits) whose file in DatDir reads with the
// signature "PLX": the palette file first, then every user map from it ("code-*.mpx") and to it
// ("*-code.mpx", maps from shipped palettes included) and its stock file ("code.stx"), these in
// the order of their names. Missing
// maps or stock are passed over. False for any other code, a palette file that is missing or does
// not read as a user palette, or a listing or removal that fails.
bool DelUsrPal(std::string_view code);

// Deletes the user map `key` (source code, "-", target code; no "@" reverse map, no "\" route)
// whose file in DatDir reads with the signature "MPX". False otherwise, or when the removal fails.
bool DelUsrMap(std::string_view key);

} // namespace tf

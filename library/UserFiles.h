#pragma once
// Deleting the user's own palettes and maps: the one way either is removed from the data folder.
//
// Only files directly inside DatDir are removed, found by comparing names (without regard to case)
// in one listing of DatDir; nothing in PalDir or MapDir is ever touched.

#include "foundation/FileFault.h"

#include <string>
#include <string_view>
#include <vector>

namespace tf {

// What the deletion of a user palette did.
struct PalDeletion {
    bool Gone = false; // the palette file is no more: removed now, or missing already
    int Removed = 0;   // the files removed
    // The names (as in DatDir) of the files that were to go and are still there, the palette's last.
    std::vector<std::string> Left;
    FileFault Why = FileFault::None; // why the first removal that failed did, as the system said
};

// Deletes the user palette `code` ("U" and two hex digits): every user map from it ("code-*.mpx")
// and to it ("*-code.mpx", maps from shipped palettes included) and its stock file ("code.stx"), in
// the order of their names, then the palette file, which must read with the signature "PLX". A
// removal that fails is passed over, and the palette file is removed only when all the others
// went, so that the palette stays whole and listed. A palette file that is missing already still
// has its maps and stock removed. A palette that is gone leaves both exclusion lists (optNoConvTo,
// optNoSuggIn). Nothing is removed for any other code, a palette file that does not read as a user
// palette, or a DatDir that cannot be listed.
PalDeletion DelUsrPal(std::string_view code);

// Deletes the user map `key` (source code, "-", target code; no "@" reverse map, no "\" route)
// whose file in DatDir reads with the signature "MPX"; a map that is not in DatDir is no error.
// False for any other key, a file that does not read as a user map, or a removal that fails; `why`,
// when given, tells the reason of a failed removal (Other for the rest, None on success).
bool DelUsrMap(std::string_view key, FileFault* why = nullptr);

} // namespace tf

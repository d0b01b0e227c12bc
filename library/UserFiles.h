#pragma once
// Deleting the user's own palettes and maps: the one way either is removed from the data folder.
//
// Only files directly inside DatDir are removed, found by comparing names (without regard to case)
// in one listing of DatDir; nothing in PalDir or MapDir is ever touched.

#include "foundation/FileFault.h"
#include "library/FileFormats.h"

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

// What the writing of a new user palette did.
struct NewUsrPal {
    bool Written = false;
    bool NoFreeCode = false; // nothing written: every code is taken
    std::string Code;        // the code written ("U" and two hex digits)
    FileFault Why = FileFault::None; // why the write failed, as far as the system told
};
// Writes `pal` as a new user palette: its file is made only where none stands (WriteNewPalette),
// under the first free code, and under the next free ones while another copy of the program takes
// them first; never over a palette. Once it is there, what an earlier palette of the code left
// goes (RmPalLeftovers); its page on the web site is the caller's to remove.
NewUsrPal WriteNewUsrPal(const PaletteData& pal);

// Removes what an earlier palette of the user code `code` left behind (a deletion that could not
// finish, another copy's late save) and a new palette of that code must not take for its own: the
// user maps from it and to it and its stock file. The new palette starts excluded nowhere; its own
// file stays. The number of files removed.
int RmPalLeftovers(std::string_view code);

// The sentence that names what goes with the user palette `code` when it is deleted, as DatDir
// holds it now: its user maps (by title, counted when there are many), its stock list, and its page
// on the web site when `onSite`; the sentence that nothing else goes when none of them is there.
std::string PalGoesWith(std::string_view code, bool onSite);

// Deletes the user map `key` (source code, "-", target code; no "@" reverse map, no "\" route)
// whose file in DatDir reads with the signature "MPX"; a map that is not in DatDir is no error.
// False for any other key, a file that does not read as a user map, or a removal that fails; `why`,
// when given, tells the reason of a failed removal (Other for the rest, None on success).
bool DelUsrMap(std::string_view key, FileFault* why = nullptr);

} // namespace tf

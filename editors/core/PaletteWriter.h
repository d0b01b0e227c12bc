#pragma once
// Writing the palette the user edited, or deleting the palette he emptied, when he leaves the
// palette editor. A user palette lives in DatDir as "U" + two hex digits + ".plx"; a palette keeps
// its code for life, a new one takes the first free code when it is first written.

#include "foundation/FileStamp.h"
#include "foundation/RowList.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tf {

inline constexpr int MaxPalRows = 32767; // entries a palette file can count

// What the editor holds when the user quits.
struct PalSaveInput {
    const RowList* Rows = nullptr; // reference TAB description; item value = colour, -1 unknown
    std::string Name, Web1, Web2;
    int16_t Type = 0, Use = 0;
    std::filesystem::path PalPath;       // "" while the palette has no file
    int16_t Mode = 0;                    // 0 no file yet (create, duplicate), -1 the palette being modified
    std::string Code;                    // the modified palette's code
    bool Readable = true;                // the modified palette's file could be read when the editor opened
    bool HadRows = false;                // the list had rows when the editor opened
    FileStamp Stamp;                     // PalPath as the editor found it before reading it
    std::string LoadedTitle;             // the modified palette's title as the editor read it
    const PaletteData* Loaded = nullptr; // the modified palette as the editor showed it at load
    bool DeleteAgreed = false;           // the user answered that the emptied palette goes
    bool WriteOver = false;              // the user answered that a file changed outside is replaced
    bool AsNew = false; // the user answered that his work becomes a new palette, the one he edited being gone
};

enum class PalSaved {
    Nothing,     // no row and no file to delete, or a modified palette that could not be read
    Written,     // the file PalPath holds the palette
    Deleted,     // the palette, its maps and its stock are gone
    WriteFailed, // the file could not be written; an old one is untouched
    DeleteFailed,
    NoFreeCode,     // all 256 user codes are taken: nothing written
    AskDelete,      // the emptied palette would be deleted, which the user has not agreed to: nothing done
    ChangedOutside, // PalPath is not as the editor found it (Outside tells how): nothing done
};

struct PalSaveResult {
    PalSaved What = PalSaved::Nothing;
    std::string Name;              // the title written ("" and empty become the default title)
    std::filesystem::path PalPath; // the file written (a new palette's is chosen here)
    int Removed = 0;               // the files a deletion removed, also one that left the palette
    // What became of the modified palette's file since the editor read it: Changed (the same
    // palette rewritten), Gone or Other (its code now holds another palette).
    FileNow Outside = FileNow::Same;
    bool AsNew = false;              // the modified palette's rows went to a new palette, PalPath
    FileFault Why = FileFault::None; // why WriteFailed or DeleteFailed, as far as the system told
};

// The palette file's content: each row's reference trimmed of blanks, its description after the
// first TAB, its item value as the colour; the trailer with type and usage.
PaletteData PalRowsToData(const RowList& rows, std::string_view name, std::string_view web1, std::string_view web2,
                          int16_t type, int16_t use);

// Writes the rows (at least one) to PalPath, or to a new code's file, unless the modified palette
// is as Loaded (then Nothing); with no row deletes the modified palette when its list had rows at
// load (through DelUsrPal, maps and stock with it) once DeleteAgreed. A write or deletion over a
// PalPath whose stamp is no longer Stamp waits for WriteOver, but only while the file still holds
// the palette loaded: one that is gone or holds another palette is never written nor deleted. Its
// rows go to a new palette once AsNew; an emptied one is left (Nothing).
// A new palette's file is made only where none stands, under the first code found free and the
// next ones while another copy takes them first; whatever an earlier palette of its code left (its
// maps, its stock, its page on the site) goes.
PalSaveResult SvUsrPal(const PalSaveInput& in);

// Whether SvUsrPal would write or delete anything now: the user has changes that leaving without
// saving loses.
bool PalHasChanges(const PalSaveInput& in);

// Why an editor cannot save to the palette it opened as «title» from `path`: another copy deleted
// it (`now` Gone), or that file now holds another palette, named from the file (Other).
std::string PalElsewhereText(FileNow now, std::string_view title, const std::filesystem::path& path);

// True for what the main window must reload its lists after: a palette written or deleted, or a
// deletion that failed after some of the palette's maps or its stock went.
inline bool PalSaveChanged(const PalSaveResult& r) {
    return r.What == PalSaved::Written || r.What == PalSaved::Deleted || r.Removed > 0;
}

} // namespace tf

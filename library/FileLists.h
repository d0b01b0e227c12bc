#pragma once
// The lists of palette and map files the user chooses from, the maps usable from the current
// palette (with two-step routes through a third palette), the first free user palette code, code
// tables loaded into a list, and the rewrite of map titles after a user palette was renamed.
//
// A list built here and its FileRec array go together: every row appended gets as item value the
// index of its array entry, so a sorted list control still finds its record.

#include "foundation/FileStamp.h"
#include "foundation/RowList.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// What a palette or map file was when a window listed or read it: another copy of the program may
// since have changed it, removed it, or given its code to another palette.
struct FileIdentity {
    std::filesystem::path Path; // "" for what has no file of its own (a two-step route)
    std::string Title;          // the title its header gave
    FileStamp Stamp;            // taken before the title was read
};
// The identity of the file at `path` now.
FileIdentity IdentityOf(const std::filesystem::path& path);

enum class FileNow {
    Same,    // as it was (or nothing was noted)
    Changed, // rewritten, with the title it had
    Gone,    // nothing stands there any more
    Other,   // it holds another palette or map now: another title, or none that reads
};
// What has become of a noted file. A rename by another copy counts as Other: to this window it is
// no longer what the user saw.
FileNow CompareIdentity(const FileIdentity& was);

// One listed palette or map file (or two-step route).
struct FileRec {
    std::string Name; // palette code or map key without extension ("@" kept); a route is key "\" key
    std::string Web1; // the two web addresses of a palette's header ("" for maps and routes)
    std::string Web2;
    int16_t Flags = 0;        // FileInDatDir | FileHasStock
    FileIdentity Listed = {}; // the file as it was when listed
};

inline constexpr int16_t FileInDatDir = 1; // the file lies in DatDir (made by the user)
inline constexpr int16_t FileHasStock = 2; // the palette has a stock file in DatDir

// Flags of LstFiles; several may be combined.
// Leave out optCPalette, targets the user already maps to, and palettes that cannot be read whole.
inline constexpr int LstMapTargets = 1;
inline constexpr int LstSkipListed = 2;  // leave out a name ("@" ignored) already in the array
inline constexpr int LstAfterTo = 4;     // show a map title's target (after its source's title, " to ")
inline constexpr int LstClear = 8;       // clear the list and the array first
inline constexpr int LstNotIgnored = 16; // leave out targets excluded by optNoConvTo
inline constexpr int LstStockFlag = 32;  // mark palettes that have a stock file
inline constexpr int LstByType = 64;     // only palettes whose type equals the group
inline constexpr int LstReadable = 128;  // leave out palettes whose threads cannot be read whole

// The arrays of the lists the program shows; entries 0..count - 1. LstFiles and LdMapList keep each
// array exactly `count` long.
inline std::vector<FileRec> AllPals, FrmPals, ToMaps, AvlMaps, BrwPals;
inline int16_t AllPalCount = 0, FrmPalCount = 0, ToMapCount = 0, AvlMapCount = 0, BrwPalCount = 0;

// Appends one row (the file's title) and one array entry per file of `folder` whose name matches
// `pattern` ("*" any run, "?" one character, without regard to case), in the order of ListDir,
// filtered and decorated by `flags`. Files whose title cannot be read (missing, wrong signature,
// damaged) are left out; a palette whose title reads but whose threads do not is listed but for
// LstMapTargets.
void LstFiles(RowList& list, const std::filesystem::path& folder, std::string_view pattern, std::vector<FileRec>& arr,
              int16_t& count, int flags, int16_t group = 0);

// Appends one row per map usable from optCPalette: for each palette of AllPals that may be a target,
// its direct map, or else one route per middle palette through which both maps exist. Full titles
// give "source <joining word> target" rows (the map chooser); otherwise the target's name (the
// "Convert to" box), and the array is restarted (the caller has cleared the list). A map title is
// split after its source palette's title, which may hold " to " itself. `Flags` holds FileInDatDir
// for a user map and for a route with a user map as either leg.
void LdMapList(RowList& list, std::vector<FileRec>& arr, int16_t& count, bool fullTitles);

// "U" and two upper-case hex digits: the first user palette code from number `from` on whose file
// is not in DatDir; "" when all those are taken (the caller must then refuse to write a new
// palette). A code found free may be taken by another copy before it is written: a new palette's
// file is made only where none stands (WriteNewPalette), trying the next free code when it must.
std::string GetFreeUsrPal(int from = 0);

// Appends one row per item of a code table (its text, item value = its code); nothing when the file
// is missing or refused. The list is not cleared first.
void LdTbx(RowList& list, const std::filesystem::path& path);

// After the current user palette (optCPalette) got a new title in place of `oldTitle`: rewrites the
// titles of the user maps from it and to it, replacing the old title where it stands (at the start
// of the maps from it, at the end of the maps to it; a map title that does not hold it there is
// split at its first " to "). Each map is replaced atomically; a map that is not a user map ("MPX"),
// cannot be read, or whose new title would exceed 255 bytes keeps its file as it was. Returns the
// file names (as in DatDir) of the maps left unchanged because of such a failure, in the order
// they were tried.
std::vector<std::string> RnPalInMaps(std::string_view oldTitle);

// Matches a file name against a pattern of "*" and "?" without regard to case.
bool FileNameMatch(std::string_view name, std::string_view pattern);

} // namespace tf

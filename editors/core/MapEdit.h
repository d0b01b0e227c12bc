#pragma once
// The logic of the map editor: the equivalences of each source entry, the count shown after a source
// row, the nearest-colour suggestion, and the map's reading and writing.
//
// The editor shows three lists: the source palette, the target palette and the equivalences of the
// selected source entry. Each source row has one EqRec; an equivalence is held as the target row's
// text (reference, TAB, description) and item value, so a map read back shows what the lists show.
// Every function here works on the lists through RowList and finds a list's rows through that
// list's own index (MkRefIdx), never through the shared RefIdx of the last palette load.

#include "foundation/FileStamp.h"
#include "foundation/RowList.h"
#include "library/FileFormats.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

inline constexpr int MaxEquivs = 4;

struct EqRec {
    int16_t Count = 0;              // 0..4 equivalences
    std::array<std::string, 4> Ref; // target row texts; slots from Count on are empty
    std::array<int32_t, 4> Clr{};   // their item values: a colour, -1 unknown, -2 missing
    bool operator==(const EqRec&) const = default;
};

// The source row's text without its count (CutMark, library/Marks.h), followed by TAB, "» " and
// the count when the count is not 0.
void ShowEqCnt(RowList& src, int row, const EqRec& rec);

// The first target row of least YCbCr distance to `colour`, passing over rows without colour and
// rows whose colour is one of `skipClrs`; row 0 when no row qualifies, -1 when the list has none.
int SuggestEq(const RowList& target, int32_t colour, const std::array<int32_t, 4>& skipClrs);
// The colours Suggest passes over for a source row: its equivalences' colours, -1 in the free slots.
std::array<int32_t, 4> SkipClrs(const EqRec& rec);

// Whether the selected target row can be added: fewer than four equivalences listed and none whose
// text equals the target row's text.
bool CanAddEquiv(const RowList& equivs, std::string_view targetRow);
// Adds the target row as the next equivalence of `rec`; false when it is full.
bool AddEquiv(EqRec& rec, std::string_view text, int32_t value);
// Removes equivalence `slot`, moving the later ones down.
void RemoveEquiv(EqRec& rec, int slot);

// "<source> to <target>", held to 255 bytes by shortening the source title only.
std::string MkMapTitle(std::string_view srcTitle, std::string_view dstTitle);

// The map a duplicate (mode 1) or a modification (mode 2) starts from: mode 1 the current map's
// file as the map lookup finds it, mode 2 the user map of the key in DatDir. "" for a bad key.
std::filesystem::path EditMapSource(int mode, std::string_view key);
// The user map written at Quit for a key: DatDir, the key without a leading "@", ".mpx".
std::filesystem::path UsrMapPath(std::string_view key);

// Phase 1 of reading: each entry whose source reference is a row of `src` gives that row its
// targets' bare references (at most four; the later of two entries of one source wins) and its
// count; other entries go to `unlisted` as they were read (when given), else are dropped. `recs`
// has one element per source row. Returns the number of source rows that got equivalences.
int LdUsrMap1(const MapData& map, RowList& src, std::vector<EqRec>& recs, std::vector<MapRow>* unlisted = nullptr);
// Phase 2: each bare reference becomes the text and item value of its row of `target`, or the
// reference, TAB and `missingText` with item value -2 when the target palette lacks it.
void LdUsrMap2(const RowList& target, std::vector<EqRec>& recs, std::string_view missingText);

// The user map of the equivalences: per source row with equivalences, in list order, its reference
// and the references of its targets.
MapData MkUsrMap(const RowList& src, const std::vector<EqRec>& recs, std::string_view title);

// What the editor noted of the file it writes at Quit when it opened: what stood there (absent for
// a new map), and, when the equivalences were read from that same file, them as loaded and the
// entries whose source reference the palette does not list, which the editor cannot show.
struct MapOrigin {
    FileStamp Stamp;
    bool FromPath = false; // Recs and Unlisted were read from the file written
    std::vector<EqRec> Recs;
    std::vector<MapRow> Unlisted;
};

enum class MapSave {
    Unchanged,      // nothing written or deleted
    Written,        // the map was written
    Deleted,        // the emptied map was deleted (or was never on disk)
    WriteFailed,    // the old file (if any) is kept
    DeleteFailed,   // the file is still there
    ChangedOutside, // the file is not as the editor found it: nothing written or deleted
};
// At Quit: nothing when the equivalences are as read from the file written; else writes the map
// when it holds equivalences, under the titles its palettes have now (`title`, what the editor
// showed, when either cannot be read), the unlisted entries of its origin after them as they
// were; deletes it when a duplicated or modified map (DlgMode -1) holds none. Before writing or deleting, a file
// that is not as `origin` noted it gives ChangedOutside, unless `writeOver`. DlgResult becomes -1,
// and after a deletion optCMapping "", only once the write or the deletion succeeded. `why`, when
// given, receives the system's reason for WriteFailed and DeleteFailed (else None or Other).
MapSave SvUsrMap(const std::filesystem::path& path, const RowList& src, const std::vector<EqRec>& recs,
                 std::string_view title, const MapOrigin& origin, bool writeOver = false, FileFault* why = nullptr);
// Whether SvUsrMap would write or delete anything now: the user has changes that leaving without
// saving loses.
bool MapHasChanges(const RowList& src, const std::vector<EqRec>& recs, std::string_view title, const MapOrigin& origin);
// After SvUsrMap: a new map (DlgMode 0) that was written becomes the map to select when the box
// "Select map on exit" is checked: optCMapping = its key, DlgResult -2.
void SelMapOnExit(bool checked, const std::filesystem::path& path);

} // namespace tf

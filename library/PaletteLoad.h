#pragma once
// Loading a palette file into a list of thread rows, in one of eight sort orders, with the
// reference index through which the rest of the program finds the row of a reference; and the
// reference mode that appends one thread of a target palette to the equivalents list under a
// header row, with its report record.
//
// Rows of thread lists: an entry row is the reference, a TAB and the description (a palette list
// may carry a mark after a second TAB); a header row is its label right-aligned with blanks. Each
// row's item value is the thread's colour (0x00BBGGRR, 0 or more) or one of the row codes below.
//
// A file is read and parsed completely before its list is touched, and switching the list's redraw
// lets pending events run (DoEvents): an event handled meanwhile sees the list as it was before the
// load or as it is after it, never half filled, and a missing, refused or damaged file fills
// nothing and shows no error.

#include "foundation/LookupTable.h"
#include "foundation/RowList.h"
#include "library/FileFormats.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// Row codes: item values of rows that are not a thread with a known colour.
inline constexpr int32_t RowNoColour = -1;  // thread whose colour is unknown
inline constexpr int32_t RowMissing = -2;   // reference missing from the target palette
inline constexpr int32_t RowSeparator = -3; // DashLine between two groups
inline constexpr int32_t RowMapHdr = -4;    // header of a map's group
inline constexpr int32_t RowRouteHdr = -5;  // header of a two-step route's group
inline constexpr int32_t RowSuggHdr = -6;   // header of a nearest-colour suggestion
inline constexpr int32_t RowRevHdr = -7;    // header of a reverse map's group
inline constexpr int32_t RowBlank = -8;     // blank or title row of the suggestion block

// Text ids of the rows.
inline constexpr int TxtNoName = 0x1001;     // description of an entry without one
inline constexpr int TxtMissingRef = 0x1002; // description of a reference missing from a palette
inline constexpr int TxtRoute = 0x1003;      // route text of a two-step route's label, %1 the middle
inline constexpr int TxtNearest = 0x1004;    // after a palette's title in a suggestion header
inline constexpr int TxtSuggTitle = 0x1005;  // title of the suggestion block

// One row of the conversion report.
struct RptRec {
    int16_t Kind = 0;   // 0 source entry, 1 equivalent or suggestion
    int16_t Logged = 0; // -1 once written in report mode 2
    std::string Group;  // "" = nothing to report
    std::string Ref;
    std::string Desc;
    int32_t Colour = 0;
    // The palette file the row was read from (not part of the report): an equivalent is listed once
    // per palette.
    std::filesystem::path Palette;
};

// Report records indexed -1 (the source entry) to Last() (one per row of the equivalents list).
class RptTable {
public:
    RptTable() { Reset(); }
    RptRec& operator[](int i) { return m_recs.at(static_cast<size_t>(i + 1)); }
    const RptRec& operator[](int i) const { return m_recs.at(static_cast<size_t>(i + 1)); }
    int Last() const { return static_cast<int>(m_recs.size()) - 2; }
    // Indices -1 and 0, both empty.
    void Reset() { m_recs.assign(2, RptRec{}); }
    // Indices -1 to `last`, the records below kept.
    void Resize(int last) { m_recs.resize(static_cast<size_t>(last < -1 ? 0 : last + 2)); }

private:
    std::vector<RptRec> m_recs;
};

// Reference index of the list the last full load filled: entries 1..RefIdxCount (entry 0 empty),
// Key = reference, Num = its 1-based row, in ascending order of the upper-cased reference (equal
// ones in row order); searched with BinSearch kind 1.
inline std::vector<IdxRec> RefIdx;
inline int16_t RefIdxCount = 0;
// Widest reference measured, in twips, per list column (0 palette lists, 1 equivalents list, 2
// reference-search results) and font size 1..3 (index 0 unused).
inline int32_t ColW[3][4] = {};
// The column-1 width the equivalents list's tab stops were last set for.
inline int32_t Col1W = 0;
// The two tab stops last given to a list.
inline int TabPos[2] = {};
inline std::string DashLine(200, '-');
// Label of the last header row added to the equivalents list.
inline std::string LastHdr;
// Thread rows the last reference-mode load (or nearest-colour search) added.
inline int16_t AddCount = 0;
// Palette names of the header rows added while CollectHdrs is set: HdrNames[0..HdrCount-1].
inline std::vector<std::string> HdrNames;
inline int16_t HdrCount = 0;
// Running number of unnamed entries in sort order 2.
inline int16_t SortSeq = 0;
// Set by the program at start-up and by the converter.
inline std::string NoNameTxt;  // text 0x1001
inline std::string CurMapName; // label of the selected map
inline bool CollectHdrs = false;
inline RptTable RptRows;

// Full mode (ref ""): the list gets every entry of the palette in the order optSortRefs, and
// RefIdx, ColW column 0, PalType and PalUse are replaced. Reference mode: appends the row of `ref`
// (or the reference and text 0x1002 with RowMissing when the palette lacks it) under a header row
// for `label` (RowRevHdr when `reverse`, RowRouteHdr for a route's label, else RowMapHdr), unless
// the same palette gave an identical row already (its RptRows record names the palette); sets
// AddCount. useDefName shows NoNameTxt for an empty
// description.
void LdPal(RowList& list, const std::filesystem::path& path, std::string_view ref, std::string_view label,
           bool useDefName, bool reverse);

// The two halves of a full load, apart so that each can be measured.
struct StagedPalette {
    std::vector<PalEntry> Entries; // in file order, each description as the list shows it
    std::vector<uint32_t> Order;   // the entries in list order
    int32_t ColW0[4] = {};
    int16_t Type = 0, Use = 0;
};
// Reads and sorts a palette; nothing when the file is missing, refused or damaged.
std::optional<StagedPalette> StagePalette(const std::filesystem::path& path, bool useDefName);
// Replaces the list's rows, RefIdx, ColW column 0, the tab stops, PalType and PalUse.
void FillPalette(RowList& list, const StagedPalette& staged);

// The key that orders an entry in the sort order optSortRefs (may advance SortSeq).
std::string MkSortKey(std::string_view r, std::string_view d, int32_t c);
// With optCplAbbrv the lower-case colour abbreviations (dk, lt, vy...) between separators become
// words; otherwise the description unchanged.
std::string XpdAbbrv(std::string_view d);
// True when the label ends with the route text of a two-step route (text 0x1003), recognised by the
// literal text around its %1.
bool IsRouteLabel(std::string_view label);
// The palette name of a two-step route's label; any other label unchanged.
std::string RmVia(std::string_view label);
// The text preceded by enough blanks to end at the list's right edge.
std::string AlnRight(const RowList& list, std::string_view text);
// Widens ColW of column k for the three font sizes.
void SetColW(int k, std::string_view text);
// Sets the list's two tab stops for a reference column `w` twips wide; keeps them in TabPos.
void SetTabs(RowList& list, int32_t w);
// The text before the row's first TAB (the whole row when it has none).
std::string GetRef(std::string_view row);

// Appends a header's palette name to HdrNames (HdrCount += 1).
void AddHdrName(std::string_view name);
// Back to the start-up state, for tests.
void ResetPaletteLoad();

} // namespace tf

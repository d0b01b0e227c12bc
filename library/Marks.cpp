/*
 * For each palette row, counts the targets that the chosen maps give it and writes that count
 * after the row. AddMark takes the map keys from the map list, and countMap looks each map row's
 * source up in a reference index built from the palette list and adds to MarkCnt. AddMark then
 * rewrites every row with its new mark. RmMark strips the marks again, and MarksOn tells it
 * whether countMap counted anything.
 */
#include "library/Marks.h"

#include "foundation/Folders.h"
#include "foundation/LookupTable.h"
#include "foundation/Options.h"
#include "foundation/Wait.h"
#include "library/FileCache.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "library/RefIndex.h"

#include <algorithm>
#include <memory>

namespace tf {

namespace {

// The ToMaps key of a row of the map list, "" when its item value indexes no record.
std::string mapKey(const RowList& to, int row) {
    const int32_t i = to.ItemData(row);
    return i >= 0 && i < static_cast<int32_t>(ToMaps.size()) ? ToMaps[size_t(i)].Name : std::string();
}

// Adds the targets of every row of one map file to MarkCnt.
void countMap(const std::string& key, const std::vector<IdxRec>& idx) {
    const fs::path path = GetMapPath(key);
    if (path.empty() || !IsFile(path)) return;
    const std::shared_ptr<const MapData> map = CachedMapRows(LastFile);
    if (!map) return;
    // MkRefIdx's entries start at index 1, so the searchable count is one less than its size. An
    // empty index gives 0, and then no row is counted.
    const int count = static_cast<int>(idx.size()) - 1;
    for (const MapRow& row : map->Rows) {
        if (row.Targets.empty() || count < 1) continue;
        const int d = BinSearch(1, idx, row.Src, 1, count);
        if (d <= 0) continue;
        // Num is the 1-based palette row of the reference found.
        const size_t r = static_cast<size_t>(idx[size_t(d)].Num - 1);
        if (r >= MarkCnt.size()) continue;
        MarkCnt[r] = static_cast<int16_t>(MarkCnt[r] + static_cast<int>(row.Targets.size()));
        MarksOn = true;
    }
}

} // namespace

// Example: "310\tRed\t» 2" gives "310\tRed". A row without a TAB comes back whole.
std::string CutMark(std::string_view row) {
    // The mark follows the description, which may itself begin with "» ".
    const size_t tab = row.find('\t');
    const size_t at = tab == std::string_view::npos ? tab : row.find(MarkLead, tab + 1);
    return std::string(row.substr(0, at));
}

void AddMark(RowList& pal, const RowList& to) {
    if (to.ListCount() == 0) return;
    // Every row starts at zero, so a row no map reaches loses any old mark when it is rewritten
    // below.
    MarkCnt.assign(static_cast<size_t>(pal.ListCount()), 0);
    bool route = false;
    std::vector<int> rows;
    if (optAllBrand) {
        for (int i = 0, n = to.ListCount(); i < n; ++i) rows.push_back(i);
    } else if (to.ListIndex() >= 0) {
        rows.push_back(to.ListIndex());
    }
    const std::vector<IdxRec> idx = MkRefIdx(pal);
    for (int row : rows) {
        const std::string key = mapKey(to, row);
        // A key with a backslash is a two-step route: it is not counted, but it adds "+?" to every
        // nonzero mark.
        if (key.find('\\') != std::string::npos)
            route = true;
        else if (!key.empty())
            countMap(key, idx);
    }
    // The rows are rewritten before pending events may run, so they still are the rows counted.
    pal.SetListRedraw(false);
    const int n = std::min(pal.ListCount(), static_cast<int>(MarkCnt.size()));
    for (int i = 0; i < n; ++i) {
        const std::string old = pal.List(i);
        std::string text = CutMark(old);
        if (const int c = MarkCnt[size_t(i)]; c != 0) {
            text.append(MarkLead).append(std::to_string(c));
            if (route) text += "+?";
        }
        // Rows whose text is unchanged are not written again.
        if (text != old) pal.SetList(i, text);
    }
    pal.SetListRedraw(true);
    DoEvents();
}

void RmMark(RowList& pal) {
    if (!MarksOn) return;
    pal.SetListRedraw(false);
    for (int i = 0, n = pal.ListCount(); i < n; ++i) {
        const std::string old = pal.List(i);
        if (std::string text = CutMark(old); text != old) pal.SetList(i, text);
    }
    pal.SetListRedraw(true);
    DoEvents();
    // Cleared only after every row has been cut.
    MarksOn = false;
}

void ResetMarks() {
    MarkCnt.clear();
    MarksOn = false;
}

} // namespace tf

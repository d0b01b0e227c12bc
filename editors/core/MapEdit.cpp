/*
 * Helpers of the map editor, which pairs each row of a source palette with up to MaxEquivs target
 * entries, held in one EqRec per source row. A load first runs LdUsrMap1 against the source list,
 * which stores raw target references and sets aside rows whose source is not listed, then
 * LdUsrMap2 against the target list, which turns the references into full rows and colours. A save
 * rebuilds MapData with MkUsrMap, appends the rows set aside, and SvUsrMap writes or deletes the
 * file according to the rows, the file's stamp and DlgMode. SvUsrMap and SelMapOnExit set
 * DlgResult and optCMapping for the caller.
 */
#include "editors/core/MapEdit.h"

#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "library/Marks.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "library/RefIndex.h"
#include "library/UserFiles.h"

namespace tf {

void ShowEqCnt(RowList& src, int row, const EqRec& rec) {
    // The old mark is cut off first, so repeated calls replace the count instead of stacking it; a
    // count of 0 leaves no mark.
    std::string text = CutMark(src.List(row));
    if (rec.Count != 0) text.append(MarkLead).append(Str(rec.Count));
    src.SetList(row, text);
}

int SuggestEq(const RowList& target, int32_t colour, const std::array<int32_t, 4>& skipClrs) {
    // The target row closest by ClrDistance is chosen, skipping rows with no colour and colours
    // already in skipClrs. The strict < keeps the first of equal rows. Returns -1 for an empty
    // list, and 0 when every row is skipped.
    int32_t best = INT32_MAX;
    int result = target.ListCount() > 0 ? 0 : -1;
    for (int i = 0, n = target.ListCount(); i < n; ++i) {
        const int32_t c = target.ItemData(i);
        if (c == RowNoColour) continue;
        bool skip = false;
        for (int32_t s : skipClrs) skip = skip || c == s;
        if (skip) continue;
        if (int32_t d = ClrDistance(c, colour); d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

std::array<int32_t, 4> SkipClrs(const EqRec& rec) {
    std::array<int32_t, 4> skip;
    // Slots past rec.Count get -1 instead of stale colours.
    for (int k = 0; k < MaxEquivs; ++k) skip[size_t(k)] = k < rec.Count ? rec.Clr[size_t(k)] : -1;
    return skip;
}

bool CanAddEquiv(const RowList& equivs, std::string_view targetRow) {
    // The target is refused when the list is full or holds the same row text already.
    return equivs.ListCount() < MaxEquivs && equivs.Find(targetRow) < 0;
}

bool AddEquiv(EqRec& rec, std::string_view text, int32_t value) {
    if (rec.Count >= MaxEquivs) return false;
    rec.Ref[size_t(rec.Count)] = text;
    rec.Clr[size_t(rec.Count)] = value;
    ++rec.Count;
    return true;
}

void RemoveEquiv(EqRec& rec, int slot) {
    // Example: with Count 3, removing slot 0 moves slots 1 and 2 down to 0 and 1, sets Count to 2
    // and clears slots 2 and 3. An out-of-range slot changes nothing.
    if (slot < 0 || slot >= rec.Count) return;
    for (int k = slot; k < MaxEquivs - 1; ++k) {
        rec.Ref[size_t(k)] = std::move(rec.Ref[size_t(k + 1)]);
        rec.Clr[size_t(k)] = rec.Clr[size_t(k + 1)];
    }
    --rec.Count;
    for (int k = rec.Count; k < MaxEquivs; ++k) {
        rec.Ref[size_t(k)].clear();
        rec.Clr[size_t(k)] = 0;
    }
}

std::string MkMapTitle(std::string_view srcTitle, std::string_view dstTitle) {
    const std::string tail = " to " + std::string(dstTitle);
    // Example: a 250-byte source and the target "Foo" give the 7-byte tail " to Foo"; room is 248,
    // so the source is cut to 248 bytes and the title is 255.
    if (srcTitle.size() + tail.size() <= 255) return std::string(srcTitle) + tail;
    // A target title of 251 bytes or more leaves no room for the source: the writer's length check
    // then refuses the title rather than cut the target's.
    const size_t room = tail.size() < 255 ? 255 - tail.size() : 0;
    return std::string(srcTitle.substr(0, room)) + tail;
}

std::filesystem::path EditMapSource(int mode, std::string_view key) {
    if (!IsMapKey(key)) return {};
    if (mode == 1) return GetMapPath(key);
    // Outside mode 1, a key beginning with '@' has no source file.
    if (key[0] == '@') return {};
    return UsrMapPath(key);
}

std::filesystem::path UsrMapPath(std::string_view key) {
    if (!key.empty() && key[0] == '@') key.remove_prefix(1);
    // An invalid key, or an unset data folder, yields an empty path.
    if (!IsMapKey(key) || DatDir.empty()) return {};
    // A file of that name in another case is the one replaced.
    std::filesystem::path path = DatDir / (std::string(key) + ".mpx");
    return IsFile(path) ? LastFile : path;
}

int LdUsrMap1(const MapData& map, RowList& src, std::vector<EqRec>& recs, std::vector<MapRow>* unlisted) {
    // recs gets one record per source row. A record is reset before it is filled, so a later map
    // row with the same source replaces an earlier one. Returns the number of records with
    // targets.
    const std::vector<IdxRec> idx = MkRefIdx(src);
    recs.resize(static_cast<size_t>(src.ListCount()));
    for (const MapRow& row : map.Rows) {
        const int r = FindRefRow(idx, row.Src);
        if (r < 0) {
            if (unlisted) unlisted->push_back(row);
            continue;
        }
        EqRec& rec = recs[size_t(r)];
        rec = EqRec{};
        // The layout holds four targets; a row naming more keeps the first four.
        for (const std::string& t : row.Targets) {
            if (rec.Count == MaxEquivs) break;
            rec.Ref[size_t(rec.Count++)] = t;
        }
        ShowEqCnt(src, r, rec);
    }
    int rows = 0;
    for (const EqRec& rec : recs) rows += rec.Count != 0;
    return rows;
}

void LdUsrMap2(const RowList& target, std::vector<EqRec>& recs, std::string_view missingText) {
    const std::vector<IdxRec> idx = MkRefIdx(target);
    for (EqRec& rec : recs) {
        for (int k = 0; k < rec.Count; ++k) {
            // The reference is copied first because its slot is overwritten. A reference not in
            // the target list keeps its text, followed by a tab and missingText, and is coloured
            // RowMissing.
            const std::string ref = rec.Ref[size_t(k)];
            if (int t = FindRefRow(idx, ref); t >= 0) {
                rec.Ref[size_t(k)] = target.List(t);
                rec.Clr[size_t(k)] = target.ItemData(t);
            } else {
                rec.Ref[size_t(k)] = ref + "\t" + std::string(missingText);
                rec.Clr[size_t(k)] = RowMissing;
            }
        }
    }
}

MapData MkUsrMap(const RowList& src, const std::vector<EqRec>& recs, std::string_view title) {
    MapData map;
    map.Sig = "MPX";
    map.Title = title;
    // Records beyond the list are ignored, and so are records with no targets or an empty first
    // slot. References are cut out of the row texts with GetRef.
    for (int r = 0, n = src.ListCount(); r < n && r < static_cast<int>(recs.size()); ++r) {
        const EqRec& rec = recs[size_t(r)];
        if (rec.Count == 0 || rec.Ref[0].empty()) continue;
        MapRow row;
        row.Src = GetRef(src.List(r));
        for (int k = 0; k < rec.Count; ++k) row.Targets.push_back(GetRef(rec.Ref[size_t(k)]));
        map.Rows.push_back(std::move(row));
    }
    return map;
}

namespace {

// The title of the map `key` from the titles its palettes have now: another copy may have renamed
// either since the editor opened. `shown` when either cannot be read.
std::string titleNow(const std::string& key, std::string_view shown) {
    // The key is split at its first dash into the source and target palette codes.
    const size_t dash = key.find('-');
    if (dash == std::string::npos) return std::string(shown);
    const std::string from = RdHdr(GetPalPath(key.substr(0, dash)), false, false, false);
    const std::string to = RdHdr(GetPalPath(key.substr(dash + 1)), false, false, false);
    return from.empty() || to.empty() ? std::string(shown) : MkMapTitle(from, to);
}

} // namespace

MapSave SvUsrMap(const std::filesystem::path& path, const RowList& src, const std::vector<EqRec>& recs,
                 std::string_view title, const MapOrigin& origin, bool writeOver, FileFault* why) {
    // why starts at Other, so a failure that gives no reason still reports one.
    FileFault fault = FileFault::Other;
    if (why) *why = fault;
    // Records unchanged since the file was read leave everything as it is, before any stamp check.
    if (origin.FromPath && recs == origin.Recs) return MapSave::Unchanged;
    MapData map = MkUsrMap(src, recs, titleNow(path.stem().string(), title));
    // Because the rows set aside are appended, a map holding only such rows is still written
    // rather than deleted.
    map.Rows.insert(map.Rows.end(), origin.Unlisted.begin(), origin.Unlisted.end());
    const bool changedOutside = !writeOver && !path.empty() && StampOf(path) != origin.Stamp;
    if (!map.Rows.empty()) {
        if (path.empty()) return MapSave::WriteFailed;
        if (changedOutside) return MapSave::ChangedOutside;
        if (!WriteMap(path, map, why)) return MapSave::WriteFailed;
        DlgResult = -1;
        return MapSave::Written;
    }
    // With no rows left, mode 0 has nothing to write or delete.
    if (DlgMode == 0) return MapSave::Unchanged;
    if (changedOutside) return MapSave::ChangedOutside;
    // A duplicate never written has no file to delete, which is no failure.
    if (!path.empty() && !DelUsrMap(path.stem().string(), &fault)) {
        if (why) *why = fault;
        return MapSave::DeleteFailed;
    }
    optCMapping.clear();
    DlgResult = -1;
    return MapSave::Deleted;
}

bool MapHasChanges(const RowList& src, const std::vector<EqRec>& recs, std::string_view title,
                   const MapOrigin& origin) {
    // In mode 0, a new map counts as changed only when it would have rows; in the other modes any
    // difference counts.
    if (origin.FromPath && recs == origin.Recs) return false;
    return DlgMode != 0 || !origin.Unlisted.empty() || !MkUsrMap(src, recs, title).Rows.empty();
}

void SelMapOnExit(bool checked, const std::filesystem::path& path) {
    // Only in mode 0, with the box checked and after DlgResult was set; -2 tells the caller to
    // select the new map.
    if (!checked || DlgResult == 0 || DlgMode != 0) return;
    optCMapping = path.stem().string();
    DlgResult = -2;
}

} // namespace tf

/*
 * Holds the stock editor's logic over shared state: StkRecs has one record per list row, while
 * StkHave, StkQty, StkUnit and StkRemark are the values being edited. LdStk fills the records and
 * the rows' stock text from the file and notes a baseline (StkAtLoad, StkStamp, StkReadWhole) that
 * SvStk and StkHasChanges compare against. ShowStkRow copies a row's record into the edited values
 * and UpdStkRow writes them back to the row; ResetStockEdit clears all of it between sessions.
 */
#include "editors/core/StockEdit.h"

#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/TextUtil.h"
#include "library/Marks.h"
#include "library/PaletteLoad.h"
#include "library/RefIndex.h"

#include <cmath>
#include <cstdio>
#include <system_error>

namespace tf {

std::string ShortNum(double value) {
    if (value == 0 || !std::isfinite(value)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", value);
    std::string s = buf;
    // 0.5 prints as "0.5" and comes out ".5"; -0.25 gives "-.25"; 1234567.8 rounds to "1234568"
    // under seven digits.
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    // Two exponent digits at least, as "%G" gives them; "1E+100" keeps its three.
    return s;
}

float QtyOfText(std::string_view text) {
    const double v = Val(text);
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

bool IsQtyKey(int keyAscii) {
    // Only digits and the point: no minus sign nor exponent letter can be typed.
    return (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.';
}

std::string CleanRemark(std::string_view text) {
    std::string s = SepToSpace(text);
    // The blank trim is made only after a cut, so a cut remark can end under 255 bytes.
    if (s.size() > 255) s = TrimStr(std::string_view(s).substr(0, 255));
    return s;
}

std::string StkText(int have, float qty, int unit) {
    std::string t = "\xBB " + GetText(TxtStkState + have) + " " + ShortNum(qty);
    // The unit text gets the quantity as its argument too, then is lower-cased.
    if (unit != 0) t += " " + LCase(GetText(TxtStkUnit + unit, ShortNum(qty)));
    return t;
}

void UpdStkRow(RowList& list, int row) {
    if (row < 0 || row >= list.ListCount() || row > StkRecs.Last()) return;
    std::string text = CutMark(list.List(row));
    StkRec& rec = StkRecs[row];
    // A row keeps stock only with a positive quantity and a state above 0; anything else clears
    // its record and appends no stock text.
    if (StkQty > 0 && StkHave > 0) {
        text += "\t" + StkText(StkHave, StkQty, StkUnit);
        rec = {static_cast<uint8_t>(StkHave), StkQty, static_cast<uint8_t>(StkUnit), StkRemark};
    } else {
        rec = StkRec{};
    }
    list.SetList(row, text);
}

void ShowStkRow(int row, bool quickEdit, bool keepUnit) {
    StkRow = static_cast<int16_t>(row);
    const StkRec rec = row >= 0 && row <= StkRecs.Last() ? StkRecs[row] : StkRec{};
    StkHave = quickEdit ? 1 : rec.Have;
    StkQty = rec.Qty;
    // In quick edit with keepUnit, a unit already chosen stays for the next row.
    if (!quickEdit || !keepUnit || StkUnit == 0) StkUnit = rec.Unit;
    StkRemark = rec.Remark;
}

namespace {

// The stamp of the stock file, found as the readers find it (without regard to case).
FileStamp stockStamp(const std::filesystem::path& path) {
    return StampOf(IsFile(path) ? LastFile : path);
}

// The records a save writes: the rows with stock in list order, then the palette's missing ones.
std::vector<StockRecord> stockRecords(const RowList& list) {
    std::vector<StockRecord> out;
    for (int r = 0; r < list.ListCount() && r <= StkRecs.Last(); ++r)
        if (HasStock(StkRecs[r])) out.push_back({GetRef(list.List(r)), StkRecs[r]});
    for (const StockRecord& r : StkOthers)
        if (HasStock(r.Stock)) out.push_back(r);
    return out;
}

} // namespace

void LdStk(RowList& list, const std::filesystem::path& path) {
    StkReadWhole = true;
    StkOthers.clear();
    StkAtLoad.clear();
    StkRecs.Resize(list.ListCount());
    // The stamp is taken before reading, so a change made between the two shows as a change at
    // save.
    StkStamp = stockStamp(path);
    auto data = ReadStock(path);
    if (!data) return;
    StkReadWhole = data->Whole;
    const std::vector<IdxRec> idx = MkRefIdx(list);
    for (const StockRecord& r : data->Records) {
        const int row = FindRefRow(idx, r.Ref);
        StkRecs[row] = r.Stock;
        if (row < 0) {
            // Kept for when the palette lists the reference again (an entry renamed back).
            StkOthers.push_back(r);
            continue;
        }
        // A state or unit outside the lists holds nothing the editor can show.
        const bool known = r.Stock.Have < StkStates && r.Stock.Unit < StkUnits;
        // A record with an unknown state or unit gets state 0, so UpdStkRow clears it; a later
        // record of the same reference overwrites an earlier one.
        StkHave = known ? r.Stock.Have : 0;
        StkQty = r.Stock.Qty;
        StkUnit = known ? r.Stock.Unit : 0;
        StkRemark = r.Stock.Remark;
        UpdStkRow(list, row);
    }
    // The baseline is what the list holds after loading, so entries dropped on load do not count
    // as a change.
    StkAtLoad = stockRecords(list);
}

StockSaved SvStk(const RowList& list, const std::filesystem::path& path, bool replace) {
    if (list.ListCount() == 0 || path.empty()) return {};
    const std::vector<StockRecord> out = stockRecords(list);
    if (out == StkAtLoad) return {};
    // The palette check comes first: not even `replace` saves stock for a palette that is gone or
    // replaced by another.
    if (const FileNow palette = CompareIdentity(StkPalette); palette == FileNow::Gone || palette == FileNow::Other)
        return {StockSave::PaletteGone, FileFault::None, palette};
    if (!replace && stockStamp(path) != StkStamp) return {StockSave::ChangedOutside};
    if (!replace && !StkReadWhole) return {StockSave::Damaged};
    StockSaved saved{StockSave::Written};
    if (out.empty()) {
        std::error_code ec;
        // A stock file that is not there counts as removed.
        if (IsFile(path)) std::filesystem::remove(LastFile, ec);
        if (ec) return {StockSave::Failed, FaultOf(ec.value())};
        saved.What = StockSave::Removed;
    } else if (!WriteStock(path, out, &saved.Why)) {
        return {StockSave::Failed, saved.Why};
    }
    // The file is now as this editor made it.
    StkStamp = stockStamp(path);
    StkAtLoad = out;
    StkReadWhole = true;
    return saved;
}

bool StkHasChanges(const RowList& list, const std::filesystem::path& path) {
    return list.ListCount() > 0 && !path.empty() && stockRecords(list) != StkAtLoad;
}

void ResetStockEdit() {
    StkRecs.Resize(0);
    StkRow = StkHave = StkUnit = 0;
    StkQty = 0;
    StkRemark.clear();
    StkEdIdx = -1;
    StkReadWhole = true;
    StkStamp = {};
    StkOthers.clear();
    StkAtLoad.clear();
    StkPalette = {};
}

} // namespace tf

#pragma once
// The logic of the stock editor: one StkRec per row of its palette list, the values its edit
// controls show, the stock part of a row's text, and the reading and writing of the stock file.
//
// A list row is the palette row (reference, TAB, description) and, when the entry has stock, TAB,
// "» ", the state's text, a blank and the quantity in the short number form, and, with a unit, a
// blank and the unit's text in lower case. The records change only through UpdStkRow.

#include "foundation/FileFault.h"
#include "foundation/FileStamp.h"
#include "foundation/RowList.h"
#include "library/FileLists.h"
#include "library/StockFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

inline constexpr int TxtStkState = 0x7310; // + state 0..5
inline constexpr int TxtStkUnit = 0x7320;  // + unit 0..8, %1 the quantity

// The records of the list's rows, indexed -1 (a scratch record) to Last().
class StkTable {
public:
    StkTable() { Resize(0); }
    StkRec& operator[](int i) { return m_recs.at(static_cast<size_t>(i + 1)); }
    const StkRec& operator[](int i) const { return m_recs.at(static_cast<size_t>(i + 1)); }
    int Last() const { return static_cast<int>(m_recs.size()) - 2; }
    // Indices -1 to rows - 1, all empty.
    void Resize(int rows) { m_recs.assign(static_cast<size_t>(rows < 0 ? 1 : rows + 1), StkRec{}); }

private:
    std::vector<StkRec> m_recs;
};

inline StkTable StkRecs;
// The row whose stock the edit controls show, and the values they show.
inline int16_t StkRow = 0;
inline int16_t StkHave = 0;
inline float StkQty = 0;
inline int16_t StkUnit = 0;
inline std::string StkRemark;
// The text box being edited: 0 quantity, 1 remark, -1 none.
inline int16_t StkEdIdx = -1;
// The stock file was read to its end (or there was none); false for a file cut short.
inline bool StkReadWhole = true;
// What LdStk found (or the last save made): the file as it stood, the records of references the
// palette does not list (in file order, as stored), and the records a save would have written then.
inline FileStamp StkStamp;
inline std::vector<StockRecord> StkOthers;
inline std::vector<StockRecord> StkAtLoad;
// The palette the stock belongs to, as the editor read it (nothing noted: not checked).
inline FileIdentity StkPalette;

// Up to seven significant digits, "." as decimal point, no "0" before the point below 1, the
// exponent form (1.234568E+07) from eight integer digits on.
std::string ShortNum(double value);
// The quantity box's text: the number it starts with ("." as decimal point, 0 when none).
float QtyOfText(std::string_view text);
// The keys the quantity box takes: "0".."9" and ".".
bool IsQtyKey(int keyAscii);
// The remark as stored: "," and ";" become blanks, trimmed, at most 255 bytes.
std::string CleanRemark(std::string_view text);

// The stock part of a row ("» ", state, quantity, unit), without the TAB before it.
std::string StkText(int have, float qty, int unit);
// Rebuilds `row` from the shown values: with StkQty > 0 and StkHave > 0 the record becomes them and
// the row shows its stock; otherwise the record is emptied and the row shows none.
void UpdStkRow(RowList& list, int row);
// What the edit controls show for `row` as a row click sets them: in quick edit the state 1 and,
// with keepUnit while a unit is shown, that unit kept (the previous row's).
void ShowStkRow(int row, bool quickEdit, bool keepUnit = true);

// Reads the stock file into StkRecs (sized to the list) and the list's rows, matching references
// through the list's own index; records the palette lacks go to the scratch record and StkOthers,
// and of two records of one reference the later wins. Sets StkReadWhole, StkStamp and StkAtLoad.
void LdStk(RowList& list, const std::filesystem::path& path);

enum class StockSave {
    Unchanged, // nothing to write: no entries, or the stock is as LdStk found it
    Written,
    Removed,        // no stock is left: the file is gone (or there was none)
    Failed,         // the old file is kept; Why tells the reason
    ChangedOutside, // nothing written: the file is no longer as LdStk found it
    Damaged,        // nothing written: LdStk could not read the file whole
    PaletteGone,    // nothing written, ever: the palette is gone, or its code holds another now
};
struct StockSaved {
    StockSave What = StockSave::Unchanged;
    FileFault Why = FileFault::None;
    FileNow Palette = FileNow::Same; // with PaletteGone: Gone or Other
};
// Writes the rows with stock in list order, then the records of StkOthers that hold stock, or
// removes the file when there are none. Writes nothing when that is what LdStk found, nor, unless
// `replace` (the user agreed), over a file changed since LdStk or one it could not read whole, nor
// ever for a palette (StkPalette) that is gone or whose code another palette holds now: its stock
// would become the stock of the next palette of that code. A save that succeeds takes the file as
// it made it for the next one.
StockSaved SvStk(const RowList& list, const std::filesystem::path& path, bool replace = false);

// Whether SvStk would write or remove anything now: the stock shown is not what LdStk found.
bool StkHasChanges(const RowList& list, const std::filesystem::path& path);

// Back to the start-up state, for tests.
void ResetStockEdit();

} // namespace tf

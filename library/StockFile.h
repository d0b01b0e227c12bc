#pragma once
// The stock file of a palette: per palette entry the user's stock state, quantity, unit and remark,
// in DatDir as the palette code with ".stx" (for shipped and user palettes alike).
//
// Layout (little-endian): "STX", a 16-bit version (written as 100, ignored when read), a 16-bit
// record count n, then n records: the reference in the tagged encoding, the state byte (1..5), the
// quantity as a 32-bit float, the unit byte (0..8), the remark with a 1-byte length. The program
// writes only records whose state is above 0 and whose quantity is above 0, in list order, followed
// by those of references the palette no longer lists, as they were read.

#include "foundation/FileFault.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

inline constexpr int StkStates = 6; // 0 no stock, 1..5 the states
inline constexpr int StkUnits = 9;  // 0 no unit, 1..8 the units

// The stock of one palette entry.
struct StkRec {
    uint8_t Have = 0; // stock state, 0 = none
    float Qty = 0;    // quantity
    uint8_t Unit = 0; // unit, 0 = none
    std::string Remark;
    bool operator==(const StkRec&) const = default;
};

// A record holds stock only with a state above 0 and a quantity above 0 (not NaN).
inline bool HasStock(const StkRec& rec) {
    return rec.Have > 0 && rec.Qty > 0;
}

struct StockRecord {
    std::string Ref;
    StkRec Stock;
    bool operator==(const StockRecord&) const = default;
};

struct StockData {
    // In file order, as stored: a record another writer left with state 0 or quantity 0 is here
    // too (it holds no stock, see HasStock).
    std::vector<StockRecord> Records;
    // False when the file does not start with "STX", ended inside a record or gave a negative
    // count: Records then holds the records before the damage (none without the signature).
    bool Whole = true;
};

// The stock file of a palette code; "" for a malformed code.
std::filesystem::path GetStkPath(std::string_view code);
// Nothing when the file is missing or unreadable.
std::optional<StockData> ReadStock(const std::filesystem::path& path);
// The file's bytes for the records given (each written as it is: the caller keeps only those with
// stock). Throws IoError for a reference over 63 characters, a remark over 255 bytes or more than
// 32767 records.
std::string StockBytes(const std::vector<StockRecord>& records);
// Replaces the file atomically; false, with the old file untouched, on any failure, and `why`, when
// given, tells the reason the system gave (Other for records the file cannot hold).
bool WriteStock(const std::filesystem::path& path, const std::vector<StockRecord>& records, FileFault* why = nullptr);

} // namespace tf

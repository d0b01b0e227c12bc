/*
 * Reads and writes a palette's stock file. ReadStock parses the header and records into StockData
 * and keeps the records read before any damage, with Whole set false. StockBytes writes the same
 * layout, and WriteStock hands those bytes to an atomic file replacement.
 */
#include "library/StockFile.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"

namespace tf {

fs::path GetStkPath(std::string_view code) {
    if (!IsPalCode(code) || DatDir.empty()) return {};
    return DatDir / (std::string(code) + ".stx");
}

std::optional<StockData> ReadStock(const fs::path& path) {
    if (path.empty() || !IsFile(path)) return std::nullopt;
    auto f = BinFile::open(LastFile, StkFileMax);
    if (!f) return std::nullopt;
    StockData data;
    try {
        // A file without the signature (also one too short for it) is a stock file damaged from its
        // start: none of it reads, and it is replaced only as a damaged one is.
        if (f->size() < 3 || f->fixed(3) != "STX") {
            data.Whole = false;
            return data;
        }
        f->int16(); // version
        int16_t n = f->int16();
        // A negative count counts as damage and leaves no records.
        if (n < 0) {
            data.Whole = false;
            return data;
        }
        data.Records.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            StockRecord r;
            r.Ref = RdRef(*f);
            r.Stock.Have = f->byte();
            r.Stock.Qty = f->single();
            r.Stock.Unit = f->byte();
            r.Stock.Remark = GetBinStr(LenStr8, *f);
            data.Records.push_back(std::move(r));
        }
    } catch (const IoError&) {
        data.Whole = false;
    }
    return data;
}

std::string StockBytes(const std::vector<StockRecord>& records) {
    // The record count is stored as a signed 16-bit value, so more than 32767 records cannot be
    // written.
    if (records.size() > 32767) throw IoError("too many records");
    BinOut out;
    out.chars("STX");
    out.int16(100);
    out.int16(static_cast<int16_t>(records.size()));
    for (const StockRecord& r : records) {
        WrRef(out, r.Ref);
        out.byte(r.Stock.Have);
        out.single(r.Stock.Qty);
        out.byte(r.Stock.Unit);
        PutBinStr(out, LenStr8, r.Stock.Remark);
    }
    return out.bytes();
}

bool WriteStock(const fs::path& path, const std::vector<StockRecord>& records, FileFault* why) {
    // Preset to Other, so an IoError from StockBytes, or an empty path, reports Other, because
    // neither reaches WriteFileAtomic to set a system reason.
    if (why) *why = FileFault::Other;
    try {
        return !path.empty() && WriteFileAtomic(path, StockBytes(records), true, why);
    } catch (const IoError&) {
        return false;
    }
}

} // namespace tf

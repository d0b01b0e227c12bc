/*
 * Builds the text of a stock list's CSV export from the editor's list rows and stock records, and
 * chooses the file it goes to in Documents.
 */
#include "editors/core/StockCsv.h"

#include "exchange/core/FileNames.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/TextUtil.h"

namespace tf {

std::string CsvField(std::string_view field, char sep) {
    // A field free of the separator, quotes, CR and LF goes in unchanged; `5" tube` with ","
    // becomes `"5"" tube"`.
    if (field.find_first_of(std::string{sep, '"', '\r', '\n'}) == std::string_view::npos) return std::string(field);
    std::string quoted(1, '"');
    quoted += ReplStr("\"", "\"\"", field);
    quoted += '"';
    return quoted;
}

std::string StkCsvText(const RowList& list, const StkTable& recs, char sep) {
    const int rows = list.ListCount();
    bool low = true;
    // True when every record up to the list's end has state 0 or 1; then the state-1 text tells
    // nothing and is cut from each stock field.
    for (int r = 0; r < rows && r <= recs.Last(); ++r) low = low && recs[r].Have <= 1;
    const std::string have1 = GetText(TxtStkState + 1) + " ";
    const std::string s(1, sep);
    auto line = [&](std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
        return CsvField(a, sep) + s + CsvField(b, sep) + s + CsvField(c, sep) + s + CsvField(d, sep) + "\r\n";
    };
    std::string text = line(GetText(0x7306), GetText(0x7307), GetText(0x7303), GetText(0x7305));
    for (int r = 0; r < rows; ++r) {
        // Rows past the records' last index export with an empty record: no stock and no remark.
        const StkRec rec = r <= recs.Last() ? recs[r] : StkRec{};
        const std::string row = list.List(r);
        const size_t t1 = row.find('\t');
        const std::string ref = row.substr(0, t1);
        std::string desc, stock;
        if (t1 != std::string::npos) {
            const size_t t2 = row.find('\t', t1 + 1);
            desc = row.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1);
            if (t2 != std::string::npos && rec.Qty != 0) stock = row.substr(t2 + 1);
        }
        if (!stock.empty()) {
            stock = ReplStr("\xBB ", "", stock);
            if (low) stock = ReplStr(have1, "", stock);
        }
        text += line(ref, desc, stock, rec.Remark);
    }
    return text;
}

std::filesystem::path StkCsvPath(std::string_view title, std::string_view code) {
    std::filesystem::path docs = GetSysDir(SysDocuments);
    if (docs.empty()) return {};
    std::error_code ec;
    // A failure to create the folder is ignored here; the path is returned all the same.
    std::filesystem::create_directories(docs, ec);
    return docs / NameToPath(MkFileName(title.empty() ? code : title, -1) + ".csv");
}

} // namespace tf

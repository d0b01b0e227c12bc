#pragma once
// The export of a stock list to a CSV file: a header line and one line per list row, four fields
// each (reference, description, stock, remark), separated by "," or ";", lines ended by CR LF, the
// texts in cp1252. A field holding the separator, a double quote, CR or LF is quoted, its quotes
// doubled (RFC 4180).

#include "foundation/RowList.h"
#include "editors/core/StockEdit.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// The field as it goes into a line.
std::string CsvField(std::string_view field, char sep);
// The whole file's text for the stock editor's list and records. The stock field is the row's
// stock part without "» " and, when no row has a state above 1, without the state-1 text and its
// blank; a row without quantity has an empty stock field.
std::string StkCsvText(const RowList& list, const StkTable& recs, char sep);
// Documents (created when missing), the palette title made file-name safe (the palette's code for
// an empty title, which would give a hidden ".csv"), ".csv"; "" when there is no Documents folder.
std::filesystem::path StkCsvPath(std::string_view title, std::string_view code);

} // namespace tf

#pragma once
// The report page "Report.htm" of the site folder, made at quit from the conversion log
// "Report.dat" of the temporary folder: one section per consulted palette entry (a heading and the
// entry's row), then one small table per target with the equivalents found there.

#include <string>
#include <string_view>

namespace tf {

// The page of a log's bytes in report mode `mode` (1 every consulted entry, 2 the equivalents
// clicked: a source record that repeats the last one continues its section). Reading stops at the
// first damaged record (cut short, or a negative length); the page holds the records before it.
// Texts are escaped; every table opened is closed once.
std::string ReportPage(std::string_view log, int mode);

// Writes WebDbDir/Report.htm from TmpDir/Report.dat in mode optWriteLog, with the pictures of
// WebDir beside it; true when the page was written (false also when the log cannot be read).
bool MkReport();

} // namespace tf

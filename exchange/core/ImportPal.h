#pragma once
// The import of one file of another program as a new user palette in the data folder: the file is
// read whole for the import (RdImpFile), then written as DatDir/<code>.plx in one atomic step, so a
// refused or failed import leaves no file behind and never touches an existing palette.

#include <filesystem>
#include <string>

namespace tf {

enum class ImpFailure {
    None,
    NoFreeCode, // all 256 user palette codes are taken
    TooMany,    // the file holds more entries than a palette can
    Failed,     // unreadable (a reference over 63 characters among them), or the write failed
};

struct ImpOutcome {
    ImpFailure Failure = ImpFailure::Failed;
    std::string Code; // the new palette's code ("U" and two hex digits) after an import
    std::string Name; // the import name (what ImpPalName shows)
};

// Imports `file` of program `code` (1..18). The palette's title is the program's title prefix and
// the import name; it has no links and no trailer.
ImpOutcome ImportPalette(int code, const std::filesystem::path& file);

// The message kind that reports a failure: 33 no free code, 34 too many entries, 35 any other.
int ImpFailureKind(ImpFailure failure);

} // namespace tf

namespace tf {

inline constexpr int ReadMeMaxLines = 40, ReadMeMaxChars = 120;

// The text of a README.TXT as the import dialog shows it: at most 40 lines of at most 120
// characters from its first 64 KiB; a cut line ends in "...", and so does a text that stops
// before the end of the file. Lines are joined by CR LF. A file that begins with a UTF-8
// byte-order mark is read as UTF-8. "" when unreadable.
std::string RdReadMe(const std::filesystem::path& file);

} // namespace tf

#pragma once
// Writers of the thread files of thirteen other stitching programs (formats 1..13, numbered as
// the export dialog numbers them), made from the rows of a palette list.
//
// Rows are read as the palette list shows them: the reference, a TAB, the description (a further
// TAB field, the mark, is dropped), with the colour as the row's item value; a negative item value
// is a thread without colour and is written as white. A description equal to the no-name text
// counts as empty (format 12 writes "N/A" for it). In the text formats whose fields are not
// quoted, a comma, CR or LF inside a text becomes a blank, so that every row stays one line.
//
// The file goes to the Documents folder and replaces an older one, when the caller lets it,
// atomically: a failed write leaves no partial file and keeps the old one. Names typed by the user
// never leave that folder.

#include "foundation/FileFault.h"
#include "foundation/RowList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tf {

inline constexpr int ExpFormatCount = 13;

// The full path of the file of the last export (set before the file is written, also when the
// write then fails).
inline std::filesystem::path ExpFile;

// The rows the export dialog writes: the main window's palette list, set before the dialog opens.
inline const RowList* ExpRows = nullptr;

// The values of the export dialog.
struct ExpFields {
    std::string ListName;   // N
    std::string ShortDesc;  // D (formats 1 and 11)
    std::string Key;        // K, the palette code (formats 1, 3, 4, 6, 7)
    int ListType = 1;       // T, 1 or 2 (format 1)
    int BrandCode = 0;      // 0..255 (format 5)
    int TypeCode = 0;       // 0..255 (format 5)
    std::string CurPalName; // the current palette's title (formats 9 and 10)
    std::string NoNameTxt;  // the text the list shows for an entry without description
};

// The name of the file of `format` in the Documents folder; nothing for an unknown format or a
// name that cannot be used ("." or "..", or empty even after falling back to the key). A leading
// "." becomes "_", so that the file is not hidden.
std::optional<std::string> ExpFileName(int format, const ExpFields& fields);
// The bytes of the file; nothing for an unknown format, more than 32767 rows or a text too long
// for its counted field.
std::optional<std::string> ExpBytes(int format, const ExpFields& fields, const RowList& rows);
// What became of an export.
enum class ExpWrite {
    Written,
    NoFileName,  // the list name makes no file name (ExpFile is empty)
    NameTooLong, // the file name is longer than the folder's file system allows (ExpFile names it)
    Failed,      // the rows do not fit the format, or the file could not be written
    Kept,        // `mayWrite` kept what stands at ExpFile: nothing was written
};
// Writes the file of `format` into `folder` (the Documents folder when empty, created when
// missing) and sets ExpFile. `mayWrite`, when given, is asked with ExpFile once the file is ready
// to be written, right before the write. `why`, when given, receives the system's reason when the
// write failed (else None or Other).
ExpWrite WrExpFile(int format, const ExpFields& fields, const RowList& rows, const std::filesystem::path& folder = {},
                   const std::function<bool(const std::filesystem::path&)>& mayWrite = {}, FileFault* why = nullptr);

} // namespace tf

#pragma once
// Readers of the thread-colour files of other stitching programs (eleven file formats behind the
// eighteen program codes 1..18 of the import dialog).
//
// Each reader takes one file and gives its entries in file order, nothing sorted, merged or
// checked for duplicates, together with the texts that name the list. A file the reader cannot
// make sense of (wrong signature or version, a missing comma, a number too large, a count outside
// 0..32767, a record or a text-field entry cut short, an unreadable file) ends the reading with
// Ok false; the entries read before the failure are kept for the preview, and the import must
// discard them. Formats read to their end may hold more than the 32767 entries a palette holds:
// such a reading stops at 32767 entries and sets TooMany, and the import refuses the file.
// A file larger than its format holds (ImpMaxFileSize), or one that is not a regular file, is refused
// before it is read; running out of memory is a file that cannot be read.
//
// Every byte below 32 (TAB, CR, LF and the other control characters) of a reference, a description
// or a name becomes a blank, as in the text boxes. What the preview accepts imports: a reference
// longer than a palette holds (63 characters) makes the file unreadable; a description is cut to
// 255 bytes and a name to what the title leaves after the program's prefix.
//
// The text formats (text fields and text lines) read a file that begins with a UTF-8 byte-order
// mark as UTF-8 (DecodeTextFile); the text-line formats end a line at CR LF, at LF and at a lone CR.
//
// Colours read from these files are always 0x00BBGGRR or -1 (no colour): negative stored colours
// become -1, the high byte is dropped and components are held to 0..255, so a foreign colour can
// never pass for a row code of a list.

#include "library/FileFormats.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class ImpPurpose {
    Preview, // the checks are made and empty descriptions show the no-name text where a format asks
    Import,  // descriptions as read; the file is read as the import of the dialog reads it
};

struct ImpResult {
    bool Ok = false;
    std::vector<PalEntry> Entries;
    // Shown by the preview's legend; "" leaves the choice to the dialog (the file name).
    std::string LegendName;
    // Stored in ImpPalName and put after the title prefix.
    std::string ImportName;
    // The entry count of the header-counted formats (Cross Stitch Pro, Pattern Maker, Tajima);
    // -1 for the others, whose palette counts the entries written.
    int HeaderCount = -1;
    // The file has more entries than a palette holds: Entries are its first 32767.
    bool TooMany = false;
};

inline constexpr int ImpCodeCount = 18;

// Reads the file of program `code` (1..18). `noNameTxt` is what the preview shows for an empty
// description in the formats that ask for it. An unknown code gives Ok false.
ImpResult RdImpFile(int code, const std::filesystem::path& path, ImpPurpose purpose, std::string_view noNameTxt = {});

// The largest file of program `code`'s format, 0 for an unknown code.
uint64_t ImpMaxFileSize(int code);

// The start of the imported palette's title for program `code` ("@PCStitch - "), "" for an
// unknown code.
std::string ImpTitlePrefix(int code);

// The three-component colour of the foreign formats: each component held to 0..255.
int32_t ImpRgb(int red, int green, int blue);
// A colour stored whole: negative values are "no colour" (-1), the high byte is dropped.
int32_t ImpColour(int64_t stored);

} // namespace tf

#include "exchange/core/ImportPal.h"

#include "exchange/core/ImportFormats.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "library/FileFormats.h"
#include "exchange/core/WebPages.h"
#include "library/FileLists.h"
#include "library/UserFiles.h"

namespace tf {

ImpOutcome ImportPalette(int code, const std::filesystem::path& file) {
    ImpOutcome out;
    if (GetFreeUsrPal().empty()) {
        out.Failure = ImpFailure::NoFreeCode;
        return out;
    }
    ImpResult r = RdImpFile(code, file, ImpPurpose::Import);
    if (!r.Ok) return out;
    if (r.TooMany) {
        out.Failure = ImpFailure::TooMany;
        return out;
    }
    PaletteData pal;
    pal.Title = ImpTitlePrefix(code) + r.ImportName;
    pal.Entries = std::move(r.Entries);
    pal.HasTrailer = false;
    // Too long a reference or text makes the writer refuse before anything is written.
    const NewUsrPal made = WriteNewUsrPal(pal);
    if (!made.Written) {
        if (made.NoFreeCode) out.Failure = ImpFailure::NoFreeCode;
        return out;
    }
    RmSitePal(made.Code);
    out.Failure = ImpFailure::None;
    out.Code = made.Code;
    out.Name = r.ImportName;
    return out;
}

int ImpFailureKind(ImpFailure failure) {
    switch (failure) {
    case ImpFailure::NoFreeCode:
        return 33;
    case ImpFailure::TooMany:
        return 34;
    default:
        return 35;
    }
}

} // namespace tf

namespace tf {

std::string RdReadMe(const std::filesystem::path& file) {
    // At most 64 KiB is read: 40 short lines fit, long paragraphs reach it before their 40th line
    // and the text is cut there.
    constexpr size_t MaxBytes = 64 * 1024;
    // One byte more tells whether the file goes on.
    std::optional<std::string> head = ReadFileHead(file, MaxBytes + 1);
    if (!head) return {};
    const bool more = head->size() > MaxBytes;
    if (more) head->resize(MaxBytes);
    std::string bytes = DecodeTextFile(std::move(*head));

    std::string out;
    size_t pos = 0;
    int lines = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        const bool last = end == std::string::npos;
        if (last) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lines == ReadMeMaxLines) {
            out += "\r\n...";
            return out;
        }
        if (lines > 0) out += "\r\n";
        // A line cut here, or the text cut inside its last line: one "..." says both.
        const bool cut = line.size() > size_t(ReadMeMaxChars);
        out += cut ? line.substr(0, ReadMeMaxChars) : line;
        ++lines;
        if (cut || (last && more)) out += "...";
    }
    // What was read ended on a line end, and the file goes on.
    if (more && !bytes.empty() && bytes.back() == '\n') out += "\r\n...";
    return out;
}

} // namespace tf

/*
 * Copies a user file into a folder under a name fit for disk. HelpCopyName cleans and shortens the
 * name, and MkHelpCopy reads the source whole and writes it atomically under that name. `shown`
 * gets the kept name only on success.
 */
#include "mainwin/HelpCopy.h"

#include "exchange/core/FileNames.h"
#include "foundation/BinaryIo.h"
#include "library/FileFormats.h"

#include <system_error>

namespace tf {

namespace fs = std::filesystem;

fs::path HelpCopyName(std::string_view name, std::string& shown, size_t maxBytes) {
    std::string n(name);
    for (char& c : n)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    fs::path p = NameToPath(n);
    // One cp1252 character is one to three bytes on disk: dropping whole characters keeps the cut
    // at a boundary.
    while (!n.empty() && p.native().size() > maxBytes) {
        n.pop_back();
        p = NameToPath(n);
    }
    shown = n;
    return p;
}

bool MkHelpCopy(const fs::path& src, const fs::path& folder, std::string_view name, std::string& shown,
                FileFault* why) {
    // This is set first so that an unreadable source or an empty name reports Other. The system's
    // reason replaces it only when the write is what fails.
    if (why) *why = FileFault::Other;
    const std::optional<std::string> bytes = ReadWholeFile(src, MaxFileSize(src));
    if (!bytes) return false;
    std::error_code ec;
    // An error is ignored here. A folder that could not be made shows up as a failed write.
    fs::create_directories(folder, ec);
    std::string kept;
    const fs::path file = HelpCopyName(name, kept, AtomicNameMax(folder));
    if (file.empty() || !WriteFileAtomic(folder / file, *bytes, true, why)) return false;
    shown = kept;
    return true;
}

} // namespace tf

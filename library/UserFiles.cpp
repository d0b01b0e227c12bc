#include "library/UserFiles.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "library/MapFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tf {

namespace {

struct Entry {
    fs::path path;
    std::string upper; // the name upper-cased
};

// The entries of DatDir, read in one pass; nothing when the folder cannot be listed.
std::optional<std::vector<Entry>> listDatDir() {
    std::vector<Entry> entries;
    std::error_code ec;
    fs::directory_iterator it(DatDir, ec), end;
    for (; !ec && it != end; it.increment(ec)) entries.push_back({it->path(), UCase(it->path().filename().string())});
    if (ec || DatDir.empty()) return std::nullopt;
    // In the order of their names, so that maps go before the stock.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.upper < b.upper; });
    return entries;
}

const Entry* findEntry(const std::vector<Entry>& entries, const std::string& upperName) {
    for (const Entry& e : entries)
        if (e.upper == upperName) return &e;
    return nullptr;
}

bool hasSignature(const fs::path& path, std::string_view sig) {
    return ReadFileHead(path, sig.size()) == sig;
}

// None when the file is gone, also when it went meanwhile; else why it is still there.
FileFault removeEntry(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return ec ? FaultOf(ec.value()) : FileFault::None;
}

bool isUserCode(std::string_view code) {
    return code.size() == 3 && UCaseChr(code[0]) == 'U' && std::isxdigit(static_cast<unsigned char>(code[1])) &&
           std::isxdigit(static_cast<unsigned char>(code[2]));
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace

PalDeletion DelUsrPal(std::string_view code) {
    PalDeletion done;
    if (!isUserCode(code)) return done;
    const std::string upper = UCase(code);
    const auto entries = listDatDir();
    if (!entries) return done;
    const Entry* pal = findEntry(*entries, upper + ".PLX");
    if (pal && !hasSignature(pal->path, "PLX")) return done;
    const auto tryRemove = [&done](const Entry& e) {
        const FileFault why = removeEntry(e.path);
        if (why == FileFault::None) {
            ++done.Removed;
            return;
        }
        if (done.Left.empty()) done.Why = why;
        done.Left.push_back(e.path.filename().string());
    };
    for (const Entry& e : *entries) {
        bool ours = e.upper == upper + ".STX";
        if (endsWith(e.upper, ".MPX")) {
            const std::string_view key = std::string_view(e.upper).substr(0, e.upper.size() - 4);
            ours = key.starts_with(upper + "-") || endsWith(key, "-" + upper);
        }
        if (ours) tryRemove(e);
    }
    // The palette goes last, and only alone: while one of its files is left, it stays whole.
    if (pal && done.Left.empty())
        tryRemove(*pal);
    else if (pal)
        done.Left.push_back(pal->path.filename().string());
    done.Gone = !pal || done.Left.empty();
    if (done.Gone) {
        // The next new palette takes the code again: it starts excluded nowhere.
        optNoConvTo = RmExclCode(optNoConvTo, upper);
        optNoSuggIn = RmExclCode(optNoSuggIn, upper);
    }
    return done;
}

namespace {

// What DelUsrMap does, as the reason it failed (None when the map is gone).
FileFault delUsrMap(std::string_view key) {
    if (!IsBareName(key) || key.find('@') != std::string_view::npos || key.find('-') == std::string_view::npos)
        return FileFault::Other;
    const auto entries = listDatDir();
    if (!entries) return FileFault::Other;
    const Entry* map = findEntry(*entries, UCase(key) + ".MPX");
    if (!map) return FileFault::None;
    return hasSignature(map->path, "MPX") ? removeEntry(map->path) : FileFault::Other;
}

} // namespace

bool DelUsrMap(std::string_view key, FileFault* why) {
    const FileFault fault = delUsrMap(key);
    if (why) *why = fault;
    return fault == FileFault::None;
}

} // namespace tf

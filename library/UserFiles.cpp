#include "library/UserFiles.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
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

// The maps from and to the palette `upper` and its stock file, in the order of their names.
std::vector<const Entry*> ownFiles(const std::vector<Entry>& entries, const std::string& upper) {
    std::vector<const Entry*> own;
    for (const Entry& e : entries) {
        bool ours = e.upper == upper + ".STX";
        if (endsWith(e.upper, ".MPX")) {
            const std::string_view key = std::string_view(e.upper).substr(0, e.upper.size() - 4);
            ours = key.starts_with(upper + "-") || endsWith(key, "-" + upper);
        }
        if (ours) own.push_back(&e);
    }
    return own;
}

// The next new palette of the code starts excluded nowhere.
void freeExclusions(const std::string& upper) {
    optNoConvTo = RmExclCode(optNoConvTo, upper);
    optNoSuggIn = RmExclCode(optNoSuggIn, upper);
}

// "a", "a and b", "a, b and c".
std::string andList(const std::vector<std::string>& items) {
    std::string all;
    for (size_t i = 0; i < items.size(); ++i)
        all += (i == 0 ? "" : i + 1 == items.size() ? " " + GetText(0x7709) + " " : ", ") + items[i];
    return all;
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
    for (const Entry* e : ownFiles(*entries, upper)) tryRemove(*e);
    // The palette goes last, and only alone: while one of its files is left, it stays whole.
    if (pal && done.Left.empty())
        tryRemove(*pal);
    else if (pal)
        done.Left.push_back(pal->path.filename().string());
    done.Gone = !pal || done.Left.empty();
    if (done.Gone) freeExclusions(upper);
    return done;
}

NewUsrPal WriteNewUsrPal(const PaletteData& pal) {
    NewUsrPal done;
    for (int from = 0;;) {
        const std::string code = GetFreeUsrPal(from);
        if (code.empty()) {
            done.NoFreeCode = true;
            return done;
        }
        bool taken = false;
        if (WriteNewPalette(DatDir / (code + ".plx"), pal, &taken, &done.Why)) {
            done.Written = true;
            done.Code = code;
            RmPalLeftovers(code);
            return done;
        }
        if (!taken) return done;
        from = std::stoi(code.substr(1), nullptr, 16) + 1;
    }
}

int RmPalLeftovers(std::string_view code) {
    if (!isUserCode(code)) return 0;
    const std::string upper = UCase(code);
    const auto entries = listDatDir();
    if (!entries) return 0;
    int removed = 0;
    for (const Entry* e : ownFiles(*entries, upper)) removed += removeEntry(e->path) == FileFault::None;
    freeExclusions(upper);
    return removed;
}

std::string PalGoesWith(std::string_view code, bool onSite) {
    // Past this many the maps are counted rather than named: the question must fit the screen.
    constexpr size_t MaxNamed = 6;
    std::vector<std::string> maps;
    bool stock = false;
    if (const auto entries = isUserCode(code) ? listDatDir() : std::nullopt) {
        for (const Entry* e : ownFiles(*entries, UCase(code))) {
            if (!endsWith(e->upper, ".MPX")) {
                stock = true;
                continue;
            }
            const std::string title = RdHdr(e->path, false, false, false);
            maps.push_back(QuoteStr(CtlToBlanks(title.empty() ? e->path.filename().string() : title), true));
        }
    }
    // The maps come last, so that the "and" of their list ends the sentence.
    std::vector<std::string> parts;
    if (stock) parts.push_back(GetText(0x7707));
    if (onSite) parts.push_back(GetText(0x7708));
    if (maps.size() == 1)
        parts.push_back(GetText(0x7704, maps[0]));
    else if (maps.size() > MaxNamed)
        parts.push_back(GetText(0x7706, Str(int64_t(maps.size()))));
    else if (!maps.empty())
        parts.push_back(GetText(0x7705, andList(maps)));
    return parts.empty() ? GetText(0x7703) : GetText(0x7702, andList(parts));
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

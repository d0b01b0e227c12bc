/*
 * Converts map-list cache lines between their stored form and the titles shown, reads and writes
 * cache files, builds lists from each palette's usable maps, merges shipped and user lists, and
 * fills the chooser's row lists. EncMapText and DecMapText undo each other within one language,
 * and FmtMapList and ReadMapList apply them line by line, so a list written and read back in the
 * same language keeps its titles. BuildMapList sets optCPalette to each code in turn and restores
 * it, while ListMapLines compares each line's target with its current value.
 */
#include "library/MapLists.h"

#include "foundation/BinaryIo.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LookupTable.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/MapFiles.h"

#include <algorithm>
#include <unordered_set>

namespace tf {

namespace {

std::string joinWord() {
    return GetText(0x5004, {}, {}, {}, {}, false, true);
}

std::string routeStart() {
    return "(" + GetText(0x5005);
}

// optCPalette back to its value when the build ends, however it ends.
class KeepPalette {
public:
    KeepPalette() : m_code(optCPalette) {}
    ~KeepPalette() { optCPalette = m_code; }
    // Copying is deleted so that only one object writes the saved code back.
    KeepPalette(const KeepPalette&) = delete;
    KeepPalette& operator=(const KeepPalette&) = delete;

private:
    std::string m_code;
};

// Splits the key at each backslash and is true when some leg not starting with "@" has a .mpx file
// in DatDir. For "A\@B" only "A" is checked. An empty key yields one empty leg and false.
bool hasUserLeg(std::string_view key) {
    size_t from = 0;
    // The <= also visits the leg after a trailing backslash; after the last leg, from passes the
    // size and the loop ends.
    while (from <= key.size()) {
        size_t end = key.find('\\', from);
        if (end == std::string_view::npos) end = key.size();
        const std::string_view leg = key.substr(from, end - from);
        // The user's map of a key is the one GetMapPath takes; a reverse map is always shipped.
        if (!leg.empty() && leg[0] != '@' && IsFile(DatDir / (std::string(leg) + ".mpx"))) return true;
        from = end + 1;
    }
    return false;
}

} // namespace

// Existing "~" and "(@" are escaped first, so the markers standing for the joining word and the
// route start can be told apart when decoding: "a~b" is stored as "a$1$b" and decoded back to
// "a~b".
std::string EncMapText(std::string_view text) {
    std::string s = ReplStr("~", "$1$", text);
    s = ReplStr("(@", "$2$", s);
    // A blank joining word is not replaced, since its blanks would match ordinary text.
    if (const std::string t = joinWord(); !TrimStr(t).empty()) s = ReplStr(t, "~", s);
    return ReplStr(routeStart(), "(@", s);
}

// Reverses EncMapText's order: the markers become the current language's texts before the escapes
// turn back into "~" and "(@".
std::string DecMapText(std::string_view encoded) {
    std::string s = ReplStr("~", joinWord(), encoded);
    s = ReplStr("(@", routeStart(), s);
    s = ReplStr("$1$", "~", s);
    return ReplStr("$2$", "(@", s);
}

// Splits at the last comma because titles may hold commas: "Red, Blue,K1" gives title "Red, Blue"
// and key "K1". On false, both outputs are left untouched.
bool ParseMapLine(std::string_view line, std::string& encoded, std::string& key) {
    const size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) return false;
    std::string k = TrimStr(line.substr(comma + 1));
    if (!IsMapKey(k, true)) return false;
    encoded = TrimStr(line.substr(0, comma));
    key = std::move(k);
    return true;
}

// Appends to `lines` without clearing it. Empty lines are skipped without counting as damage.
bool ReadMapList(const fs::path& path, std::vector<MapListLine>& lines, bool& damaged) {
    damaged = false;
    if (!IsFile(path)) return false;
    std::optional<BinFile> f = BinFile::open(LastFile, MapListMax);
    if (!f) return false;
    std::string line, encoded, key;
    while (GetLongLine(*f, line)) {
        if (line.empty()) continue;
        if (!ParseMapLine(line, encoded, key)) {
            damaged = true;
            continue;
        }
        lines.push_back({DecMapText(encoded), std::move(key)});
    }
    return true;
}

std::string FmtMapList(const std::vector<MapListLine>& lines) {
    std::string out;
    for (const MapListLine& l : lines) {
        std::string text = EncMapText(l.Text);
        // A CR or LF left in a title would split its line and leave a part without a key, which
        // ParseMapLine would reject as damaged.
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
        out += text;
        out += ',';
        out += l.Key;
        out += ChrCrLf;
    }
    return out;
}

// An empty path writes nothing and gives false.
bool WriteMapList(const fs::path& path, const std::vector<MapListLine>& lines) {
    return !path.empty() && WriteFileAtomic(path, FmtMapList(lines));
}

std::vector<MapListLine> BuildMapList(const std::vector<std::string>& codes, bool userOnly,
                                      const std::function<bool(int i, int n)>& step) {
    KeepPalette keep;
    std::vector<MapListLine> lines;
    // Keys already taken across all palettes: the first palette that lists a key supplies its
    // title.
    std::unordered_set<std::string> keys;
    const int n = int(codes.size());
    for (int i = 0; i < n; ++i) {
        optCPalette = codes[size_t(i)];
        MemRowList list;
        std::vector<FileRec> arr;
        int16_t count = 0;
        LdMapList(list, arr, count, true);
        for (int r = 0; r < list.ListCount(); ++r) {
            const int32_t at = list.ItemData(r);
            // Item values outside the loaded records are skipped rather than indexing past arr.
            if (at < 0 || at >= count) continue;
            const std::string& key = arr[size_t(at)].Name;
            if (userOnly && !hasUserLeg(key)) continue;
            if (!keys.insert(key).second) continue;
            lines.push_back({list.List(r), key});
        }
        // When step returns false, the lines gathered so far are still returned.
        if (step && !step(i + 1, n)) break;
    }
    return lines;
}

// Example: shipped [a, b] and user [b, c] give [a, b from user, c]. A key repeated within either
// list keeps only its first line.
std::vector<MapListLine> MergeMapLists(const std::vector<MapListLine>& shipped, const std::vector<MapListLine>& user) {
    std::unordered_set<std::string> userKeys;
    for (const MapListLine& l : user) userKeys.insert(l.Key);
    std::unordered_set<std::string> seen;
    std::vector<MapListLine> out;
    out.reserve(shipped.size() + user.size());
    for (const MapListLine& l : shipped)
        if (!userKeys.contains(l.Key) && seen.insert(l.Key).second) out.push_back(l);
    for (const MapListLine& l : user)
        if (seen.insert(l.Key).second) out.push_back(l);
    return out;
}

MapListCounts ListMapLines(const std::vector<MapListLine>& lines, RowList& all, RowList& into,
                           std::vector<FileRec>& arr, int16_t& count) {
    MapListCounts counts;
    arr.clear();
    count = 0;
    const std::string route = routeStart();
    std::vector<size_t> order;
    order.reserve(lines.size());
    // The cap keeps count, an int16_t, from overflowing. Targets refused by ChkNotIgn are left out
    // before sorting.
    for (size_t i = 0; i < lines.size() && order.size() < 32767; ++i)
        if (ChkNotIgn(GetMapTo(lines[i].Key), 1)) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareUpper(lines[a].Text, lines[b].Text) < 0; });
    arr.reserve(order.size());
    for (size_t i : order) {
        const MapListLine& l = lines[i];
        // A line counts as direct when its title lacks the route start text.
        if (l.Text.find(route) == std::string::npos) ++counts.Direct;
        if (GetMapTo(l.Key) == optCPalette) {
            into.AddItem(l.Text);
            ++counts.Into;
        }
        all.AddItem(l.Text, count);
        arr.push_back(FileRec{l.Key, {}, {}, 0});
        ++count;
    }
    return counts;
}

} // namespace tf

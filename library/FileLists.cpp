#include "library/FileLists.h"

#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LookupTable.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"

#include <algorithm>
#include <unordered_map>

namespace tf {

namespace {

constexpr std::string_view To = " to ";

bool matchUpper(std::string_view n, std::string_view p) {
    // Iterative glob with one backtrack point: linear enough for file names.
    size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
    while (i < n.size()) {
        if (j < p.size() && (p[j] == '?' || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == '*') {
            star = j++;
            mark = i;
        } else if (star != std::string_view::npos) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == '*') ++j;
    return j == p.size();
}

// True when some regular file of the folder matches the pattern (no listing is sorted for this).
bool anyFileMatches(const fs::path& dir, std::string_view pattern) {
    std::string p = UCase(pattern);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (it->is_regular_file(fe) && matchUpper(UCase(it->path().filename().string()), p)) return true;
    }
    return false;
}

struct TitleParts {
    std::string source, target;
};

// A map title split at the " to " that joins its palettes' titles, which may hold " to " themselves:
// after the source palette's title `src` when the title begins with it, else before the target's
// `dst` when the title ends with it, else at its first " to ". A title without one is its own
// source and target.
TitleParts splitMapTitle(const std::string& title, std::string_view src = {}, std::string_view dst = {}) {
    size_t p = std::string::npos;
    if (!src.empty() && title.size() > src.size() && title.starts_with(src) &&
        std::string_view(title).substr(src.size()).starts_with(To))
        p = src.size();
    else if (!dst.empty() && title.size() > dst.size() + To.size() && title.ends_with(dst) &&
             std::string_view(title).substr(0, title.size() - dst.size()).ends_with(To))
        p = title.size() - dst.size() - To.size();
    else
        p = title.find(To);
    if (p == std::string::npos) return {title, title};
    return {title.substr(0, p), title.substr(p + To.size())};
}

// The title of a palette by its code; "" when it cannot be read.
std::string palTitle(std::string_view code) {
    return RdHdr(GetPalPath(code), false, false, false);
}

std::string baseName(const std::string& path) {
    return GetPathPart(1 | 4, path);
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    return !a.empty() && a.lexically_normal() == b.lexically_normal();
}

int16_t userFlag(const std::string& mapPath) {
    return sameFolder(fs::path(mapPath).parent_path(), DatDir) ? FileInDatDir : 0;
}

int16_t append(RowList& list, std::vector<FileRec>& arr, int16_t& count, std::string_view text, FileRec rec) {
    arr.resize(size_t(count));
    arr.push_back(std::move(rec));
    list.AddItem(text, count);
    return ++count;
}

// Rewrites the title of one user map; false when the file keeps its old content because it is not
// a readable user map or the new title does not fit.
bool rewriteMapTitle(const fs::path& path, const std::string& newTitle) {
    if (newTitle.size() > 255) return false;
    auto f = BinFile::open(path, MapFileMax);
    if (!f) return false;
    try {
        if (f->fixed(3) != "MPX") return false;
        SkipBinStr(LenStr8, *f);
    } catch (const IoError&) {
        return false;
    }
    BinOut out;
    out.chars("MPX");
    PutBinStr(out, LenStr8, newTitle);
    out.chars(std::string_view(f->bytes()).substr(f->pos()));
    return out.save(path);
}

} // namespace

FileIdentity IdentityOf(const fs::path& path) {
    FileIdentity id;
    id.Path = path;
    id.Stamp = StampOf(path);
    if (id.Stamp.Exists) id.Title = RdHdr(path, false, false, false);
    return id;
}

FileNow CompareIdentity(const FileIdentity& was) {
    if (was.Path.empty()) return FileNow::Same;
    const FileStamp now = StampOf(was.Path);
    if (now == was.Stamp) return FileNow::Same;
    if (!now.Exists) return FileNow::Gone;
    const std::string title = RdHdr(was.Path, false, false, false);
    return !title.empty() && title == was.Title ? FileNow::Changed : FileNow::Other;
}

bool FileNameMatch(std::string_view name, std::string_view pattern) {
    return matchUpper(UCase(name), UCase(pattern));
}

void LstFiles(RowList& list, const fs::path& folder, std::string_view pattern, std::vector<FileRec>& arr,
              int16_t& count, int flags, int16_t group) {
    const bool inData = sameFolder(folder, DatDir);
    if (flags & LstClear) {
        list.Clear();
        count = 0;
    }
    arr.resize(size_t(count));
    // The caller's palette links stay as they were: they describe the palette it read last.
    const std::string keep1 = WebAddr1, keep2 = WebAddr2;
    std::string srcCode, srcTitle; // the source palette of the maps listed last
    for (const std::string& file : ListDir(folder)) {
        if (!FileNameMatch(file, pattern)) continue;
        if (flags & LstMapTargets) {
            std::string x = file.substr(0, 3);
            if (x == optCPalette || IsFile(DatDir / (optCPalette + "-" + x + ".mpx"))) continue;
        }
        std::string n = GetPathPart(4, file);
        if (inData && UCase(GetPathPart(8, file)) == "PLX") {
            // A user palette's code is upper case whatever the case of its file name; listed is only
            // the file that code reaches, so that the palette chosen is the file listed.
            n = UCase(n);
            if (GetPalPath(n).filename() != file) continue;
        }
        std::string b = !n.empty() && n[0] == '@' ? n.substr(1) : n;
        if (flags & LstSkipListed) {
            bool listed = false;
            for (const FileRec& r : arr) listed = listed || CompareUpper(r.Name, b) == 0;
            if (listed) continue;
        }
        if ((flags & LstNotIgnored) && !ChkNotIgn(b.size() >= 3 ? b.substr(b.size() - 3) : b, 1)) continue;
        WebAddr1.clear();
        WebAddr2.clear();
        FileRec rec;
        rec.Listed.Path = folder / file;
        rec.Listed.Stamp = StampOf(rec.Listed.Path);
        std::string title = RdHdr(folder / file, false, true, flags & LstByType);
        rec.Listed.Title = title;
        if (!title.empty() && (flags & LstAfterTo)) {
            if (std::string code = b.substr(0, b.find('-')); code != srcCode) {
                srcTitle = palTitle(code);
                srcCode = std::move(code);
            }
            title = splitMapTitle(title, srcTitle).target;
        }
        if (title.empty()) continue;
        if ((flags & LstByType) && PalType != group) continue;
        // A map to a palette whose threads cannot be read could hold no equivalent.
        if ((flags & (LstMapTargets | LstReadable)) && !CachedPalette(folder / file)) continue;
        rec.Name = n;
        rec.Web1 = WebAddr1;
        rec.Web2 = WebAddr2;
        if (inData) rec.Flags |= FileInDatDir;
        if ((flags & LstStockFlag) && IsFile(DatDir / (n + ".stx"))) rec.Flags |= FileHasStock;
        append(list, arr, count, title, std::move(rec));
    }
    WebAddr1 = keep1;
    WebAddr2 = keep2;
}

void LdMapList(RowList& list, std::vector<FileRec>& arr, int16_t& count, bool fullTitles) {
    const std::string cur = optCPalette;
    std::string t;
    if (fullTitles)
        t = GetText(0x5004, {}, {}, {}, {}, false, true);
    else
        count = 0;
    arr.resize(size_t(count));

    const std::string own = cur + "-*.mpx";
    if (!anyFileMatches(MapDir, own) && !anyFileMatches(DatDir, own) &&
        !(optRevrsMap && anyFileMatches(MapDir, "@" + own)))
        return;

    // Titles of the maps met so far: a map serving as the first leg of many routes is read once.
    std::unordered_map<std::string, std::string> titles;
    auto titleOf = [&](const std::string& path) -> const std::string& {
        auto it = titles.find(path);
        if (it == titles.end()) {
            std::shared_ptr<const MapData> map = CachedMapRows(path);
            it = titles.emplace(path, map ? map->Title : std::string()).first;
        }
        return it->second;
    };

    // The first legs of routes, in the order of AllPals: every palette m with a map cur-m, with the
    // title of m, the source of the second leg.
    struct Leg {
        std::string code, path, title;
    };
    std::vector<Leg> firstLegs;
    for (int i = 0; i < AllPalCount && size_t(i) < AllPals.size(); ++i) {
        const std::string& m = AllPals[size_t(i)].Name;
        if (m == cur) continue;
        std::string p = GetMapPath(cur + "-" + m).string();
        if (!p.empty() && !titleOf(p).empty()) firstLegs.push_back({m, p, palTitle(m)});
    }
    const std::string curTitle = palTitle(cur);

    for (int i = 0; i < AllPalCount && size_t(i) < AllPals.size(); ++i) {
        const std::string& c = AllPals[size_t(i)].Name;
        if (c == cur || !ChkNotIgn(c, 1)) continue;
        std::string p = GetMapPath(cur + "-" + c).string();
        if (!p.empty() && !titleOf(p).empty()) {
            const TitleParts parts = splitMapTitle(titleOf(p), curTitle);
            FileRec rec;
            rec.Name = baseName(p);
            rec.Flags = userFlag(p);
            rec.Listed = {p, titleOf(p), StampOf(p)};
            append(list, arr, count, fullTitles ? parts.source + t + parts.target : parts.target, std::move(rec));
            continue;
        }
        for (const Leg& leg : firstLegs) {
            if (leg.code == c) continue;
            std::string p2 = GetMapPath(leg.code + "-" + c).string();
            if (p2.empty() || titleOf(p2).empty()) continue;
            const TitleParts t1 = splitMapTitle(titleOf(leg.path), curTitle);
            const TitleParts t2 = splitMapTitle(titleOf(p2), leg.title);
            std::string text = fullTitles ? t1.source + t + t2.target + " " + GetText(0x1003, t2.source)
                                          : t2.target + " " + GetText(0x1003, t1.target);
            FileRec rec;
            rec.Name = baseName(leg.path) + "\\" + baseName(p2);
            // A route with a leg of the user's own is no route that comes with the program.
            rec.Flags = static_cast<int16_t>(userFlag(leg.path) | userFlag(p2));
            append(list, arr, count, text, std::move(rec));
        }
    }
}

std::string GetFreeUsrPal(int from) {
    for (int n = std::max(from, 0); n < 256; ++n) {
        std::string code = std::string(1, 'U').append(PadNum(n, -2));
        if (!IsFile(DatDir / (code + ".plx"))) return code;
    }
    return {};
}

void LdTbx(RowList& list, const fs::path& path) {
    if (!IsFile(path)) return;
    auto table = ReadCodeTable(path);
    if (!table) return;
    DoEvents();
    for (const CodeItem& item : table->Items) list.AddItem(item.Text, item.Code);
    DoEvents();
}

std::vector<std::string> RnPalInMaps(std::string_view oldTitle) {
    const std::string cur = optCPalette;
    const std::string newTitle = RdHdr(DatDir / (cur + ".plx"), false, false, false);
    std::vector<std::string> failed;
    // Without a readable title there is nothing sound to write into the maps.
    if (cur.empty() || newTitle.empty()) return failed;
    auto rewrite = [&](std::string_view pattern, bool fromPalette) {
        std::vector<std::string> names;
        for (const std::string& file : ListDir(DatDir))
            if (FileNameMatch(file, pattern)) names.push_back(file);
        for (const std::string& file : names) {
            fs::path path = DatDir / file;
            std::string old = RdHdr(path, false, false, false);
            if (old.find(To) == std::string::npos) {
                failed.push_back(file);
                continue;
            }
            std::string title = fromPalette ? newTitle + std::string(To) + splitMapTitle(old, oldTitle).target
                                            : splitMapTitle(old, {}, oldTitle).source + std::string(To) + newTitle;
            if (title != old && !rewriteMapTitle(path, title)) failed.push_back(file);
        }
    };
    rewrite(cur + "-*.mpx", true);
    rewrite("*-" + cur + ".mpx", false);
    return failed;
}

} // namespace tf

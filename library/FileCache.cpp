/*
 * Keeps one parsed copy of each palette and map file, keyed by its path string, and hands it out
 * as a shared read-only pointer. Each get stats the file and returns the stored copy only when the
 * stat identity and the current PalDir and MapDir match what they were at parse time. Otherwise
 * the reader runs again and the file is stat'ed a second time: a file that changed during the read
 * is returned but not stored. Palettes and maps live in two separate caches built from the same
 * template, and ClearFileCache empties both.
 */
#include "library/FileCache.h"

#include "foundation/Folders.h"

#include <algorithm>
#include <sys/stat.h>
#include <unordered_map>

namespace tf {

namespace {

// Two stats of the same path compare equal only when device, inode, size and both nanosecond times
// agree; the defaulted == compares all five.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const Identity&) const = default;
};

bool identify(const fs::path& path, Identity& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

std::optional<MapData> readMapRows(const fs::path& path) {
    auto f = BinFile::open(path, MapFileMax);
    if (!f) return std::nullopt;
    MapData map;
    int rows = 0;
    try {
        if (IsBadSig(path, *f)) return std::nullopt;
        map.Sig = f->bytes().substr(0, 3);
        map.Title = GetBinStr(LenStr8, *f);
        f->skip(4);
        rows = f->int16();
    } catch (const IoError&) {
        return std::nullopt;
    }
    // A negative row count reserves nothing and the loop never runs, so such a header gives a map
    // with no rows rather than nothing.
    map.Rows.reserve(size_t(std::max(rows, 0)));
    try {
        for (int i = 0; i < rows; ++i) {
            // The row is added before its bytes are read so that the catch below drops exactly the
            // row that was cut short.
            MapRow& row = map.Rows.emplace_back();
            int n = f->byte();
            row.Src = RdRef(*f);
            row.Targets.reserve(size_t(n));
            for (int t = 0; t < n; ++t) row.Targets.push_back(RdRef(*f));
        }
    } catch (const IoError&) {
        // The rows before the damage stay readable; the one cut short goes.
        map.Rows.pop_back();
    }
    return map;
}

// Enough for every palette and map of a large library; beyond it the cache starts afresh.
constexpr size_t MaxEntries = 4096;

template <typename T> struct Cache {
    struct Entry {
        Identity id;
        std::string palDir, mapDir;
        std::shared_ptr<const T> data;
    };
    std::unordered_map<std::string, Entry> entries;

    template <typename Read> std::shared_ptr<const T> get(const fs::path& path, Read read) {
        Identity id;
        if (!identify(path, id)) return nullptr;
        const std::string key = path.string();
        auto it = entries.find(key);
        if (it != entries.end() && it->second.id == id && it->second.palDir == PalDir.string() &&
            it->second.mapDir == MapDir.string())
            return it->second.data;
        std::optional<T> parsed = read(path);
        // A file changed while it was read is not kept: the next read parses it again.
        Identity after;
        std::shared_ptr<const T> data = parsed ? std::make_shared<const T>(std::move(*parsed)) : nullptr;
        if (!identify(path, after) || !(after == id)) {
            entries.erase(key);
            return data;
        }
        if (entries.size() >= MaxEntries) entries.clear();
        // A read that gives nothing is stored as a null pointer too, so an unchanged unreadable
        // file is not parsed again on the next get.
        entries[key] = Entry{id, PalDir.string(), MapDir.string(), data};
        return data;
    }
};

Cache<PaletteData> palettes;
Cache<MapData> maps;

} // namespace

std::shared_ptr<const PaletteData> CachedPalette(const fs::path& path) {
    return palettes.get(path, ReadPalette);
}

std::shared_ptr<const MapData> CachedMapRows(const fs::path& path) {
    return maps.get(path, readMapRows);
}

void ClearFileCache() {
    palettes.entries.clear();
    maps.entries.clear();
}

} // namespace tf

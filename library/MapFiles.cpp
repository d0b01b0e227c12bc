#include "library/MapFiles.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"

#include <algorithm>
#include <numeric>

namespace tf {

namespace {

// "???-???.mpx", with "@" in front when `reverse`, the extension in any case.
bool isMapFileName(std::string_view name, bool reverse) {
    if (reverse) {
        if (name.empty() || name[0] != '@') return false;
        name.remove_prefix(1);
    }
    return name.size() == 11 && name[3] == '-' && UCase(name.substr(7)) == ".MPX";
}

std::string upperPath(const fs::path& dir, std::string_view name) {
    return UCase(dir.string() + "/" + std::string(name));
}

void buildIndex(MapLookupState& st) {
    std::vector<std::pair<std::string, fs::path>> files;
    auto add = [&](const fs::path& dir, bool reverse) {
        if (dir.empty()) return;
        for (const std::string& name : ListDir(dir))
            if (isMapFileName(name, reverse)) files.emplace_back(upperPath(dir, name), dir / name);
    };
    add(DatDir, false);
    add(MapDir, false);
    if (optRevrsMap) add(MapDir, true);
    if (files.size() > 32767) files.resize(32767);
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return CompareBytes(a.first, b.first) < 0; });
    st.MapIdx.assign(files.size() + 1, IdxRec{});
    st.MapFiles.assign(files.size() + 1, fs::path());
    for (size_t i = 0; i < files.size(); ++i) {
        st.MapIdx[i + 1].Key = std::move(files[i].first);
        st.MapIdx[i + 1].Order = static_cast<int16_t>(i + 1);
        st.MapFiles[i + 1] = std::move(files[i].second);
    }
    st.MapCount = static_cast<int16_t>(files.size());
}

fs::path findMap(const fs::path& dir, std::string_view name) {
    MapLookupState& st = MapState;
    int i = BinSearch(2, st.MapIdx, upperPath(dir, name), 1, st.MapCount);
    return i > 0 ? st.MapFiles[static_cast<size_t>(i)] : fs::path();
}

} // namespace

bool IsPalCode(std::string_view code) {
    if (code.size() != 3 || code[0] == '.') return false;
    return code.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool IsMapKey(std::string_view key, bool route) {
    if (route) {
        size_t bs = key.find('\\');
        if (bs != std::string_view::npos) return IsMapKey(key.substr(0, bs)) && IsMapKey(key.substr(bs + 1));
    }
    if (!key.empty() && key[0] == '@') key.remove_prefix(1);
    return key.size() == 7 && key[3] == '-' && IsPalCode(key.substr(0, 3)) && IsPalCode(key.substr(4));
}

fs::path GetMapPath(std::string_view key) {
    MapLookupState& st = MapState;
    fs::path result;
    if (IsMapKey(key)) {
        if (st.MapCount == 0) buildIndex(st);
        std::string name = std::string(key) + ".mpx";
        if (!(result = findMap(DatDir, name)).empty()) {
            st.MapRev = false;
        } else if (!(result = findMap(MapDir, name)).empty()) {
            st.MapRev = key[0] == '@';
        } else if (!(result = findMap(MapDir, "@" + name)).empty()) {
            st.MapRev = true;
        }
    }
    LastFile = result;
    return result;
}

void LdMapRow(const fs::path& path, std::string_view ref, bool copy) {
    MapLookupState& st = MapState;
    st.MapRowN = 0;
    if (path.empty() || !IsFile(path)) return;
    st.MapRow.fill(std::string());
    if (copy) st.MapRow2.fill(std::string());
    std::shared_ptr<const MapData> map = CachedMapRows(LastFile);
    if (!map) return;
    for (const MapRow& row : map->Rows) {
        // Every row read leaves its references; a row may keep four targets.
        st.MapRow.fill(std::string());
        st.MapRow[0] = row.Src;
        for (size_t k = 0; k < row.Targets.size() && k < 4; ++k) st.MapRow[k + 1] = row.Targets[k];
        if (copy) st.MapRow2 = st.MapRow;
        if (row.Src == ref) {
            st.MapRowN = static_cast<int16_t>(std::min<size_t>(row.Targets.size(), 4));
            return;
        }
    }
}

fs::path GetPalPath(std::string_view code) {
    if (!IsPalCode(code)) return {};
    const std::string name = std::string(code) + ".plx";
    if (code[0] != 'U') return PalDir / name;
    // The user's file is found in whatever case its name was written.
    const fs::path found = DatDir.empty() ? fs::path() : ResolveCi(DatDir, name);
    return found.empty() ? DatDir / name : found;
}

fs::path GetMapsDat(int kind, bool shared) {
    std::string name;
    if (kind == 0) kind = optRevrsMap ? 2 : 1;
    if (kind == 1)
        name = "Maps.dat";
    else if (kind == 2)
        name = "Maps@.dat";
    else
        return {};
    return shared ? MapDir / ("_" + name) : DatDir / name;
}

bool RmMapsDat(bool shared) {
    bool gone = true;
    for (int kind : {1, 2}) {
        if (!IsFile(GetMapsDat(kind, shared))) continue;
        std::error_code ec;
        if (!fs::remove(LastFile, ec) || ec) gone = false;
    }
    return gone;
}

std::string GetMapTo(std::string_view key) {
    size_t bs = key.find('\\');
    if (bs != std::string_view::npos) key = key.substr(bs + 1);
    size_t dash = key.find('-');
    return std::string(dash == std::string_view::npos ? key : key.substr(dash + 1));
}

bool ChkNotIgn(std::string_view code, int kind) {
    if (kind == 1) return optNoConvTo.find(code) == std::string::npos;
    if (kind == 2) return optNoSuggIn.find(code) == std::string::npos;
    return false;
}

std::vector<std::string> SplitCodes(std::string_view list) {
    std::vector<std::string> codes;
    size_t from = 0;
    while (from <= list.size()) {
        size_t end = list.find(';', from);
        if (end == std::string_view::npos) end = list.size();
        if (end > from) codes.emplace_back(list.substr(from, end - from));
        from = end + 1;
    }
    return codes;
}

std::string JoinCodes(const std::vector<std::string>& codes) {
    std::string list;
    for (const std::string& code : codes) {
        if (!list.empty()) list += ';';
        list += code;
    }
    return list;
}

std::string RmExclCode(std::string_view list, std::string_view code) {
    std::vector<std::string> codes = SplitCodes(list);
    std::erase(codes, code);
    return JoinCodes(codes);
}

void ResetMapLookup() {
    MapState = MapLookupState{};
}

} // namespace tf

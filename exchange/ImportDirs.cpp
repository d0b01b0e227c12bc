#include "exchange/ImportDirs.h"

#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "library/FileLists.h"
#include "platform/Registry.h"
#include "platform/WinePrefixes.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace tf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr std::string_view MandR = "Software\\M&R Technologies, Inc.\\Products\\";

// A program found through one registry value: the folder is the value, a "\" and the subfolder.
struct RegProgram {
    int code;
    std::string_view root;
    std::string key;
    std::string_view value;
    bool unquote; // the value may be written between double quotes
    std::string_view subfolder;
    std::string_view pattern;
};

const std::vector<RegProgram>& regPrograms() {
    static const std::vector<RegProgram> table = {
        {1, "HKLM", std::string(MandR) + "207", "TargetDir", false, "Flosses", "*.col"},
        {2, "HKLM", std::string(MandR) + "208", "TargetDir", false, "Flosses", "*.col"},
        {5, "HKLM", std::string(MandR) + "209", "AppDataFolder", false, "Flosses", "*.col"},
        {18, "HKLM", std::string(MandR) + "211", "AppDataFolder", false, "Flosses", "*.col"},
        {6, "HKLM",
         "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\"
         "A54347535A07F4C44963B0900B79793E\\InstallProperties",
         "InstallLocation", false, "", "*.threads"},
        {7, "HKLM", "Software\\Ursa Software\\WinStitch2009", "threads", false, "", "*.threads"},
        {13, "HKLM", "Software\\Ursa Software\\WinStitch", "threads", false, "", "*.threads"},
        {8, "HKLM", "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Stitch30.exe", "Path", false, "",
         "*.dat"},
        {9, "HKLM", std::string(Uninstall) + "Embird 2008", "InstallLocation", true, "charts", "*.txt"},
        {14, "HKLM", std::string(Uninstall) + "Embird 2010", "InstallLocation", true, "charts", "*.txt"},
        {10, "HKCU", "Software\\S & S Computing\\SewWhat-Pro\\Path", "Startup", true, "ThreadData", "*.csv"},
        {12, "HKCU", "Software\\G7Solutions\\Floriani", "InstallDir", false, "ThreadCharts", "*.thr"},
        {15, "HKLM", std::string(Uninstall) + "{51FEDE8F-663B-41E4-902E-FF314F02822B}", "InstallLocation", false, "RES",
         "*.tch"},
        {17, "HKLM", std::string(Uninstall) + "{DA89EF83-F349-41D6-A897-BA11E8A3968C}", "InstallLocation", false,
         "Palettes", "*.dat"},
    };
    return table;
}

// A folder's Windows path as the registry holds it, whatever its characters.
std::u16string regPath(std::string_view root, std::string_view key, std::string_view name) {
    std::u16string v;
    RegGetWide(root, key, name, v);
    return v;
}

// The folder of a registry value and a subfolder ("" for the value itself).
fs::path folderOf(std::u16string value, std::string_view subfolder) {
    if (!subfolder.empty()) {
        if (value.empty() || value.back() != u'\\') value.push_back(u'\\');
        value += Cp1252ToUtf16(subfolder);
    }
    return RegPathToFolder(value);
}

ImpSearch found(std::vector<fs::path>& dirs, fs::path dir) {
    dirs = {std::move(dir)};
    return ImpSearch::Found;
}

// A folder of the prefix's common application-data folder (%ProgramData%, wherever the prefix has
// it), each part matched without regard to case.
fs::path commonAppFolder(std::u16string_view parts) {
    return RegPathToFolder(RegExpandEnv(u"%ProgramData%\\" + std::u16string(parts)));
}

// The folders that HasMatchingFile looked into, while a search of the menu's greying records them.
std::vector<fs::path>* g_looked = nullptr;

ImpSearch findPatternMaker(std::vector<fs::path>& out) {
    std::u16string sect;
    RegGetSect("HKLM", "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders", sect);
    std::vector<fs::path> dirs;
    size_t pos = 0;
    while (pos < sect.size()) {
        size_t nul = sect.find(u'\0', pos);
        if (nul == std::u16string::npos) nul = sect.size();
        const std::u16string_view entry = std::u16string_view(sect).substr(pos, nul - pos);
        pos = nul + 1;
        const std::u16string_view folder = entry.substr(0, entry.find(u'='));
        // Matched on its cp1252 form: a character without one stands as "?", which the pattern
        // takes like any other.
        if (folder.empty() || !FileNameMatch(Utf16ToCp1252(folder), "*\\COLOR\\")) continue;
        fs::path dir = RegPathToFolder(folder);
        if (!dir.empty() && HasMatchingFile(dir, "*.master")) dirs.push_back(std::move(dir));
    }
    if (dirs.empty()) return ImpSearch::NotInstalled;
    out = std::move(dirs);
    return ImpSearch::Found;
}

ImpSearch findCrossStitchPro(std::vector<fs::path>& dirs) {
    std::u16string value =
        regPath("HKLM", std::string(Uninstall) + "Cross Stitch Professional Platinum_is1", "InstallLocation");
    if (value.empty()) value = regPath("HKLM", std::string(Uninstall) + "Broderi_is1", "InstallLocation");
    if (value.empty()) return ImpSearch::NotInstalled;
    const fs::path install = folderOf(value, "");
    if (!install.empty() && HasMatchingFile(install, "*.rng")) return found(dirs, install);
    const fs::path colours = folderOf(value, "Colours");
    if (!colours.empty() && HasMatchingFile(colours, "*.rng")) return found(dirs, colours);
    return ImpSearch::NoFiles;
}

} // namespace

int ImpMenuCode(int entry) {
    static constexpr int codes[] = {1, 2, 5, 16, 18, 3, 4, 6, 7, 13, 8, 9, 14, 10, 11, 12, 15, 17};
    return entry >= 0 && entry < int(std::size(codes)) ? codes[entry] : 0;
}

bool HasMatchingFile(const fs::path& folder, std::string_view pattern) {
    if (g_looked) g_looked->push_back(folder);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        if (FileNameMatch(it->path().filename().string(), pattern)) return true;
    }
    return false;
}

namespace {

// The search in the prefix that the registry reads.
ImpSearch searchPrefix(int code, std::vector<fs::path>& dirs) {
    switch (code) {
    case 3:
        return findCrossStitchPro(dirs);
    case 4:
        return findPatternMaker(dirs);
    case 16: {
        // Kept in the common application-data folder; its installer leaves no value to test.
        const fs::path dir = commonAppFolder(u"PCStitch 9\\Flosses");
        return HasMatchingFile(dir, "*.col") ? found(dirs, dir) : ImpSearch::NoFiles;
    }
    case 11: {
        const fs::path dir = commonAppFolder(u"Tajima\\DGML By Pulse\\ThreadDB");
        if (!HasMatchingFile(dir, "*")) return ImpSearch::NotInstalled;
        return HasMatchingFile(dir, "*.tdb") ? found(dirs, dir) : ImpSearch::NoFiles;
    }
    default:
        break;
    }
    for (const RegProgram& p : regPrograms()) {
        if (p.code != code) continue;
        std::u16string value = regPath(p.root, p.key, p.value);
        if (p.unquote) std::erase(value, u'"');
        if (value.empty()) return ImpSearch::NotInstalled;
        const fs::path dir = folderOf(value, p.subfolder);
        if (dir.empty() || !HasMatchingFile(dir, p.pattern)) return ImpSearch::NoFiles;
        return found(dirs, dir);
    }
    return ImpSearch::NotInstalled;
}

// Reads each prefix in turn, and the default prefix again afterwards.
class EachPrefix {
public:
    explicit EachPrefix(const fs::path& prefix) { RegSetPrefix(prefix); }
    ~EachPrefix() { RegSetPrefix({}); }
    EachPrefix(const EachPrefix&) = delete;
    EachPrefix& operator=(const EachPrefix&) = delete;
};

// The search in every prefix: found when a prefix holds the program's files, the folders of all
// such prefixes in the order of the prefixes, each once; else no files when a prefix holds the
// program, else not installed.
ImpSearch searchAll(int code, const std::vector<fs::path>& prefixes, std::vector<fs::path>& dirs) {
    ImpSearch outcome = ImpSearch::NotInstalled;
    std::vector<fs::path> all;
    for (const fs::path& prefix : prefixes) {
        EachPrefix reading(prefix);
        std::vector<fs::path> found;
        const ImpSearch r = searchPrefix(code, found);
        if (r == ImpSearch::Found) {
            outcome = ImpSearch::Found;
            for (fs::path& d : found)
                if (std::find(all.begin(), all.end(), d) == all.end()) all.push_back(std::move(d));
        } else if (r == ImpSearch::NoFiles && outcome == ImpSearch::NotInstalled) {
            outcome = ImpSearch::NoFiles;
        }
    }
    if (outcome == ImpSearch::Found) dirs = std::move(all);
    return outcome;
}

// What stands at `path` now, links followed: a folder's time changes when an entry is added,
// removed or renamed in it, a file's when it is written.
FileStamp stampNow(const fs::path& path) {
    std::error_code ec;
    FileStamp s;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return s;
    s.Exists = true;
    s.Time = fs::last_write_time(path, ec);
    if (fs::is_regular_file(st)) s.Size = fs::file_size(path, ec);
    return s;
}

} // namespace

ImpSearch FindImpDirs(int code, std::vector<fs::path>& dirs) {
    RegSnapshot once;
    return searchAll(code, FindWinePrefixes().Prefixes, dirs);
}

ImpMenuState ScanImpMenu() {
    ImpMenuState state;
    WinePrefixList list = FindWinePrefixes();
    std::vector<fs::path> folders;
    g_looked = &folders;
    RegSnapshot once;
    std::vector<fs::path> scratch;
    for (int i = 0; i < ImpMenuEntries; ++i)
        state.Installed[size_t(i)] = searchAll(ImpMenuCode(i), list.Prefixes, scratch) != ImpSearch::NotInstalled;
    g_looked = nullptr;
    std::vector<fs::path> looked = std::move(list.Consulted);
    for (const fs::path& prefix : list.Prefixes)
        for (const char* name : {"system.reg", "user.reg", "userdef.reg", "dosdevices"})
            looked.push_back(prefix / name);
    for (const fs::path& folder : folders) {
        looked.push_back(folder);
        // A missing folder may appear under another spelling, which only the time of its nearest
        // existing parent (inside the prefix, whose folder exists) tells.
        std::error_code ec;
        fs::path p = folder;
        while (!fs::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
        if (p != folder) looked.push_back(std::move(p));
    }
    std::sort(looked.begin(), looked.end());
    looked.erase(std::unique(looked.begin(), looked.end()), looked.end());
    state.Stamps.reserve(looked.size());
    for (fs::path& p : looked) {
        FileStamp stamp = stampNow(p);
        state.Stamps.emplace_back(std::move(p), stamp);
    }
    return state;
}

bool ImpMenuCurrent(const std::vector<std::pair<fs::path, FileStamp>>& stamps) {
    return std::all_of(stamps.begin(), stamps.end(), [](const auto& s) { return stampNow(s.first) == s.second; });
}

void ResetImportDirs() {
    ImpDirs.clear();
    ImpPalName.clear();
}

} // namespace tf

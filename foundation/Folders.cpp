#include "foundation/Folders.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/TextUtil.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <climits>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf {

namespace {

fs::path envPath(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? fs::path(v) : fs::path();
}

fs::path homeDir() {
    fs::path h = envPath("HOME");
    return h.empty() ? fs::path("/") : h;
}

// A folder of the user-dirs file (XDG_DOCUMENTS_DIR, XDG_DOWNLOAD_DIR), "$HOME" expanded; else the
// usual folder of that name in the home folder.
fs::path xdgUserDir(std::string_view name, std::string_view fallback) {
    fs::path cfg = envPath("XDG_CONFIG_HOME");
    if (cfg.empty()) cfg = homeDir() / ".config";
    // Eight lines of a key and a quoted path, with room for as many again of comments.
    constexpr uint64_t MaxBytes = 16 * (32 + PATH_MAX);
    std::istringstream in(ReadWholeFile(cfg / "user-dirs.dirs", MaxBytes).value_or(std::string()));
    std::string line;
    const std::string key = std::string(name) + "=";
    while (std::getline(in, line)) {
        std::string_view v = line;
        if (v.substr(0, key.size()) != key) continue;
        v.remove_prefix(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        std::string s(v);
        if (s.rfind("$HOME", 0) == 0) s = homeDir().string() + s.substr(5);
        if (!s.empty() && s[0] == '/') return s;
    }
    return homeDir() / std::string(fallback);
}

// "<pid>-XXXXXX", the name of a running copy's folder.
bool isCopyFolderName(std::string_view name) {
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6) return false;
    return std::all_of(name.begin(), name.begin() + long(dash), [](char c) { return c >= '0' && c <= '9'; });
}

// An exclusive lock on a folder of this user's, held while the descriptor is open; -1 when the path
// is no such folder (a link is not followed) or, without `wait`, when someone else holds the lock.
int lockFolder(const fs::path& dir, bool wait) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

fs::path WinePrefix() {
    fs::path w = envPath("WINEPREFIX");
    return w.empty() ? homeDir() / ".wine" : w;
}

fs::path GetSysDir(int id, bool) {
    switch (id) {
    case SysTemp: {
        std::string t = envPath("TMPDIR").string();
        // Like every folder of the program, without a trailing separator; the root stays "/".
        while (t.size() > 1 && t.back() == '/') t.pop_back();
        return t.empty() ? fs::path("/tmp") : fs::path(t);
    }
    case SysAppData: {
        fs::path d = envPath("XDG_DATA_HOME");
        return d.empty() ? homeDir() / ".local/share" : d;
    }
    case SysCommonAppData:
        return WinePrefix() / "drive_c/ProgramData";
    case SysDocuments:
        return xdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
    case SysDownloads:
        return xdgUserDir("XDG_DOWNLOAD_DIR", "Downloads");
    default:
        return {};
    }
}

bool IsBareName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

fs::path ResolveCi(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::path exact = dir / std::string(name);
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    std::string want = UCase(name);
    fs::path found;
    std::string foundName;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (UCase(n) != want) continue;
        // Several spellings of one name: take the first in byte order, so the choice is stable.
        if (found.empty() || n < foundName) {
            found = it->path();
            foundName = n;
        }
    }
    return found;
}

bool IsFile(const fs::path& path) {
    LastFile = path;
    std::error_code ec;
    fs::path p = path;
    if (!fs::is_regular_file(p, ec)) {
        if (!path.has_filename()) return false;
        p = ResolveCi(path.parent_path().empty() ? fs::path(".") : path.parent_path(), path.filename().string());
        if (p.empty() || !fs::is_regular_file(p, ec)) return false;
        if (path.parent_path().empty()) p = p.filename();
        LastFile = p;
    }
    // Asked without opening the file: the converter checks hundreds of files per conversion.
    return ::access(p.c_str(), R_OK) == 0;
}

void MkFolder(const fs::path& path) {
    std::error_code ec;
    fs::create_directory(path, ec);
}

std::string AddBkSlash(std::string_view path) {
    std::string s(path);
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

std::string GetPathPart(int flags, std::string_view path) {
    std::string s(path);
    if (flags & 16) {
        std::error_code ec;
        if (!fs::exists(fs::path(s), ec)) s.clear();
    }
    size_t slash = s.rfind('/');
    if (flags & 1) {
        if (slash != std::string::npos) s = s.substr(slash + 1);
    } else if (flags & 2) {
        s = slash == std::string::npos ? std::string() : s.substr(0, slash);
    }
    if (flags & (4 | 8)) {
        size_t dot = s.rfind('.');
        if (flags & 8) {
            if (dot != std::string::npos) s = s.substr(dot + 1);
        } else if (dot != std::string::npos) {
            s = s.substr(0, dot);
        }
    }
    return s;
}

std::vector<std::string> ListDir(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        std::string n = it->path().filename().string();
        names.emplace_back(UCase(n), n);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> r;
    r.reserve(names.size());
    for (auto& n : names) r.push_back(std::move(n.second));
    return r;
}

fs::path FindPrgDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec) / "data";
    fs::path bin = exe.parent_path();
    fs::path build = bin.parent_path() / "data";
    if (fs::is_directory(build / "Languages", ec)) return build;
    return bin.parent_path() / "share/tessoraine-floss";
}

fs::path TexturesOf(const fs::path& prg) {
    return prg / "Textures";
}

void SetFolders(const fs::path& prg, const fs::path& dat, const fs::path& tmp) {
    PrgDir = prg;
    DatDir = dat;
    TmpDir = tmp;
    LngDir = prg / "Languages";
    TexDir = TexturesOf(prg);
    PalDir = prg / "Palettes";
    MapDir = prg / "Maps";
    SndDir = prg / "Sounds";
    HlpDir = prg / "Help";
    WebDir = prg / "Web";
    WebDbDir = dat / "WebDB";
    CfgFile = dat / "TessoraineFloss.cfg";
    ThreadBmp = tmp.empty() ? fs::path() : tmp / "_Thread.bmp";
}

void MkFolders() {
    for (const fs::path* p :
         {&PrgDir, &DatDir, &HlpDir, &LngDir, &TmpDir, &MapDir, &PalDir, &SndDir, &TexDir, &WebDir, &WebDbDir})
        if (!p->empty()) MkFolder(*p);
}

namespace {

// `dir` is made when missing, and is a folder of this user's that only this user can use.
bool isPrivateDir(const fs::path& dir) {
    if (!dir.is_absolute()) return false;
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    return (st.st_mode & 077) == 0 || ::chmod(dir.c_str(), 0700) == 0;
}

} // namespace

fs::path PrivateTmpDir() {
    const std::string uid = std::to_string(::getuid());
    const fs::path runtime = envPath("XDG_RUNTIME_DIR");
    const fs::path temp = GetSysDir(SysTemp);
    const fs::path dir = runtime.empty() ? temp / ("TessoraineFloss-" + uid) : runtime / "TessoraineFloss";
    if (isPrivateDir(dir)) return dir;
    // Someone else has the name: this copy makes a folder of its own under a new name.
    if (!SpareTmpBase.empty() && isPrivateDir(SpareTmpBase)) return SpareTmpBase;
    SpareTmpBase.clear();
    if (!temp.is_absolute()) return {};
    std::string made = (temp / ("TessoraineFloss-" + uid + "-XXXXXX")).string();
    if (!::mkdtemp(made.data())) return {};
    SpareTmpBase = made;
    return SpareTmpBase;
}

namespace {

// Appends the regular file `from` (a link is not followed) to `to`, created when missing; a file
// that cannot be read or written is left as it is.
void appendFile(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return;
    struct stat st {};
    if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out >= 0) {
            char buf[65536];
            // A write that fails ends the copy, so that no later piece follows a gap.
            for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;)
                if (WriteAll(out, {buf, size_t(n)}) != 0) break;
            ::close(out);
        }
    }
    ::close(in);
}

} // namespace

CopyTmpDir::CopyTmpDir(const fs::path& base) {
    if (base.empty()) return;
    // The private folder is locked while its copies' folders are swept and this one is made and
    // locked: no copy can take a folder that another has just made for a left one.
    const int guard = lockFolder(base, true);
    if (guard < 0) return;
    std::string made = (base / (std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(made.data())) {
        m_lock = lockFolder(made, false);
        if (m_lock >= 0)
            m_path = made;
        else
            ::rmdir(made.c_str());
    }
    // The report log of a run that did not quit normally goes on in this run's log, the oldest first.
    std::vector<std::pair<fs::file_time_type, fs::path>> logs;
    std::vector<std::pair<fs::path, int>> stale;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() == m_path || !isCopyFolderName(it->path().filename().string())) continue;
        const int lock = lockFolder(it->path(), false);
        if (lock < 0) continue;
        stale.emplace_back(it->path(), lock);
        const fs::path log = it->path() / std::string(ReportLogName);
        std::error_code le;
        if (fs::is_regular_file(fs::symlink_status(log, le))) logs.emplace_back(fs::last_write_time(log, le), log);
    }
    std::sort(logs.begin(), logs.end());
    if (!m_path.empty())
        for (const auto& log : logs) appendFile(log.second, m_path / std::string(ReportLogName));
    for (const auto& [dir, lock] : stale) {
        std::error_code re;
        fs::remove_all(dir, re);
        ::close(lock);
    }
    ::close(guard);
}

CopyTmpDir::~CopyTmpDir() {
    if (m_lock < 0) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
    ::close(m_lock);
}

fs::path OwnTmpDir() {
    if (!OwnTmp) OwnTmp = std::make_unique<CopyTmpDir>(PrivateTmpDir());
    return OwnTmp->path();
}

void RemoveOwnTmpDir() {
    OwnTmp.reset();
    // Only when empty: another copy never uses it, but what else stands in it is not ours to take.
    if (!SpareTmpBase.empty()) ::rmdir(SpareTmpBase.c_str());
    SpareTmpBase.clear();
}

void EmptyTmpDir() {
    if (TmpDir.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(TmpDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (fs::is_regular_file(it->symlink_status(fe))) fs::remove(it->path(), fe);
    }
}

void ResetFolders() {
    RemoveOwnTmpDir();
    for (fs::path* p : {&PrgDir, &DatDir, &TmpDir, &LngDir, &TexDir, &PalDir, &MapDir, &SndDir, &HlpDir, &WebDir,
                        &WebDbDir, &CfgFile, &ThreadBmp, &LastFile})
        p->clear();
}

} // namespace tf

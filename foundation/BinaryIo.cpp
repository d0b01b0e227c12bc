#include "foundation/BinaryIo.h"

#include "foundation/Folders.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace tf {

namespace fs = std::filesystem;

namespace {

// The descriptor of a regular file opened for reading and its size; -1 and the reason otherwise.
// The open never waits: a FIFO or a device in the file's place is refused by fstat once open.
// `flags` are further flags of the open (O_NOFOLLOW).
int openRegular(const fs::path& path, uint64_t maxBytes, uint64_t& size, ReadFault& why, int flags = 0) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
    if (fd < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? ReadFault::Missing : ReadFault::Unreadable;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        why = ReadFault::NotRegular;
        ::close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    if (size > maxBytes) {
        why = ReadFault::TooLarge;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file wait for the disk as they always do.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    why = ReadFault::None;
    return fd;
}

// Up to `n` bytes from the start of the open file (fewer when it is shorter).
std::optional<std::string> readUpTo(int fd, size_t n, ReadFault& why) {
    std::string bytes;
    try {
        bytes.resize(n);
    } catch (const std::exception&) {
        why = ReadFault::Unreadable;
        return std::nullopt;
    }
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, bytes.data() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            why = ReadFault::Unreadable;
            return std::nullopt;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> readFile(const fs::path& path, uint64_t maxBytes, uint64_t head, ReadFault* why) {
    ReadFault fault = ReadFault::None;
    uint64_t size = 0;
    std::optional<std::string> bytes;
    const int fd = openRegular(path, maxBytes, size, fault);
    if (fd >= 0) {
        // The size the file had when opened: what it gains meanwhile is not read.
        bytes = readUpTo(fd, static_cast<size_t>(std::min(size, head)), fault);
        ::close(fd);
    }
    if (why) *why = fault;
    return bytes;
}

} // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path, uint64_t maxBytes, ReadFault* why) {
    return readFile(path, maxBytes, UINT64_MAX, why);
}

std::optional<std::string> ReadFileHead(const fs::path& path, size_t head, uint64_t maxBytes, ReadFault* why) {
    return readFile(path, maxBytes, head, why);
}

int OpenForReading(const fs::path& path, uint64_t maxBytes, ReadFault* why) {
    ReadFault fault = ReadFault::None;
    uint64_t size = 0;
    const int fd = openRegular(path, maxBytes, size, fault);
    if (why) *why = fault;
    return fd;
}

std::optional<BinFile> BinFile::open(const fs::path& path, uint64_t maxBytes, ReadFault* why) {
    auto bytes = ReadWholeFile(path, maxBytes, why);
    if (!bytes) return std::nullopt;
    return BinFile(std::move(*bytes));
}

std::optional<BinFile> BinFile::openHead(const fs::path& path, size_t head, uint64_t maxBytes, ReadFault* why) {
    auto bytes = ReadFileHead(path, head, maxBytes, why);
    if (!bytes) return std::nullopt;
    return BinFile(std::move(*bytes));
}

void BinFile::need(size_t n) const {
    if (n > remaining()) throw IoError("read past the end of the file");
}

void BinFile::seek(size_t pos) {
    if (pos > m_bytes.size()) throw IoError("seek past the end of the file");
    m_pos = pos;
}

uint8_t BinFile::byte() {
    need(1);
    return static_cast<uint8_t>(m_bytes[m_pos++]);
}

int16_t BinFile::int16() {
    need(2);
    auto b = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
    m_pos += 2;
    return static_cast<int16_t>(b[0] | (b[1] << 8));
}

int32_t BinFile::int32() {
    need(4);
    auto b = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
    m_pos += 4;
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

float BinFile::single() {
    uint32_t bits = static_cast<uint32_t>(int32());
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::string BinFile::fixed(size_t n) {
    need(n);
    std::string s = m_bytes.substr(m_pos, n);
    m_pos += n;
    return s;
}

void BinFile::skip(size_t n) {
    need(n);
    m_pos += n;
}

namespace {

size_t readLength(int lenCode, BinFile& f) {
    int64_t n;
    switch (lenCode) {
    case LenStr8:
        n = f.byte();
        break;
    case LenStr16:
        n = f.int16();
        break;
    case LenStr32:
        n = f.int32();
        break;
    default:
        n = lenCode;
        break;
    }
    if (n < 0) throw IoError("negative text length");
    return static_cast<size_t>(n);
}

} // namespace

std::string GetBinStr(int lenCode, BinFile& f) {
    return f.fixed(readLength(lenCode, f));
}

void SkipBinStr(int lenCode, BinFile& f) {
    f.skip(readLength(lenCode, f));
}

std::string GetBinLine(BinFile& f) {
    std::string s;
    while (!f.eof() && s.size() < 256) {
        char c = static_cast<char>(f.byte());
        s.push_back(c);
        if (c == '\n') break;
    }
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) return s.substr(0, s.size() - 2);
    if (!s.empty() && s.back() == '\n') return s.substr(0, s.size() - 1);
    return {};
}

bool GetLongLine(BinFile& f, std::string& line) {
    line.clear();
    if (f.eof()) return false;
    const std::string& b = f.bytes();
    const size_t start = f.pos();
    const size_t end = std::min(b.find_first_of("\r\n", start), b.size());
    line.assign(b, start, end - start);
    size_t next = end;
    if (next < b.size()) next += b.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    f.seek(next);
    return true;
}

void BinOut::int16(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    byte(static_cast<uint8_t>(u));
    byte(static_cast<uint8_t>(u >> 8));
}

void BinOut::int32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(u >> (8 * i)));
}

void BinOut::single(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    int32(static_cast<int32_t>(bits));
}

bool BinOut::save(const fs::path& path) const {
    return WriteFileAtomic(path, m_bytes);
}

void PutBinStr(BinOut& out, int lenCode, std::string_view s) {
    switch (lenCode) {
    case LenStr8:
        if (s.size() > 255) throw IoError("text too long for a one-byte length");
        out.byte(static_cast<uint8_t>(s.size()));
        break;
    case LenStr16:
        if (s.size() > 32767) throw IoError("text too long for a two-byte length");
        out.int16(static_cast<int16_t>(s.size()));
        break;
    case LenStr32:
        if (s.size() > INT32_MAX) throw IoError("text too long");
        out.int32(static_cast<int32_t>(s.size()));
        break;
    default:
        if (lenCode < 0 || s.size() != static_cast<size_t>(lenCode)) throw IoError("fixed text of the wrong length");
        break;
    }
    out.chars(s);
}

void PutChrs(BinOut& out, int count, int code) {
    for (int i = 0; i < count; ++i) out.byte(static_cast<uint8_t>(code));
}

void PutInts(BinOut& out, int count, int16_t value) {
    for (int i = 0; i < count; ++i) out.int16(value);
}

void PutLngs(BinOut& out, int count, int32_t value) {
    for (int i = 0; i < count; ++i) out.int32(value);
}

namespace {

// Makes a rename in the folder last through a power cut, as far as the file system can.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Beside the target, the new file is "." + its name + ".tf~" + six letters or digits until it
// replaces the old one: hidden, and a name nobody gives a file of theirs.
constexpr std::string_view TempMark = ".tf~";
constexpr size_t AtomicTagLen = 6;
constexpr size_t TempRoom = 1 + TempMark.size() + AtomicTagLen;
constexpr std::string_view TagChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A temporary that has not changed for this long and that no save holds is a leftover.
constexpr time_t LeftoverSecs = 10;

std::string randomTag() {
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, TagChars.size() - 1);
    std::string tag(AtomicTagLen, ' ');
    for (char& c : tag) c = TagChars[pick(gen)];
    return tag;
}

// The name of a temporary of the writer's: of the file `target` names, or of any file when
// `target` is empty.
bool isTemp(std::string_view entry, std::string_view target) {
    if (entry.size() <= TempRoom || entry[0] != '.') return false;
    const std::string_view name = entry.substr(1, entry.size() - TempRoom);
    const std::string_view mark = entry.substr(entry.size() - AtomicTagLen - TempMark.size(), TempMark.size());
    const std::string_view tag = entry.substr(entry.size() - AtomicTagLen);
    return mark == TempMark && tag.find_first_not_of(TagChars) == std::string_view::npos &&
           (target.empty() || name == target);
}

// Removes the temporary `entry` when a save killed on its way left it: a regular file of this user
// that no running save holds locked and that has not changed for a while. Links, folders and other
// users' files stay.
void removeLeftover(const fs::path& entry) {
    struct stat named {};
    if (::lstat(entry.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid() ||
        ::time(nullptr) - named.st_mtime < LeftoverSecs)
        return;
    // Opened to learn whether a save holds it; removed only when it is still the file looked at.
    const int fd = ::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(entry.c_str());
    ::close(fd);
}

// Removes the leftover temporaries in `folder`: those of the file named `target`, or all of them.
void sweep(const fs::path& folder, std::string_view target) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (isTemp(it->path().filename().native(), target)) removeLeftover(it->path());
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    return !b.empty() && ::stat(a.empty() ? "." : a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The program's own folders, where it may clear what its killed saves left. The user's folders
// (Documents, Downloads, a synced folder a link leads to) are never swept.
bool isDataFolder(const fs::path& folder) {
    return sameFolder(folder, DatDir) || sameFolder(folder, WebDbDir);
}

// Creates the new file under a name no other file has, never through a link; -1 when it cannot.
int createTemp(const fs::path& path, fs::path& tmp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path.parent_path() / ("." + path.filename().string() + std::string(TempMark) + randomTag());
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // Held while the save runs, so that another copy's sweep leaves it alone.
            (void)::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// What the name `path` leads to, the file a save replaces: the name itself, or where a link of
// this user's to a regular file of this user's points. `old` receives the replaced file's status
// (st_mode 0 when there is none). Link: a link to anything else; ReadOnlyFile: the user's file
// may not be changed.
FileFault saveTarget(const fs::path& path, fs::path& target, struct stat& old) {
    target = path;
    old = {};
    if (::lstat(path.c_str(), &old) != 0) {
        old = {};
        return FileFault::None;
    }
    if (S_ISLNK(old.st_mode)) {
        const uid_t me = ::geteuid();
        char* real = old.st_uid == me ? ::realpath(path.c_str(), nullptr) : nullptr;
        const bool usable = real && ::lstat(real, &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == me;
        if (real) target = real;
        std::free(real);
        if (!usable) return FileFault::Link;
    }
    if (S_ISREG(old.st_mode) && old.st_uid == ::geteuid() && (old.st_mode & S_IWUSR) == 0)
        return FileFault::ReadOnlyFile;
    return FileFault::None;
}

// Puts the finished temporary in the target's place only while nothing stands there; EEXIST when
// something does. A file system without the no-replace rename takes a hard link instead.
int placeNew(const fs::path& tmp, const fs::path& path) {
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(tmp.c_str(), path.c_str()) != 0) return -1;
    ::unlink(tmp.c_str());
    return 0;
}

// The atomic write of WriteFileAtomic, WriteFileNew and CopyFileAtomic: `fill` writes the new
// file's bytes into the descriptor it is given and returns 0, or the errno of its failure. Without
// `replace` the new file is put in place only while nothing stands at `path` (`taken` then tells
// that something did).
bool writeAtomic(const fs::path& path, bool sync, bool replace, FileFault* why, bool* taken,
                 const std::function<int(int)>& fill) {
    // The errno of the first call that failed, for the caller's message.
    int err = 0;
    const auto failed = [&err](int e) {
        if (err == 0) err = e;
        return false;
    };
    const auto fault = [why](FileFault f) {
        if (why) *why = f;
        return f == FileFault::None;
    };
    fault(FileFault::Other);
    if (!path.has_filename()) return false;
    if (WriteFailHook)
        if (const int e = WriteFailHook(path)) return fault(FaultOf(e));
    fs::path target = path;
    struct stat old {};
    if (replace)
        if (const FileFault f = saveTarget(path, target, old); f != FileFault::None) return fault(f);
    const fs::path folder = target.parent_path();
    if (isDataFolder(folder)) sweep(folder, target.filename().native());
    fs::path tmp;
    const int fd = createTemp(target, tmp);
    if (fd < 0) return fault(FaultOf(errno));
    // The mode of the user's file replaced, past the umask; a file that cannot take it still saves.
    // Another user's file planted there lends its mode to nothing.
    if (S_ISREG(old.st_mode) && old.st_uid == ::geteuid()) (void)::fchmod(fd, old.st_mode & 0777);
    bool ok = true;
    if (const int e = fill(fd)) ok = failed(e);
    if (ok && sync && ::fsync(fd) != 0) ok = failed(errno);
    if (::close(fd) != 0) ok = failed(errno);
    if (ok && (replace ? ::rename(tmp.c_str(), target.c_str()) : placeNew(tmp, target)) != 0) {
        if (taken) *taken = errno == EEXIST;
        ok = failed(errno);
    }
    if (!ok) ::unlink(tmp.c_str());
    // Once renamed, the new file is what the folder holds: a failed flush of the folder does not
    // make the save a failure.
    if (ok && sync) syncFolder(folder);
    return fault(ok ? FileFault::None : FaultOf(err));
}

} // namespace

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, bool sync, FileFault* why) {
    return writeAtomic(path, sync, true, why, nullptr, [bytes](int fd) { return WriteAll(fd, bytes); });
}

bool CopyFileAtomic(const fs::path& from, const fs::path& to, FileFault* why) {
    uint64_t size = 0;
    ReadFault unread = ReadFault::None;
    const int in = openRegular(from, AnySize, size, unread, O_NOFOLLOW);
    if (in < 0) {
        if (why) *why = FileFault::Other;
        return false;
    }
    const bool ok = writeAtomic(to, true, true, why, nullptr, [in](int fd) {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return 0;
            if (const int e = WriteAll(fd, {buffer.data(), size_t(n)})) return e;
        }
    });
    ::close(in);
    return ok;
}

int WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

void SweepLeftovers(const fs::path& folder) {
    sweep(folder, {});
}

bool WriteFileNew(const fs::path& path, std::string_view bytes, bool* taken, FileFault* why) {
    if (taken) *taken = false;
    return writeAtomic(path, true, false, why, taken, [bytes](int fd) { return WriteAll(fd, bytes); });
}

size_t AtomicNameMax(const fs::path& folder) {
    long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (max <= 0) max = NAME_MAX;
    return size_t(max) > TempRoom ? size_t(max) - TempRoom : 0;
}

} // namespace tf

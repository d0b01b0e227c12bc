#pragma once
// Bounds-checked reading and writing of the program's little-endian binary files.
//
// Every reader of a file goes through ReadWholeFile, ReadFileHead or OpenForReading: the file is
// opened without waiting (a FIFO or a device put in its place is refused, never waited on), must be
// a regular file once open (a link to one is followed), and must be no larger than the most its
// format can hold, which each reader states; a larger file is damaged and is not read at all.
//
// A BinFile holds the whole file (or its head) in memory and every read checks that its bytes are
// present: a short read or a negative length throws IoError, which the calling reader turns into its
// own failure (usually "the file is refused"). A BinOut collects the bytes of a file being written and
// replaces the file atomically, so a failed write never leaves a partial file.

#include "foundation/FileFault.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tf {

struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why a file could not be read.
enum class ReadFault {
    None,
    Missing,    // no such file
    NotRegular, // a folder, a FIFO, a device or a socket
    TooLarge,   // larger than its format holds
    Unreadable, // no permission, an error of the disk, or no memory for it
};

// No bound on the size: for readers that take only the head of a file, however long it is, and for
// tests and tools. Every reader of the program's files passes the bound of its format.
inline constexpr uint64_t AnySize = UINT64_MAX;

// Length codes of counted texts.
inline constexpr int LenStr8 = -3;
inline constexpr int LenStr16 = -1;
inline constexpr int LenStr32 = -2;

class BinFile {
public:
    BinFile() = default;
    explicit BinFile(std::string bytes) : m_bytes(std::move(bytes)) {}
    // The file's bytes, or nothing when it cannot be read as a file of at most maxBytes.
    static std::optional<BinFile> open(const std::filesystem::path& path, uint64_t maxBytes = AnySize,
                                       ReadFault* why = nullptr);
    // Its first `head` bytes (all of a shorter file), under the same conditions.
    static std::optional<BinFile> openHead(const std::filesystem::path& path, size_t head, uint64_t maxBytes,
                                           ReadFault* why = nullptr);

    size_t size() const { return m_bytes.size(); }
    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    bool eof() const { return m_pos >= m_bytes.size(); }
    void seek(size_t pos);
    const std::string& bytes() const { return m_bytes; }

    uint8_t byte();
    int16_t int16();
    int32_t int32();
    float single();
    std::string fixed(size_t n);
    void skip(size_t n);

private:
    void need(size_t n) const;
    std::string m_bytes;
    size_t m_pos = 0;
};

// A counted text by its length code (LenStr8, LenStr16, LenStr32, or n >= 0 for n fixed bytes).
std::string GetBinStr(int lenCode, BinFile& f);
void SkipBinStr(int lenCode, BinFile& f);
// One line of at most 254 characters ended by CR LF (255 by LF); a longer line yields "" for its
// first 256 bytes, and a last line without a line feed yields "".
std::string GetBinLine(BinFile& f);
// A line of any length, ended by CR LF, by LF or by a lone CR; the last line is read without a line
// end too. For files of other programs and files edited by hand. Returns false at the end of the
// file.
bool GetLongLine(BinFile& f, std::string& line);

class BinOut {
public:
    void byte(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void int16(int16_t v);
    void int32(int32_t v);
    void single(float v);
    void chars(std::string_view s) { m_bytes.append(s); }
    const std::string& bytes() const { return m_bytes; }
    // Writes the collected bytes beside the target and renames them over it.
    bool save(const std::filesystem::path& path) const;

private:
    std::string m_bytes;
};

// A counted text; throws IoError when it is too long for its length code.
void PutBinStr(BinOut& out, int lenCode, std::string_view s);
void PutChrs(BinOut& out, int count, int code);
void PutInts(BinOut& out, int count, int16_t value);
void PutLngs(BinOut& out, int count, int32_t value);

// Writes beside the file the name leads to and renames over it, flushing the file before the rename
// and the folder after it (unless `sync` is false: derived files that are made again anyway). The
// name leads to itself, or, when it is a link of this user's to a regular file of this user's, to
// where the link points (the link stays); a link to anything else is refused (Link), and so is a
// file of the user's without write permission (ReadOnlyFile). The new file is made afresh under a
// hidden name of its own ("." + name + ".tf~" + six letters or digits), never through a link, and
// keeps the mode of the user's file it replaces (a new one, or one replacing another user's file,
// gets 0644 less the umask). In the data folder (DatDir, WebDbDir) what a save killed on its way
// left beside the target goes first (see SweepLeftovers); elsewhere a failed write removes only its
// own temporary. False on any failure, the old file untouched; `why`, when given, receives the
// reason (None on success).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, bool sync = true,
                     FileFault* why = nullptr);
// As WriteFileAtomic, but the file is put in place only while nothing stands at `path`, which is
// never replaced: false, with `taken` set, when something stands there already (made meanwhile by
// another copy of the program, say); false with `taken` clear on any other failure.
bool WriteFileNew(const std::filesystem::path& path, std::string_view bytes, bool* taken = nullptr,
                  FileFault* why = nullptr);
// WriteFileAtomic of the bytes of the regular file `from`, read in pieces: the copy never holds the
// whole file in memory. A source that cannot be opened or is no regular file gives Other.
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, FileFault* why = nullptr);
// Removes from `folder` the temporaries that saves killed on their way left: regular files of this
// user, unchanged for 10 s, that no running save holds (by any copy of the program). Links,
// folders, other users' files and every other name stay. For the data folders at start.
void SweepLeftovers(const std::filesystem::path& folder);
// Writes every byte to the descriptor, again after an interrupted write: 0, or the errno of the
// write that failed.
int WriteAll(int fd, std::string_view bytes);
// For tests: when set and not 0 for a path, WriteFileAtomic and WriteFileNew fail there at once
// with that errno (ENOSPC for a full disk), touching nothing.
inline std::function<int(const std::filesystem::path&)> WriteFailHook;
// The longest file name, in bytes on disk, that WriteFileAtomic can write into `folder`: the file
// system's limit (255 when the folder cannot tell) less the room of its temporary name.
size_t AtomicNameMax(const std::filesystem::path& folder);
// The whole file, or nothing when it is missing, not a regular file, larger than maxBytes or cannot be
// read; `why`, when given, tells which (None on success).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes = AnySize,
                                         ReadFault* why = nullptr);
// The first `head` bytes of such a file (all of a shorter one): for readers that need only a header.
std::optional<std::string> ReadFileHead(const std::filesystem::path& path, size_t head, uint64_t maxBytes = AnySize,
                                        ReadFault* why = nullptr);
// An open descriptor, positioned at the start, of such a file, for readers that stream it (the
// caller closes it); -1 when it cannot be had.
int OpenForReading(const std::filesystem::path& path, uint64_t maxBytes, ReadFault* why = nullptr);

} // namespace tf

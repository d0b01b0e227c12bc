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

// Writes beside the target and renames over it, so a link in the target's place is replaced, not
// followed; flushes the file before the rename and the folder after it (unless `sync` is false:
// derived files that are made again anyway). The new file is made afresh by the write under a name
// of its own ("<name>.tmp~" and six letters or digits), never through a link; what a save killed on
// its way left beside the target (regular files of this user that no save holds) goes first. The
// file keeps the mode of the file it replaces (a new one gets 0644 less the umask). False on any
// failure, the old file untouched; `why`, when given, receives the reason (None on success).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, bool sync = true,
                     FileFault* why = nullptr);
// For tests: when set and true for a path, WriteFileAtomic fails there at once, as on a full disk.
inline std::function<bool(const std::filesystem::path&)> WriteFailHook;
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

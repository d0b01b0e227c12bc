#pragma once
// The MD5 digest (RFC 1321) of a whole file, as 32 upper-case hexadecimal digits.
//
// There is one digest context for the whole program (MD5State, MD5Count, MD5Buf): GetFileMD5
// starts it afresh at every call, so only one digest is computed at a time and the module is not
// re-entrant. While a file is hashed, its progress goes to HashLabel at most every half second;
// pending events are never processed meanwhile.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tf {

// The four state words A, B, C, D; every operation on them is modulo 2^32.
inline uint32_t MD5State[4];
// The number of bytes hashed so far; 64 bits, so files of any size give the right bit length.
inline uint64_t MD5Count = 0;
// The input bytes that do not yet fill a 64-byte block (MD5Count % 64 of them).
inline uint8_t MD5Buf[64];

// Receives the progress text of a digest, GetText(HashTextId, %1 = the percentage of the file read
// so far, a whole number rounded down), and shows it at once. Empty: no progress is shown.
using HashProgressFn = std::function<void(const std::string& text)>;
inline HashProgressFn HashLabel;
// The text id of the progress; its %1 is the percentage. The main window sets it at start-up.
inline int HashTextId = 0;

using HashClockFn = std::function<std::chrono::steady_clock::time_point()>;
// The clock of the half-second progress rhythm; empty: std::chrono::steady_clock.
inline HashClockFn HashClock;

// The size of the reads of GetFileMD5; progress is looked at after each read, which takes well
// under half a second. The whole file is never held in memory.
inline constexpr size_t HashChunkSize = 256 * 1024;

// The digest of every byte of the file at `path`; "" when it cannot be opened or read (missing,
// unreadable, a folder).
std::string GetFileMD5(const std::filesystem::path& path);

// The steps of the digest, for data that is not a file. MD5Init starts the context afresh;
// MD5Update hashes `len` more bytes, transforming every full block (straight from `data` where it
// can); MD5Final pads the message and appends its length; MD5Hex gives the digest's text form.
void MD5Init();
void MD5Update(const uint8_t* data, size_t len);
void MD5Final();
std::string MD5Hex();

// Clears the context and the progress seams (for tests).
void ResetMD5();

} // namespace tf

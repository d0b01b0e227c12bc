#pragma once
// The registry as other programs' installers leave it, read from a Wine prefix (RegPrefix):
// HKLM from system.reg, HKCU from user.reg, HKU\.Default from userdef.reg, HKCR from the
// Software\Classes keys of user.reg, then of system.reg. HKCC and HKDD have no keys. Under
// HKLM\Software the 32-bit view Software\Wow6432Node\... is read first, then Software\....
//
// Key and value names match without regard to case. Texts are cp1252, and a string holding a
// character outside cp1252 counts as missing, except where a text is a Windows path: RegGetWide and
// RegGetSect give the registry's texts as stored, and RegPathToFolder finds the folder they name.
// A parsed file is kept while its size and time stay the same. Nothing here is ever written. Plain
// C++.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// Result codes of the readers: success, a missing prefix, file, key or value, a value too large for
// the type asked, the wrong type for a text, and a name that is no root.
inline constexpr int32_t RegOk = 0, RegNotFound = 2, RegBadType = 13, RegMoreData = 234, RegNoRoot = 99;

// The handle of a root by name ("HKCU", "HKLM", "HKU", "HKCC", "HKDD", "HKCR", in any case); 0 when
// the name is no root.
uint32_t RegGetRoot(std::string_view root);

// What RegGetVal leaves: Text for type "S"; Number for "D", and for "B" -1 (true) or 0.
struct RegValue {
    std::string Text;
    int32_t Number = 0;
};

// Reads one value of a key with type "S" (a text), "B" (a 16-bit flag) or "D" (a 32-bit number);
// `value` holds the default on entry and keeps it unless the read succeeds. Another type letter
// reads nothing and returns RegOk.
int32_t RegGetVal(std::string_view root, std::string_view key, std::string_view name, std::string_view type,
                  RegValue& value);

// Reads a string value like RegGetVal with type "S", but as stored, whatever its characters: for the
// paths of folders, which are never shown. Both give an expandable string (REG_EXPAND_SZ) with its
// variables replaced (RegExpandEnv).
int32_t RegGetWide(std::string_view root, std::string_view key, std::string_view name, std::u16string& value);

// All values of a key as name "=" text NUL ..., then a NUL (two NULs for a key without values), as
// stored. Strings, dwords (in decimal), binary values of at most 2 bytes (the number they make) and
// values without a type (empty text) are listed; other values are skipped. `text` is "" on failure.
int32_t RegGetSect(std::string_view root, std::string_view key, std::u16string& text);

// The prefix read: WinePrefix() until another is set; an empty path sets WinePrefix() back. A search
// of several prefixes sets each in turn.
void RegSetPrefix(const std::filesystem::path& prefix);
std::filesystem::path RegPrefix();

// `text` with its variables (%name%, the name in any case) replaced as Wine replaces them for a
// 32-bit program of the prefix: from the registry's environment keys (the user's, then the
// system's) where they are set, else Wine's own: SystemDrive, SystemRoot, windir, ProgramData,
// ALLUSERSPROFILE, ProgramFiles, ProgramFiles(x86) (64-bit prefixes only), CommonProgramFiles,
// USERPROFILE, APPDATA, LOCALAPPDATA. A name that stands for nothing stays as written.
std::u16string RegExpandEnv(std::u16string_view text);

// The folder of a Windows path, read as Windows reads it: "\\?\" before the drive takes the rest
// as it stands; otherwise "." and ".." parts are steps (never above the drive), a part ending in one
// dot loses it, and so do the blanks and dots at the end of a last part. Every drive is the prefix's
// dosdevices link (C: without one is drive_c); each part is matched without regard to case (a part
// not found is kept as written). Empty for any other form (UNC, relative or no drive).
std::filesystem::path RegPathToFolder(std::u16string_view winPath);

// While one lives, each registry file is asked for (and read, unless unchanged since last parsed)
// once, and every reader sees the files as they were then: a search of many values costs one call
// per file on a slow file system. They nest.
class RegSnapshot {
public:
    RegSnapshot();
    ~RegSnapshot();
    RegSnapshot(const RegSnapshot&) = delete;
    RegSnapshot& operator=(const RegSnapshot&) = delete;
};

// Forgets the parsed files and the prefix set, for tests.
void RegClearCache();

} // namespace tf

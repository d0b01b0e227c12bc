#pragma once
// Where the other stitching programs (codes 1..18 of the import) keep their thread-colour files:
// found in every Wine prefix of the computer (platform/WinePrefixes.h) through the registry values
// their installers leave (platform/Registry.h) or a fixed folder of the common application-data
// folder. ImpDirs and ImpPalName pass between the import menu of the main window and the import
// dialog.

#include "foundation/FileStamp.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// The folders found by the last search that found any, in the order found (the first is folder
// number 1 of the dialog); each holds at least one file of the program's pattern.
inline std::vector<std::filesystem::path> ImpDirs;
// The name of the list the import dialog imported last.
inline std::string ImpPalName;

// The program code of the Import submenu's entry 0..17; 0 for none.
int ImpMenuCode(int entry);

enum class ImpSearch { Found, NotInstalled, NoFiles };

// Searches the folders of program `code` in every prefix: Found when a prefix holds its files, and
// then `dirs` becomes the folders of all the prefixes that hold them, in the order of the prefixes;
// else NoFiles when a prefix holds the program; else NotInstalled, as for an unknown code and for
// every code while there is no Wine prefix. Only Found changes `dirs`.
ImpSearch FindImpDirs(int code, std::vector<std::filesystem::path>& dirs);

inline constexpr int ImpMenuEntries = 18;

// The greying of the Import submenu: whether each entry's program is installed in a prefix, and
// the stamps of every file and folder the answer rests on (the places of the prefixes, their
// registry files, the folders looked into).
struct ImpMenuState {
    std::array<bool, ImpMenuEntries> Installed{};
    std::vector<std::pair<std::filesystem::path, FileStamp>> Stamps;
};
// The whole search for the 18 entries.
ImpMenuState ScanImpMenu();
// True while every file and folder of `stamps` is as it was: the state made with them still holds.
// Touches no shared state, so it may run on any thread.
bool ImpMenuCurrent(const std::vector<std::pair<std::filesystem::path, FileStamp>>& stamps);

// True when the folder holds a regular file whose name matches `pattern` ("*" and "?", without
// regard to case); a missing folder holds none.
bool HasMatchingFile(const std::filesystem::path& folder, std::string_view pattern);

// Back to the start-up state, for tests.
void ResetImportDirs();

} // namespace tf

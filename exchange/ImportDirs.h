#pragma once
// Where the other stitching programs (codes 1..18 of the import) keep their thread-colour files:
// found through the registry values their installers leave (platform/Registry.h) or a fixed folder
// of the common application-data folder. ImpDirs and ImpPalName pass between the import menu of
// the main window and the import dialog.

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

// Searches the folders of program `code`; Found replaces `dirs` with them, the other outcomes leave
// it. An unknown code, and every code while there is no Wine prefix, is NotInstalled.
ImpSearch FindImpDirs(int code, std::vector<std::filesystem::path>& dirs);

// True when the folder holds a regular file whose name matches `pattern` ("*" and "?", without
// regard to case); a missing folder holds none.
bool HasMatchingFile(const std::filesystem::path& folder, std::string_view pattern);

// Back to the start-up state, for tests.
void ResetImportDirs();

} // namespace tf

#pragma once
// The parts of the main window's start-up that need no window: the start switch of the command
// line, the folders (with portable mode) and the default window rectangle.

#include "foundation/Rect.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// The command line's switch: 0 none, 1 "/I", 2 "/K". Shown once, after the first activation.
inline int16_t StartSwitch = 0;

// The name of the file whose presence in the program folder makes that folder the data folder.
inline constexpr std::string_view PortableFile = "TessoraineFloss.$$$";

// The arguments after the program's name joined by blanks, as one command line.
std::string JoinCmdLine(const std::vector<std::string>& args);
// The start switch of a whole command line: with every double quote removed and upper-cased, "/I"
// gives 1 and "/K" 2; anything else (more than the switch, another text, nothing) gives 0.
int16_t ParseStartSwitch(std::string_view cmdLine);

// Where start-up takes the program, application-data and temporary folders from; an empty path
// stands for the system's own (FindPrgDir, GetSysDir(SysAppData), OwnTmpDir). Tests set them.
struct StartFolders {
    std::filesystem::path Prg, AppData, Tmp;
};
inline StartFolders StartDirs;

// The data folder: the program folder itself when the portable-mode file is in it (only its
// presence counts), else "TessoraineFloss" in the user's application-data folder.
std::filesystem::path GetDatDir(const std::filesystem::path& prg, const std::filesystem::path& appData);
// Settles every folder of the program (SetFolders) from the program folder, the application-data
// folder and the temporary folder, then creates them, ignoring failures. The application-data
// folder itself is created when it is missing, as it can be on a fresh account.
void SettleFolders(const std::filesystem::path& prg, const std::filesystem::path& appData,
                   const std::filesystem::path& tmp);

// A window rectangle in twips.
struct WinRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};
// The design size centred in the work area, each value rounded half to even.
WinRect DefaultWinRect(const RECT& workArea, double dsgnW, double dsgnH);

} // namespace tf

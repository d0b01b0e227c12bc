/*
 * Holds the start-up steps that need no window. The arguments are joined into one line and read
 * for a single switch. The data folder is chosen by the presence of the portable file and then
 * created. Leftovers from interrupted saves are swept. The default window rectangle is centred in
 * the work area.
 */
#include "mainwin/StartUp.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Numbers.h"

#include <system_error>

namespace tf {

std::string JoinCmdLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty()) line += ' ';
        line += a;
    }
    return line;
}

int16_t ParseStartSwitch(std::string_view cmdLine) {
    std::string s;
    for (char c : cmdLine)
        if (c != '"') s += c;
    s = UCase(s);
    if (s == "/I") return 1;
    if (s == "/K") return 2;
    return 0;
}

std::filesystem::path GetDatDir(const std::filesystem::path& prg, const std::filesystem::path& appData) {
    std::error_code ec;
    // The error_code overload makes a folder that cannot be checked count as having no portable
    // file, instead of throwing.
    if (!prg.empty() && std::filesystem::exists(prg / std::string(PortableFile), ec)) return prg;
    return appData / "TessoraineFloss";
}

void SettleFolders(const std::filesystem::path& prg, const std::filesystem::path& appData,
                   const std::filesystem::path& tmp) {
    const std::filesystem::path dat = GetDatDir(prg, appData);
    SetFolders(prg, dat, tmp);
    // The application-data folder is created only when it holds the data folder, that is, in
    // non-portable mode.
    if (dat != prg) {
        std::error_code ec;
        std::filesystem::create_directories(appData, ec);
    }
    MkFolders();
    // What saves killed on their way left in the data folders goes now, not only when the same
    // file is saved again.
    SweepLeftovers(DatDir);
    SweepLeftovers(WebDbDir);
}

WinRect DefaultWinRect(const RECT& workArea, double dsgnW, double dsgnH) {
    WinRect r;
    r.Width = CLng(dsgnW);
    r.Height = CLng(dsgnH);
    // Centring, for example a work area 28800 wide with a design width of 9480, gives a left edge
    // of (28800 - 9480) / 2 = 9660.
    r.Left = CLng(workArea.Left + (double(workArea.Right - workArea.Left) - dsgnW) / 2);
    r.Top = CLng(workArea.Top + (double(workArea.Bottom - workArea.Top) - dsgnH) / 2);
    return r;
}

} // namespace tf

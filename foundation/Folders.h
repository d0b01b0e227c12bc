#pragma once
// The program's folders and the path operations every file-handling module uses.
//
// Paths use "/" as separator. Names inside the shipped and user folders are resolved without
// regard to case (ResolveCi), so a file written as "dmc-anc.MPX" is found as "DMC-ANC.mpx".

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

namespace fs = std::filesystem;

// Set once at start-up (SetFolders).
inline fs::path PrgDir, DatDir, TmpDir, LngDir, TexDir, PalDir, MapDir, SndDir, HlpDir, WebDir, WebDbDir;
inline fs::path CfgFile, ThreadBmp;
// The path most recently given to IsFile (its real name when it was found in another case).
inline fs::path LastFile;

inline constexpr int SysTemp = -1;
inline constexpr int SysAppData = 26;
inline constexpr int SysCommonAppData = 35;
inline constexpr int SysDocuments = 5;
inline constexpr int SysDownloads = -2;

// The Wine prefix that stands in for the Windows side of the system (program folders, the registry):
// $WINEPREFIX, else ~/.wine. It need not exist.
fs::path WinePrefix();
// The system folder of an id: SysTemp ($TMPDIR or /tmp), SysAppData (the XDG data home),
// SysCommonAppData (the Wine prefix's drive_c/ProgramData), SysDocuments and SysDownloads (the XDG
// documents and download folders); empty for any other id. There are no short forms here: the flag is accepted and
// ignored.
fs::path GetSysDir(int id, bool shortForm = false);

// True when the path names a regular file that can be opened for reading; a missing name is looked
// for in its folder without regard to case. Sets LastFile in every case.
bool IsFile(const fs::path& path);
// Creates one folder level, ignoring every failure.
void MkFolder(const fs::path& path);
// The path followed by "/" unless it already ends with one.
std::string AddBkSlash(std::string_view path);
// Flag 16: the path itself when it exists, else ""; flag 1: after the last "/", else flag 2: before
// it; flag 4: without the last "." and what follows; flag 8: only what follows the last ".".
std::string GetPathPart(int flags, std::string_view path);

// True when the name can only name an entry directly inside a folder: not empty, and no "/", "\",
// ".." or NUL. Names that come from files the user can edit go through it before they are joined to
// a folder.
bool IsBareName(std::string_view name);

// The entry of `dir` named `name` without regard to case (an exact match first); empty when none.
fs::path ResolveCi(const fs::path& dir, std::string_view name);
// The names of the regular files in a folder, sorted by their upper-cased names.
std::vector<std::string> ListDir(const fs::path& dir);

// The folder that holds the shipped data: the build tree's data folder when run from the build,
// else the installed share folder.
fs::path FindPrgDir();
// The textures folder of a program folder (TexDir once SetFolders has run).
fs::path TexturesOf(const fs::path& prg);
// Sets PrgDir, DatDir, TmpDir and every folder and file derived from them.
void SetFolders(const fs::path& prg, const fs::path& dat, const fs::path& tmp);
// Creates the eleven folders, in the program's order, ignoring failures.
void MkFolders();
// A temporary folder only this user can use: $XDG_RUNTIME_DIR/TessoraineFloss, else one under the
// system temp folder named with the user id, mode 0700. When that name is someone else's (or no
// folder of ours), a folder made afresh for this process, "TessoraineFloss-<uid>-XXXXXX" in the
// system temp folder (SpareTmpBase, removed by RemoveOwnTmpDir). Empty when neither can be had;
// never a relative path. Every running copy of the program keeps its work files in a folder of its
// own inside it.
fs::path PrivateTmpDir();
// The folder PrivateTmpDir made for this process when the shared one could not be had; else empty.
inline fs::path SpareTmpBase;

// The temporary folder of one running copy of the program: a folder "<pid>-XXXXXX" made afresh,
// mode 0700, inside `base` (a folder only this user can use, PrivateTmpDir), and locked (flock on
// the folder, not inherited by programs started from here) for as long as the object lives, so that
// other copies can tell it is in use. Once it is made, the folders of that kind that no running
// copy holds are removed: a copy that died leaves its folder unlocked, whatever became of its pid.
// The report log such a run left there (ReportLogName) is first appended to this folder's, so that
// its records reach the report page of the next run that quits normally.
// Destroying the object removes the folder with all it holds. path() is empty when `base` is empty
// or no folder could be made there.
inline constexpr std::string_view ReportLogName = "Report.dat";

class CopyTmpDir {
public:
    explicit CopyTmpDir(const fs::path& base);
    ~CopyTmpDir();
    CopyTmpDir(const CopyTmpDir&) = delete;
    CopyTmpDir& operator=(const CopyTmpDir&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
    int m_lock = -1;
};

// This process's own temporary folder (OwnTmpDir); none before the first call.
inline std::unique_ptr<CopyTmpDir> OwnTmp;
// The path of OwnTmp, made inside PrivateTmpDir() at the first call and kept until
// RemoveOwnTmpDir; empty when none could be made.
fs::path OwnTmpDir();
// Removes this process's own temporary folder with what it holds; no other copy's folder.
void RemoveOwnTmpDir();
// Removes the regular files directly inside TmpDir; links and folders are left alone.
void EmptyTmpDir();
// Back to the state before SetFolders, for tests; this process's own temporary folder goes too.
void ResetFolders();

} // namespace tf

/*
 * Exercises the folder helpers: path parts, case-resolving file checks, sorted listings, system
 * folders taken from environment variables and the desktop's user-dirs file, and the private
 * temporary folders. Several tests set HOME, TMPDIR and XDG variables in the process environment,
 * and the later tests rely on what earlier ones left. SetFolders and ResetFolders bracket the
 * tests that change the global folder paths. A per-copy temporary folder is made under one private
 * base; making one clears out the folders of copies that are gone and carries their report logs
 * over.
 */
#include "foundation/Folders.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tf;

// The cases show flag 1 taking the name after the last slash and 2 the part before it. Flag 4 cuts
// at the last dot wherever it lies, so "/dir.x/file" gives "/dir". Flag 8 takes the text after the
// last dot, or the whole text when there is none, and 5 combines 1 and 4.
TEST(Folders, GetPathPart) {
    struct Case {
        int flags;
        const char *path, *part;
    } cases[] = {
        {5, "/a.b/file.name.plx", "file.name"},
        {8, "noext", "noext"},
        {4, "/dir.x/file", "/dir"},
        {1, "plain", "plain"},
        {1, "/x/y.plx", "y.plx"},
        {2, "/x/y.plx", "/x"},
        {8, "/x/y.PLX", "PLX"},
        {4, "y", "y"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPathPart(c.flags, c.path), c.part) << c.flags << " " << c.path;
    // With 16 set, a path that is not there gives an empty result, and so does "/" when its name
    // part is asked for.
    EXPECT_EQ(GetPathPart(16, "/surely/not/here"), "");
    EXPECT_EQ(GetPathPart(16 | 1, "/"), "");
    // A slash is added only when missing, and an empty path becomes the root.
    EXPECT_EQ(AddBkSlash("/a"), "/a/");
    EXPECT_EQ(AddBkSlash("/a/"), "/a/");
    EXPECT_EQ(AddBkSlash(""), "/");
}

// IsFile leaves the name it settled on in the global LastFile. For a case-insensitive match this
// is the spelling on disk; for a folder or a missing file it is the path as given.
TEST(Folders, IsFileResolvesCaseAndRefusesFolders) {
    test::TempDir dir;
    dir.write("DMC-ANC.mpx", "M13");
    std::filesystem::create_directory(dir / "sub");

    EXPECT_FALSE(IsFile(dir / "sub"));
    EXPECT_EQ(LastFile, dir / "sub");
    EXPECT_TRUE(IsFile(dir / "dmc-anc.MPX"));
    EXPECT_EQ(LastFile, dir / "DMC-ANC.mpx");
    EXPECT_FALSE(IsFile(dir / "missing.plx"));
    EXPECT_EQ(LastFile, dir / "missing.plx");
    EXPECT_FALSE(IsFile(dir / "nofolder" / "x"));
}

// Only files are listed, so B-folder is left out. Names compare upper-cased: "A.plx" comes before
// "a2.plx" since '.' (0x2E) is below '2' (0x32), and "_x" comes last since '_' (0x5F) is above 'Z'
// (0x5A).
TEST(Folders, ListingsAreSortedByUpperCasedName) {
    test::TempDir dir;
    for (const char* n : {"b.plx", "A.plx", "c.plx", "_x.plx", "a2.plx"}) dir.write(n, "");
    std::filesystem::create_directory(dir / "B-folder");
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"A.plx", "a2.plx", "b.plx", "c.plx", "_x.plx"}));
    // A folder that is not there gives an empty list rather than a failure.
    EXPECT_TRUE(ListDir(dir / "missing").empty());
}

// The user-dirs file has a comment line, a "$HOME"-relative entry and an absolute one. Without
// WINEPREFIX the common data folder falls under HOME/.wine, and an unknown id such as 99 gives an
// empty path.
TEST(Folders, SystemFoldersFollowTheDesktopSettings) {
    test::TempDir home;
    home.write(".config/user-dirs.dirs",
               "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DOWNLOAD_DIR=\"/srv/dl\"\n");
    // HOME is not put back, so later tests in this process see the temporary home.
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("WINEPREFIX");
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(GetSysDir(SysDocuments), home / "Dokumente");
    EXPECT_EQ(GetSysDir(SysDownloads), "/srv/dl");
    EXPECT_EQ(GetSysDir(SysAppData), home / ".local/share");
    EXPECT_EQ(GetSysDir(SysCommonAppData), home / ".wine/drive_c/ProgramData");
    EXPECT_EQ(GetSysDir(SysTemp), "/var/tmp");
    EXPECT_EQ(GetSysDir(99), "");
    // With the settings file gone, documents and downloads fall back to folders of those names
    // under HOME.
    std::filesystem::remove(home / ".config/user-dirs.dirs");
    EXPECT_EQ(GetSysDir(SysDocuments), home / "Documents");
    EXPECT_EQ(GetSysDir(SysDownloads), home / "Downloads");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(GetSysDir(SysAppData), "/data/home");
    unsetenv("XDG_DATA_HOME");
    unsetenv("TMPDIR");
}

TEST(Folders, TheTemporaryFolderHasNoTrailingSeparator) {
    struct Case {
        const char *tmpdir, *folder;
    } cases[] = {{"/tmp/x/", "/tmp/x"}, {"/tmp/x", "/tmp/x"}, {"/tmp/x//", "/tmp/x"}, {"/", "/"}, {"//", "/"}};
    for (const Case& c : cases) {
        setenv("TMPDIR", c.tmpdir, 1);
        EXPECT_EQ(GetSysDir(SysTemp).string(), c.folder) << c.tmpdir;
    }
    unsetenv("TMPDIR");
    // With TMPDIR unset the folder is /tmp.
    EXPECT_EQ(GetSysDir(SysTemp).string(), "/tmp");
}

TEST(Folders, TheTemporaryFolderIsPrivateAndEmptiedSafely) {
    test::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // With XDG_RUNTIME_DIR set, the private folder is made inside it with mode 0700.
    fs::path tmp = PrivateTmpDir();
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(tmp, runtime / "TessoraineFloss");
    struct stat st {};
    ASSERT_EQ(stat(tmp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    test::TempDir outside;
    auto keep = outside.write("keep.txt", "precious");
    // EmptyTmpDir works on the temporary folder set here. It removes plain files at the top level
    // only, so the subfolder's contents, the link and the link's target all stay.
    SetFolders("/prg", "/dat", tmp);
    std::filesystem::create_directory(tmp / "sub");
    std::ofstream(tmp / "Report.dat") << "x";
    std::ofstream(tmp / "sub" / "inner") << "x";
    std::filesystem::create_symlink(keep, tmp / "link");
    EmptyTmpDir();
    EXPECT_FALSE(std::filesystem::exists(tmp / "Report.dat"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "sub" / "inner"));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link"));
    EXPECT_EQ(test::ReadAll(keep), "precious");
    // ResetFolders puts the globals back so later tests do not inherit these paths.
    ResetFolders();
}

TEST(Folders, DerivedFoldersAndCreation) {
    test::TempDir dir;
    // The derived paths are fixed children of the program, data and temporary folders given here.
    SetFolders(dir / "prg", dir / "dat", dir / "tmp");
    EXPECT_EQ(PalDir, dir / "prg/Palettes");
    EXPECT_EQ(WebDbDir, dir / "dat/WebDB");
    EXPECT_EQ(CfgFile, dir / "dat/TessoraineFloss.cfg");
    EXPECT_EQ(ThreadBmp, dir / "tmp/_Thread.bmp");
    MkFolders();
    for (const char* sub :
         {"prg/Languages", "prg/Textures", "prg/Maps", "prg/Sounds", "prg/Help", "prg/Web", "dat/WebDB", "tmp"})
        EXPECT_TRUE(std::filesystem::is_directory(dir / sub)) << sub;
    // A second call over existing folders must not fail.
    MkFolders(); // existing folders are no failure
    ResetFolders();
}

namespace {

// The private folder as the program makes it, in a folder of the test's own.
fs::path privateBase(const test::TempDir& runtime) {
    // XDG_RUNTIME_DIR is set only around the call so that it does not leak into later tests.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    fs::path base = PrivateTmpDir();
    unsetenv("XDG_RUNTIME_DIR");
    return base;
}

} // namespace

TEST(Folders, EachRunningCopyHasATemporaryFolderOfItsOwn) {
    test::TempDir runtime;
    const fs::path base = privateBase(runtime);
    ASSERT_FALSE(base.empty());
    // Held in a unique_ptr so that it can be destroyed at a chosen point, after the second copy is
    // gone.
    auto first = std::make_unique<CopyTmpDir>(base);
    ASSERT_FALSE(first->path().empty());
    std::ofstream(first->path() / "Report.dat") << "two threads looked up";
    const fs::path firstPath = first->path();
    {
        CopyTmpDir second(base);
        ASSERT_FALSE(second.path().empty());
        EXPECT_NE(second.path(), firstPath);
        EXPECT_EQ(second.path().parent_path(), base);
        struct stat st {};
        ASSERT_EQ(lstat(second.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        std::ofstream(second.path() / "Report.dat") << "x";
    } // the second copy quits
    EXPECT_EQ(test::ReadAll(firstPath / "Report.dat"), "two threads looked up");
    first.reset();
    // Destroying the first copy removes its folder with the files inside it.
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_TRUE(fs::is_empty(base));
    // An empty base gives an empty path.
    EXPECT_TRUE(CopyTmpDir("").path().empty());
}

// Making a copy's folder removes the pid-named folders of copies that no longer run, including one
// whose pid now belongs to this very process. A link with that kind of name, other folders and
// plain files are left.
TEST(Folders, FoldersOfCopiesNoLongerRunningGoAndNothingElse) {
    test::TempDir runtime, outside;
    const fs::path base = privateBase(runtime);
    ASSERT_FALSE(base.empty());
    CopyTmpDir running(base);
    std::ofstream(running.path() / "Report.dat") << "in use";

    // A copy that died without its quit.
    const pid_t child = fork();
    // The child makes its folder and leaves through _exit, which skips destructors and gtest's
    // exit code. Its folder therefore stays as a crashed run would leave it, and exit code 1
    // reports that no folder was made.
    if (child == 0) {
        CopyTmpDir dying(base);
        std::ofstream(dying.path() / "_Thread.bmp") << "x";
        _exit(dying.path().empty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // One whose pid is in use again, by this very process.
    fs::create_directories(base / (std::to_string(getpid()) + "-abcdef") / "sub");
    // What this kind of folder does not cover is left alone, a link's target above all.
    auto keep = outside.write("keep/inner", "precious");
    fs::create_directory_symlink(keep.parent_path(), base / "123-zzzzzz");
    fs::create_directory(base / "notes");
    std::ofstream(base / "Report.dat") << "older layout";
    // The six entries are the running copy's folder, the child's, the pid-abcdef folder, the link,
    // "notes" and the loose Report.dat.
    ASSERT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 6);

    CopyTmpDir next(base);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(base)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> want{"123-zzzzzz", "Report.dat", "notes", running.path().filename().string(),
                                  next.path().filename().string()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
    EXPECT_EQ(test::ReadAll(running.path() / "Report.dat"), "in use");
    EXPECT_EQ(test::ReadAll(keep), "precious");
}

// When a new copy starts, the Report.dat files of dead copies are appended to its own, ordered by
// modification time. The log written 50 minutes ago comes before the one written 5 minutes ago. A
// log that is a link is not read, and its target is left unchanged.
TEST(Folders, TheReportLogOfARunThatDiedGoesOnInTheNextRunsLogOldestFirst) {
    test::TempDir runtime, outside;
    const fs::path base = privateBase(runtime);
    ASSERT_FALSE(base.empty());
    CopyTmpDir running(base);
    std::ofstream(running.path() / "Report.dat") << "in use";
    // The folders of two runs killed one after the other, and of one whose log is a link to a file
    // not its own: no running copy holds them.
    const auto dead = [&](const char* folder, const char* log, int minutesAgo) {
        fs::create_directories(base / folder);
        std::ofstream(base / folder / "Report.dat", std::ios::binary) << log;
        fs::last_write_time(base / folder / "Report.dat",
                            fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    };
    dead("901-aaaaaa", "later run;", 5);
    dead("902-bbbbbb", "earlier run;", 50);
    fs::create_directories(base / "903-cccccc");
    fs::create_symlink(outside.write("secret", "not a log"), base / "903-cccccc" / "Report.dat");

    CopyTmpDir next(base);
    ASSERT_FALSE(next.path().empty());
    EXPECT_EQ(test::ReadAll(next.path() / "Report.dat"), "earlier run;later run;");
    EXPECT_EQ(test::ReadAll(running.path() / "Report.dat"), "in use");
    EXPECT_EQ(test::ReadAll(outside / "secret"), "not a log");
    // The two entries left are the running copy's folder and the new one, so all three dead
    // folders are removed, the one holding the link included.
    EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 2);
}

// Without XDG_RUNTIME_DIR the private folder is named after the uid under TMPDIR. If that name is
// a folder owned by another user or a link, a folder with "-" and a suffix added is made instead,
// owned by this user with mode 0700, and the link is not followed.
TEST(Folders, ATemporaryFolderNameSomeoneElseTookGivesAFolderOfOurOwn) {
    test::TempDir temp;
    const char* runtimeWas = std::getenv("XDG_RUNTIME_DIR");
    const std::string oldRuntime = runtimeWas ? runtimeWas : "";
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temp.path().c_str(), 1);
    const fs::path shared = temp / ("TessoraineFloss-" + std::to_string(getuid()));
    const struct {
        const char* what;
        bool folder; // else a link to a folder of ours
    } cases[] = {{"another user's folder", true}, {"a link", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder) {
            fs::create_directory(shared);
            ASSERT_EQ(chown(shared.c_str(), 4242, 4242), 0);
        } else {
            fs::create_directory(temp / "mine");
            fs::create_directory_symlink(temp / "mine", shared);
        }
        const fs::path own = PrivateTmpDir();
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own.parent_path(), temp.path());
        EXPECT_EQ(own.filename().string().rfind(shared.filename().string() + "-", 0), 0u) << own;
        struct stat st {};
        ASSERT_EQ(lstat(own.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, getuid());
        // Within one run the private folder is chosen once, and OwnTmpDir lies inside it.
        EXPECT_EQ(PrivateTmpDir(), own) << "one for the whole run";
        EXPECT_FALSE(OwnTmpDir().empty());
        EXPECT_EQ(OwnTmpDir().parent_path(), own);
        // RemoveOwnTmpDir deletes the private folder itself, while a folder behind the link stays,
        // empty.
        RemoveOwnTmpDir();
        EXPECT_FALSE(fs::exists(own));
        EXPECT_TRUE(fs::is_empty(fs::symlink_status(shared).type() == fs::file_type::symlink ? temp / "mine" : shared));
        // Removing the taken name lets the next case start without it.
        fs::remove(shared);
    }
    // Nowhere to make one: no folder, and none relative to the working folder.
    setenv("TMPDIR", (temp / "missing").c_str(), 1);
    EXPECT_TRUE(PrivateTmpDir().empty());
    EXPECT_TRUE(OwnTmpDir().empty());
    RemoveOwnTmpDir();
    unsetenv("TMPDIR");
    // XDG_RUNTIME_DIR is restored only if it was set before the test.
    if (runtimeWas) setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
}

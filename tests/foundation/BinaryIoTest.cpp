/*
 * Tests the binary I/O helpers. It covers line reading with GetBinLine and GetLongLine, counted
 * strings and little-endian numbers written through BinOut and read back through BinFile, atomic
 * replacement with WriteFileAtomic and CopyFileAtomic, the leftover sweep, and the bounded readers
 * ReadWholeFile and ReadFileHead. Most write tests build files in a test::TempDir, call the
 * writer, and then check contents, modes, link targets and the number of directory entries, which
 * shows no temporary was left beside the target. Some tests change process-wide state (umask,
 * current folder, DatDir) and restore it before they end. Cases that need another user's file run
 * only where giveAway succeeds.
 */
#include "foundation/BinaryIo.h"

#include "foundation/Folders.h"

#include "tests/ImmutableFile.h"
#include "tests/SpecialFiles.h"
#include "tests/TempDir.h"
#include "tests/WriteBlock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace tf;
using namespace std::string_literals;

// As these cases show, a line and its terminator must fit in 256 bytes. With 300 x's, the first
// call returns "" after taking 256 bytes, and the remaining 44 come back as the next line. With
// 255 y's, the y's and the CR fill the 256 bytes, so the lone LF left over gives a second "". A
// line of 254 chars plus CR LF, or 255 chars plus LF, fits exactly.
TEST(BinaryIo, GetBinLineBoundaries) {
    BinFile f("abc\r\ndef\nghi"s);
    EXPECT_EQ(GetBinLine(f), "abc");
    EXPECT_EQ(GetBinLine(f), "def");
    EXPECT_EQ(GetBinLine(f), ""); // a last line without a line feed
    EXPECT_TRUE(f.eof());

    BinFile longLine(std::string(300, 'x') + "\r\n");
    EXPECT_EQ(GetBinLine(longLine), "");
    EXPECT_EQ(GetBinLine(longLine), std::string(44, 'x'));

    BinFile exact255(std::string(255, 'y') + "\r\n");
    EXPECT_EQ(GetBinLine(exact255), "");
    EXPECT_EQ(GetBinLine(exact255), "");

    BinFile max254(std::string(254, 'z') + "\r\n" + std::string(255, 'w') + "\n");
    EXPECT_EQ(GetBinLine(max254), std::string(254, 'z'));
    EXPECT_EQ(GetBinLine(max254), std::string(255, 'w'));
}

// GetLongLine has no length bound. It returns a final line that has no terminator, and it returns
// false only when no bytes are left.
TEST(BinaryIo, LongLinesOfForeignFilesKeepTheirLastLine) {
    BinFile f(std::string(600, 'a') + "\r\nb\nlast"s);
    std::string line;
    ASSERT_TRUE(GetLongLine(f, line));
    EXPECT_EQ(line.size(), 600u);
    ASSERT_TRUE(GetLongLine(f, line));
    EXPECT_EQ(line, "b");
    ASSERT_TRUE(GetLongLine(f, line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(GetLongLine(f, line));
}

// CR LF, LF and a lone CR each end exactly one line. A terminator at the very end adds no empty
// line. In "a\r\r\nb", the CR after "a" ends one line and the CR LF ends an empty one.
TEST(BinaryIo, LongLinesEndAtCrLfAtLfAndAtALoneCr) {
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\rb\rc\r", {"a", "b", "c"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"\r", {""}},
        {"\n\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        BinFile f{std::string(c.bytes)};
        std::vector<std::string> got;
        for (std::string line; GetLongLine(f, line);) got.push_back(line);
        EXPECT_EQ(got, c.lines) << c.bytes;
    }
}

// LenStr8, LenStr16 and LenStr32 write a 1-, 2- or 4-byte little-endian length before the text. A
// plain count such as 2 writes that many bytes with no length. The expected bytes read as \0 |
// \2ab | \3\0cde | \1\0\0\0f | gh.
TEST(BinaryIo, CountedTexts) {
    BinOut out;
    PutBinStr(out, LenStr8, "");
    PutBinStr(out, LenStr8, "ab");
    PutBinStr(out, LenStr16, "cde");
    PutBinStr(out, LenStr32, "f");
    PutBinStr(out, 2, "gh");
    EXPECT_EQ(out.bytes(), "\0\2ab\3\0cde\1\0\0\0fgh"s);
    BinFile f(out.bytes());
    EXPECT_EQ(GetBinStr(LenStr8, f), "");
    EXPECT_EQ(f.pos(), 1u); // the next field starts right after the length byte
    EXPECT_EQ(GetBinStr(LenStr8, f), "ab");
    SkipBinStr(LenStr16, f);
    EXPECT_EQ(GetBinStr(LenStr32, f), "f");
    EXPECT_EQ(GetBinStr(2, f), "gh");
    // 256 does not fit in the one length byte of LenStr8, so the write throws instead of
    // truncating the length.
    EXPECT_THROW(PutBinStr(out, LenStr8, std::string(256, 'x')), IoError);
}

// Both GetBinStr and SkipBinStr must throw on each input. A fresh BinFile is used for the second
// call so it starts at offset 0 again. Read little-endian, FF FF is -1 and 00 00 00 80 is the
// lowest 32-bit value. 10 00 announces 16 bytes where 3 remain, and "\x05ab" announces 5 where 2
// remain.
TEST(BinaryIo, BadLengthsFailInsteadOfReadingPastTheEnd) {
    struct Case {
        std::string bytes;
        int code;
    } cases[] = {
        {"\xFF\xFF"s, LenStr16},         // negative
        {"\x00\x00\x00\x80"s, LenStr32}, // negative
        {"\x10\x00"
         "abc"s,
         LenStr16},                      // longer than the file
        {"\xFF\xFF\xFF\x7F"s, LenStr32}, // two gigabytes announced
        {"\x05"
         "ab"s,
         LenStr8},
        {""s, LenStr8},
    };
    for (const Case& c : cases) {
        BinFile f(c.bytes);
        EXPECT_THROW(GetBinStr(c.code, f), IoError);
        BinFile g(c.bytes);
        EXPECT_THROW(SkipBinStr(c.code, g), IoError);
    }
    BinFile shortInt("\x01"s);
    // One byte cannot supply a 16-bit integer.
    EXPECT_THROW(shortInt.int16(), IoError);
}

// -2 as 16 bits is FE FF, and 0x01020304 is written low byte first. A count of 0 writes nothing.
TEST(BinaryIo, FillersAndNumbersAreLittleEndian) {
    BinOut out;
    PutChrs(out, 2, 'A');
    PutInts(out, 1, -2);
    PutLngs(out, 1, 0x01020304);
    PutChrs(out, 0, 'Z');
    EXPECT_EQ(out.bytes(), "AA\xFE\xFF\x04\x03\x02\x01"s);
    BinFile f(out.bytes());
    f.skip(2);
    EXPECT_EQ(f.int16(), -2);
    EXPECT_EQ(f.int32(), 0x01020304);
}

TEST(BinaryIo, AtomicWriteReplacesTheWholeFileOrNothing) {
    test::TempDir dir;
    auto p = dir / "file.bin";
    // The shorter second write must leave only "new", with no tail of the longer old contents.
    ASSERT_TRUE(WriteFileAtomic(p, "long old contents"));
    ASSERT_TRUE(WriteFileAtomic(p, "new"));
    EXPECT_EQ(test::ReadAll(p), "new");
    // A missing parent folder makes the write fail, and the writer does not create that folder.
    EXPECT_FALSE(WriteFileAtomic(dir / "missing" / "file.bin", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    auto names = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(names, 1); // no scratch file left beside it
}

// On success, why is reset to None even though it started as Other. The missing folder reports
// Other.
TEST(BinaryIo, AFailedAtomicWriteTellsTheSystemsReason) {
    test::TempDir dir;
    const auto p = dir / "file.bin";
    FileFault why = FileFault::Other;
    ASSERT_TRUE(WriteFileAtomic(p, "old", true, &why));
    EXPECT_EQ(why, FileFault::None);
    EXPECT_FALSE(WriteFileAtomic(dir / "missing" / "file.bin", "x", true, &why));
    EXPECT_EQ(why, FileFault::Other);

    // Making the folder immutable blocks the temporary and the rename. The old file must survive,
    // and the fault is reported as NoPermission.
    test::ImmutableFile locked(dir.path());
    if (!locked.Holds()) GTEST_SKIP() << "this file system or process cannot make a folder immutable";
    EXPECT_FALSE(WriteFileAtomic(p, "new", true, &why));
    EXPECT_EQ(why, FileFault::NoPermission);
    EXPECT_EQ(test::ReadAll(p), "old");
}

// A symlink someone placed at the name target + ".tmp~" must not be followed. The target becomes a
// regular file, the linked file keeps its contents, and the link itself is left alone.
TEST(BinaryIo, AtomicWriteNeverWritesThroughALinkBesideTheTarget) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path elsewhere = dir.write("elsewhere/precious.txt", "precious");
    const fs::path target = dir / "data" / "TessoraineFloss.cfg";
    dir.write("data/TessoraineFloss.cfg", "old options");
    fs::create_symlink(elsewhere, target.string() + ".tmp~");
    ASSERT_TRUE(WriteFileAtomic(target, "new options"));
    EXPECT_EQ(test::ReadAll(elsewhere), "precious");
    EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
    EXPECT_EQ(test::ReadAll(target), "new options");
    // The link is not ours: it stays, and nothing else is left beside the target.
    EXPECT_TRUE(fs::is_symlink(target.string() + ".tmp~"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), {}), 2);
}

namespace {

// Sets the data folder for one test.
struct DataFolder {
    // Swaps the global DatDir for the lifetime of the object and restores it in the destructor, so
    // a failing test cannot leak its folder into later tests.
    explicit DataFolder(const std::filesystem::path& dat) : was(DatDir) { DatDir = dat; }
    ~DataFolder() { DatDir = was; }
    std::filesystem::path was;
};

// Only root can give a file to another user; elsewhere such a case is left out.
bool giveAway(const std::filesystem::path& p) {
    // lchown changes the owner of a link itself rather than its target. It succeeds only where the
    // process may give files away, and its result decides which cases run.
    return ::lchown(p.c_str(), 4242, 4242) == 0;
}

} // namespace

// Judging by these cases, a save removes only old leftovers named after its own target. The
// whole-folder sweep removes any old leftover in the data folder. A leftover is kept if its suffix
// is not exactly six letters or digits, if it is recent, if it is locked, if it is a link, a
// folder or another user's, if it has a user-chosen name, or if it lies outside the data folder.
TEST(BinaryIo, LeftoversOfKilledSavesGoOnlyInTheDataFolder) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const DataFolder data(dir / "dat");
    const fs::path outside = dir.write("outside/keep.txt", "keep");
    // Holding an exclusive flock on this leftover makes it look like a save still in progress, so
    // neither the save nor the sweep may remove it.
    const int held = ::open(dir.write("dat/.U00.plx.tf~Held00", "a save running").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const struct {
        const char* name;
        const char* kind; // "file", "link", "folder", "foreign" (another user's file)
        bool old;
        bool removedBySave;  // by the save of dat/U00.plx
        bool removedAtStart; // by the sweep of the whole data folder
    } cases[] = {
        {"dat/.U00.plx.tf~aB3dE9", "file", true, true, true},
        {"dat/.U01.plx.tf~aB3dE9", "file", true, false, true},
        {"dat/.U00.plx.tf~Fresh1", "file", false, false, false},
        {"dat/.U00.plx.tf~Held00", "file", true, false, false},
        {"dat/.U00.plx.tf~Link00", "link", true, false, false},
        {"dat/.U00.plx.tf~Dir000", "folder", true, false, false},
        {"dat/.U00.plx.tf~Other0", "foreign", true, false, false},
        {"dat/.U00.plx.tf~short", "file", true, false, false},
        {"dat/.U00.plx.tf~ab-def", "file", true, false, false},
        {"dat/.U00.plx.tf~long000", "file", true, false, false},
        // Names the user may give a file of theirs.
        {"dat/U00.plx.tmp~", "file", true, false, false},
        {"dat/U00.plx.tmp~backup", "file", true, false, false},
        {"dat/U00.plx.bak", "file", true, false, false},
        // Outside the data folder even a temporary of the writer's own stays.
        {"docs/.Anchor.rng.tf~aB3dE9", "file", true, false, false},
        {"docs/Anchor.rng.tmp~backup", "file", true, false, false},
    };
    // An hour back is old enough for the "old" cases; files left at the current time stay fresh.
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Recreates only what is missing, so the second round after the save rebuilds what the save
    // removed. The foreign case is deleted again when giveAway fails, because it would otherwise
    // be the user's own file.
    const auto make = [&] {
        for (const auto& c : cases) {
            const fs::path p = dir / c.name;
            const std::string kind = c.kind;
            if (!fs::exists(fs::symlink_status(p))) {
                if (kind == "link")
                    fs::create_symlink(outside, p);
                else if (kind == "folder")
                    fs::create_directory(p);
                else
                    dir.write(c.name, "left");
                if (kind == "foreign" && !giveAway(p)) fs::remove(p);
            }
            // Links are skipped because last_write_time follows the link and would change the file
            // outside.
            if (c.old && kind != "link" && fs::exists(p)) fs::last_write_time(p, hourAgo);
        }
    };
    const auto check = [&](bool atStart) {
        for (const auto& c : cases) {
            // Without root, the foreign entries were never made, so they are not checked.
            if (std::string(c.kind) == "foreign" && ::geteuid() != 0) continue;
            const bool removed = atStart ? c.removedAtStart : c.removedBySave;
            // symlink_status counts a link as present even when its target is missing.
            EXPECT_EQ(!fs::exists(fs::symlink_status(dir / c.name)), removed) << c.name << (atStart ? " at start" : "");
        }
    };
    make();
    ASSERT_TRUE(WriteFileAtomic(dir / "dat/U00.plx", "palette"));
    ASSERT_TRUE(WriteFileAtomic(dir / "docs/Anchor.rng", "export"));
    check(false);
    make();
    SweepLeftovers(dir / "dat");
    // Sweeping a folder that does not exist must simply return.
    SweepLeftovers(dir / "dat/missing");
    check(true);
    EXPECT_EQ(test::ReadAll(outside), "keep");
    EXPECT_EQ(test::ReadAll(dir / "dat/U00.plx"), "palette");
    ::close(held);
}

// A folder sits at the target's path, so the rename fails. The writer then removes its own
// temporary but not the user's "Anchor.rng.tmp~backup", even though that file is old and looks
// like a backup of the target.
TEST(BinaryIo, AFailedWriteOutsideTheDataFolderRemovesOnlyItsOwnTemporary) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path mine = dir.write("docs/Anchor.rng.tmp~backup", "the user's");
    fs::last_write_time(mine, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // A folder in the target's place: the temporary is written, the rename fails.
    fs::create_directories(dir / "docs/Anchor.rng/inside");
    EXPECT_FALSE(WriteFileAtomic(dir / "docs/Anchor.rng", "export"));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "docs")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Anchor.rng", "Anchor.rng.tmp~backup"}));
}

TEST(BinaryIo, ASaveThroughALinkGoesWhereTheUsersLinkPoints) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    // The umask of 022 would turn a freshly created 0600 file into something else only if the mode
    // were not copied; the check on 0600 below relies on this.
    const mode_t umaskWas = ::umask(022);
    const fs::path synced = dir.write("synced/TessoraineFloss.cfg", "old options");
    fs::permissions(synced, fs::perms(0600));
    const fs::path link = dir / "dat/TessoraineFloss.cfg";
    fs::create_directories(link.parent_path());
    fs::create_symlink("../synced/TessoraineFloss.cfg", link);
    FileFault why = FileFault::Other;
    // The save goes through the relative link. The link must stay a link, the file it points to
    // gets the new contents and keeps mode 0600, and the temporary is made beside that file rather
    // than beside the link.
    ASSERT_TRUE(WriteFileAtomic(link, "new options", true, &why));
    EXPECT_EQ(why, FileFault::None);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::ReadAll(synced), "new options");
    EXPECT_EQ(int(fs::status(synced).permissions()), 0600);
    // Replaced beside the target, nothing left beside it or beside the link.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "synced"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dat"), {}), 1);
    ::umask(umaskWas);
}

// Each refused case must report Link, leave the link pointing where it did, and touch no file. The
// dangling case must not create gone.cfg.
TEST(BinaryIo, ALinkToAnythingButAFileOfTheUsersIsRefused) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path theirs = dir.write("theirs.cfg", "another user's");
    const bool root = giveAway(theirs);
    const fs::path mine = dir.write("mine.cfg", "mine");
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        const char* what;
        fs::path to;
        bool foreignLink = false; // the link itself is another user's
        bool needsRoot = false;
    } cases[] = {
        {"a link to a folder", dir / "folder"},
        {"a link to a FIFO", dir / "fifo"},
        {"a link to nothing", dir / "gone.cfg"},
        {"a link to another user's file", theirs, false, true},
        {"another user's link to a file of the user's", mine, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;
        const fs::path link = dir / "link.cfg";
        // Removing the previous case's link first lets create_symlink succeed, since it fails on
        // an existing name.
        fs::remove(link);
        fs::create_symlink(c.to, link);
        if (c.foreignLink) {
            ASSERT_TRUE(giveAway(link));
        }
        FileFault why = FileFault::None;
        EXPECT_FALSE(WriteFileAtomic(link, "new", true, &why));
        EXPECT_EQ(why, FileFault::Link);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.to);
    }
    EXPECT_EQ(test::ReadAll(theirs), "another user's");
    EXPECT_EQ(test::ReadAll(mine), "mine");
    EXPECT_FALSE(fs::exists(dir / "gone.cfg"));
}

// Mode 0444 makes the write refuse with ReadOnlyFile, whether the file is named directly or
// through a link. The mode stays 0444 and no temporary remains, so there are exactly two entries.
TEST(BinaryIo, AReadOnlyFileOfTheUsersIsNotReplaced) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path file = dir.write("U00.plx", "old");
    fs::permissions(file, fs::perms(0444));
    fs::create_symlink(file, dir / "link.plx");
    for (const fs::path& p : {file, dir / "link.plx"}) {
        FileFault why = FileFault::None;
        EXPECT_FALSE(WriteFileAtomic(p, "new", true, &why)) << p;
        EXPECT_EQ(why, FileFault::ReadOnlyFile) << p;
    }
    EXPECT_EQ(test::ReadAll(file), "old");
    EXPECT_EQ(int(fs::status(file).permissions()), 0444);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);
}

TEST(BinaryIo, AStreamedCopyReplacesItsTargetAtomically) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    // 3 MiB plus 17 bytes, filled with a varied pattern, so a dropped or misplaced block would
    // change the copy.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 % 251);
    const fs::path from = dir.write("from.bin", big);
    const fs::path to = dir.write("dl/setup.exe", "an older copy");
    FileFault why = FileFault::Other;
    ASSERT_TRUE(CopyFileAtomic(from, to, &why));
    EXPECT_EQ(why, FileFault::None);
    EXPECT_EQ(test::ReadAll(to), big);
    // A source that is no regular file, and a full disk, leave the older copy.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A FIFO source and a missing source both fail, and the older copy stays.
    EXPECT_FALSE(CopyFileAtomic(dir / "fifo", to));
    EXPECT_FALSE(CopyFileAtomic(dir / "missing", to));
    {
        // WriteBlock makes writes to the target's place run out of space while in scope. The copy
        // fails with NoSpace, and the previous big copy remains complete.
        test::WriteBlock full(to);
        EXPECT_FALSE(CopyFileAtomic(from, to, &why));
    }
    EXPECT_EQ(why, FileFault::NoSpace);
    EXPECT_EQ(test::ReadAll(to), big);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dl"), {}), 1);
}

// AtomicNameMax gives the longest name that still works. One char more fails and leaves no entry
// behind.
TEST(BinaryIo, AtomicWriteTakesANameOfTheLongestLengthItAllows) {
    test::TempDir dir;
    const size_t max = AtomicNameMax(dir.path());
    EXPECT_TRUE(WriteFileAtomic(dir / std::string(max, 'n'), "fits"));
    EXPECT_EQ(test::ReadAll(dir / std::string(max, 'n')), "fits");
    EXPECT_FALSE(WriteFileAtomic(dir / std::string(max + 1, 'n'), "too long"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The replaced file's mode is copied even where the umask of 022 would remove bits, as with 0664.
// A new file gets 0666 minus 022, which is 0644. A file owned by another user also gets 0644, not
// its own 0666.
TEST(BinaryIo, AtomicWriteKeepsTheModeOfTheFileItReplaces) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const mode_t umaskWas = ::umask(022);
    const struct {
        const char* what;
        bool exists;
        int before, after;
        bool foreign = false;
    } cases[] = {
        {"private", true, 0600, 0600},
        {"group-writable, which the umask would take away", true, 0664, 0664},
        {"executable", true, 0755, 0755},
        {"a new file", false, 0, 0644},
        // Another user's file planted there gives its mode to nothing.
        {"another user's, writable by all", true, 0666, 0644, true},
    };
    for (const auto& c : cases) {
        const auto p = dir / c.what;
        if (c.exists) {
            dir.write(c.what, "old");
            fs::permissions(p, fs::perms(c.before));
        }
        // Without root, the foreign case cannot be built and is skipped.
        if (c.foreign && !giveAway(p)) continue;
        ASSERT_TRUE(WriteFileAtomic(p, "new")) << c.what;
        EXPECT_EQ(int(fs::status(p).permissions()), c.after) << c.what;
        EXPECT_EQ(test::ReadAll(p), "new") << c.what;
    }
    ::umask(umaskWas);
}

// A bare name has an empty parent path, and the write must resolve it in the current folder. The
// current folder is restored before the checks so they cannot leave it changed.
TEST(BinaryIo, AtomicWriteOfANameInTheCurrentFolder) {
    test::TempDir dir;
    const auto was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const bool ok = WriteFileAtomic("file.bin", "new");
    std::filesystem::current_path(was);
    EXPECT_TRUE(ok);
    EXPECT_EQ(test::ReadAll(dir / "file.bin"), "new");
}

// Both readers must report the same fault for each path. A link is judged by the file it reaches,
// so a link to the 64 GiB sparse file is TooLarge. A FIFO, a device and a folder are NotRegular.
TEST(BinaryIo, OnlyARegularFileWithinItsBoundIsRead) {
    test::TempDir dir;
    const auto small = dir.write("small.plx", "PLX0123456789");
    const auto huge = dir / "huge.plx";
    ASSERT_TRUE(test::SparseFile(huge, off_t(64) << 30));
    const auto link = dir / "link.plx";
    std::filesystem::create_symlink(huge, link);
    const auto linkToSmall = dir / "small-link.plx";
    std::filesystem::create_symlink(small, linkToSmall);
    const auto fifo = dir / "fifo.plx";
    ASSERT_TRUE(test::Fifo(fifo));

    struct Case {
        std::filesystem::path path;
        ReadFault why;
    } cases[] = {
        {small, ReadFault::None},
        {linkToSmall, ReadFault::None},
        {huge, ReadFault::TooLarge},
        {link, ReadFault::TooLarge},
        {fifo, ReadFault::NotRegular},
        {"/dev/zero", ReadFault::NotRegular},
        {dir.path(), ReadFault::NotRegular},
        {dir / "missing.plx", ReadFault::Missing},
    };
    for (const Case& c : cases) {
        // Starting both faults at Unreadable shows that each reader writes its fault, since no
        // case expects Unreadable.
        ReadFault whole = ReadFault::Unreadable, head = ReadFault::Unreadable;
        std::optional<std::string> bytes, first;
        // ReturnsWithin checks that the reads finish rather than block, for example when opening
        // the FIFO.
        EXPECT_TRUE(test::ReturnsWithin(fifo, [&] {
            bytes = ReadWholeFile(c.path, 1000, &whole);
            first = ReadFileHead(c.path, 3, 1000, &head);
        })) << c.path;
        EXPECT_EQ(whole, c.why) << c.path;
        EXPECT_EQ(head, c.why) << c.path;
        EXPECT_EQ(bytes.has_value(), c.why == ReadFault::None) << c.path;
        if (c.why == ReadFault::None) {
            EXPECT_EQ(*bytes, "PLX0123456789");
            EXPECT_EQ(*first, "PLX");
        }
    }
    // The bound holds to the byte; only the head of a file larger than any bound is read.
    EXPECT_TRUE(ReadWholeFile(small, 13));
    EXPECT_FALSE(ReadWholeFile(small, 12));
    EXPECT_EQ(ReadFileHead(huge, 4), std::string(4, '\0'));
}

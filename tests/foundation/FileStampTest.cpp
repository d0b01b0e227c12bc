#include "foundation/FileStamp.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tf;
namespace fs = std::filesystem;

TEST(FileStamp, TellsAFileChangedMadeOrRemovedSinceItWasStamped) {
    test::TempDir dir;
    const fs::path file = dir / "U00.plx";
    const FileStamp absent = StampOf(file);
    EXPECT_FALSE(absent.Exists);
    EXPECT_EQ(absent, StampOf(file));

    dir.write("U00.plx", "PLX one");
    const FileStamp made = StampOf(file);
    EXPECT_TRUE(made.Exists);
    EXPECT_NE(made, absent);
    EXPECT_EQ(made, StampOf(file));

    // Same size, later time: another copy wrote it.
    dir.write("U00.plx", "PLX two");
    fs::last_write_time(file, made.Time + std::chrono::seconds(2));
    EXPECT_NE(made, StampOf(file));

    fs::remove(file);
    EXPECT_EQ(absent, StampOf(file));

    // A link planted under the name is something there, whatever it points to.
    fs::create_symlink(dir / "nowhere", file);
    EXPECT_TRUE(StampOf(file).Exists);
}

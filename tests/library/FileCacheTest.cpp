#include "library/FileCache.h"

#include "foundation/Folders.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tf;
using namespace std::string_literals;

namespace {

struct FileCacheTest : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        SetFolders(dir / "prg", dir / "dat", dir / "tmp");
        MkFolders();
        ClearFileCache();
        ResetMapLookup();
    }
    void TearDown() override {
        ClearFileCache();
        ResetMapLookup();
        ResetFolders();
    }
    static PaletteData pal(const std::string& title, const std::string& sig = "PLX") {
        PaletteData p;
        p.Sig = sig;
        p.Title = title;
        p.Entries = {{"310", "Black", 0}};
        return p;
    }
};

} // namespace

// Every way a file can change on disk is seen at the next read.
TEST_F(FileCacheTest, FollowsTheFileOnDisk) {
    const fs::path path = DatDir / "U00.plx";
    ASSERT_TRUE(WritePalette(path, pal("Old")));
    auto first = CachedPalette(path);
    ASSERT_TRUE(first);
    EXPECT_EQ("Old", first->Title);
    EXPECT_EQ(first, CachedPalette(path)); // parsed once

    // Replaced by a rename (the program's writers), same size.
    ASSERT_TRUE(WritePalette(path, pal("New")));
    EXPECT_EQ("New", CachedPalette(path)->Title);
    EXPECT_EQ("Old", first->Title); // a reader holding the old data keeps it

    // Rewritten in place with the same size: told apart by its times.
    std::string bytes = test::ReadAll(path);
    bytes[5] = 'w';
    dir.write("dat/U00.plx", bytes);
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_EQ("Nww", CachedPalette(path)->Title);

    // Damaged, refused, removed.
    dir.write("dat/U00.plx", bytes.substr(0, 10));
    EXPECT_FALSE(CachedPalette(path));
    ASSERT_TRUE(WritePalette(path, pal("Shipped", "P13")));
    EXPECT_FALSE(CachedPalette(path));
    fs::remove(path);
    EXPECT_FALSE(CachedPalette(path));
}

// The signature a file needs depends on the shipped folders: moving them re-judges the file.
TEST_F(FileCacheTest, FollowsTheShippedFolders) {
    const fs::path path = dir / "prg/Palettes/DMC.plx";
    ASSERT_TRUE(WritePalette(path, pal("DMC", "P13")));
    EXPECT_TRUE(CachedPalette(path));
    SetFolders(dir / "other", dir / "dat", dir / "tmp");
    EXPECT_FALSE(CachedPalette(path));
}

// A damaged map keeps the rows before the damage, as a reader that stops at its row sees them.
TEST_F(FileCacheTest, DamagedMapKeepsItsFirstRows) {
    MapData m;
    m.Title = "A to B";
    m.Rows = {{"1", {"10"}}, {"2", {"20", "21", "22", "23"}}, {"3", {"30"}}};
    const fs::path path = DatDir / "U00-U01.mpx";
    ASSERT_TRUE(WriteMap(path, m));
    std::string bytes = test::ReadAll(path);
    dir.write("dat/U00-U01.mpx", bytes.substr(0, bytes.size() - 1));

    auto rows = CachedMapRows(path);
    ASSERT_TRUE(rows);
    ASSERT_EQ(2u, rows->Rows.size());
    EXPECT_EQ("A to B", rows->Title);

    struct Case {
        const char* ref;
        int n;
        std::string first, last;
    } cases[] = {{"1", 1, "10", ""}, {"2", 4, "20", "23"}, {"3", 0, "", ""}};
    for (const Case& c : cases) {
        LdMapRow(path, c.ref, true);
        EXPECT_EQ(c.n, MapState.MapRowN) << c.ref;
        if (c.n == 0) continue;
        EXPECT_EQ(c.first, MapState.MapRow[1]);
        EXPECT_EQ(c.first, MapState.MapRow2[1]);
        EXPECT_EQ(c.last, MapState.MapRow[4]);
    }
    dir.write("dat/U00-U01.mpx", bytes.substr(0, 5));
    EXPECT_FALSE(CachedMapRows(path));
}

#pragma once
// Palette and map files of the main window's fixture program folders, made by the project's writers.

#include "library/FileFormats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace tf::test {

inline void palette(const std::filesystem::path& path, const char* sig, const char* title,
                    std::vector<PalEntry> entries) {
    PaletteData p;
    p.Sig = sig;
    p.Title = title;
    p.Entries = std::move(entries);
    ASSERT_TRUE(WritePalette(path, p));
}

inline void map(const std::filesystem::path& path, const char* sig, const char* title, std::vector<MapRow> rows) {
    MapData m;
    m.Sig = sig;
    m.Title = title;
    m.Rows = std::move(rows);
    ASSERT_TRUE(WriteMap(path, m));
}

} // namespace tf::test

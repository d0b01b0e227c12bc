// The choosers' work over synthetic libraries written by the program's own writers.
//
// Reference search: 150 palettes of 500 entries (references 100 to 599), their files parsed once
// before timing (the cache is warm, as from the second search on): exact "310", contains "31", and
// a pattern that every one of the 75,000 entries matches, also through the dialog and its list.
// Map chooser: 3,000 cache lines read and listed into its sorted list box.

#include "bench/GuiBenchMain.h"
#include "choosers/FndRef.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/MapLists.h"
#include "platform/Desktop.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <random>
#include <unistd.h>

using namespace tf;

namespace {

struct Library {
    fs::path root;
    Library() {
        root = fs::temp_directory_path() / ("tf-bench-choosers-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        SetFolders(root / "prg", root / "dat", root / "tmp");
        MkFolders();
        LngDir = fs::path(TF_SOURCE_DIR) / "data/Languages";
        optLanguage = "English";
        LdLang();
        std::mt19937 rng(7);
        for (int i = 0; i < 150; ++i) {
            PaletteData p;
            p.Sig = "P13";
            p.Title = "Brand " + PadNum(i, 3) + " Stranded Cotton";
            for (int e = 0; e < 500; ++e)
                p.Entries.push_back({std::to_string(100 + e), "Shade " + std::to_string(e), int32_t(rng() & 0xFFFFFF)});
            WritePalette(PalDir / ("P" + PadNum(i, -2) + ".plx"), p);
        }
        MemRowList scratch;
        LstFiles(scratch, PalDir, "*.plx", AllPals, AllPalCount, LstClear);
        std::vector<MapListLine> lines;
        for (int i = 0; i < 3000; ++i) {
            const std::string from = "S" + PadNum(i % 100, 2), to = "T" + PadNum(i / 100, 2);
            std::string text = "Brand " + from + " Stranded Cotton to Brand " + to + " Pearl Cotton";
            if (i % 3 == 0) text += " " + GetText(0x1003, "Brand M Stranded Cotton");
            lines.push_back({text, i % 3 == 0 ? from + "-MMM\\MMM-" + to : from + "-" + to});
        }
        WriteMapList(GetMapsDat(1, true), lines);
    }
    ~Library() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Library& library() {
    static Library lib;
    return lib;
}

void search(benchmark::State& state, const char* pattern, int method) {
    library();
    MemRowList warm;
    FindInPalettes(warm, "100", 0);
    int rows = 0;
    for (auto _ : state) {
        MemRowList list;
        FindInPalettes(list, pattern, method);
        rows = list.ListCount();
    }
    state.counters["rows"] = rows;
}

void BM_FindExact310(benchmark::State& state) {
    search(state, "310", 0);
}
void BM_FindContains31(benchmark::State& state) {
    search(state, "31", 2);
}
void BM_FindEveryEntry(benchmark::State& state) {
    search(state, "*", 2);
}
BENCHMARK(BM_FindExact310)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindContains31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEveryEntry)->Unit(benchmark::kMillisecond);

// The same through the dialog: the search and the fill of its sorted list with the swatch column.
void BM_DialogFindsEveryEntry(benchmark::State& state) {
    library();
    FndRef dlg;
    dlg.Load();
    dlg.cLoc.SetText("*");
    dlg.cBtn(2).SetValue(true);
    for (auto _ : state) dlg.cBtn(2).SetValue(true);
    state.counters["rows"] = dlg.cCol.ListCount();
    dlg.Unload();
}
BENCHMARK(BM_DialogFindsEveryEntry)->Unit(benchmark::kMillisecond);

// Reading the list file and filling the sorted list box, as the map chooser does.
void BM_ReadThreeThousandCacheLines(benchmark::State& state) {
    library();
    Form form("Bench", 7815, 5430);
    ListBox all(&form, Design{.Left = 150, .Top = 300, .Width = 7485, .Height = 2985});
    ListBox into(&form, Design{.Left = 150, .Top = 3630, .Width = 7485, .Height = 1035});
    all.SetSorted(true);
    into.SetSorted(true);
    optCPalette = "T05";
    int rows = 0;
    for (auto _ : state) {
        all.Clear();
        into.Clear();
        all.SetListRedraw(false);
        std::vector<MapListLine> lines;
        bool damaged = false;
        ReadMapList(GetMapsDat(1, true), lines, damaged);
        ListMapLines(lines, all, into, AvlMaps, AvlMapCount);
        all.SetListRedraw(true);
        rows = all.ListCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ReadThreeThousandCacheLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}

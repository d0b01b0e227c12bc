// Palette loading and nearest-colour search over a synthetic library written by the program's own
// writers: full loads of 500, 5,000 and 32,767 entries in each sort order (reading and sorting apart
// from filling the list), and one nearest-colour search through 150 palettes of 500 entries.

#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/RowList.h"
#include "library/FileFormats.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>
#include <string>
#include <unistd.h>

using namespace tf;
namespace fs = std::filesystem;

namespace {

// The library lives in a private temporary folder for the run.
struct Library {
    fs::path root;
    Library() {
        // The process id in the name keeps runs that overlap apart.
        root = fs::temp_directory_path() / ("tf-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        SetFolders(root / "prg", root / "dat", root / "tmp");
        MkFolders();
        // Each number line is followed by its text; the text after 1001 is what GetText(0x1001)
        // returns below.
        std::string lng =
            "1001\n(no name)\n1002\nnot in this palette\n1003\n(via %1)\n1004\n(nearest)\n1005\nSuggested\n";
        // Written before LdLang, which reads it from LngDir.
        WriteFileAtomic(LngDir / "English.lng", lng);
        LdLang();
        NoNameTxt = GetText(0x1001);
    }
    ~Library() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Library& library() {
    // Built on the first call; its destructor removes the whole folder at program exit.
    static Library lib;
    return lib;
}

// References in the shapes brands use: plain numbers, leading zeros, letter prefixes, names.
PaletteData synthetic(int n, unsigned seed) {
    // Eleven words, matching the rng() % 11 picks below.
    static const char* words[] = {"dk", "lt", "vy dk", "md", "Red", "Blue", "Green", "Grey", "Rose", "Moss", "pl"};
    std::mt19937 rng(seed);
    PaletteData p;
    p.Sig = "P13";
    p.Title = "Synthetic " + std::to_string(seed);
    for (int i = 0; i < n; ++i) {
        std::string ref;
        // One of five shapes, each about one entry in five.
        switch (rng() % 5) {
        case 0:
            // A leading zero before the number, e.g. a draw of 42 gives "042".
            ref = std::string(1, '0').append(std::to_string(rng() % 1000));
            break;
        case 1:
            ref = std::string(1, 'B').append(std::to_string(rng() % 10000));
            break;
        case 2:
            // About half of these get an "a" suffix.
            ref = std::to_string(rng() % 100000) + (rng() % 2 ? "a" : "");
            break;
        case 3:
            ref = "Ecru" + std::to_string(i);
            break;
        default:
            ref = std::to_string(i + 1);
            break;
        }
        // About one description in ten is empty; the others are two words, which may repeat.
        std::string desc = rng() % 10 == 0 ? "" : std::string(words[rng() % 11]) + " " + words[rng() % 11];
        // About one colour in twenty is -1; the rest are masked to the low 24 bits.
        int32_t colour = rng() % 20 == 0 ? -1 : static_cast<int32_t>(rng() & 0xFFFFFF);
        p.Entries.push_back({ref, desc, colour});
    }
    return p;
}

fs::path paletteOf(int n) {
    library();
    fs::path path = PalDir / std::string(1, 'S').append(std::to_string(n)).append(".plx");
    // Written once per size; the seed is the size, so every run builds the same content, and later
    // calls in the run reuse the file.
    if (!fs::exists(path)) WritePalette(path, synthetic(n, static_cast<unsigned>(n)));
    return path;
}

void ReadAndSort(benchmark::State& state) {
    fs::path path = paletteOf(static_cast<int>(state.range(1)));
    // range(0) is the sort order, 0 to 7; range(1) is the entry count.
    optSortRefs = static_cast<int16_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(StagePalette(path, true));
}

void FillList(benchmark::State& state) {
    fs::path path = paletteOf(static_cast<int>(state.range(1)));
    optSortRefs = static_cast<int16_t>(state.range(0));
    // Read and sorted once before timing, so only the fill is measured.
    StagedPalette staged = *StagePalette(path, true);
    MemRowList list;
    for (auto _ : state) FillPalette(list, staged);
}

void FullLoad(benchmark::State& state) {
    fs::path path = paletteOf(static_cast<int>(state.range(1)));
    optSortRefs = static_cast<int16_t>(state.range(0));
    MemRowList list;
    // Reading, sorting and filling together, for comparison with the two parts above.
    for (auto _ : state) LdPal(list, path, "", "", true, false);
}

void NearestOf150(benchmark::State& state) {
    library();
    std::vector<fs::path> paths;
    for (int i = 0; i < 150; ++i) {
        // Named N100 to N249, seeded 1000 to 1149, apart from the S files.
        fs::path p = PalDir / std::string(1, 'N').append(std::to_string(100 + i)).append(".plx");
        WritePalette(p, synthetic(500, static_cast<unsigned>(1000 + i)));
        paths.push_back(p);
    }
    MemRowList list;
    std::mt19937 rng(7);
    for (auto _ : state) {
        // Cleared with the list so each search starts from the same state.
        list.Clear();
        LastHdr.clear();
        SugShown = false;
        // A new colour each iteration; seed 7 repeats the same sequence in every run.
        int32_t colour = static_cast<int32_t>(rng() & 0xFFFFFF);
        for (const fs::path& p : paths) AddNearCol(list, p, colour);
    }
}

void orders(benchmark::internal::Benchmark* b) {
    // 8 orders times 3 sizes gives 24 argument pairs for each benchmark that applies this.
    for (int order = 0; order < 8; ++order)
        for (int n : {500, 5000, 32767}) b->Args({order, n});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(ReadAndSort)->Apply(orders);
BENCHMARK(FillList)->Apply(orders);
BENCHMARK(FullLoad)->Apply(orders);
BENCHMARK(NearestOf150)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// The palette editor on a palette of 5,000 entries: the writer (the file's bytes and the atomic
// write with its fsync), and the editor in modify mode from its construction to the end of its
// Load (offscreen), with the shipped English texts and exception rules.

#include "bench/GuiBenchMain.h"
#include "editors/UsrPal.h"
#include "editors/core/PaletteWriter.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/FileFormats.h"
#include "platform/Desktop.h"
#include "platform/ui/PainterSlots.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace tf;

namespace {

// Five thousand entries, used both for the rows the writer saves and for the palette the editor
// loads.
constexpr int Entries = 5000;

// Folders under a temporary root named by the process id, so parallel benchmark processes keep
// apart. The constructor first removes anything a previous run left, creates dat and tmp, and
// points the folders at the shipped data before LdLang runs.
struct BenchFolders {
    fs::path root = fs::temp_directory_path() / ("tf-bench-editors-" + std::to_string(::getpid()));
    BenchFolders() {
        fs::remove_all(root);
        fs::create_directories(root / "dat");
        fs::create_directories(root / "tmp");
        SetFolders(fs::path(TF_DATA_DIR), root / "dat", root / "tmp");
        LdLang();
    }
    // Restores the folders before deleting the tree, so nothing keeps pointing into the removed
    // root.
    ~BenchFolders() {
        ResetFolders();
        fs::remove_all(root);
    }
};

// Every seventh index gets a "B" reference and the rest get one-based numbers, so the references
// mix both forms: i = 7 gives "B7" and i = 3 gives "4".
std::string ref(int i) {
    return i % 7 == 0 ? "B" + std::to_string(i) : std::to_string(i + 1);
}

void BM_SvUsrPal5000(benchmark::State& state) {
    BenchFolders folders;
    MemRowList rows;
    // The colour multiplies the index and keeps the low 24 bits, spreading values over 0 to
    // 0xFFFFFF: i = 1 gives 2654435761 & 0xFFFFFF = 0x3779B1.
    for (int i = 0; i < Entries; ++i)
        rows.AddItem(ref(i) + "\tVery Light Shade of Thread " + std::to_string(i), (i * 2654435761u) & 0xFFFFFF);
    PalSaveInput in;
    in.Rows = &rows;
    in.Name = "My Cottons";
    in.Web1 = "http://cottons.example";
    in.Mode = -1;
    in.Code = "U00";
    in.PalPath = DatDir / "U00.plx";
    in.HadRows = true;
    in.WriteOver = true; // each round replaces the file the round before wrote
    for (auto _ : state) {
        PalSaveResult r = SvUsrPal(in);
        // Every round must report Written; any other result marks the benchmark as skipped.
        if (r.What != PalSaved::Written) state.SkipWithError("not written");
    }
    // The file left by the last round gives the size counter.
    state.counters["bytes"] = double(fs::file_size(DatDir / "U00.plx"));
}

void BM_UsrPalModifyLoad5000(benchmark::State& state) {
    BenchFolders folders;
    PaletteData p;
    p.Title = "My Cottons";
    for (int i = 0; i < Entries; ++i)
        p.Entries.push_back({ref(i), "Very Light Shade of Thread " + std::to_string(i), int32_t(i * 977) & 0xFFFFFF});
    // The palette is written once, outside the loop, so every round loads the same file.
    if (!WritePalette(DatDir / "U00.plx", p)) state.SkipWithError("no palette");
    MemRowList titles;
    titles.AddItem("My Cottons");
    for (auto _ : state) {
        // The dialog state and painter slots are reset, and the mode and current palette are set
        // again before each construction, untimed, so every round starts alike and opens the U00
        // file written above.
        state.PauseTiming();
        ResetDialogProtocol();
        ResetPainterSlots();
        DlgMode = 2;
        optCPalette = "U00";
        state.ResumeTiming();

        // Only the construction and Load fall inside the timed span.
        auto f = std::make_unique<UsrPal>(titles);
        f->Load();
        benchmark::DoNotOptimize(f->cCol.ListCount());

        // The check and the editor's destruction run with the timer paused, so teardown is not
        // counted.
        state.PauseTiming();
        if (f->cCol.ListCount() != Entries) state.SkipWithError("not loaded");
        f.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SvUsrPal5000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_UsrPalModifyLoad5000)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}

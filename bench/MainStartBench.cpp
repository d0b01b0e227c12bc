// Start-up of the main window over the shipped data (the build tree's data folder): from the
// form's construction to the end of its first activation, when "Convert from" lists the palettes,
// the remembered palette's entries are in and its first entry is converted. Offscreen, with a fresh
// data folder each time: once without an options file (the first palette), and once with DMC and
// its map to Anchor remembered (DMC has a map to every other brand, and "Search in all" converts
// the entry through all of them).

#include "bench/GuiBenchMain.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/Converter.h"
#include "library/FileCache.h"
#include "library/MapFiles.h"
#include "library/NearColour.h"
#include "library/PaletteLoad.h"
#include "mainwin/Main.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "platform/Desktop.h"
#include "platform/WindowHook.h"
#include "platform/ui/Theme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

using namespace tf;

namespace {

void resetAll() {
    ResetProgramState();
}

void startUp(benchmark::State& state, bool remembered) {
    const fs::path root = fs::temp_directory_path() / ("tf-bench-start-" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        fs::create_directories(root / "app/TessoraineFloss");
        if (remembered)
            std::ofstream(root / "app/TessoraineFloss/TessoraineFloss.cfg", std::ios::binary)
                << "[Tessoraine Floss]\r\nCPalette=\"DMC\"\r\nCMapping=\"DMC-ANC\"\r\n";
        resetAll();
        StartDirs = {fs::path(TF_DATA_DIR), root / "app", root / "tmp"};
        state.ResumeTiming();

        Main main;
        main.Show();
        while (!Initialised) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        benchmark::DoNotOptimize(main.cD0Col(0).ListCount());

        state.PauseTiming();
        if (main.cD0Col(0).ListCount() == 0 || main.cD0Frm.ListCount() == 0) state.SkipWithError("nothing listed");
        state.counters["palettes"] = main.cD0Frm.ListCount();
        state.counters["entries"] = main.cD0Col(0).ListCount();
        state.counters["equivalents"] = main.cD0Col(1).ListCount();
        state.ResumeTiming();
    }
    resetAll();
    fs::remove_all(root);
}

void BM_StartUpFirstRun(benchmark::State& state) {
    startUp(state, false);
}
void BM_StartUpRememberedDmc(benchmark::State& state) {
    startUp(state, true);
}

} // namespace

BENCHMARK(BM_StartUpFirstRun)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUpRememberedDmc)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}

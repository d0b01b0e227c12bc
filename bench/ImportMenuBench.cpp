// The Import submenu of the main window opening on a slow file system: three Wine prefixes (~/.wine,
// a Bottles bottle, a Steam game's) on a simulated mount where every file-system call takes
// TF_SLOW_MS milliseconds (50 unless set; SlowFs.h). The first opening searches every prefix for the
// 18 programs behind the busy pointer; every later one keeps the greying and leaves the check of
// what it rests on to a thread of its own. Goal: a later opening under 100 ms on the window's
// thread. Counters: the slow calls made on the window's thread, and, for a later opening, the
// milliseconds until the check aside has ended.

#include "bench/GuiBenchMain.h"
#include "bench/SlowFs.h"
#include "foundation/DialogProtocol.h"
#include "mainwin/Main.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "platform/Registry.h"

#include "tests/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace tf;

namespace {

namespace fs = std::filesystem;

const test::TempDir& benchDir() {
    static test::TempDir dir;
    return dir;
}

std::chrono::microseconds latency() {
    const char* ms = std::getenv("TF_SLOW_MS");
    return std::chrono::milliseconds(ms && *ms ? std::atoi(ms) : 50);
}

// Each prefix holds two programs with their files; the registry has the keys of other software too.
void writePrefix(const std::string& prefix, int which) {
    std::string reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    for (int i = 0; i < 2000; ++i)
        reg += "[Software\\\\Vendor\\\\Product" + std::to_string(i) + "] 1700000000\n\"InstallLocation\"=\"C:\\\\P" +
               std::to_string(i) + "\"\n\n";
    reg += "[Software\\\\Wow6432Node\\\\M&R Technologies, Inc.\\\\Products\\\\211] 1\n"
           "\"AppDataFolder\"=str(2):\"%ProgramData%\\\\M&R Technologies\\\\PCStitch 10\\\\\"\n\n";
    reg += "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Embird 20" +
           std::string(which ? "10" : "08") + "] 1\n\"InstallLocation\"=\"C:\\\\Embird\\\\\"\n\n";
    benchDir().write(prefix + "/system.reg", reg);
    benchDir().write(prefix + "/user.reg", "WINE REGISTRY Version 2\n\n");
    benchDir().write(prefix + "/userdef.reg", "WINE REGISTRY Version 2\n\n");
    benchDir().write(prefix + "/drive_c/ProgramData/M&R Technologies/PCStitch 10/Flosses/dmc.col", "x");
    benchDir().write(prefix + "/drive_c/Embird/charts/Madeira.txt", "x");
    benchDir().write(prefix + "/drive_c/ProgramData/PCStitch 9/Flosses/dmc.col", "x");
}

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    const test::TempDir& dir = benchDir();
    writePrefix("home/.wine", 0);
    writePrefix("home/.local/share/bottles/bottles/Stitching", 1);
    writePrefix("home/.local/share/Steam/steamapps/compatdata/4000/pfx", 0);
    setenv("HOME", (dir / "home").c_str(), 1);
    unsetenv("WINEPREFIX");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    fs::create_directories(dir / "app/TessoraineFloss");
}

std::unique_ptr<Main> openMain() {
    ResetProgramState();
    RegClearCache();
    StartDirs = {fs::path(TF_DATA_DIR), benchDir() / "app", benchDir() / "tmp"};
    auto main = std::make_unique<Main>();
    main->Show();
    while (!Initialised) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return main;
}

// Opens the submenu; true when the greying found what the prefixes hold.
bool openMenu(Main& main) {
    emit main.m_mr(13).AboutToShow();
    // PCStitch 10 (entry 4), PCStitch 9 (3), Embird 2008 (11) and 2010 (12).
    return main.m_mri(4).Enabled() && main.m_mri(3).Enabled() && main.m_mri(11).Enabled() && main.m_mri(12).Enabled() &&
           !main.m_mri(0).Enabled();
}

void waitForCheck(Main& main) {
    while (main.ImportCheckPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_ImportMenuFirstOpen(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        auto main = openMain();
        SetSlowFs((benchDir() / "home").string(), latency());
        const uint64_t before = SlowFsMainCalls();
        state.ResumeTiming();
        const bool ok = openMenu(*main);
        state.PauseTiming();
        state.counters["calls"] = double(SlowFsMainCalls() - before);
        SetSlowFs({}, {});
        if (!ok) state.SkipWithError("wrong greying");
        main.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportMenuFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportMenuReopen(benchmark::State& state) {
    setUp();
    auto main = openMain();
    SetSlowFs((benchDir() / "home").string(), latency());
    openMenu(*main);
    double calls = 0, checkMs = 0;
    for (auto _ : state) {
        const uint64_t before = SlowFsMainCalls();
        QElapsedTimer aside;
        aside.start();
        const bool ok = openMenu(*main);
        state.PauseTiming();
        calls += double(SlowFsMainCalls() - before);
        waitForCheck(*main);
        checkMs += double(aside.elapsed());
        if (!ok) state.SkipWithError("wrong greying");
        state.ResumeTiming();
    }
    state.counters["calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
    state.counters["check_ms"] = benchmark::Counter(checkMs, benchmark::Counter::kAvgIterations);
    SetSlowFs({}, {});
    main.reset();
}
BENCHMARK(BM_ImportMenuReopen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { ResetProgramState(); });
}

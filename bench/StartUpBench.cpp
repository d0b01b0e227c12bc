// Start-up of the program beside a bare Qt Widgets window with one drop-down (bare_window), both on
// a private Xvfb with the xcb platform. Each program starts TF_START_RUNS times (9 by default), the
// two taking turns, after one untimed start each that warms the file cache. A start is timed from
// just before the fork to the X server's MapNotify of the program's first top-level window: the
// root window's substructure events are selected once, before any start, and read as they arrive.
// The resident size (VmRSS) is read once the mapped program has gone idle. Every start gets a
// fresh, empty XDG data home, so the program starts on the shipped data of the build tree without
// an options file. Meant for a Release build; skipped where Xvfb is missing.
//
// Counters: the medians (program_ms, bare_ms) and their ratio, the processor time up to the map
// (program_cpu_ms, bare_cpu_ms: steadier than the clock on a busy machine), the resident sizes after
// start-up (program_MB, bare_MB, MiB) and their ratio, and the load average when the runs began.
//
// AtRest: each program started once, left alone once it has gone idle for TF_REST_SECONDS (10 by
// default): the processor time it used meanwhile (program_cpu_s, bare_cpu_s) and how often its
// threads woke (program_wakeups_s, bare_wakeups_s: context switches of all its threads a second).

#include "tests/XvfbServer.h"

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The processor time of all the process's threads so far, from the scheduler's nanoseconds: on a
// busy machine it varies much less than the wall-clock time.
double cpuMs(pid_t pid) {
    double ns = 0;
    std::error_code ec;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        double run = 0;
        if (std::ifstream(task.path() / "schedstat") >> run) ns += run;
    }
    return ns / 1e6;
}

double rssMiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Waits until the process uses under 10% of a core over a quarter of a second (its timers may
// still tick), at most five seconds.
void waitIdle(pid_t pid) {
    double last = cpuMs(pid);
    for (int i = 0; i < 20; ++i) {
        ::usleep(250000);
        const double now = cpuMs(pid);
        if (now - last < 25) return;
        last = now;
    }
}

// The context switches of all the process's threads so far: each is one wake-up or one preemption.
double switches(pid_t pid) {
    double n = 0;
    std::error_code ec;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                n += std::stod(line.substr(line.find(':') + 1));
    }
    return n;
}

double loadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Start {
    double ms = 0;
    double cpuMs = 0;
    double mib = 0;
};

struct Rest {
    double cpuS = 0;
    double wakeupsPerS = 0;
};

class Display {
public:
    explicit Display(const std::string& name) : m_name(name), m_watch(name) {}
    bool ok() const { return m_watch.Ok(); }

    // Starts the program, waits for its first mapped top-level window and its idle state, reads its
    // resident size and ends it. Nothing when it dies or maps nothing within 30 seconds.
    std::optional<Start> start(const std::string& exe) {
        return run(exe, [](pid_t pid, double ms, double cpu) {
            waitIdle(pid);
            return Start{ms, cpu, rssMiB(pid)};
        });
    }

    // Starts the program, waits for it to go idle, and measures it while nobody touches it.
    std::optional<Rest> rest(const std::string& exe, double seconds) {
        return run(exe, [seconds](pid_t pid, double, double) {
            waitIdle(pid);
            const double cpu0 = cpuMs(pid), n0 = switches(pid);
            ::usleep(useconds_t(seconds * 1e6));
            return Rest{(cpuMs(pid) - cpu0) / 1000, (switches(pid) - n0) / seconds};
        });
    }

private:
    // Starts the program with a fresh home, hands it to `measure` once its first top-level window
    // has mapped, and ends it. Nothing when it dies or maps nothing within 30 seconds.
    template <typename Measure>
    auto run(const std::string& exe, Measure measure) -> std::optional<decltype(measure(0, 0.0, 0.0))> {
        m_watch.Drain();
        char home[] = "/tmp/tf-start-home-XXXXXX";
        if (!::mkdtemp(home)) return std::nullopt;
        const std::vector<std::string> env = {"DISPLAY=" + m_name, "QT_QPA_PLATFORM=xcb",
                                              std::string("XDG_DATA_HOME=") + home};
        const Clock::time_point t0 = Clock::now();
        const pid_t pid = tf::test::StartProgram(exe, env, {"WAYLAND_DISPLAY"});
        std::optional<decltype(measure(0, 0.0, 0.0))> result;
        if (pid > 0) {
            if (m_watch.WaitForMap(pid, 30000) != XCB_NONE) {
                const double ms = msSince(t0), cpu = cpuMs(pid);
                result = measure(pid, ms, cpu);
            }
            tf::test::Stop(pid);
        }
        std::error_code ec;
        fs::remove_all(home, ec);
        return result;
    }

    std::string m_name;
    tf::test::RootWatch m_watch;
};

void StartUp(benchmark::State& state) {
    const char* runsVar = std::getenv("TF_START_RUNS");
    const int runs = std::max(1, runsVar ? std::atoi(runsVar) : 9);
    tf::test::XvfbServer xvfb;
    if (xvfb.display.empty()) {
        state.SkipWithError("Xvfb is missing or did not start");
        return;
    }
    Display display(xvfb.display);
    if (!display.ok()) {
        state.SkipWithError("no connection to Xvfb");
        return;
    }
    const std::string program = TF_PROGRAM, bare = TF_BARE_WINDOW;
    const double load = loadAverage();
    std::vector<double> programMs, bareMs, programCpu, bareCpu, programMiB, bareMiB;
    for (auto _ : state) {
        display.start(program);
        display.start(bare);
        for (int i = 0; i < runs; ++i) {
            // Taking turns, each program goes first in every other round.
            for (int k = 0; k < 2; ++k) {
                const bool isProgram = (i + k) % 2 == 0;
                const std::optional<Start> s = display.start(isProgram ? program : bare);
                if (!s) {
                    state.SkipWithError(("no window from " + (isProgram ? program : bare)).c_str());
                    return;
                }
                (isProgram ? programMs : bareMs).push_back(s->ms);
                (isProgram ? programCpu : bareCpu).push_back(s->cpuMs);
                (isProgram ? programMiB : bareMiB).push_back(s->mib);
            }
        }
        state.SetIterationTime(median(programMs) / 1000);
    }
    const double pm = median(programMs), bm = median(bareMs), pr = median(programMiB), br = median(bareMiB);
    state.counters["program_ms"] = pm;
    state.counters["bare_ms"] = bm;
    state.counters["ratio"] = pm / bm;
    state.counters["program_cpu_ms"] = median(programCpu);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["program_MB"] = pr;
    state.counters["bare_MB"] = br;
    state.counters["mem_ratio"] = pr / br;
    state.counters["load"] = load;
}

void AtRest(benchmark::State& state) {
    const char* secondsVar = std::getenv("TF_REST_SECONDS");
    const double seconds = std::max(1.0, secondsVar ? std::atof(secondsVar) : 10.0);
    tf::test::XvfbServer xvfb;
    if (xvfb.display.empty()) {
        state.SkipWithError("Xvfb is missing or did not start");
        return;
    }
    Display display(xvfb.display);
    if (!display.ok()) {
        state.SkipWithError("no connection to Xvfb");
        return;
    }
    std::optional<Rest> program, bare;
    for (auto _ : state) {
        program = display.rest(TF_PROGRAM, seconds);
        bare = display.rest(TF_BARE_WINDOW, seconds);
        if (!program || !bare) {
            state.SkipWithError("no window");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["program_cpu_s"] = program->cpuS;
    state.counters["bare_cpu_s"] = bare->cpuS;
    state.counters["program_wakeups_s"] = program->wakeupsPerS;
    state.counters["bare_wakeups_s"] = bare->wakeupsPerS;
}

} // namespace

BENCHMARK(StartUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AtRest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();

#pragma once
// The main of a benchmark that needs forms: an offscreen application with the platform set up
// around the benchmarks. `after` runs once they are done, while the application still exists (to
// drop windows the benchmarks kept, or their files).

#include "platform/Desktop.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& after = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tf::InitPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (after) after();
    return 0;
}

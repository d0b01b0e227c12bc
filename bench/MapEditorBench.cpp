// The map editor's Suggest for every entry of a 500-entry source palette against a 500-entry target
// palette: the whole run should stay well under 100 ms in a Release build.

#include "editors/core/MapEdit.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace tf;

namespace {

MemRowList palette(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> colour(0, 0xFFFFFF);
    MemRowList list;
    for (int i = 0; i < 500; ++i) list.AddItem(std::to_string(i + 1) + "\tThread", i % 50 == 0 ? -1 : colour(rng));
    return list;
}

void BM_SuggestEveryRow500x500(benchmark::State& state) {
    const MemRowList src = palette(1), dst = palette(2);
    const std::array<int32_t, 4> skip = {0x102030, -1, -1, -1};
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < src.ListCount(); ++i)
            if (int32_t c = src.ItemData(i); c != -1) sum += SuggestEq(dst, c, skip);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SuggestEveryRow500x500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

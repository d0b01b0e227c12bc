// Import and export of full-size lists (32767 entries, the most a palette holds). Goal: each under
// 50 ms.

#include "exchange/core/ExportFormats.h"
#include "exchange/core/ImportFormats.h"

#include "tests/TempDir.h"
#include "tests/exchange/core/Fixtures.h"

#include <benchmark/benchmark.h>

using namespace tf;

namespace {

// BM_Import compares the number of entries read with this count, so a reader that stops early
// fails the run instead of timing less work.
constexpr int Entries = 32767;

// A function-local static: the folder is made on first use and shared by both benchmarks, and the
// export writes into a subfolder of it.
const test::TempDir& benchDir() {
    static test::TempDir dir;
    return dir;
}

std::string ref(int i) {
    return std::to_string(100 + i);
}
std::string desc(int i) {
    return "Thread colour number " + std::to_string(i);
}

// The three formats with the largest records: Pattern Maker (123 bytes), Tajima (counted texts
// with an 80-character short description) and Embird (text lines naming the palette).
std::filesystem::path fixture(int code) {
    std::string bytes;
    // Only 4 and 11 have their own branch; any other code gets the comma-separated text lines, and
    // of those only 9 is registered below.
    if (code == 4) {
        std::vector<test::MasterRec> recs;
        for (int i = 0; i < Entries; ++i) recs.push_back({ref(i), desc(i), i * 513});
        bytes = test::MasterFile(test::MasterSig, Entries, 5, recs);
    } else if (code == 11) {
        std::vector<test::TdbRec> recs;
        for (int i = 0; i < Entries; ++i) recs.push_back({std::string(80, 's'), desc(i), ref(i), i & 255, 7, 9});
        bytes = test::TdbFile("PTT1", "Isacord 40", Entries, recs);
    } else {
        for (int i = 0; i < Entries; ++i)
            bytes += ref(i) + ",Madeira Polyneon 40 Embroidery Thread," + desc(i) + "," + std::to_string(i & 255) +
                     ",128,64\r\n";
    }
    // The fixture is built and written before the timed loop, once for each registered code.
    return benchDir().write("import" + std::to_string(code), bytes);
}

void BM_Import(benchmark::State& state) {
    int code = static_cast<int>(state.range(0));
    auto path = fixture(code);
    for (auto _ : state) {
        ImpResult r = RdImpFile(code, path, ImpPurpose::Preview, "(no name)");
        // The check runs inside the timed loop, so its cost is part of each measurement; a short
        // or failed read reports the run as an error.
        if (!r.Ok || r.Entries.size() != Entries) state.SkipWithError("the fixture was not read whole");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Import)->Arg(4)->Arg(11)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
    int format = static_cast<int>(state.range(0));
    MemRowList rows;
    // Every seventh row, starting at row 0, gets -1 as its item data instead of i * 513, so the
    // writers also meet that value.
    for (int i = 0; i < Entries; ++i) rows.AddItem(ref(i) + "\t" + desc(i), i % 7 == 0 ? -1 : i * 513);
    ExpFields f;
    f.ListName = "DMC Stranded Cotton";
    f.ShortDesc = "DMC";
    f.Key = "DMC";
    f.CurPalName = "DMC Stranded Cotton";
    f.NoNameTxt = "(no name)";
    auto folder = benchDir() / "export";
    for (auto _ : state)
        if (WrExpFile(format, f, rows, folder) != ExpWrite::Written) state.SkipWithError("the file was not written");
}
// DenseRange registers every format from 1 through ExpFormatCount, both ends included.
BENCHMARK(BM_Export)->DenseRange(1, ExpFormatCount)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The digest of a 256 MiB file by GetFileMD5 against `md5sum` of the same file, in one run. Both
// are timed by the wall clock (md5sum runs in a child process) with the file in the page cache;
// the goal is at least md5sum's throughput. The ratio is printed at the end.

#include "settings/core/Md5.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t FileSize = size_t(256) << 20;

struct BenchFile {
    std::filesystem::path path;
    BenchFile() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("tf-md5-bench-" + std::to_string(rd()) + ".bin");
        std::mt19937_64 gen(1);
        std::vector<uint64_t> chunk(1 << 17);
        std::ofstream out(path, std::ios::binary);
        for (size_t done = 0; done < FileSize; done += chunk.size() * 8) {
            for (auto& w : chunk) w = gen();
            out.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(chunk.size() * 8));
        }
    }
    ~BenchFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const BenchFile& File() {
    static BenchFile file;
    return file;
}

std::string Md5sum(const std::filesystem::path& p) {
    std::string cmd = "md5sum < '" + p.string() + "'";
    std::FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return "";
    char out[33] = {};
    size_t n = std::fread(out, 1, 32, pipe);
    pclose(pipe);
    std::string s(out, n);
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

double OwnRate = 0, Md5sumRate = 0;

void Record(benchmark::State& state, double& rate, std::chrono::steady_clock::duration spent) {
    state.SetBytesProcessed(int64_t(state.iterations() * FileSize));
    rate = double(state.iterations() * FileSize) / std::chrono::duration<double>(spent).count();
}

void BM_GetFileMD5(benchmark::State& state) {
    const auto& file = File();
    if (tf::GetFileMD5(file.path) != Md5sum(file.path)) {
        state.SkipWithError("the digests differ");
        return;
    }
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(tf::GetFileMD5(file.path));
    Record(state, OwnRate, std::chrono::steady_clock::now() - start);
}

void BM_Md5sum(benchmark::State& state) {
    const auto& file = File();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(Md5sum(file.path));
    Record(state, Md5sumRate, std::chrono::steady_clock::now() - start);
}

} // namespace

// Interleaved, so that both meet the same load of a shared machine.
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_GetFileMD5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_GetFileMD5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    File();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (OwnRate > 0 && Md5sumRate > 0)
        std::cout << "GetFileMD5 / md5sum throughput (last runs): " << OwnRate / Md5sumRate << std::endl;
    return 0;
}

// Publishing pages into the local site, with thread images and the stock column: the page of a
// synthetic 5,000-entry palette into an empty site, and the site of every shipped palette (each
// loaded and published in turn). The per_image counter is the time of one whole publication
// divided by its images. Offscreen; the thread templates come from the build tree's data folder.
// With TF_BENCH_KEEP set the last site stays in the temporary folder, to be looked at.

#include "bench/GuiBenchMain.h"
#include "exchange/core/WebPages.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/RowList.h"
#include "foundation/ThreadImage.h"
#include "library/FileFormats.h"
#include "library/PaletteLoad.h"
#include "library/StockFile.h"
#include "platform/Desktop.h"
#include "platform/ui/ThreadPic.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

using namespace tf;

namespace {

const char* const ShippedCodes[] = {"DMC", "ANC", "COS", "JPC", "SUL", "PRE", "MAD",
                                    "APP", "KRE", "LUC", "SEM", "OLY", "YDT"};

const fs::path Root = fs::temp_directory_path() / ("tf-bench-web-" + std::to_string(::getpid()));

void setUp() {
    fs::remove_all(Root);
    SetFolders(TF_DATA_DIR, Root / "dat", Root / "tmp");
    fs::create_directories(DatDir);
    fs::create_directories(TmpDir);
    optLanguage = "English";
    LdLang();
    optRealIcon = 0;
    ThreadBmpOk = false;
}

// A stock record for every third row of the list, every other one with a remark.
void writeStock(const std::string& code, const RowList& list) {
    std::vector<StockRecord> recs;
    for (int i = 0; i < list.ListCount(); i += 3)
        recs.push_back(
            {GetRef(list.List(i)), {uint8_t(1 + i % 5), 1.5f, uint8_t(i % 9), i % 2 ? "for the border" : ""}});
    WriteStock(GetStkPath(code), recs);
}

PageInput pageOf(const std::string& code, const std::string& title, const RowList& list) {
    PageInput in;
    in.Id = 2;
    in.Code = code;
    in.Title = title;
    in.Stock = in.Images = true;
    in.Rows = ReadPageRows(list);
    in.ThreadImage = SaveThreadImg;
    return in;
}

int imagesOf(const PageInput& in) {
    int n = 0;
    for (const PageRow& r : in.Rows) n += r.Colour >= 0;
    return n;
}

void BM_PageOf5000Entries(benchmark::State& state) {
    setUp();
    PaletteData pal;
    pal.Title = "Five thousand threads";
    for (int i = 1; i <= 5000; ++i)
        pal.Entries.push_back({"S" + std::to_string(i), "Shade " + std::to_string(i),
                               i % 97 == 0 ? -1 : int32_t((uint32_t(i) * 2654435761u) & 0xFFFFFF)});
    const fs::path file = DatDir / "U01.plx";
    WritePalette(file, pal);
    MemRowList list;
    LdPal(list, file, "", "", true, false);
    writeStock("U01", list);
    const PageInput in = pageOf("U01", pal.Title, list);
    int images = imagesOf(in);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(WebDbDir);
        state.ResumeTiming();
        const HtmlResult r = WritePalPage(in);
        if (!r.Written) state.SkipWithError("page not written");
    }
    state.counters["rows"] = double(in.Rows.size());
    state.counters["per_image"] =
        benchmark::Counter(images, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageOf5000Entries)->Unit(benchmark::kMillisecond);

void BM_SiteOfTheShippedPalettes(benchmark::State& state) {
    setUp();
    MemRowList list;
    int images = 0;
    for (const char* code : ShippedCodes) {
        LdPal(list, PalDir / (std::string(code) + ".plx"), "", "", true, false);
        writeStock(code, list);
        images += imagesOf(pageOf(code, code, list));
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(WebDbDir);
        state.ResumeTiming();
        for (const char* code : ShippedCodes) {
            const fs::path file = PalDir / (std::string(code) + ".plx");
            LdPal(list, file, "", "", true, false);
            const HtmlResult r = WritePalPage(pageOf(code, RdHdr(file, false, false, false), list));
            if (!r.Written) state.SkipWithError("page not written");
        }
    }
    state.counters["images"] = images;
    state.counters["per_image"] =
        benchmark::Counter(images, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SiteOfTheShippedPalettes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] {
        if (!std::getenv("TF_BENCH_KEEP")) fs::remove_all(Root);
    });
}

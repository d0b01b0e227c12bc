// The usable-map list and one conversion over synthetic libraries written by the program's own
// writers, with the files opened per call as a counter ("opens").
//
// LdMapList: 300 palettes, one hub palette with maps to and from every other one, and 3,000 maps in
// all; the current palette reaches most targets only through the hub (two-step routes).
// Conversion: 150 palettes of 500 entries and 300 maps (the current palette to and from every other
// one, plus two), one entry converted with "Search in all" and "Suggest" on.

#include "bench/OpenCount.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/Converter.h"
#include "library/FileCache.h"
#include "library/FileFormats.h"
#include "library/FileLists.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tf;

namespace {

// A library in a private temporary folder, removed at exit.
struct Folder {
    fs::path root;
    explicit Folder(const std::string& name) {
        root = fs::temp_directory_path() / ("tf-bench-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void use() const {
        SetFolders(root / "prg", root / "dat", root / "tmp");
        MkFolders();
        LngDir = fs::path(TF_SOURCE_DIR) / "data/Languages";
        optLanguage = "English";
        LdLang();
        NoNameTxt = GetText(0x1001);
    }
};

std::string code(int i) {
    return i == 0 ? "HUB" : std::string(1, char('A' + i / 100)).append(PadNum(i % 100, 2));
}

PaletteData palette(int i, int entries, std::mt19937& rng) {
    PaletteData p;
    p.Sig = "P13";
    p.Title = "Brand " + code(i) + " Stranded Cotton";
    p.Web1 = "https://brand" + std::to_string(i) + ".example";
    for (int e = 0; e < entries; ++e)
        p.Entries.push_back({std::to_string(100 + e), "Shade " + std::to_string(e), int32_t(rng() & 0xFFFFFF)});
    return p;
}

// A map between two palettes of `entries` entries: about four rows in five, one or two targets each.
MapData map(int from, int to, int entries, std::mt19937& rng) {
    MapData m;
    m.Sig = "M13";
    m.Title = "Brand " + code(from) + " Stranded Cotton to Brand " + code(to) + " Stranded Cotton";
    for (int e = 0; e < entries; ++e) {
        if (rng() % 5 == 0) continue;
        MapRow row{std::to_string(100 + e), {std::to_string(100 + int(rng() % unsigned(entries)))}};
        if (rng() % 3 == 0) row.Targets.push_back(std::to_string(100 + int(rng() % unsigned(entries))));
        m.Rows.push_back(std::move(row));
    }
    return m;
}

void listPalettes() {
    MemRowList list;
    LstFiles(list, PalDir, "*.plx", AllPals, AllPalCount, 40);
    LstFiles(list, DatDir, "U??.plx", AllPals, AllPalCount, 32);
}

const Folder& mapListLibrary() {
    static Folder f("maplist");
    static bool made = false;
    if (!made) {
        f.use();
        std::mt19937 rng(7);
        const int pals = 300, entries = 100;
        for (int i = 0; i < pals; ++i) WritePalette(PalDir / (code(i) + ".plx"), palette(i, entries, rng));
        int maps = 0;
        auto add = [&](int a, int b) {
            fs::path p = MapDir / (code(a) + "-" + code(b) + ".mpx");
            if (a == b || fs::exists(p)) return;
            WriteMap(p, map(a, b, entries, rng));
            ++maps;
        };
        for (int i = 1; i < pals; ++i) {
            add(0, i);
            add(i, 0);
        }
        while (maps < 3000) add(1 + int(rng() % (pals - 1)), 1 + int(rng() % (pals - 1)));
        made = true;
    }
    return f;
}

void LdMapListHub(benchmark::State& state) {
    mapListLibrary().use();
    ResetOptions();
    ResetMapLookup();
    listPalettes();
    optCPalette = code(1);
    const bool full = state.range(0) != 0, cold = state.range(1) != 0;
    ClearFileCache();
    {
        MemRowList warm;
        std::vector<FileRec> arr;
        int16_t count = 0;
        LdMapList(warm, arr, count, full);
    }
    uint64_t opens = 0;
    int rows = 0;
    for (auto _ : state) {
        // Cold: the map-file index is built again and no file is parsed yet, as at start-up.
        if (cold) {
            ResetMapLookup();
            ClearFileCache();
        }
        MemRowList list;
        std::vector<FileRec> arr;
        int16_t count = 0;
        uint64_t before = FileOpens();
        LdMapList(list, arr, count, full);
        opens += FileOpens() - before;
        rows = list.ListCount();
        benchmark::DoNotOptimize(count);
    }
    state.counters["opens"] = benchmark::Counter(double(opens), benchmark::Counter::kAvgIterations);
    state.counters["rows"] = rows;
}
BENCHMARK(LdMapListHub)
    ->ArgNames({"fullTitles", "cold"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

const Folder& conversionLibrary() {
    static Folder f("convert");
    static bool made = false;
    if (!made) {
        f.use();
        std::mt19937 rng(11);
        const int pals = 150, entries = 500;
        for (int i = 0; i < pals; ++i) WritePalette(PalDir / (code(i) + ".plx"), palette(i, entries, rng));
        for (int i = 1; i < pals; ++i) {
            WriteMap(MapDir / ("HUB-" + code(i) + ".mpx"), map(0, i, entries, rng));
            WriteMap(MapDir / (code(i) + "-HUB.mpx"), map(i, 0, entries, rng));
        }
        WriteMap(MapDir / "A01-A02.mpx", map(1, 2, entries, rng));
        WriteMap(MapDir / "A02-A01.mpx", map(2, 1, entries, rng));
        made = true;
    }
    return f;
}

// One conversion of an entry of the hub palette through its 149 maps, with suggestions from the
// palettes whose map has no row for it.
void ConvertSearchAllSuggest(benchmark::State& state) {
    conversionLibrary().use();
    ResetOptions();
    ResetMapLookup();
    ResetPaletteLoad();
    ResetConverter();
    optAllBrand = true;
    optSugEquiv = true;
    optCPalette = "HUB";
    MemRowList pal, equiv, to, frm;
    LstFiles(frm, PalDir, "*.plx", FrmPals, FrmPalCount, 40);
    for (int i = 0; i < frm.ListCount(); ++i)
        if (FrmPals[size_t(frm.ItemData(i))].Name == "HUB") frm.SetListIndex(i);
    CurPalName = frm.List(frm.ListIndex());
    LstFiles(to, DatDir, "HUB-*.mpx", ToMaps, ToMapCount, 28);
    LstFiles(to, MapDir, "HUB-*.mpx", ToMaps, ToMapCount, 22);
    to.SetListIndex(0);
    LdPal(pal, GetPalPath("HUB"), "", "", true, false);
    SeenRows.assign(size_t(pal.ListCount()), 0);
    pal.SetListIndex(int(state.range(0)));
    SetConverterLists({&pal, &equiv, &to, &frm, nullptr});
    ShwEquivs(pal.ListIndex());
    const bool cold = state.range(1) != 0;
    uint64_t opens = 0;
    for (auto _ : state) {
        // Cold: the first conversion after start-up, with no file parsed yet.
        if (cold) {
            state.PauseTiming();
            ClearFileCache();
            state.ResumeTiming();
        }
        uint64_t before = FileOpens();
        ShwEquivs(pal.ListIndex());
        opens += FileOpens() - before;
    }
    state.counters["opens"] = benchmark::Counter(double(opens), benchmark::Counter::kAvgIterations);
    state.counters["rows"] = equiv.ListCount();
    ResetConverter();
}
BENCHMARK(ConvertSearchAllSuggest)
    ->ArgNames({"row", "cold"})
    ->Args({0, 0})
    ->Args({250, 0})
    ->Args({250, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

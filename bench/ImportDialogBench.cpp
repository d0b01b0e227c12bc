// The import dialog over full-size lists (32767 entries, the most a palette holds): the preview,
// from the click on a file to the filled list with its first row selected, and the import to the
// written palette, for the three formats with the largest records (Pattern Maker, Tajima, Embird).
// Goal: each under 200 ms. And the search behind the Import submenu, as it runs each time the
// submenu opens, over a 10 MB system.reg: under 100 ms the first time, under 5 ms after.

#include "bench/GuiBenchMain.h"
#include "exchange/ImpPal.h"
#include "exchange/ImportDirs.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "library/PaletteLoad.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"

#include "tests/TempDir.h"
#include "tests/exchange/core/Fixtures.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace tf;

namespace {

namespace fs = std::filesystem;

constexpr int Entries = 32767;

const test::TempDir& benchDir() {
    static test::TempDir dir;
    return dir;
}

void setUpFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    const test::TempDir& dir = benchDir();
    SetFolders(dir / "prg", dir / "dat", dir / "tmp");
    MkFolders();
    fs::copy_file(fs::path(TF_SOURCE_DIR) / "data/Languages/English.lng", LngDir / "English.lng");
    optLanguage = "English";
    LdLang();
    NoNameTxt = GetText(0x1001);
    setenv("WINEPREFIX", (dir / "wine").c_str(), 1);
}

std::string ref(int i) {
    return std::to_string(100 + i);
}
std::string desc(int i) {
    return "Thread colour number " + std::to_string(i);
}

// A folder holding a one-entry file (first in the list) and the full-size one.
fs::path folder(int code) {
    std::string big, small, ext;
    if (code == 4) {
        std::vector<test::MasterRec> recs;
        for (int i = 0; i < Entries; ++i) recs.push_back({ref(i), desc(i), i * 513});
        big = test::MasterFile(test::MasterSig, Entries, 5, recs);
        small = test::MasterFile(test::MasterSig, 1, 5, {recs[0]});
        ext = ".master";
    } else if (code == 11) {
        std::vector<test::TdbRec> recs;
        for (int i = 0; i < Entries; ++i) recs.push_back({std::string(80, 's'), desc(i), ref(i), i & 255, 7, 9});
        big = test::TdbFile("PTT1", "Isacord 40", Entries, recs);
        small = test::TdbFile("PTT1", "Isacord 40", 1, {recs[0]});
        ext = ".tdb";
    } else {
        for (int i = 0; i < Entries; ++i)
            big += ref(i) + ",Madeira Polyneon 40 Embroidery Thread," + desc(i) + "," + std::to_string(i & 255) +
                   ",128,64\r\n";
        small = big.substr(0, big.find('\n') + 1);
        ext = ".txt";
    }
    const std::string name = "prog" + std::to_string(code);
    benchDir().write(name + "/a" + ext, small);
    benchDir().write(name + "/b" + ext, big);
    return benchDir() / name;
}

void BM_ImportPreview(benchmark::State& state) {
    setUpFolders();
    const int code = int(state.range(0));
    DlgMode = int16_t(code);
    ImpDirs = {folder(code)};
    ImpPal dlg;
    dlg.Load();
    for (auto _ : state) {
        state.PauseTiming();
        dlg.cFil.SetListIndex(0);
        state.ResumeTiming();
        dlg.cFil.SetListIndex(1);
        if (dlg.cCol.ListCount() != Entries || dlg.cCol.ListIndex() != 0) state.SkipWithError("not listed whole");
    }
    dlg.Unload();
}
BENCHMARK(BM_ImportPreview)->Arg(4)->Arg(11)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_ImportWrite(benchmark::State& state) {
    setUpFolders();
    const int code = int(state.range(0));
    DlgMode = int16_t(code);
    ImpDirs = {folder(code)};
    for (auto _ : state) {
        state.PauseTiming();
        auto dlg = std::make_unique<ImpPal>();
        dlg->Load();
        dlg->cFil.SetListIndex(1);
        state.ResumeTiming();
        emit dlg->cBtn(1).Click();
        state.PauseTiming();
        if (DlgResult != -1 || !fs::exists(DatDir / (optCPalette + ".plx"))) state.SkipWithError("nothing written");
        fs::remove(DatDir / (optCPalette + ".plx"));
        dlg->Unload();
        dlg.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportWrite)->Arg(4)->Arg(11)->Arg(9)->Unit(benchmark::kMillisecond);

// A system.reg of about 10 MB: many keys of other software, then the keys the search reads.
void writeLargeRegistry() {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    for (int i = 0; text.size() < 10'000'000; ++i) {
        text += "[Software\\\\Vendor" + std::to_string(i % 97) + "\\\\Product" + std::to_string(i) +
                "\\\\Settings] 1700000000\n#time=1d9f0a1b2c3d4e5\n";
        text += "\"InstallLocation\"=\"C:\\\\Program Files\\\\Vendor\\\\Product" + std::to_string(i) + "\\\\\"\n";
        text += "\"Version\"=dword:0000002a\n\"Data\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,\\\n"
                "  0f,10,11,12\n\n";
    }
    text += "[Software\\\\M&R Technologies, Inc.\\\\Products\\\\211] 1\n\"AppDataFolder\"=\"C:\\\\PCStitch\"\n\n";
    text += "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\Folders] 1\n";
    for (int i = 0; i < 500; ++i) text += "\"C:\\\\Program Files\\\\App" + std::to_string(i) + "\\\\\"=\"\"\n";
    text += "\"C:\\\\PM\\\\Color\\\\\"=\"\"\n\n";
    benchDir().write("wine/system.reg", text);
    benchDir().write("wine/user.reg", "WINE REGISTRY Version 2\n\n");
    benchDir().write("wine/drive_c/PCStitch/Flosses/dmc.col", "x");
    benchDir().write("wine/drive_c/PM/Color/dmc.master", "x");
}

// What the Import submenu does as it opens: the search of all 18 programs.
void searchAll() {
    std::vector<fs::path> scratch;
    int installed = 0;
    for (int i = 0; i < 18; ++i) installed += FindImpDirs(ImpMenuCode(i), scratch) != ImpSearch::NotInstalled;
    benchmark::DoNotOptimize(installed);
}

void BM_ImportMenuFirstOpen(benchmark::State& state) {
    setUpFolders();
    writeLargeRegistry();
    for (auto _ : state) {
        state.PauseTiming();
        RegClearCache();
        state.ResumeTiming();
        searchAll();
    }
}
BENCHMARK(BM_ImportMenuFirstOpen)->Unit(benchmark::kMillisecond);

void BM_ImportMenuReopen(benchmark::State& state) {
    setUpFolders();
    writeLargeRegistry();
    RegClearCache();
    searchAll();
    for (auto _ : state) searchAll();
}
BENCHMARK(BM_ImportMenuReopen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}

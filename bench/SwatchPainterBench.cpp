// The swatch painter of the main window: a full repaint of both main lists (the shipped DMC palette
// beside an equivalents list with its header rows), with flat boxes and with thread images; and one
// tick of the main window's timer when nothing has changed.

#include "bench/GuiBenchMain.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Options.h"
#include "foundation/ThreadImage.h"
#include "library/Converter.h"
#include "library/FileCache.h"
#include "library/MapFiles.h"
#include "library/PaletteLoad.h"
#include "mainwin/Icons.h"
#include "mainwin/Main.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "mainwin/SwatchPainter.h"
#include "platform/Desktop.h"
#include "platform/WindowHook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ThreadPic.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>

#include <fstream>
#include <memory>
#include <unistd.h>

using namespace tf;
namespace fs = std::filesystem;

namespace {

class Host : public Form {
public:
    Host() : Form("Host", 12000, 9000) {}
};

// Two pairs laid out as the main window lays them out at 1280 x 900 pixels: 30 rows of 240 twips.
struct Window {
    static constexpr int Rows = 30;
    Host form;
    std::unique_ptr<PictureBox> pic[2], threadPic;
    std::unique_ptr<ListBox> list[2];
    QImage flags = DrawFlagStrip();

    Window() {
        SetFolders(TF_DATA_DIR, std::filesystem::temp_directory_path(), std::filesystem::temp_directory_path());
        RowH = 240;
        RowPx = 16;
        SwatchW = 930;
        BallR = 90;
        const float lh = Rows * RowH + 60;
        for (int i = 0; i < 2; ++i) {
            pic[i] = std::make_unique<PictureBox>(
                &form, Design{.Left = 120 + i * 6000.0f, .Top = 120, .Width = 5800, .Height = lh});
            pic[i]->FillStyle = 0;
            list[i] = std::make_unique<ListBox>(
                &form, Design{.Left = float(SwatchW), .Top = -30, .Width = 4800, .Height = lh}, pic[i].get());
            list[i]->SetRowHeight(RowH);
        }
        threadPic = std::make_unique<PictureBox>(&form, Design{.Width = 300, .Height = 300});
        threadPic->SetVisible(false);
        ThreadPic = threadPic.get();
        LdPal(*list[0], PalDir / "DMC.plx", "", "", true, false);
        // Equivalents: a header of each kind followed by four threads of the palette.
        for (int g = 0; g < 8; ++g) {
            list[1]->AddItem("header", RowMapHdr - g % 4);
            for (int k = 0; k < 4; ++k) list[1]->AddItem("thread", list[0]->ItemData(g * 7 + k));
        }
        form.Show();
        QApplication::processEvents();
    }
};

// Made on first use and gone before the application.
std::unique_ptr<Window> g_window;
Window& window() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}

void BM_FullRepaintOfBothLists(benchmark::State& state) {
    Window& w = window();
    optRealView = state.range(0) != 0;
    ThreadBmpOk = false;
    for (auto _ : state) {
        LastTop[0] = LastTop[1] = -1;
        PaintPair(0, *w.pic[0], *w.list[0], Window::Rows, w.flags);
        PaintPair(1, *w.pic[1], *w.list[1], Window::Rows, w.flags);
    }
    if (optRealView != (state.range(0) != 0)) state.SkipWithError("the thread images could not be made");
    state.SetLabel(state.range(0) ? "thread images" : "flat boxes");
}
BENCHMARK(BM_FullRepaintOfBothLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same, with the repaint of both pictures (and the lists inside them) that it causes once the
// event loop runs.
void BM_FullRepaintShown(benchmark::State& state) {
    Window& w = window();
    optRealView = state.range(0) != 0;
    ThreadBmpOk = false;
    for (auto _ : state) {
        LastTop[0] = LastTop[1] = -1;
        PaintPair(0, *w.pic[0], *w.list[0], Window::Rows, w.flags);
        PaintPair(1, *w.pic[1], *w.list[1], Window::Rows, w.flags);
        QApplication::processEvents();
    }
    state.SetLabel(state.range(0) ? "thread images" : "flat boxes");
}
BENCHMARK(BM_FullRepaintShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PaintWithNothingChanged(benchmark::State& state) {
    Window& w = window();
    optRealView = false;
    LastTop[0] = LastTop[1] = -1;
    PaintPair(0, *w.pic[0], *w.list[0], Window::Rows, w.flags);
    PaintPair(1, *w.pic[1], *w.list[1], Window::Rows, w.flags);
    for (auto _ : state) {
        PaintPair(0, *w.pic[0], *w.list[0], Window::Rows, w.flags);
        PaintPair(1, *w.pic[1], *w.list[1], Window::Rows, w.flags);
    }
}
BENCHMARK(BM_PaintWithNothingChanged)->Unit(benchmark::kMicrosecond);

// The program over the shipped data with DMC and its map to Anchor remembered, its lists painted.
void BM_TickWithNothingChanged(benchmark::State& state) {
    g_window.reset();
    // A fresh start for every run the library makes of this function.
    ResetMainState();
    ResetDialogProtocol();
    ResetConverter();
    ResetPaletteLoad();
    ResetMapLookup();
    ClearFileCache();
    ResetTheme();
    ResetWindowHook();
    ResetOptions();
    const fs::path root = fs::temp_directory_path() / ("tf-bench-tick-" + std::to_string(::getpid()));
    fs::create_directories(root / "app/TessoraineFloss");
    std::ofstream(root / "app/TessoraineFloss/TessoraineFloss.cfg", std::ios::binary)
        << "[Tessoraine Floss]\r\nCPalette=\"DMC\"\r\nCMapping=\"DMC-ANC\"\r\n";
    StartDirs = {fs::path(TF_DATA_DIR), root / "app", root / "tmp"};
    {
        Main main;
        main.Show();
        QDeadlineTimer deadline(10000);
        while (!(Initialised && LastTop[0] >= 0 && LastTop[1] >= 0 && FadeState == 0) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (deadline.hasExpired()) state.SkipWithError("the lists were not painted");
        const int16_t tops[2] = {LastTop[0], LastTop[1]};
        for (auto _ : state) emit main.cD0Tim.Control::Timer();
        if (LastTop[0] != tops[0] || LastTop[1] != tops[1]) state.SkipWithError("a tick painted");
        state.counters["entries"] = main.cD0Col(0).ListCount();
        state.counters["equivalents"] = main.cD0Col(1).ListCount();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_TickWithNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv, [] { g_window.reset(); });
}

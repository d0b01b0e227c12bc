// Filling a list control with the most rows a list holds (32,767), row by row as the loaders fill
// them: a shown list box with its drawing switched off, the same sorted, and a drop-down list; and
// the batch fill (AddRows) of the same lists.

#include "bench/GuiBenchMain.h"
#include "platform/Desktop.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListControls.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tf;

namespace {

constexpr int Rows = 32767;

class Host : public Form {
public:
    Host() : Form("Host", 9000, 9000) {}
};

// Texts as palette rows look: a reference, a TAB and a description.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> t = [] {
        std::vector<std::string> v;
        v.reserve(Rows);
        for (int i = 0; i < Rows; ++i)
            v.push_back(std::to_string((i * 7919) % 100000) + "\tVery Dark Shell Pink " + std::to_string(i));
        return v;
    }();
    return t;
}

template <class List> void fill(benchmark::State& state, bool sorted, bool batch = false) {
    Host form;
    List list(&form, {.Left = 0, .Top = 0, .Width = 4000, .Height = 4000});
    list.SetSorted(sorted);
    form.show();
    QApplication::processEvents();
    const auto& t = texts();
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
        list.SetListRedraw(false);
        if (batch) {
            std::vector<RowModel::Row> rows;
            rows.reserve(Rows);
            for (int i = 0; i < Rows; ++i) rows.push_back({t[size_t(i)], i});
            list.AddRows(std::move(rows));
        } else {
            for (int i = 0; i < Rows; ++i) list.AddItem(t[size_t(i)], i);
        }
        list.SetListRedraw(true);
        QApplication::processEvents();
    }
    state.counters["rows"] = list.ListCount();
}

void BM_ListBoxRowByRow(benchmark::State& state) {
    fill<ListBox>(state, false);
}
BENCHMARK(BM_ListBoxRowByRow)->Unit(benchmark::kMillisecond);

void BM_SortedListBoxRowByRow(benchmark::State& state) {
    fill<ListBox>(state, true);
}
BENCHMARK(BM_SortedListBoxRowByRow)->Unit(benchmark::kMillisecond);

void BM_ComboBoxRowByRow(benchmark::State& state) {
    fill<ComboBox>(state, false);
}
BENCHMARK(BM_ComboBoxRowByRow)->Unit(benchmark::kMillisecond);

void BM_ListBoxBatch(benchmark::State& state) {
    fill<ListBox>(state, state.range(0) != 0, true);
}
BENCHMARK(BM_ListBoxBatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}

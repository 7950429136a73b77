// The memory-list pane at 1200x800 with 100 000 entries in 20 lists, read from "frequencies.json":
// switching tabs (the list's 5 000 rows found and the table painted once), sorting a list by frequency
// (sorted and painted), and painting one page of the table after scrolling down by a page. Each figure
// is the median of five runs, with the fastest and the slowest.
#include "HeadlineReporter.h"
#include "Styles/Theme.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "models/AtomicFile.h"
#include "modules/memory-lists/JsonFrequencyModel.h"
#include "modules/memory-lists/StoredFrequenciesTableModel.h"
#include "modules/memory-lists/StoredFrequenciesView.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Lists = 20;
constexpr int Entries = 100000;

// Both point to locals of main, set before the benchmarks run and valid until main returns.
StoredFrequenciesViewModel* lists = nullptr;
StoredFrequenciesView* view = nullptr;

void WriteFile(const QString& folder)
{
    std::vector<ListPtr> all;
    for (int i = 0; i < Lists; ++i)
        all.push_back(std::make_shared<ListModel>(QUuid::createUuid(), QStringLiteral("List %1").arg(i), true, false));
    all.push_back(std::make_shared<ListModel>(QUuid::createUuid(), QStringLiteral("+"), false, true));
    std::vector<StoredFrequencyPtr> entries;
    // 7919 has no common factor with 100000, so the frequencies are all different but out of
    // order, which gives Sort real work. The first list starts with 100000, 58304860 and 16809720
    // (i = 0, 20, 40). The largest product, 791892081, still fits an int.
    for (int i = 0; i < Entries; ++i)
        entries.push_back(std::make_shared<StoredFrequencyModel>(
            100000 + static_cast<std::uint64_t>((i * 7919) % Entries) * 997,
            all[static_cast<std::size_t>(i % Lists)]->Id,
            QStringLiteral("Station %1 with a description that is longer than its column").arg(i), i % 7, -3000, 3000,
            i % 3));
    const std::string text = JsonFrequencyModel::ToJson(JsonFrequencyModel(1, all, entries));
    // The result is not checked here; main notices a missing file by the number of entries loaded.
    AtomicFile::Write(folder + QStringLiteral("/frequencies.json"), QByteArray::fromStdString(text));
}

void SwitchTab(benchmark::State& state)
{
    int list = 0;
    for (auto _ : state) {
        // Advances before selecting, so within a run each iteration moves to another list. The "+"
        // list at index 20 is never reached.
        list = (list + 1) % Lists;
        lists->SetSelectedList(lists->AvailableLists().at(list));
        // repaint() draws at once, whereas update() would only queue the painting and leave it out
        // of the measured time.
        view->DataGridStoredFrequencies()->viewport()->repaint();
    }
}

// Works on whichever list is selected at the time. The direction flips with each iteration, so the
// rows are never already in the order asked for, apart from possibly the first time.
void Sort(benchmark::State& state)
{
    auto* model = lists->StoredFrequenciesFiltered();
    bool ascending = true;
    for (auto _ : state) {
        model->sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        view->DataGridStoredFrequencies()->viewport()->repaint();
    }
}

void ScrollPage(benchmark::State& state)
{
    QScrollBar* bar = view->DataGridStoredFrequencies()->verticalScrollBar();
    for (auto _ : state) {
        // Returns to the top when the next page would reach or pass the end, so that the position
        // keeps changing while there is more than a page to scroll. With a maximum of 90 and a
        // page of 20 the positions are 0, 20, 40, 60, 80 and then 0 again.
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        view->DataGridStoredFrequencies()->viewport()->repaint();
    }
}

double Min(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// Like Min, needs at least one value; the library passes one for each repetition.
double Max(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

class RangeReporter : public HeadlineReporter
{
public:
    // Runs that are not aggregates are passed over here but still reach the base class, which
    // prints them and keeps the median that PrintRange depends on.
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Aggregate && (run.aggregate_name == "min" || run.aggregate_name == "max"))
                Range[run.run_name.function_name][run.aggregate_name] =
                    run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        HeadlineReporter::ReportRuns(reports);
    }

    // Call it after the benchmarks have run; until then there is no median and nothing is printed.
    void PrintRange(const std::string& benchmark, const char* headline)
    {
        const auto found = Milliseconds.find(benchmark);
        if (found != Milliseconds.end())
            std::printf("%s: %.3f ms (min %.3f, max %.3f)\n", headline, found->second, Range[benchmark]["min"],
                        Range[benchmark]["max"]);
    }

    std::map<std::string, std::map<std::string, double>> Range;
};

} // namespace

int main(int argc, char** argv)
{
    // QApplication chooses its platform when it is built, so this has to come first. A platform
    // set by the caller is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    // Also before the application and the backend, so that a settings path derived from this
    // variable lies in the temporary folder. `config` outlives everything declared after it.
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    QApplication application(argc, argv);
    Theme::Apply(application);
    TessaroNativeBackendImpl backend;
    backend.Start();
    // The file has to be in place before SetModuleController, because the entries are expected to
    // be loaded right after that call.
    WriteFile(backend.GetSettingsPath());
    GlobalSettingsProvider settings(&backend);
    ModuleController modules(&backend, &settings);
    StoredFrequenciesViewModel viewModel;
    viewModel.SetModuleController(&modules);
    // Stops here with exit code 1, as timings on an incomplete list would say nothing about 100000
    // entries.
    if (viewModel.StoredFrequencies().size() != static_cast<std::size_t>(Entries)) {
        std::fprintf(stderr, "the lists did not load from %s: %s\n", qPrintable(viewModel.FilePath()),
                     qPrintable(viewModel.Problem()));
        return 1;
    }
    lists = &viewModel;
    StoredFrequenciesView pane(&viewModel);
    view = &pane;
    // The fixed size determines how many rows one repaint draws, so changing it changes all three
    // figures. Showing the pane and processing events gets the first layout done before timing
    // starts; a hidden widget would not paint at all.
    pane.resize(1200, 800);
    pane.show();
    QCoreApplication::processEvents();

    for (auto [name, function] :
         {std::pair{"MemoryListView/SwitchTab", &SwitchTab}, std::pair{"MemoryListView/Sort", &Sort},
          std::pair{"MemoryListView/ScrollPage", &ScrollPage}}) {
        // Five repetitions supply the values from which the median and the two statistics are
        // formed.
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ComputeStatistics("min", Min)
            ->ComputeStatistics("max", Max);
    }
    benchmark::Initialize(&argc, argv);
    RangeReporter reporter;
    // The reporter is passed in so that it receives the results; the headlines below read what it
    // collected.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRange("MemoryListView/SwitchTab", "memory_list_view_switch_tab_5000_of_100000");
    reporter.PrintRange("MemoryListView/Sort", "memory_list_view_sort_5000");
    reporter.PrintRange("MemoryListView/ScrollPage", "memory_list_view_scroll_page");
    return 0;
}

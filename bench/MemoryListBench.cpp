// The memory lists with 100 000 entries in 20 lists: reading and parsing "frequencies.json" (about 25 MB),
// writing it through the atomic helper (text and file, synced), selecting a list (the 5 000 rows of one
// list found among all entries), and importing a memory-bank file of 100 000 lines (decode, parse, entries).
// Each figure is the median of five runs, with the fastest and the slowest.
#include "HeadlineReporter.h"
#include "models/AtomicFile.h"
#include "modules/memory-lists/ImportVelmiraModels.h"
#include "modules/memory-lists/JsonFrequencyModel.h"
#include "modules/memory-lists/StoredFrequenciesTableModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int Lists = 20;
// Entries are dealt out by `i % Lists`, which gives each of the 20 lists 5000 of them.
constexpr int Entries = 100000;

// Input shared by the benchmarks: the model objects, the same content as JSON in `text`, and the
// lines to import in `bank`.
struct Fixture
{
    std::vector<ListPtr> lists;
    std::vector<StoredFrequencyPtr> entries;
    QByteArray text;
    QByteArray bank;
};

// Built on the first call and kept, so later calls cost next to nothing, even the one inside
// Import's timed loop.
const Fixture& Data()
{
    static const Fixture fixture = [] {
        Fixture f;
        for (int i = 0; i < Lists; ++i)
            f.lists.push_back(
                std::make_shared<ListModel>(QUuid::createUuid(), QStringLiteral("List %1").arg(i), true, false));
        // An additional list at index 20. No entry belongs to it, since `i % Lists` ends at 19.
        f.lists.push_back(std::make_shared<ListModel>(QUuid::createUuid(), QStringLiteral("+"), false, true));
        // Frequencies rise in steps of 997, from 100000 to 99799003. The quotation marks in the
        // description need escaping in JSON and the accented letter takes two bytes in UTF-8, so
        // both cases are part of the load and save figures.
        for (int i = 0; i < Entries; ++i)
            f.entries.push_back(std::make_shared<StoredFrequencyModel>(
                100000 + static_cast<std::uint64_t>(i) * 997, f.lists[static_cast<std::size_t>(i % Lists)]->Id,
                QStringLiteral("Station %1 & \"friends\" caf\u00e9").arg(i), i % 7, -3000 + i % 100, 3000, i % 3));
        f.text = QByteArray::fromStdString(JsonFrequencyModel::ToJson(JsonFrequencyModel(1, f.lists, f.entries)));
        // For i = 1 the line is "100997,Y,USB,Channel 1,0000,,2.7K,AntA,-100", ended by CR and LF.
        for (int i = 0; i < ImportVelmiraModels::MaxLines; ++i)
            f.bank += QByteArray::number(100000 + i * 997) + ",Y,USB,Channel " + QByteArray::number(i) +
                      ",0000,,2.7K,AntA,-100\r\n";
        return f;
    }();
    return fixture;
}

// Created on first use and removed at program exit. Load and Save use the same file name in it.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

void Load(benchmark::State& state)
{
    const QString path = Folder().filePath("frequencies.json");
    // Written outside the timed loop, and by Load itself, so that it does not depend on Save
    // having run. A failed write shows up in the check of the entry count below.
    AtomicFile::Write(path, Data().text);
    for (auto _ : state) {
        const auto contents = AtomicFile::Read(path, 512LL * 1024 * 1024);
        const auto model = JsonFrequencyModel::FromFileBytes(contents.bytes);
        if (!model || model->StoredFrequencies->size() != Entries)
            state.SkipWithError("the file does not read back");
        benchmark::DoNotOptimize(model);
    }
    state.counters["bytes"] = static_cast<double>(Data().text.size());
}

// Each iteration builds the model, turns it into text, copies that into a QByteArray and writes
// the file; all four are in the figure.
void Save(benchmark::State& state)
{
    const QString path = Folder().filePath("frequencies.json");
    const Fixture& f = Data();
    for (auto _ : state) {
        const std::string text = JsonFrequencyModel::ToJson(JsonFrequencyModel(1, f.lists, f.entries));
        if (!AtomicFile::Write(path, QByteArray(text.data(), static_cast<qsizetype>(text.size()))))
            state.SkipWithError("the file is not written");
    }
}

// One table is reused and the list changes with every iteration, so no refresh repeats the
// selection before it. The table gets a plain pointer; the fixture keeps the list alive.
void SelectList(benchmark::State& state)
{
    const Fixture& f = Data();
    StoredFrequenciesTableModel table;
    int list = 0;
    for (auto _ : state) {
        table.Refresh(f.entries, f.lists[static_cast<std::size_t>(list)].get());
        list = (list + 1) % Lists;
        benchmark::DoNotOptimize(table.rowCount());
    }
}

void Import(benchmark::State& state)
{
    const QUuid id = QUuid::createUuid();
    for (auto _ : state) {
        // Decoding is inside the loop on purpose, as it belongs to the cost of an import. The
        // check after it expects one entry for every line.
        const auto result = ImportVelmiraModels::FromCSV(ImportVelmiraModels::DecodeText(Data().bank), id, 2000000000);
        if (result.Entries.size() != static_cast<std::size_t>(ImportVelmiraModels::MaxLines))
            state.SkipWithError("the bank does not import");
    }
}

// Gets one value per repetition, five here. An empty vector must not reach it, as the result of
// min_element is dereferenced.
double Min(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double Max(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

// The median headline with the range of the runs.
class RangeReporter : public HeadlineReporter
{
public:
    // Picks up the two additional statistics; the base class then stores the median and prints the
    // table. The multiplier is the number of units in a second, so 2500000 ns become 2500000 *
    // 1000 / 1e9 = 2.5 ms.
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Aggregate && (run.aggregate_name == "min" || run.aggregate_name == "max"))
                Range[run.run_name.function_name][run.aggregate_name] =
                    run.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        HeadlineReporter::ReportRuns(reports);
    }

    // Prints nothing for a benchmark without a median, such as one left out by a filter. Not
    // const, because operator[] on the map may insert a missing entry as 0.
    void PrintRange(const std::string& benchmark, const char* headline)
    {
        const auto found = Milliseconds.find(benchmark);
        if (found == Milliseconds.end())
            return;
        std::printf("%s: %.3f ms (min %.3f, max %.3f)\n", headline, found->second, Range[benchmark]["min"],
                    Range[benchmark]["max"]);
    }

    // Milliseconds by benchmark name, then by "min" or "max".
    std::map<std::string, std::map<std::string, double>> Range;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    for (auto [name, function] :
         {std::pair{"MemoryList/Load", &Load}, std::pair{"MemoryList/Save", &Save},
          std::pair{"MemoryList/SelectList", &SelectList}, std::pair{"MemoryList/Import", &Import}}) {
        // The median, minimum and maximum are taken across the five repetitions. The names given
        // to ComputeStatistics are the ones RangeReporter looks for.
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ComputeStatistics("min", Min)
            ->ComputeStatistics("max", Max);
    }
    // Builds the fixture before anything is timed; otherwise Import, run alone through a filter,
    // would build it inside its loop.
    Data();
    benchmark::Initialize(&argc, argv);
    RangeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The first argument must match the registered name exactly, as it is the key into the
    // reporter's maps.
    reporter.PrintRange("MemoryList/Load", "memory_list_load_100000");
    reporter.PrintRange("MemoryList/Save", "memory_list_save_100000");
    reporter.PrintRange("MemoryList/SelectList", "memory_list_select_list_5000_of_100000");
    reporter.PrintRange("MemoryList/Import", "memory_list_import_100000_lines");
    return 0;
}

// The tool panes' cost on the UI thread.
//
// In process (offscreen, the panes shown in one window, painted into the offscreen backing store): the
// aux pane 600 px wide with its waterfall fed rows of 1024 bins, the audio and multiplex panes 300 px wide
// fed rows of 600 bins, each at 60 rows a second, pushed through the display router from a thread of
// their own as the engine does. Figures: the UI thread's processor time per second of rows (rows handed
// to the controls, repaints, the event loop), the same while no rows come, and one aux frame (a row into
// the spectrum and the waterfall and the paint of the whole pane into an image).
//
// The whole program (Xvfb, 1920 x 1080, through the end-to-end driver, as bench_StartupBench measures):
// its processor use (one core = 100 %) while it plays a 2.4 MS/s WFM stereo IQ file with the three
// spectrum panes floating on the screen, against the same with them hidden, in turns; and its UI
// thread's while the Test Signal Receiver plays the RDS station with the RDS pane (constellation and
// texts) shown, against the same with it hidden.
//
// Every figure is the median of its runs with their range.

#include "Controls/Spectrum.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "modules/tool-panels/AudioSpectrumView.h"
#include "modules/tool-panels/AuxSpectrumView.h"
#include "modules/tool-panels/MpxSpectrumView.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"

#include "BenchFixture.h"
#include "WfmStationFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int RowsPerSecond = 60;

// Every run's figure by name: the benchmarks' milliseconds per iteration, the program's processor use.
std::map<std::string, std::vector<double>> figures;

// Keeps each repetition's time per iteration in milliseconds: the manual time where the benchmark
// measures it (the UI thread's processor time), else the benchmark thread's processor time, which other
// work on the machine does not stretch.
class RunsReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const bool manual = run.run_name.time_type.find("manual_time") != std::string::npos;
            const double time = manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            figures[run.run_name.function_name].push_back(time * 1000.0 /
                                                          benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
        ConsoleReporter::ReportRuns(reports);
    }
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::vector<std::vector<std::uint8_t>> MakeRows(int count, int width, int seed)
{
    std::mt19937 random(static_cast<unsigned>(seed));
    std::normal_distribution<double> noise(70.0, 8.0);
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        row.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            double level = noise(random);
            for (const int tone : {width / 7, width / 3, width / 2 + r % 9, width * 4 / 5})
                level = std::max(level, 220.0 * std::exp(-(x - tone) * (x - tone) / 6.0));
            row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
        }
    }
    return rows;
}

// The three panes over a started WFM source, shown in one offscreen window.
struct Panes
{
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ColourPaletteController palettes{&settings};
    ModuleController modules{&backend, &settings, &router, &agc, &palettes};
    FakeRadioDeviceController source;
    AuxSpectrumViewModel aux;
    AudioSpectrumViewModel audio;
    MpxSpectrumViewModel mpx;
    QWidget window;
    AuxSpectrumView* auxView = nullptr;

    Panes()
    {
        router.RegisterSource(source.DisplayName(), &source);
        modules.RegisterSource(source.DisplayName(), &source);
        source.SetStarted(true);
        source.SetSupportsAuxDisplayFft(true);
        source.SetSupportsMpxFft(true);
        source.SetDemodulator(ITessaroBackend::Demodulator::WFM);
        source.SetDemodSampleRate(250000);
        source.SetFilterBandwidth(192000);
        source.SetSelectionFilterLower(-96000);
        source.SetSelectionFilterUpper(96000);
        source.SetAuxDisplayTopLevel(-30);
        source.SetAuxDisplayBottomLevel(-140);
        source.SetAuxDisplaySpectrumViewHeight(200);
        source.SetWaterfallPaletteKey(palettes.DefaultWaterfallPaletteKey());
        source.SetSpectrumGradientKey(palettes.DefaultSpectrumGradientKey());
        aux.SetModuleController(&modules);
        audio.SetModuleController(&modules);
        mpx.SetModuleController(&modules);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auxView = new AuxSpectrumView(&aux);
        auxView->setFixedSize(600, 500);
        row->addWidget(auxView);
        auto* column = new QVBoxLayout();
        auto* audioView = new AudioSpectrumView(&audio);
        auto* mpxView = new MpxSpectrumView(&mpx);
        audioView->setFixedSize(300, 250);
        mpxView->setFixedSize(300, 250);
        column->addWidget(audioView);
        column->addWidget(mpxView);
        row->addLayout(column);
        window.show();
        QCoreApplication::processEvents();
    }
};

// One second of rows (or none) from a thread of their own, the UI thread running its event loop meanwhile.
void UiThreadPerSecond(benchmark::State& state, bool withRows)
{
    Panes panes;
    const auto auxRows = MakeRows(32, 1024, 1), audioRows = MakeRows(32, 600, 2), mpxRows = MakeRows(32, 600, 3);
    for (int i = 0; i < 30; ++i) { // warm up: brushes, text caches, the waterfall ring
        panes.router.AuxSpectrumBinsReady(&panes.source, auxRows[static_cast<std::size_t>(i) % 32]);
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        QEventLoop loop;
        const double before = ThreadCpuSeconds();
        std::thread engine([&] {
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < RowsPerSecond; ++i) {
                if (withRows) {
                    const std::size_t at = static_cast<std::size_t>(i) % 32;
                    panes.router.AuxSpectrumBinsReady(&panes.source, auxRows[at]);
                    panes.router.AudioSpectrumBinsReady(&panes.source, audioRows[at]);
                    panes.router.MpxSpectrumBinsReady(&panes.source, mpxRows[at]);
                }
                next += std::chrono::microseconds(1000000 / RowsPerSecond);
                std::this_thread::sleep_until(next);
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        engine.join();
        QCoreApplication::processEvents();
        state.SetIterationTime(ThreadCpuSeconds() - before);
    }
}

void ToolPanesUiThread(benchmark::State& state)
{
    UiThreadPerSecond(state, true);
}

void ToolPanesUiThreadIdle(benchmark::State& state)
{
    UiThreadPerSecond(state, false);
}

// One aux row into the spectrum and the waterfall, then the whole pane painted into an image.
void AuxFrame(benchmark::State& state)
{
    Panes panes;
    const auto rows = MakeRows(64, 1024, 4);
    QImage target(panes.auxView->size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    std::size_t index = 0;
    for (int i = 0; i < 64; ++i) {
        panes.router.AuxSpectrumBinsReady(&panes.source, rows[index++ % rows.size()]);
        panes.auxView->render(&target);
    }
    for (auto _ : state) {
        panes.router.AuxSpectrumBinsReady(&panes.source, rows[index++ % rows.size()]);
        panes.auxView->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(ToolPanesUiThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);
BENCHMARK(ToolPanesUiThreadIdle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(AuxFrame)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);

// The processor time of a process's main thread (its UI thread) in seconds, from the scheduler.
double MainThreadSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e9;
}

constexpr int Cycles = 5;
constexpr int PhaseMs = 4000;
constexpr int SettleMs = 1000;

// Runs the driver's `scenario` (with `arguments` before the phase length and the cycle count) on a
// display of its own and measures, in each of its "shown" and "hidden" phases, the process's processor
// use and its UI thread's, as "<name>_<phase>" and "<name>_ui_<phase>" in % of one core.
bool ProgramPhases(const char* scenario, QStringList arguments, const QString& work, const std::string& name)
{
    QProcess server;
    const QString display = bench::StartXServer(server);
    if (display.isEmpty())
        return false;
    QTemporaryDir config;
    QProcess program;
    arguments.prepend(work);
    arguments.prepend(QString::fromLatin1(scenario));
    arguments << QString::number(PhaseMs) << QString::number(Cycles);
    bench::StartDriver(program, display, config.path(), arguments);
    bool finished = true;
    for (int cycle = 0; cycle < Cycles && finished; ++cycle) {
        for (const char* phase : {"shown", "hidden"}) {
            if (!bench::WaitForLine(program, phase, 120000)) {
                finished = false;
                break;
            }
            QThread::msleep(SettleMs);
            const double ui = MainThreadSeconds(program.processId());
            QElapsedTimer elapsed;
            elapsed.start();
            figures[name + "_" + phase].push_back(bench::ProcessorUse(program.processId(), PhaseMs - SettleMs - 500));
            figures[name + "_ui_" + phase].push_back(100.0 * (MainThreadSeconds(program.processId()) - ui) /
                                                     (elapsed.nsecsElapsed() / 1e9));
        }
    }
    bench::FinishDriver(program);
    server.terminate();
    server.waitForFinished();
    if (!finished)
        std::fprintf(stderr, "%s did not finish its phases:\n%s\n", scenario,
                     program.readAllStandardOutput().constData());
    return finished;
}

// The whole program with its spectrum panes shown and hidden in turns while it plays a WFM IQ file,
// then with its RDS pane shown and hidden while the Test Signal Receiver plays the RDS station.
bool ProgramWithPanes()
{
    QTemporaryDir work;
    const QString iqFile = work.path() + QStringLiteral("/station.wav");
    if (!WfmStationFile::Write(iqFile, 10)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(iqFile));
        return false;
    }
    const bool spectra = ProgramPhases("tool-panels-bench", {iqFile}, work.path(), "cpu_spectrum_panes");
    const bool rds = ProgramPhases("tool-panels-rds-bench", {}, work.path(), "cpu_rds_pane");
    return spectra && rds;
}

struct Range
{
    double min = 0, median = 0, max = 0;
};

Range RangeOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return {values.front(), median, values.back()};
}

void Print(const char* name, const char* unit, const Range& r, int decimals)
{
    std::printf("%s: %.*f %s (min %.*f, max %.*f)\n", name, decimals, r.median, unit, decimals, r.min, decimals, r.max);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool withProgram = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--in-process-only")
            withProgram = false;
    }
    benchmark::Initialize(&argc, argv);
    RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool programRan = withProgram && ProgramWithPanes();

    std::printf("\n");
    const Range busy = RangeOf(figures["ToolPanesUiThread"]);
    Print("tool_panels_ui_thread_per_second_of_rows", "ms", busy, 2);
    Print("tool_panels_ui_thread_per_second_idle", "ms", RangeOf(figures["ToolPanesUiThreadIdle"]), 2);
    std::printf("tool_panels_ui_thread_share: %.2f %% (min %.2f, max %.2f; 5 %% allowed)\n", busy.median / 10.0,
                busy.min / 10.0, busy.max / 10.0);
    Print("aux_frame_600px_1024_bins", "ms", RangeOf(figures["AuxFrame"]), 3);
    if (programRan) {
        const auto& shown = figures["cpu_spectrum_panes_shown"];
        const auto& hidden = figures["cpu_spectrum_panes_hidden"];
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(shown.size(), hidden.size()); ++i)
            ratios.push_back(hidden[i] > 0 ? shown[i] / hidden[i] : 0);
        Print("cpu_playing_wfm_iq_2400ksps_spectrum_panes_shown", "%", RangeOf(shown), 1);
        Print("cpu_playing_wfm_iq_2400ksps_spectrum_panes_hidden", "%", RangeOf(hidden), 1);
        std::printf("cpu_spectrum_panes_shown_over_hidden: %.3f x (min %.3f, max %.3f; 1.3 x allowed)\n",
                    RangeOf(ratios).median, RangeOf(ratios).min, RangeOf(ratios).max);
        const auto& uiShown = figures["cpu_rds_pane_ui_shown"];
        const auto& uiHidden = figures["cpu_rds_pane_ui_hidden"];
        std::vector<double> extra;
        for (std::size_t i = 0; i < std::min(uiShown.size(), uiHidden.size()); ++i)
            extra.push_back(uiShown[i] - uiHidden[i]);
        Print("ui_thread_rds_station_rds_pane_shown", "%", RangeOf(uiShown), 2);
        Print("ui_thread_rds_station_rds_pane_hidden", "%", RangeOf(uiHidden), 2);
        std::printf("ui_thread_rds_pane_extra: %.2f %% of a core (min %.2f, max %.2f; 1 %% allowed)\n",
                    RangeOf(extra).median, RangeOf(extra).min, RangeOf(extra).max);
    }
    return withProgram && !programRan ? 1 : 0;
}

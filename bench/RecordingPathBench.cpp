// The IQ recording path at 10 MS/s: the Test Signal Receiver's IQ through the device controller and the
// module controller into the recorder pane, written to a file next to this program for 60 s, five times.
// Figures per run: the UI thread's CPU over the recording as a share of one core (all it does while the
// receiver runs and records: the posted IQ blocks, the module delivery, the one copy into the recorder's
// ring, the pane's notifications, and the receiver's own posted work), the same without a recording for
// comparison, the rate the file grew at, blocks lost to the recorder's full ring, and IQ deliveries the
// callback object dropped because the UI thread fell behind.
//
//   bench_RecordingPathBench [--seconds=60] [--runs=5] [benchmark flags]

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/Command.h"
#include "engine/DeviceIqCallback.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "modules/recording/RecordingViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 10e6;

// Keeps the device IQ callback object, to read what it dropped.
class CountingBackend : public TessaroNativeBackendImpl
{
public:
    Callback CreateDeviceIqCallback(IDeviceIqListener* listener) override
    {
        Callback callback = TessaroNativeBackendImpl::CreateDeviceIqCallback(listener);
        Iq = std::dynamic_pointer_cast<DeviceIqCallback>(callback.NativeObject);
        return callback;
    }

    std::shared_ptr<DeviceIqCallback> Iq;
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs the UI thread's event loop for `ms`; returns the share of one core it took, in percent.
double RunUiThread(int ms)
{
    const double cpu = ThreadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (ThreadCpuSeconds() - cpu) / (static_cast<double>(wall.nsecsElapsed()) * 1e-9);
}

template <typename Done> bool WaitFor(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(500);
    }
    return true;
}

struct Run
{
    double uiShare = 0.0;
    double idleUiShare = 0.0;
    double megabytesPerSecond = 0.0;
    double overflows = 0.0;
    double dropped = 0.0;
};

struct Rig
{
    Rig() : settings(&backend), agc(&settings), modules(&backend, &settings, &router, &agc)
    {
        controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
        backend.Start();
        controller->RefreshDeviceList();
        WaitFor([this] { return controller->RefreshDevicesComplete(); }, 20000);
        const auto devices = controller->Devices();
        for (int i = 0; i < devices.size(); ++i) {
            if (devices[i].Type == QLatin1String("TEST"))
                index = i;
        }
        controller->SetMainDisplayWidth(1920.0);
    }

    CountingBackend backend;
    GlobalSettingsProvider settings;
    DisplayRouterController router;
    AudioAgcProfilesController agc;
    ModuleController modules;
    std::unique_ptr<RadioDeviceController> controller;
    int index = -1;
};

Rig* rig = nullptr;
int seconds = 60;
std::vector<Run> runs;
QString folder;

void RecordIq(benchmark::State& state)
{
    for (auto _ : state) {
        RadioDeviceController& controller = *rig->controller;
        controller.Start(rig->index);
        if (!WaitFor([&] { return controller.Started(); }, 20000)) {
            state.SkipWithError("the Test Signal Receiver did not start");
            return;
        }
        controller.SetDeviceSampleRate(kSampleRate);
        RunUiThread(2000); // settled at the new rate
        Run run;
        run.idleUiShare = RunUiThread(10000);

        RecordingViewModel pane;
        pane.SetModuleController(&rig->modules);
        pane.SetSelectedTypeIndex(1);
        const std::uint64_t droppedBefore = rig->backend.Iq ? rig->backend.Iq->DroppedBlocks() : 0;
        pane.ToggleRecordingCommand()->Execute();
        QElapsedTimer wall;
        wall.start();
        run.uiShare = RunUiThread(seconds * 1000);
        const QString path = folder + QLatin1Char('/') + pane.OutputFileName();
        run.overflows = static_cast<double>(pane.Overflows());
        pane.ToggleRecordingCommand()->Execute();
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
        run.dropped = static_cast<double>((rig->backend.Iq ? rig->backend.Iq->DroppedBlocks() : 0) - droppedBefore);
        run.megabytesPerSecond = static_cast<double>(QFileInfo(path).size()) / 1e6 / elapsed;
        if (!pane.ErrorMessage().isEmpty())
            state.SkipWithError(qPrintable(pane.ErrorMessage()));
        QFile::remove(path);
        controller.Close();
        state.counters["ui_thread_percent"] = run.uiShare;
        state.counters["MB_per_s"] = run.megabytesPerSecond;
        state.counters["overflows"] = run.overflows;
        state.counters["dropped"] = run.dropped;
        runs.push_back(run);
    }
}

// "<name>: <median> <unit> (min .., max .., n runs of s s)".
void Headline(const char* name, double Run::*figure, const char* unit, const char* format)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*figure);
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    const std::string line =
        std::string("%s: ") + format + " %s (min " + format + ", max " + format + ", %zu runs of %d s)\n";
    std::printf(line.c_str(), name, median, unit, values.front(), values.back(), n, seconds);
}

} // namespace

int main(int argc, char** argv)
{
    int runCount = 5;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runCount = std::max(1, std::atoi(argv[i] + 7));
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    QTemporaryDir settingsFolder;
    setenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8().constData(), 1);
    QCoreApplication app(count, arguments.data());
    folder = QCoreApplication::applicationDirPath();

    Rig made;
    if (made.index < 0) {
        std::fprintf(stderr, "no Test Signal Receiver in the device list\n");
        return 1;
    }
    made.settings.SetRecordingFolder(folder);
    rig = &made;

    benchmark::Initialize(&count, arguments.data());
    benchmark::RegisterBenchmark("RecordIq10MSps", RecordIq)
        ->Iterations(1)
        ->Repetitions(runCount)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Headline("recording_iq_10MSps_ui_thread", &Run::uiShare, "% of one core", "%.2f");
    Headline("receiver_10MSps_ui_thread_not_recording", &Run::idleUiShare, "% of one core", "%.2f");
    Headline("recording_iq_10MSps_written", &Run::megabytesPerSecond, "MB/s", "%.1f");
    Headline("recording_iq_10MSps_ring_overflows", &Run::overflows, "blocks", "%.0f");
    Headline("recording_iq_10MSps_posted_blocks_dropped", &Run::dropped, "blocks", "%.0f");
    return 0;
}

// The device controller on the Test Signal Receiver: how long a start takes until the first main row
// reaches a subscriber, and what one row costs from the engine's callback to a subscriber.
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/RadioDeviceController.h"
#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroNativeBackendImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Allocations made on the measuring thread while counting is on.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

} // namespace

// Replaces the global allocation function for the whole program, so allocations made inside the
// controllers and Qt's C++ code are seen too. Both variables are per thread: only the thread that
// switched `counting` on adds to its own `allocations`.
void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    // malloc(0) may return null without having failed; asking for one byte makes null mean failure
    // only.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

// The compiler may call this form where it knows the size. It must free in the same way, as the
// memory comes from malloc above.
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

struct Rig
{
    Rig() : settings(&backend), agc(&settings), controller(&backend, nullptr, &router, nullptr, &agc)
    {
        backend.Start();
        controller.RefreshDeviceList();
        // The result is not looked at: without a matching device `index` stays -1, which main
        // turns into an error exit.
        Wait([this] { return controller.RefreshDevicesComplete(); });
        const auto devices = controller.Devices();
        for (int i = 0; i < devices.size(); ++i) {
            if (devices[i].Type == QLatin1String("TEST"))
                index = i;
        }
        controller.SetMainDisplayWidth(1920.0);
    }

    // Tests `done` before the clock, so a condition that already holds returns at once. Qt events
    // are processed between tests, as this thread has no running event loop; the pause of 100
    // microseconds bounds how finely StartToFirstRow can time an arrival.
    template <typename Done> static bool Wait(Done done, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(100);
        }
        return true;
    }

    // Members are built in this order and destroyed in reverse. The controller takes pointers to
    // `backend`, `router` and `agc`, so it must stay below them.
    TessaroNativeBackendImpl backend;
    GlobalSettingsProvider settings;
    DisplayRouterController router;
    AudioAgcProfilesController agc;
    RadioDeviceController controller;
    int index = -1;
};

// Points to main's local Rig, because a benchmark function receives only its State.
Rig* rig = nullptr;
double startMedianMs = 0.0;
double rowNs = 0.0;
double rowAllocations = 0.0;

// Start(index) from a closed device to the first main row at a subscriber, 20 times.
void StartToFirstRow(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < 20; ++i) {
            std::atomic<bool> row{false};
            // Subscribed before Start, so that the first row cannot slip by unseen. The handler
            // refers to the local `row`, so it is unsubscribed before the round ends, also after a
            // timeout.
            const auto token = rig->controller.OnMainFftAvailable.Subscribe(
                [&row](const IRadioDeviceController::Bins&) { row.store(true, std::memory_order_release); });
            QElapsedTimer timer;
            timer.start();
            rig->controller.Start(rig->index);
            const bool arrived = Rig::Wait([&] { return row.load(std::memory_order_acquire); });
            // Read before unsubscribing and closing, which keeps both out of the figure.
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            rig->controller.OnMainFftAvailable.Unsubscribe(token);
            rig->controller.Close();
            if (!arrived) {
                state.SkipWithError("no main row arrived");
                return;
            }
            times.push_back(ms);
        }
    }
    std::sort(times.begin(), times.end());
    // The mean of the 10th and 11th of the sorted times; the fixed indices rely on exactly 20
    // rounds. After a timeout this line is not reached and the figure stays 0.
    startMedianMs = (times[9] + times[10]) / 2.0;
}

// One 1920-bin row handed to the controller's own main-display callback object, as the engine does.
void RowToSubscriber(benchmark::State& state)
{
    ITessaroBackend::Callback callback = rig->backend.CreateMainDisplayFftCallback(&rig->controller);
    // A plain pointer into the object that `callback` holds, so `callback` is kept until the last
    // row has been delivered.
    auto* engineSide = static_cast<ITessaroReceiverMainDisplayFftCallback*>(callback.NativeObject.get());
    std::vector<std::uint8_t> row(1920, 100);
    std::uint64_t seen = 0;
    const auto token = rig->controller.OnMainFftAvailable.Subscribe(
        [&seen](const IRadioDeviceController::Bins& bins) { seen += bins[0]; });
    engineSide->Execute(1, row.data(), static_cast<std::uint32_t>(row.size())); // sizes the reusable array
    std::size_t rows = 0;
    // The library may call this function several times with growing iteration counts; each call
    // starts afresh and the last one leaves the printed figures.
    allocations = 0;
    QElapsedTimer timer;
    timer.start();
    counting = true;
    for (auto _ : state) {
        engineSide->Execute(1, row.data(), static_cast<std::uint32_t>(row.size()));
        ++rows;
    }
    counting = false;
    rowNs = rows ? static_cast<double>(timer.nsecsElapsed()) / static_cast<double>(rows) : 0.0;
    benchmark::DoNotOptimize(seen);
    rig->controller.OnMainFftAvailable.Unsubscribe(token);
    // An average: 500 allocations over 1000 rows give 0.500.
    rowAllocations = rows ? static_cast<double>(allocations) / static_cast<double>(rows) : 0.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(rows));
    callback = {};
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    // Set before the application and the Rig exist, so that settings looked up through this
    // variable land in the temporary folder. `config` is declared first and therefore removed
    // last.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication application(argc, argv);
    Rig setup;
    rig = &setup;
    if (setup.index < 0) {
        std::fprintf(stderr, "no Test Signal Receiver in the device list\n");
        return 1;
    }

    // One iteration already holds 20 starts; without the fixed count the library would choose the
    // number of repeats itself.
    benchmark::RegisterBenchmark("DeviceStart/StartToFirstRow", StartToFirstRow)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("DeviceStart/RowToSubscriber", RowToSubscriber)->Unit(benchmark::kNanosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("device_start_to_first_main_row_median: %.1f ms\n", startMedianMs);
    std::printf("main_row_callback_to_subscriber: %.1f ns per row\n", rowNs);
    std::printf("main_row_allocations: %.3f per row\n", rowAllocations);
    return 0;
}

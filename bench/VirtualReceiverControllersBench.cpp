// The device controller and nine virtual-receiver controllers on the Test Signal Receiver at
// 10 MS/s for 30 seconds, with main rows and audio flowing to subscribers: the process's load, the UI
// thread's share of it, resident memory and the audio each virtual receiver delivers.
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "controllers/VirtualReceiverController.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "module/IModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// Together with Centre this spans 93 to 103 MHz, so an offset in Plans has to stay within 5 MHz
// either side, less half its bandwidth.
constexpr double Rate = 10'000'000.0;
constexpr std::uint64_t Centre = 98'000'000;
constexpr int Seconds = 30;

// User and system time of all threads together, so on several cores it can grow faster than the
// wall clock. Only the difference between two calls is used.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the calling thread alone. main calls it on the thread that also pumps the Qt event loop
// in Wait, which makes the difference the UI thread's share.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is six characters long; stod skips the blanks after it and stops at the unit.
        // The kernel gives kB, so "VmRSS:  51200 kB" returns 50.0. Without such a line the result
        // is 0.0.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// Counts the audio frames (two floats each) of every virtual receiver.
class AudioCounter : public IModule
{
public:
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier vrxId, const std::vector<float>& samples,
                                  bool) override
    {
        // Blocks that arrive while the flag is off are left out, which keeps the settling time out
        // of the totals. The samples are interleaved, so 960 values add 480 frames.
        if (counting)
            frames[static_cast<int>(vrxId)] += samples.size() / 2;
    }
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    void SetModuleController(IModuleController*) override {}
    QString Name() const override { return QStringLiteral("AudioCounter"); }

    bool counting = false;
    // An entry appears with the first counted block. main reads with the index operator too, so a
    // receiver that delivered nothing reads as 0 and shows up as the lowest rate.
    std::map<int, std::size_t> frames;
};

// Runs the event loop until done() holds or the time is up. The condition is tested before the
// clock, so one that already holds returns true at once; one that never holds turns the call into
// a pause during which events are still handled.
template <typename Done> bool Wait(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Without this sleep the loop would spin on an empty event queue and its own polling would
        // swell the UI thread's measured time.
        QThread::usleep(200);
    }
    return true;
}

struct Plan
{
    // Offsets are in Hz from Centre and may be negative; bandwidths are in Hz.
    ITessaroBackend::Demodulator demodulator;
    std::int64_t offset;
    std::uint32_t bandwidth;
};

const Plan Plans[9] = {
    {ITessaroBackend::Demodulator::WFM, -4'000'000, 192000}, {ITessaroBackend::Demodulator::WFM, 3'100'000, 192000},
    {ITessaroBackend::Demodulator::NFM, -2'500'000, 12500},  {ITessaroBackend::Demodulator::NFM, 1'200'000, 12500},
    {ITessaroBackend::Demodulator::AM, -1'000'000, 9000},    {ITessaroBackend::Demodulator::SAM, 600'000, 9000},
    {ITessaroBackend::Demodulator::USB, 2'000'000, 2800},    {ITessaroBackend::Demodulator::LSB, -3'300'000, 2800},
    {ITessaroBackend::Demodulator::CW, 4'100'000, 500},
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    // Set before the application object and the backend exist, so lookups of this variable from
    // here on find the temporary folder. The folder object is declared first and therefore removed
    // last.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication application(argc, argv);

    TessaroNativeBackendImpl backend;
    backend.Start();
    GlobalSettingsProvider settings(&backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    ModuleController modules(&backend, &settings, &router, &agc);
    AudioCounter counter;
    modules.Register(&counter);
    int index = -1;
    {
        // The inner scope destroys the device controller before the counter is unregistered and
        // before the router, settings and backend it was given go away.
        RadioDeviceController device(&backend, nullptr, &router, &modules, &agc);
        device.RefreshDeviceList();
        // The result is not checked: after a 20 s timeout the search below simply runs on the list
        // as it stands, and an absent receiver ends the program with 1.
        Wait([&] { return device.RefreshDevicesComplete(); }, 20000);
        const auto devices = device.Devices();
        for (int i = 0; i < devices.size(); ++i) {
            if (devices[i].Id == QLatin1String("test-signal-0"))
                index = i;
        }
        if (index < 0) {
            std::fprintf(stderr, "no Test Signal Receiver in the device list\n");
            return 1;
        }

        std::atomic<std::size_t> rows{0};
        // Subscribed to the device and to each of the nine virtual receivers, so the printed row
        // rate is the sum over ten displays.
        const auto countRow = [&rows](const IRadioDeviceController::Bins&) {
            rows.fetch_add(1, std::memory_order_relaxed);
        };
        device.OnMainFftAvailable.Subscribe(countRow);
        device.SetMainDisplayWidth(1920.0);
        device.Start(index);
        device.SetDeviceSampleRate(Rate);
        device.SetDeviceCenterFrequency(Centre);
        device.SetTunedFrequency(Centre);

        std::vector<VirtualReceiverController*> receivers;
        for (const Plan& plan : Plans) {
            auto* vrx = static_cast<VirtualReceiverController*>(device.AddVirtualReceiver());
            vrx->SetMainDisplayWidth(1920.0);
            vrx->OnMainFftAvailable.Subscribe(countRow);
            vrx->SetAudioCallbackReferences(1);
            vrx->Start(-1);
            vrx->SetDemodulator(plan.demodulator);
            vrx->SetFilterBandwidth(plan.bandwidth);
            // The sum is made in signed arithmetic because offsets can be negative: 98,000,000
            // with -4,000,000 gives 94,000,000, and only then is it cast back to unsigned.
            vrx->SetTunedFrequency(static_cast<std::uint64_t>(static_cast<std::int64_t>(Centre) + plan.offset));
            receivers.push_back(vrx);
        }

        Wait([] { return false; }, 2000); // settle
        counter.counting = true;
        // Rows have been counted since the subscriptions, so they need a reset here; the audio
        // frames do not, as their flag was off until now.
        rows.store(0);
        const double processStart = ProcessCpuSeconds();
        const double uiStart = ThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        Wait([] { return false; }, Seconds * 1000);
        // The measured time is the divisor, not Seconds, because Wait can overshoot by the length
        // of its last pass.
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        const double process = ProcessCpuSeconds() - processStart;
        const double ui = ThreadCpuSeconds() - uiStart;
        counter.counting = false;
        const double resident = ResidentMegabytes();

        // Starts above any real rate so that the first receiver replaces it. For example,
        // 1,440,000 frames in 30 s is 48,000 frames/s.
        double lowest = 1e12;
        double highest = 0.0;
        for (VirtualReceiverController* vrx : receivers) {
            const double perSecond = static_cast<double>(counter.frames[static_cast<int>(vrx->VrxId())]) / elapsed;
            lowest = std::min(lowest, perSecond);
            highest = std::max(highest, perSecond);
        }
        // Can exceed 100: 45 s of processor time in 30 s of wall time prints 150 %. If 9 s of that
        // were the UI thread's, the next line would print 20.0 %.
        std::printf("vrx_controllers_10MSps_process_cpu: %.0f %% of one core\n", 100.0 * process / elapsed);
        std::printf("vrx_controllers_10MSps_ui_thread_share: %.1f %% of the process\n",
                    process > 0.0 ? 100.0 * ui / process : 0.0);
        std::printf("vrx_controllers_10MSps_resident: %.1f MB\n", resident);
        std::printf("vrx_controllers_audio_frames_per_receiver_lowest: %.0f frames/s\n", lowest);
        std::printf("vrx_controllers_audio_frames_per_receiver_highest: %.0f frames/s\n", highest);
        std::printf("vrx_controllers_main_rows: %.1f rows/s\n", static_cast<double>(rows.load()) / elapsed);
        device.Close();
    }
    modules.Unregister(&counter);
    return 0;
}

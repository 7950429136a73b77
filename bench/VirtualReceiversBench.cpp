// Nine virtual receivers of mixed modes on one 10 MS/s device, all on one thread.
#include "tessaro/device/Device.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"
#include "tessaro/engine/Engine.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace tessaro::dsp;

namespace {

constexpr double kRate = 10'000'000.0;
constexpr std::uint64_t kCentre = 14'000'000;
constexpr std::size_t kBlock = 65536;

class NullSink : public IReceiverChainSink
{
public:
    void OnAudio(const float* interleaved, std::size_t, bool) override { benchmark::DoNotOptimize(interleaved); }
};

struct Receiver
{
    Demodulator demodulator;
    double offset;
    int lower, upper;
};

const Receiver kReceivers[] = {
    {Demodulator::WFM, -4'000'000.0, -96000, 96000}, {Demodulator::WFM, 3'100'000.0, -96000, 96000},
    {Demodulator::NFM, -2'500'000.0, -6250, 6250},   {Demodulator::NFM, 1'200'000.0, -6250, 6250},
    {Demodulator::AM, -1'000'000.0, -4500, 4500},    {Demodulator::SAM, 600'000.0, -4500, 4500},
    {Demodulator::USB, 2'000'000.0, 0, 2800},        {Demodulator::LSB, -3'300'000.0, -2800, 0},
    {Demodulator::CW, 4'100'000.0, 350, 850},
};

std::vector<Complex> MakeBand(double seconds)
{
    std::vector<SynthStation> stations;
    for (const Receiver& r : kReceivers) {
        SynthStation station;
        station.offsetHz = r.offset;
        station.levelDb = -50.0f;
        switch (r.demodulator) {
        case Demodulator::WFM:
            station.kind = StationKind::WFM;
            break;
        case Demodulator::NFM:
            station.kind = StationKind::NFM;
            break;
        case Demodulator::USB:
            station.kind = StationKind::USB;
            break;
        case Demodulator::LSB:
            station.kind = StationKind::LSB;
            break;
        case Demodulator::CW:
            station.kind = StationKind::CW;
            station.offsetHz += 600.0;
            break;
        default:
            station.kind = StationKind::AM;
            station.modulation = 0.5;
            break;
        }
        stations.push_back(station);
    }
    SignalSynthesizer synth;
    synth.Configure(kRate, 1000.0, stations, -140.0f);
    std::vector<Complex> iq(static_cast<std::size_t>(seconds * kRate));
    synth.Generate(iq.data(), iq.size());
    return iq;
}

struct Bank
{
    Bank()
    {
        for (const Receiver& r : kReceivers) {
            chains.push_back(std::make_unique<ReceiverChain>(sink));
            ReceiverChainSettings settings;
            settings.demodulator = r.demodulator;
            settings.tuneFrequency = static_cast<std::int64_t>(kCentre) + static_cast<std::int64_t>(r.offset);
            settings.filterLower = r.lower;
            settings.filterUpper = r.upper;
            settings.bandwidth = static_cast<std::uint32_t>(r.upper - r.lower);
            settings.cwShift = 600;
            chains.back()->Configure(settings);
        }
    }
    void Feed(const std::vector<Complex>& iq)
    {
        for (std::size_t at = 0; at < iq.size(); at += kBlock)
            for (auto& chain : chains)
                chain->Process(&iq[at], std::min(kBlock, iq.size() - at), kRate, kCentre);
    }
    NullSink sink;
    std::vector<std::unique_ptr<ReceiverChain>> chains;
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_NineReceivers(benchmark::State& state)
{
    static const std::vector<Complex> iq = MakeBand(0.2);
    Bank bank;
    bank.Feed(iq);
    for (auto _ : state)
        bank.Feed(iq);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * iq.size()));
}
BENCHMARK(BM_NineReceivers)->Unit(benchmark::kMillisecond);

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

double ProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The test receiver at 10 MS/s on its FM band (stations with radio data) with its main receiver and
// nine virtual ones started, the WFM ones decoding the radio data, for a few seconds of real time:
// resident memory and the engine's load.
void RunTestReceiver()
{
    const std::string config = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
    std::vector<char> folder(config.begin(), config.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data()))
        return;
    setenv("XDG_CONFIG_HOME", folder.data(), 1);
    {
        tessaro::Engine engine;
        engine.Start();
        std::uint64_t id = 0;
        engine.OpenDevice("TEST", 1, "test-signal-0", 0, id);
        tessaro::Device* device = engine.GetDevice(id);
        const std::uint64_t centre = 98'000'000;
        device->SetSampleRate(kRate);
        device->SetCenterFrequency(centre);
        device->Start();
        const auto stations = tessaro::TestSignalSource::StationsIn(centre, kRate);
        std::size_t next = 0;
        for (int r = 0; r < 10; ++r) {
            std::uint64_t receiver = 0;
            device->AddReceiver(&receiver);
            const Receiver& plan = kReceivers[r % 9];
            device->UpdateReceiver(receiver, [&](tessaro::ReceiverSettings& s) {
                s.demodulator = static_cast<std::int32_t>(plan.demodulator);
                s.tuneFrequency = plan.demodulator == Demodulator::WFM && next < stations.size()
                                      ? static_cast<std::int64_t>(stations[next++].frequency)
                                      : static_cast<std::int64_t>(centre) + static_cast<std::int64_t>(plan.offset);
                s.filterLower = plan.lower;
                s.filterUpper = plan.upper;
                s.bandwidth = static_cast<std::uint32_t>(plan.upper - plan.lower);
                s.rdsEnable = plan.demodulator == Demodulator::WFM;
                s.auxEnabled = r == 0;
                s.audioFftEnabled = r == 0;
                s.mpxFftEnabled = r == 0;
                s.audioOutputDevice = -1;
            });
            device->StartReceiver(receiver);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpuStart = ProcessSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double cpu = ProcessSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::printf("test_receiver_10MSps_ten_receivers_resident: %.1f MB\n", ResidentMegabytes());
        std::printf("test_receiver_10MSps_ten_receivers_engine_load: %.0f %% of one core\n", 100.0 * cpu / wall);
    }
    std::filesystem::remove_all(folder.data());
}

} // namespace

int main(int argc, char** argv)
{
    // First, while the process holds nothing else.
    RunTestReceiver();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The headline figures: device samples (each through all nine receivers) per CPU second of this
    // thread, and how much faster than real time that is.
    const std::vector<Complex> iq = MakeBand(0.5);
    Bank bank;
    bank.Feed(iq);
    const double start = ThreadSeconds();
    const int rounds = 6;
    for (int i = 0; i < rounds; ++i)
        bank.Feed(iq);
    const double seconds = ThreadSeconds() - start;
    const double streamSeconds = rounds * static_cast<double>(iq.size()) / kRate;
    std::printf("nine_virtual_receivers_10MSps: %.1f MS/s per core\n",
                rounds * static_cast<double>(iq.size()) / seconds / 1e6);
    std::printf("nine_virtual_receivers_10MSps_realtime_factor: %.2f x\n", streamSeconds / seconds);
    return 0;
}

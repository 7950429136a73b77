// Nine virtual receivers of mixed modes on one 10 MS/s device, all on one thread.
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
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

} // namespace

int main(int argc, char** argv)
{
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

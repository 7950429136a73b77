// WFM mono receiver chain: 2.4 MS/s complex in, 48 kHz audio out.
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tessaro::dsp;

namespace {

constexpr double kRate = 2'400'000.0;
constexpr std::uint64_t kCentre = 98'000'000;
constexpr std::size_t kBlock = 65536;

class NullSink : public IReceiverChainSink
{
public:
    void OnAudio(const float* interleaved, std::size_t frames, bool) override
    {
        benchmark::DoNotOptimize(interleaved);
        this->frames += frames;
    }
    std::size_t frames = 0;
};

std::vector<Complex> MakeBand(double seconds)
{
    SynthStation station;
    station.kind = StationKind::WFM;
    station.offsetHz = 400'000.0;
    station.levelDb = -30.0f;
    station.toneHz = 1000.0;
    station.rightToneHz = 3000.0;
    SignalSynthesizer synth;
    synth.Configure(kRate, 1000.0, {station}, -140.0f);
    std::vector<Complex> iq(static_cast<std::size_t>(seconds * kRate));
    synth.Generate(iq.data(), iq.size());
    return iq;
}

ReceiverChainSettings WfmMono()
{
    ReceiverChainSettings settings;
    settings.demodulator = Demodulator::WFM;
    settings.tuneFrequency = static_cast<std::int64_t>(kCentre) + 400'000;
    settings.filterLower = -96000;
    settings.filterUpper = 96000;
    settings.bandwidth = 192000;
    settings.wfmStereo = false;
    settings.agcEnable = false;
    return settings;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Feed(ReceiverChain& chain, const std::vector<Complex>& iq)
{
    for (std::size_t at = 0; at < iq.size(); at += kBlock)
        chain.Process(&iq[at], std::min(kBlock, iq.size() - at), kRate, kCentre);
}

void BM_WfmMonoChain(benchmark::State& state)
{
    static const std::vector<Complex> iq = MakeBand(0.5);
    NullSink sink;
    ReceiverChain chain(sink);
    chain.Configure(WfmMono());
    Feed(chain, iq);
    for (auto _ : state)
        Feed(chain, iq);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * iq.size()));
}
BENCHMARK(BM_WfmMonoChain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The headline figure: input samples per CPU second of this thread, over ten seconds of stream.
    const std::vector<Complex> iq = MakeBand(1.0);
    NullSink sink;
    ReceiverChain chain(sink);
    chain.Configure(WfmMono());
    Feed(chain, iq);
    sink.frames = 0;
    const double start = ThreadSeconds();
    for (int i = 0; i < 10; ++i)
        Feed(chain, iq);
    const double seconds = ThreadSeconds() - start;
    const double rate = 10.0 * static_cast<double>(iq.size()) / seconds / 1e6;
    std::printf("wfm_mono_chain_2.4MSps: %.1f MS/s per core\n", rate);
    std::printf("wfm_mono_chain_audio_frames_per_stream_second: %.0f frames\n",
                static_cast<double>(sink.frames) / 10.0);
    return 0;
}

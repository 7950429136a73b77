// WFM receiver chains: 2.4 MS/s complex in, 48 kHz audio out. Mono, stereo, and stereo with the radio
// data decoder; the mono audio's tone-to-rest ratio on a clean tone station.
#include "tessaro/dsp/Fft.h"
#include "tessaro/dsp/RdsGroupEncoder.h"
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tessaro::dsp;

namespace {

constexpr double kRate = 2'400'000.0;
constexpr std::uint64_t kCentre = 98'000'000;
constexpr double kOffset = 400'000.0;
constexpr std::size_t kBlock = 65536;

class NullSink : public IReceiverChainSink
{
public:
    void OnAudio(const float* interleaved, std::size_t frames, bool) override
    {
        benchmark::DoNotOptimize(interleaved);
        this->frames += frames;
        if (keep)
            audio.insert(audio.end(), interleaved, interleaved + 2 * frames);
    }
    void OnRdsUpdate(const RdsGroupDecoderUpdate& update) override
    {
        if (update.updateType == RdsUpdateType::Ps)
            ++programServices;
    }
    std::size_t frames = 0;
    int programServices = 0;
    bool keep = false;
    std::vector<float> audio;
};

// A stereo station with radio data (1 kHz left, 3 kHz right), or a mono one with a 1 kHz tone.
std::vector<Complex> MakeBand(double seconds, bool stereo = true)
{
    SynthStation station;
    station.kind = StationKind::WFM;
    station.offsetHz = kOffset;
    station.levelDb = -30.0f;
    station.toneHz = 1000.0;
    station.rightToneHz = stereo ? 3000.0 : 1000.0;
    station.stereo = stereo;
    if (stereo) {
        RdsProgramme programme;
        programme.piCode = 0xD3C2;
        programme.programService = "ORVANTA";
        programme.radioTexts = {"Benchmark"};
        station.rdsBits = std::make_shared<std::vector<std::uint8_t>>(RdsGroupEncoder::Round(programme));
    }
    SignalSynthesizer synth;
    synth.Configure(kRate, 1000.0, {station}, -140.0f);
    std::vector<Complex> iq(static_cast<std::size_t>(seconds * kRate));
    synth.Generate(iq.data(), iq.size());
    return iq;
}

enum class Chain { Mono, Stereo, StereoRds };

ReceiverChainSettings Wfm(Chain chain)
{
    ReceiverChainSettings settings;
    settings.demodulator = Demodulator::WFM;
    settings.tuneFrequency = static_cast<std::int64_t>(kCentre) + static_cast<std::int64_t>(kOffset);
    settings.filterLower = -96000;
    settings.filterUpper = 96000;
    settings.bandwidth = 192000;
    settings.wfmStereo = chain != Chain::Mono;
    settings.rdsEnable = chain == Chain::StereoRds;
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

void Run(benchmark::State& state, Chain kind)
{
    static const std::vector<Complex> iq = MakeBand(0.5);
    NullSink sink;
    ReceiverChain chain(sink);
    chain.Configure(Wfm(kind));
    Feed(chain, iq);
    for (auto _ : state)
        Feed(chain, iq);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * iq.size()));
}
void BM_WfmMonoChain(benchmark::State& state)
{
    Run(state, Chain::Mono);
}
void BM_WfmStereoChain(benchmark::State& state)
{
    Run(state, Chain::Stereo);
}
void BM_WfmStereoRdsChain(benchmark::State& state)
{
    Run(state, Chain::StereoRds);
}
BENCHMARK(BM_WfmMonoChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WfmStereoChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WfmStereoRdsChain)->Unit(benchmark::kMillisecond);

// The chains side by side: each pass over `iq` timed on its own in CPU seconds of this thread, the
// chains taking turns, and the quickest pass of each kept, so that a busy moment of the machine
// hurts none of them alone.
struct Timings
{
    double mono = 1e30, stereo = 1e30, rds = 1e30;
};

Timings TimeChains(const std::vector<Complex>& iq, int passes, NullSink& sink)
{
    ReceiverChain mono(sink), stereo(sink), rds(sink);
    mono.Configure(Wfm(Chain::Mono));
    stereo.Configure(Wfm(Chain::Stereo));
    rds.Configure(Wfm(Chain::StereoRds));
    Timings best;
    for (int pass = 0; pass <= passes; ++pass)
        for (auto [chain, seconds] :
             {std::pair{&mono, &best.mono}, std::pair{&stereo, &best.stereo}, std::pair{&rds, &best.rds}}) {
            const double start = ThreadSeconds();
            Feed(*chain, iq);
            if (pass > 0) // the first settles
                *seconds = std::min(*seconds, ThreadSeconds() - start);
        }
    return best;
}

// Power of the 1 kHz tone against everything else between 50 Hz and 15 kHz, in dB.
double ToneToRestDb(const std::vector<float>& mono)
{
    const std::size_t size = 1 << 16;
    RealFft fft(size);
    const std::size_t offset = mono.size() - size;
    for (std::size_t i = 0; i < size; ++i) {
        // Blackman-Harris: its side lobes stay well below what is measured.
        const double x = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        fft.Input()[i] = static_cast<float>(mono[offset + i] * w);
    }
    fft.Execute();
    const double binHz = 48000.0 / static_cast<double>(size);
    const auto toneBin = static_cast<std::size_t>(std::lround(1000.0 / binHz));
    double tone = 0.0, rest = 0.0;
    for (std::size_t k = static_cast<std::size_t>(50.0 / binHz); k <= static_cast<std::size_t>(15000.0 / binHz); ++k) {
        const double p = std::norm(std::complex<double>(fft.Output()[k]));
        (k + 4 >= toneBin && k <= toneBin + 4 ? tone : rest) += p;
    }
    return 10.0 * std::log10(tone / rest);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The headline figures: input samples per CPU second of this thread.
    const std::vector<Complex> iq = MakeBand(1.0);
    NullSink sink;
    const Timings t = TimeChains(iq, 30, sink);
    const double mono = t.mono, stereo = t.stereo, rds = t.rds;
    const double samples = static_cast<double>(iq.size());
    std::printf("wfm_mono_chain_2.4MSps: %.1f MS/s per core\n", samples / mono / 1e6);
    std::printf("wfm_stereo_chain_2.4MSps: %.1f MS/s per core\n", samples / stereo / 1e6);
    std::printf("wfm_stereo_rds_chain_2.4MSps: %.1f MS/s per core\n", samples / rds / 1e6);
    std::printf("wfm_rds_cost_over_stereo: %.1f %%\n", 100.0 * (rds / stereo - 1.0));
    std::printf("wfm_stereo_over_mono: %.2f x\n", stereo / mono);
    std::printf("wfm_stereo_rds_over_mono: %.2f x\n", rds / mono);
    std::printf("wfm_chains_audio_frames_per_stream_second: %.0f frames\n",
                static_cast<double>(sink.frames) / (3.0 * 31.0 * static_cast<double>(iq.size()) / kRate));
    std::printf("wfm_stereo_rds_chain_service_names_decoded: %d\n", sink.programServices > 0 ? 1 : 0);

    // The mono audio of a clean 1 kHz tone station, without de-emphasis or audio filters.
    const std::vector<Complex> tone = MakeBand(3.0, false);
    NullSink toneSink;
    toneSink.keep = true;
    ReceiverChain chain(toneSink);
    ReceiverChainSettings settings = Wfm(Chain::Mono);
    settings.wfmDeemphasis = 0;
    settings.audioFilterEnable = false;
    settings.audioLimitersEnable = false;
    chain.Configure(settings);
    Feed(chain, tone);
    std::vector<float> left;
    for (std::size_t i = 0; i < toneSink.audio.size(); i += 2)
        left.push_back(toneSink.audio[i]);
    std::printf("wfm_mono_tone_to_rest: %.1f dB\n", ToneToRestDb(left));
    return 0;
}

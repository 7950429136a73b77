// WFM receiver chains: 2.4 MS/s complex in, 48 kHz audio out, on the benchmarks' fixture (two WFM
// stereo stations with radio data over noise at -40 dB of full scale), tuned to the stronger one.
// Mono, stereo, and stereo with the radio data decoder: processor time per second of stream (two sets
// of five rounds, after the command, the load average and the cores), the audio's signal to noise
// ratio, the stereo separation and how soon the station's name shows.
//
// Besides its own figures, the program serves bench/gnuradio_wfm_side_by_side.py:
//   --write-fixture <file> <seconds>          the fixture as interleaved 32-bit float I/Q
//   --side-by-side <file> <microseconds> <folder>
//        each chain over the whole file with that de-emphasis, once to settle and once timed; prints
//        "<mode>_cpu_seconds: <s>" and writes the 48 kHz stereo audio to <folder>/ours_<mode>.f32
#include "BenchFixture.h"
#include "HeadlineReporter.h"

#include "tessaro/dsp/Fft.h"
#include "tessaro/dsp/ReceiverChain.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace tessaro::dsp;

namespace {

constexpr double kRate = 2'400'000.0;
constexpr auto kCentre = static_cast<std::uint64_t>(bench::kFixtureCentre);
constexpr std::size_t kBlock = 65536;

class AudioSink : public IReceiverChainSink
{
public:
    void OnAudio(const float* interleaved, std::size_t frames, bool) override
    {
        benchmark::DoNotOptimize(interleaved);
        if (keep)
            audio.insert(audio.end(), interleaved, interleaved + 2 * frames);
    }
    void OnRdsUpdate(const RdsGroupDecoderUpdate& update) override
    {
        if (update.updateType == RdsUpdateType::Ps && programServices++ == 0)
            serviceNameSeconds = seconds;
    }
    int programServices = 0;
    double seconds = 0.0; // of stream fed so far
    double serviceNameSeconds = -1.0;
    bool keep = false;
    std::vector<float> audio; // interleaved stereo
};

enum class Chain { Mono, Stereo, StereoRds };
const char* const kChainNames[] = {"mono", "stereo", "stereo_rds"};

ReceiverChainSettings Wfm(Chain chain, std::uint32_t deemphasis = 50)
{
    ReceiverChainSettings settings;
    settings.demodulator = Demodulator::WFM;
    settings.tuneFrequency = static_cast<std::int64_t>(kCentre) + static_cast<std::int64_t>(bench::kStationOffsets[0]);
    settings.filterLower = -96000;
    settings.filterUpper = 96000;
    settings.bandwidth = 192000;
    settings.wfmStereo = chain != Chain::Mono;
    settings.rdsEnable = chain == Chain::StereoRds;
    settings.wfmDeemphasis = deemphasis;
    settings.audioLimitersEnable = false;
    settings.volume = 100;
    return settings;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Feed(ReceiverChain& chain, const Complex* iq, std::size_t count, AudioSink* sink = nullptr)
{
    for (std::size_t at = 0; at < count; at += kBlock) {
        const std::size_t n = std::min(kBlock, count - at);
        chain.Process(iq + at, n, kRate, kCentre);
        if (sink)
            sink->seconds += static_cast<double>(n) / kRate;
    }
}

void Run(benchmark::State& state, Chain kind)
{
    static const std::vector<Complex> iq = bench::FixtureIq(kRate, 0.5);
    AudioSink sink;
    ReceiverChain chain(sink);
    chain.Configure(Wfm(kind));
    Feed(chain, iq.data(), iq.size());
    for (auto _ : state)
        Feed(chain, iq.data(), iq.size());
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

// Power of the tones at `tones` Hz (a few bins either side) against everything else between 50 Hz and
// 15 kHz but the tones at `ignored` Hz, in dB; over the last 2^16 samples of one channel.
double TonesToNoiseDb(const std::vector<float>& interleaved, int channel, std::initializer_list<double> tones,
                      std::initializer_list<double> ignored = {})
{
    const std::size_t size = 1 << 16;
    RealFft fft(size);
    const std::size_t frames = interleaved.size() / 2;
    const std::size_t offset = frames - size;
    for (std::size_t i = 0; i < size; ++i) {
        // Blackman-Harris: its side lobes stay well below what is measured.
        const double x = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        fft.Input()[i] = static_cast<float>(interleaved[2 * (offset + i) + static_cast<std::size_t>(channel)] * w);
    }
    fft.Execute();
    const double binHz = 48000.0 / static_cast<double>(size);
    const auto near = [binHz](std::size_t k, std::initializer_list<double> list) {
        for (double f : list)
            if (std::abs(static_cast<double>(k) - f / binHz) <= 4.5)
                return true;
        return false;
    };
    double tone = 0.0, rest = 0.0;
    for (auto k = static_cast<std::size_t>(50.0 / binHz); k <= static_cast<std::size_t>(15000.0 / binHz); ++k) {
        const double p = std::norm(std::complex<double>(fft.Output()[k]));
        if (near(k, tones))
            tone += p;
        else if (!near(k, ignored))
            rest += p;
    }
    return 10.0 * std::log10(tone / rest);
}

// Amplitude of the tone at `frequency` Hz in one channel, over the last 2^16 samples (a Hann-windowed
// correlation).
double ToneAmplitude(const std::vector<float>& interleaved, int channel, double frequency)
{
    const std::size_t size = 1 << 16;
    const std::size_t offset = interleaved.size() / 2 - size;
    std::complex<double> sum = 0.0;
    double weight = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(size));
        sum += static_cast<double>(interleaved[2 * (offset + i) + static_cast<std::size_t>(channel)]) * w *
               std::polar(1.0, -2.0 * M_PI * frequency * static_cast<double>(i) / 48000.0);
        weight += w;
    }
    return 2.0 * std::abs(sum) / weight;
}

std::vector<Complex> ReadIq(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<Complex> iq(static_cast<std::size_t>(in.tellg()) / sizeof(Complex));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(iq.data()), static_cast<std::streamsize>(iq.size() * sizeof(Complex)));
    return iq;
}

int WriteFixture(const char* path, double seconds)
{
    const std::vector<Complex> iq = bench::FixtureIq(kRate, seconds);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(iq.data()), static_cast<std::streamsize>(iq.size() * sizeof(Complex)));
    return out ? 0 : 1;
}

int SideBySide(const char* path, std::uint32_t deemphasis, const std::string& folder)
{
    const std::vector<Complex> iq = ReadIq(path);
    if (iq.empty())
        return 1;
    for (Chain kind : {Chain::Mono, Chain::Stereo}) {
        AudioSink sink;
        ReceiverChain chain(sink);
        chain.Configure(Wfm(kind, deemphasis));
        Feed(chain, iq.data(), iq.size());
        // The audio's room made (and its pages touched) before the clock starts: the chain's time
        // only, not the collecting of its output.
        sink.audio.assign(2 * static_cast<std::size_t>(static_cast<double>(iq.size()) / kRate * 48000.0) + 65536, 0.0f);
        sink.audio.clear();
        sink.keep = true;
        const double start = ThreadSeconds();
        Feed(chain, iq.data(), iq.size());
        std::printf("%s_cpu_seconds: %.6f\n", kChainNames[static_cast<int>(kind)], ThreadSeconds() - start);
        std::ofstream out(folder + "/ours_" + kChainNames[static_cast<int>(kind)] + ".f32", std::ios::binary);
        out.write(reinterpret_cast<const char*>(sink.audio.data()),
                  static_cast<std::streamsize>(sink.audio.size() * sizeof(float)));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-fixture") == 0)
        return WriteFixture(argv[2], std::atof(argv[3]));
    if (argc == 5 && std::strcmp(argv[1], "--side-by-side") == 0)
        return SideBySide(argv[2], static_cast<std::uint32_t>(std::atoi(argv[3])), argv[4]);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The headline figures: processor time of this thread per second of stream, each round a fresh chain
    // of each kind over 2 s of the fixture after 0.5 s to settle, the kinds taking turns; two sets of
    // rounds.
    PrintConditions(argc, argv, "the chains run on this process's one thread; pin it with taskset -c <core>");
    constexpr int kRounds = 5;
    const std::vector<Complex> iq = bench::FixtureIq(kRate, 2.5);
    const std::size_t settle = static_cast<std::size_t>(0.5 * kRate);
    std::vector<double> load[2][3];
    for (auto& set : load)
        for (int round = 0; round < kRounds; ++round)
            for (Chain kind : {Chain::Mono, Chain::Stereo, Chain::StereoRds}) {
                AudioSink sink;
                ReceiverChain chain(sink);
                chain.Configure(Wfm(kind));
                Feed(chain, iq.data(), settle);
                const double start = ThreadSeconds();
                Feed(chain, iq.data() + settle, iq.size() - settle);
                const double seconds = static_cast<double>(iq.size() - settle) / kRate;
                set[static_cast<int>(kind)].push_back(100.0 * (ThreadSeconds() - start) / seconds);
            }
    const char* includes = "one thread, the whole chain from 2.4 MS/s I/Q to 48 kHz audio, with its overload scan, "
                           "meters and 50 us de-emphasis; the stereo chain keeps the radio data out of its audio";
    PrintRounds("wfm_mono_chain_2.4MSps", load[0][0], load[1][0], "% of one core",
                "a third of GNU Radio's wfm_rcv or less, measured by bench/gnuradio_wfm_side_by_side.py", includes,
                2);
    PrintRounds("wfm_stereo_chain_2.4MSps", load[0][1], load[1][1], "% of one core",
                "a third of GNU Radio's wfm_rcv_pll or less, measured by bench/gnuradio_wfm_side_by_side.py", includes,
                2);
    PrintRounds("wfm_stereo_rds_chain_2.4MSps", load[0][2], load[1][2], "% of one core", "none of its own",
                "as above with the radio data decoder", 2);
    std::vector<double> rdsCost[2], stereoOverMono[2];
    for (int set = 0; set < 2; ++set)
        for (int round = 0; round < kRounds; ++round) {
            rdsCost[set].push_back(100.0 * (load[set][2][round] / load[set][1][round] - 1.0));
            stereoOverMono[set].push_back(load[set][1][round] / load[set][0][round]);
        }
    PrintRounds("wfm_rds_cost_over_stereo", rdsCost[0], rdsCost[1], "%", "none of its own",
                "per round, from the figures above");
    PrintRounds("wfm_stereo_over_mono", stereoOverMono[0], stereoOverMono[1], "x", "none of its own",
                "per round, from the figures above", 2);

    // The audio of the stronger station after 2 s: its tones (1 kHz left, 3 kHz right) against the
    // noise between 50 Hz and 15 kHz, at 50 us de-emphasis.
    for (Chain kind : {Chain::Mono, Chain::Stereo, Chain::StereoRds}) {
        AudioSink sink;
        sink.keep = true;
        ReceiverChain chain(sink);
        chain.Configure(Wfm(kind));
        Feed(chain, iq.data(), iq.size(), &sink);
        const int name = static_cast<int>(kind);
        if (kind == Chain::Mono) {
            std::printf("wfm_mono_audio_snr: %.1f dB (one run, deterministic; 50 us de-emphasis on the analogue "
                        "curve; the two tones against the noise between 50 Hz and 15 kHz; GNU Radio's wfm_rcv is "
                        "compared at its own 75 us, both also weighted alike, by the side-by-side script)\n",
                        TonesToNoiseDb(sink.audio, 0, {1000.0, 3000.0}));
        } else {
            std::printf("wfm_%s_audio_snr_left: %.1f dB (one run; 50 us de-emphasis; the 1 kHz tone against the "
                        "noise, the 3 kHz tone left out; GNU Radio's wfm_rcv_pll is compared by the side-by-side "
                        "script)\n",
                        kChainNames[name], TonesToNoiseDb(sink.audio, 0, {1000.0}, {3000.0}));
            if (kind == Chain::Stereo) {
                std::printf(
                    "wfm_stereo_separation_left_to_right: %.1f dB (one run; the 1 kHz tone on the left against "
                    "what of it reaches the right; goal at least 50 dB)\n",
                    20.0 * std::log10(ToneAmplitude(sink.audio, 0, 1000.0) / ToneAmplitude(sink.audio, 1, 1000.0)));
                std::printf(
                    "wfm_stereo_separation_right_to_left: %.1f dB (one run; the 3 kHz tone on the right against "
                    "what of it reaches the left; goal at least 50 dB)\n",
                    20.0 * std::log10(ToneAmplitude(sink.audio, 1, 3000.0) / ToneAmplitude(sink.audio, 0, 3000.0)));
            }
            if (kind == Chain::StereoRds) {
                std::printf("wfm_stereo_rds_service_names_decoded: %d\n", sink.programServices > 0 ? 1 : 0);
                std::printf("wfm_stereo_rds_service_name_seconds: %.2f s (one run, deterministic; stream time from the "
                            "start until the whole name shows; goal at least as soon as gr-rds)\n",
                            sink.serviceNameSeconds);
            }
        }
    }
    return 0;
}

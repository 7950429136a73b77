// Receivers of mixed modes on one 10 MS/s device. The headline: the Test Signal Receiver at 10 MS/s on
// its FM band (stations with radio data) with its main receiver and nine virtual ones started, the WFM
// ones decoding the radio data, the whole engine in real time, two sets of five runs. Where a private
// sound server can be started (Debian package pulseaudio), every receiver plays into its null sink
// and the runs count the outputs' underruns and dropped frames. Beside it, the nine chains alone on
// one thread over a band of nine stations (two of them WFM stereo with radio data) over noise at -40
// dB of full scale.
#include "HeadlineReporter.h"
#include "tessaro/audio/SoundServer.h"

#include "tessaro/audio/AudioHost.h"

#include "tessaro/device/Device.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/dsp/RdsGroupEncoder.h"
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"
#include "tessaro/engine/Engine.h"

#include <algorithm>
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
        case Demodulator::WFM: {
            station.kind = StationKind::WFM;
            station.rightToneHz = 3000.0;
            RdsProgramme programme;
            programme.piCode = 0xD3C2;
            programme.programService = "ORVANTA";
            programme.radioTexts = {"Benchmark"};
            station.rdsBits = std::make_shared<std::vector<std::uint8_t>>(RdsGroupEncoder::Round(programme));
            break;
        }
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
    // -40 dB of full scale over the 10 MHz.
    synth.Configure(kRate, 1000.0, stations, -40.0f - 70.0f);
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
            settings.rdsEnable = r.demodulator == Demodulator::WFM;
            chains.back()->Configure(settings);
        }
    }
    // Each block split once for all the chains, as the device does.
    void Feed(const std::vector<Complex>& iq)
    {
        for (std::size_t at = 0; at < iq.size(); at += kBlock) {
            const std::size_t n = std::min(kBlock, iq.size() - at);
            const EvenOddBlock& block = split.Execute(&iq[at], n);
            for (auto& chain : chains)
                chain->Process(&iq[at], n, kRate, kCentre, -1.0f, &block);
        }
    }
    NullSink sink;
    EvenOddSplit split;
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

struct Load
{
    double percent = 0.0, megabytes = 0.0;
    double underruns = 0.0, dropped = 0.0; // summed over the receivers' outputs
};

// The test receiver at 10 MS/s on its FM band (stations with radio data) with its main receiver and
// nine virtual ones started, the WFM ones decoding the radio data, for a few seconds of real time:
// resident memory, the engine's load and what the outputs dropped. The receivers play into the sound
// server's null sink where this process has one, and into no output device otherwise.
Load RunTestReceiver()
{
    int output = -1;
    if (std::getenv("ORVANTA_BENCH_PLAY")) {
        const auto names = tessaro::AudioHost::System().ScanOutputDevices().names;
        const auto sink = std::find(names.begin(), names.end(), "Null Output");
        output = sink != names.end() ? static_cast<int>(sink - names.begin()) : -1;
    }
    Load load;
    const std::string config = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
    std::vector<char> folder(config.begin(), config.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data()))
        return load;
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
        std::vector<std::uint64_t> receivers;
        for (int r = 0; r < 10; ++r) {
            std::uint64_t receiver = 0;
            device->AddReceiver(&receiver);
            receivers.push_back(receiver);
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
                s.audioOutputDevice = output;
            });
            device->StartReceiver(receiver);
        }
        // The outputs' counts from the start on: a receiver's output starts with its first block.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpuStart = ProcessSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double cpu = ProcessSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        load.megabytes = ResidentMegabytes();
        load.percent = 100.0 * cpu / wall;
        for (const std::uint64_t receiver : receivers) {
            const tessaro::AudioOutputCounts counts = device->GetReceiver(receiver)->AudioCounts();
            load.underruns += static_cast<double>(counts.underruns);
            load.dropped += static_cast<double>(counts.droppedFrames);
        }
    }
    std::filesystem::remove_all(folder.data());
    return load;
}

} // namespace

// One run in a process of its own, so that each starts from nothing:
// "<percent> <megabytes> <underruns> <dropped frames>".
Load RunInOwnProcess(const char* self, bool play)
{
    Load load;
    const std::string command = std::string(play ? "ORVANTA_BENCH_PLAY=1 " : "") + "'" + self + "' --one-run 2>/dev/null";
    if (FILE* child = popen(command.c_str(), "r")) {
        if (std::fscanf(child, "%lf %lf %lf %lf", &load.percent, &load.megabytes, &load.underruns, &load.dropped) != 4)
            load = Load{};
        pclose(child);
    }
    return load;
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--one-run") {
        const Load load = RunTestReceiver();
        std::printf("%.3f %.3f %.0f %.0f\n", load.percent, load.megabytes, load.underruns, load.dropped);
        return 0;
    }
    PrintConditions(argc, argv,
                    "the engine's threads may run on all of them; pin the benchmark with taskset -c <cores>");
    tessaro::testing::SoundServer server;
    const bool sounding = server.Start();
    if (sounding)
        server.UseFromThisProcess();
    else
        std::printf("sound server: none (%s): no runs with the receivers playing\n", server.Problem().c_str());
    // Each round one run with no output device and, with a sound server, one with every receiver
    // playing into its null sink.
    std::vector<double> percent[2], megabytes[2], playing[2], underruns[2], dropped[2];
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (int set = 0; set < 2; ++set)
        for (int round = 0; round < 5; ++round) {
            const Load load = RunInOwnProcess(self.c_str(), false);
            percent[set].push_back(load.percent);
            megabytes[set].push_back(load.megabytes);
            if (!sounding)
                continue;
            const Load played = RunInOwnProcess(self.c_str(), true);
            playing[set].push_back(played.percent);
            underruns[set].push_back(played.underruns);
            dropped[set].push_back(played.dropped);
        }
    std::printf("load_average: %s (1, 5, 15 min) at the end\n", LoadAverage().c_str());
    const char* includes =
        "a fresh process each run, the whole engine in real time: the test signal's synthesis, the overload scan, "
        "ten chains (the main receiver and nine virtual ones: 3 WFM stereo with radio data, 2 NFM, AM, SAM, USB, "
        "LSB, CW), the main display and the first receiver's aux, audio and multiplex spectra; no audio output device";
    PrintRounds("test_receiver_10MSps_ten_receivers_engine_load", percent[0], percent[1], "% of one core",
                "at most 25 % on a quiet machine", includes);
    PrintRounds("test_receiver_10MSps_ten_receivers_resident", megabytes[0], megabytes[1], "MB", "at most 40 MB",
                includes);
    if (sounding) {
        const char* played = "the same, every receiver playing into a private sound server's null sink (its "
                             "server's own time not counted), in the same rounds; counted over each run's 4 s";
        PrintRounds("test_receiver_10MSps_ten_receivers_playing_engine_load", playing[0], playing[1],
                    "% of one core", "none of its own", played);
        PrintRounds("test_receiver_10MSps_ten_receivers_playing_underruns", underruns[0], underruns[1],
                    "underruns", "0", played, 0);
        PrintRounds("test_receiver_10MSps_ten_receivers_playing_dropped_frames", dropped[0], dropped[1], "frames",
                    "0", played, 0);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The chains alone: device samples (each through all nine receivers) per processor second of this
    // thread, two sets of five runs of 0.5 s of the band each after one to settle.
    const std::vector<Complex> iq = MakeBand(0.5);
    std::vector<double> rates[2];
    for (auto& set : rates)
        for (int run = 0; run < 5; ++run) {
            Bank bank;
            bank.Feed(iq);
            const double start = ThreadSeconds();
            bank.Feed(iq);
            set.push_back(static_cast<double>(iq.size()) / (ThreadSeconds() - start) / 1e6);
        }
    PrintRounds("nine_virtual_receivers_10MSps", rates[0], rates[1], "MS/s per core", "none of its own",
                "nine chains on one thread, each block split once for all, no synthesis, no display");
    return 0;
}

// What playing an IQ file in real time costs, beside the same work done as fast as it goes: one WFM
// stereo receiver with the main display, and nine receivers of mixed modes on a 10 MS/s device.
#include "tessaro/display/MainDisplay.h"
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"
#include "tessaro/engine/Engine.h"
#include "tessaro/file/WavIqFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

using namespace tessaro;

namespace {

// Synthesizes two IQ recordings, then measures the CPU cost of receiving each of them in two ways
// and prints both figures with their ratio. A table of Plan entries drives all the stages:
// WriteRecording places a station per entry, Unthrottled runs a receiver chain per entry on the
// calling thread, and RealTime sets up a receiver per entry in the engine. The ratio means
// something only while both paths do the same work, so the chain settings and the engine's
// receiver settings must stay alike. main writes the recordings before it measures and removes
// them at the end.
constexpr std::uint64_t kCentre = 98'000'000;
constexpr std::size_t kBlock = 65536;

// One station and the receiver tuned to it. The offset is in Hz from kCentre, and lower and upper
// are the filter edges in Hz relative to the tuned frequency.
struct Plan
{
    dsp::Demodulator demodulator;
    dsp::StationKind kind;
    double offset;
    int lower, upper;
};

const Plan kStereo[] = {{dsp::Demodulator::WFM, dsp::StationKind::WFM, 300'000.0, -96000, 96000}};

// At 10 MS/s the recording spans 5 MHz either side of the centre, so the offsets have to stay
// within that. The SAM receiver listens to an ordinary AM station.
const Plan kNine[] = {
    {dsp::Demodulator::WFM, dsp::StationKind::WFM, -4'000'000.0, -96000, 96000},
    {dsp::Demodulator::WFM, dsp::StationKind::WFM, 3'100'000.0, -96000, 96000},
    {dsp::Demodulator::NFM, dsp::StationKind::NFM, -2'500'000.0, -6250, 6250},
    {dsp::Demodulator::NFM, dsp::StationKind::NFM, 1'200'000.0, -6250, 6250},
    {dsp::Demodulator::AM, dsp::StationKind::AM, -1'000'000.0, -4500, 4500},
    {dsp::Demodulator::SAM, dsp::StationKind::AM, 600'000.0, -4500, 4500},
    {dsp::Demodulator::USB, dsp::StationKind::USB, 2'000'000.0, 0, 2800},
    {dsp::Demodulator::LSB, dsp::StationKind::LSB, -3'300'000.0, -2800, 0},
    {dsp::Demodulator::CW, dsp::StationKind::CW, 4'100'000.0, 350, 850},
};

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 is written as 0x34,
// 0x12.
void PutU16(std::ofstream& out, std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void PutU32(std::ofstream& out, std::uint32_t value)
{
    PutU16(out, static_cast<std::uint16_t>(value & 0xffff));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

// A 16-bit IQ recording of the stations of `plan` around kCentre.
void WriteRecording(const std::string& path, double rate, double seconds, const Plan* plan, std::size_t count)
{
    std::vector<dsp::SynthStation> stations;
    for (std::size_t i = 0; i < count; ++i) {
        dsp::SynthStation station;
        station.kind = plan[i].kind;
        // The CW station is put 600 Hz above the tuned frequency, so it falls inside the 350 to
        // 850 Hz filter: 4,100,000 becomes 4,100,600 Hz.
        station.offsetHz = plan[i].offset + (plan[i].kind == dsp::StationKind::CW ? 600.0 : 0.0);
        station.levelDb = -30.0f;
        station.modulation = plan[i].kind == dsp::StationKind::AM ? 0.5 : 0.0;
        station.stereo = true;
        stations.push_back(station);
    }
    dsp::SignalSynthesizer synth;
    synth.Configure(rate, 1000.0, stations, -140.0f);
    // The sizes in the header are 32-bit byte counts at 4 bytes a frame, so 36 + 4 * frames must
    // stay below 2^32. The two recordings take about 32 and 40 MB.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes, so 36 remain besides
    // the samples. For 8,000,000 frames that makes 32,000,036.
    PutU32(out, 36 + 4 * frames);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, 2);
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate) * 4);
    PutU16(out, 4);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, 4 * frames);
    std::vector<dsp::Complex> iq(kBlock);
    std::vector<std::int16_t> pcm(2 * kBlock);
    for (std::uint32_t done = 0; done < frames;) {
        // The last block may be shorter: 8,000,000 frames are 122 full blocks and one of 4,608.
        const std::size_t n = std::min<std::size_t>(kBlock, frames - done);
        synth.Generate(iq.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            pcm[2 * i] = static_cast<std::int16_t>(std::clamp(iq[i].real(), -1.0f, 1.0f) * 32767.0f);
            pcm[2 * i + 1] = static_cast<std::int16_t>(std::clamp(iq[i].imag(), -1.0f, 1.0f) * 32767.0f);
        }
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(4 * n));
        done += static_cast<std::uint32_t>(n);
    }
}

// The receiver of a plan entry as the bare chain takes it. RealTime fills in the same values for
// the engine, so a change here belongs there too.
dsp::ReceiverChainSettings ChainSettings(const Plan& plan)
{
    dsp::ReceiverChainSettings settings;
    settings.demodulator = plan.demodulator;
    // The chain takes an absolute frequency: an offset of 300,000 gives 98,300,000 Hz.
    settings.tuneFrequency = static_cast<std::int64_t>(kCentre) + static_cast<std::int64_t>(plan.offset);
    settings.filterLower = plan.lower;
    settings.filterUpper = plan.upper;
    // The full width between the edges, for instance 192,000 Hz for WFM and 500 Hz for CW.
    settings.bandwidth = static_cast<std::uint32_t>(plan.upper - plan.lower);
    settings.cwShift = 600;
    settings.wfmStereo = true;
    return settings;
}

// Drops the audio, so the figure holds the chain's work and no output device.
class NullSink : public dsp::IReceiverChainSink
{
public:
    void OnAudio(const float*, std::size_t, bool) override {}
};

// CPU time of the calling thread alone, which suits Unthrottled because it calls the chains and
// the display directly from its own loop.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User and system time of all threads together. RealTime needs this because its own thread merely
// sleeps while the engine works.
double ProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The recording read, demodulated by every chain of the plan and shown on the main display, as fast as
// it goes: % of a core that a second of it takes.
double Unthrottled(const std::string& path, const Plan* plan, std::size_t count)
{
    std::unique_ptr<WavIqFile> file;
    std::string why;
    if (WavIqFile::Open(path, file, why) != WavIqFile::OpenStatus::Ok)
        return 0.0;
    // Declared before the chains, which are built on a reference to it, so it is destroyed after
    // them.
    NullSink sink;
    std::vector<std::unique_ptr<dsp::ReceiverChain>> chains;
    for (std::size_t i = 0; i < count; ++i) {
        chains.push_back(std::make_unique<dsp::ReceiverChain>(sink));
        chains.back()->Configure(ChainSettings(plan[i]));
    }
    MainDisplay display;
    display.SetRate(25);
    std::vector<std::complex<float>> block(kBlock);
    auto run = [&] {
        for (std::uint64_t at = 0; at < file->Frames();) {
            const std::size_t got = file->Read(at, block.data(), kBlock);
            // Without this, a read that yields nothing before Frames() is reached would loop
            // forever.
            if (got == 0)
                break;
            at += got;
            for (auto& chain : chains)
                chain->Process(block.data(), got, file->SampleRate(), kCentre);
            display.Process(block.data(), got, file->SampleRate(), [](const float*, std::size_t) {});
        }
    };
    // An untimed pass, so that first-use costs such as set-up and cold caches don't count.
    run();
    const double start = ThreadSeconds();
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i)
        run();
    // The length of the signal processed, not the time it took: five rounds of 8,000,000 frames at
    // 2 MS/s are 20 s, so 4 s of CPU would give 20 %.
    const double streamSeconds = rounds * static_cast<double>(file->Frames()) / file->SampleRate();
    return 100.0 * (ThreadSeconds() - start) / streamSeconds;
}

void OnRow(void*, std::uint64_t, const std::uint8_t*, std::uint32_t) {}

// The recording played in repeat by the engine with a receiver per plan entry, the first showing the
// main display: % of a core the whole process takes.
double RealTime(const std::string& path, const Plan* plan, std::size_t count)
{
    Engine engine;
    engine.Start();
    std::uint64_t id = 0;
    if (engine.OpenDevice(FileDeviceType, 1, path, 0, id) != OpenResult::NoFailure)
        return 0.0;
    Device* device = engine.GetDevice(id);
    // The recordings last 4 s and 1 s, but settling and measuring take 6 s, so playback has to
    // start over to keep the receivers busy.
    device->UpdateState([](DeviceState& s) { s.repeat = true; });
    auto rows = std::make_shared<MainDisplayFftPeer>();
    rows->Connect(reinterpret_cast<void*>(&OnRow), nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t receiver = 0;
        device->AddReceiver(&receiver);
        device->UpdateReceiver(receiver, [&](ReceiverSettings& s) {
            s.demodulator = static_cast<std::int32_t>(plan[i].demodulator);
            s.tuneFrequency = static_cast<std::int64_t>(kCentre) + static_cast<std::int64_t>(plan[i].offset);
            s.filterLower = plan[i].lower;
            s.filterUpper = plan[i].upper;
            s.bandwidth = static_cast<std::uint32_t>(plan[i].upper - plan[i].lower);
            s.cwShift = 600;
            s.wfmStereo = true;
            s.audioOutputDevice = -1;
        });
        // One main display for the whole device, matching the single MainDisplay in Unthrottled.
        if (i == 0)
            device->FindReceiver(receiver)->Callbacks().mainDisplayFft.Set(rows);
        device->StartReceiver(receiver);
    }
    device->Start();
    // Lets opening and start-up pass before the CPU clock is read.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuStart = ProcessSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double cpu = ProcessSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // A share of one core, so with several busy threads it can exceed 100.
    return 100.0 * cpu / wall;
}

} // namespace

int main()
{
    const std::string config = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // template.
    std::vector<char> folder(config.begin(), config.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data()))
        return 1;
    // Set before an Engine exists, so that settings are looked for in the temporary folder and not
    // in the user's own.
    setenv("XDG_CONFIG_HOME", folder.data(), 1);
    const std::string stereo = std::string(folder.data()) + "/stereo.wav";
    const std::string nine = std::string(folder.data()) + "/nine.wav";
    // The last argument must equal the number of entries in the plan, as the functions get a bare
    // pointer.
    WriteRecording(stereo, 2'000'000.0, 4.0, kStereo, 1);
    WriteRecording(nine, 10'000'000.0, 1.0, kNine, 9);

    const double stereoFree = Unthrottled(stereo, kStereo, 1);
    const double stereoPaced = RealTime(stereo, kStereo, 1);
    std::printf("wfm_stereo_2MSps_iq_file_unthrottled: %.1f %% of one core\n", stereoFree);
    std::printf("wfm_stereo_2MSps_iq_file_real_time: %.1f %% of one core\n", stereoPaced);
    // For example, 30 % paced against 20 % unthrottled prints 1.50 x, the extra half being the
    // cost of playing in real time through the engine.
    std::printf("wfm_stereo_2MSps_iq_file_real_time_over_unthrottled: %.2f x\n", stereoPaced / stereoFree);
    const double nineFree = Unthrottled(nine, kNine, 9);
    const double ninePaced = RealTime(nine, kNine, 9);
    std::printf("nine_receivers_10MSps_iq_file_unthrottled: %.1f %% of one core\n", nineFree);
    std::printf("nine_receivers_10MSps_iq_file_real_time: %.1f %% of one core\n", ninePaced);
    std::printf("nine_receivers_10MSps_iq_file_real_time_over_unthrottled: %.2f x\n", ninePaced / nineFree);
    std::filesystem::remove_all(folder.data());
    return 0;
}

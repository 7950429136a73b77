// A receiver of the engine heard through a real sound server: the test receiver's tone played into
// a private PulseAudio server's null sink (PortAudio reaches it through ALSA's "pulse" device) and
// recorded from the sink's monitor. Skipped where no such server can be started.
#include "SoundServer.h"
#include "../dsp/DspTestSupport.h"
#include "support/WaitUntil.h"

#include "tessaro/audio/AudioHost.h"
#include "tessaro/core/Errors.h"
#include "tessaro/device/Device.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace tessaro;
using namespace tessaro::testing;
using dsp::testing::DominantTone;
using dsp::testing::Rms;

namespace {

constexpr std::uint64_t kCentre = 14'200'000;
constexpr double kRate = 2'000'000.0;

// The time the threads of a process spent ready to run but waiting for a processor, from the
// kernel's scheduler statistics (the second field of each thread's "schedstat"); 0 where they are
// not kept.
double RunQueueSeconds(qint64 process)
{
    const std::filesystem::path tasks =
        std::filesystem::path("/proc") / (process ? std::to_string(process) : std::string("self")) / "task";
    std::error_code error;
    double waited = 0.0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long running = 0, waiting = 0;
        if (stat >> running >> waiting)
            waited += static_cast<double>(waiting) * 1e-9;
    }
    return waited;
}

// How long the machine kept this process or the sound server from a processor while it ran: the
// longest that a thread of this process woke late from a sleep of a millisecond, or the most that
// the threads of either process together waited to run within 10 ms. On a loaded machine the
// receiver's thread or the server's do not keep a sink's clock.
class StallWatch
{
public:
    explicit StallWatch(qint64 server)
        : _thread([this, server] {
              double ours = RunQueueSeconds(0), theirs = RunQueueSeconds(server);
              auto mark = std::chrono::steady_clock::now();
              while (!_done) {
                  const auto before = std::chrono::steady_clock::now();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  const auto now = std::chrono::steady_clock::now();
                  double longest =
                      std::max(_longest.load(),
                               std::chrono::duration<double>(now - before - std::chrono::milliseconds(1)).count());
                  if (now - mark >= std::chrono::milliseconds(10)) {
                      const double oursNow = RunQueueSeconds(0), theirsNow = RunQueueSeconds(server);
                      longest = std::max({longest, oursNow - ours, theirsNow - theirs});
                      ours = oursNow;
                      theirs = theirsNow;
                      mark = now;
                  }
                  _longest = longest;
              }
          })
    {}
    ~StallWatch()
    {
        _done = true;
        _thread.join();
    }
    double LongestSeconds() const { return _longest; }

private:
    std::atomic<bool> _done{false};
    std::atomic<double> _longest{0.0};
    std::thread _thread;
};

// The engine playing the strongest USB station of the test receiver into output device `index`,
// with the receiver's callback audio kept.
class Playback
{
public:
    explicit Playback(int index)
    {
        setenv("XDG_CONFIG_HOME", _config.path().toUtf8().constData(), 1);
        _engine.Start();
        std::uint64_t id = 0;
        EXPECT_EQ(_engine.OpenDevice("TEST", 1, "test-signal-0", 0, id), OpenResult::NoFailure);
        _device = _engine.GetDevice(id);
        _device->SetSampleRate(kRate);
        _device->SetCenterFrequency(kCentre);
        _device->AddReceiver(&_receiverId);
        for (const auto& s : TestSignalSource::StationsIn(kCentre, kRate))
            if (s.kind == dsp::StationKind::USB) {
                station = s;
                break;
            }
        EXPECT_EQ(station.kind, dsp::StationKind::USB);
        Set([&](ReceiverSettings& s) {
            s.demodulator = static_cast<std::int32_t>(Demodulator::USB);
            s.tuneFrequency = static_cast<std::int64_t>(station.frequency);
            s.filterLower = 0;
            s.filterUpper = 2800;
            s.volume = 50;
            s.audioOutputDevice = index;
        });
        _peer = std::make_shared<AudioPeer>();
        _peer->Connect(
            reinterpret_cast<void*>(+[](void* context, std::uint64_t, const float* samples, std::uint32_t floats,
                                        std::int32_t) { static_cast<Playback*>(context)->Keep(samples, floats); }),
            this);
        _device->GetReceiver(_receiverId)->Callbacks().audio.Set(_peer);
    }
    ~Playback()
    {
        _device->Stop();
        _peer->Connect(nullptr, nullptr);
    }

    template <typename Change> void Set(Change&& change) { _device->UpdateReceiver(_receiverId, change); }
    void Start()
    {
        _device->StartReceiver(_receiverId);
        _device->Start();
    }
    // The device stops; its receiver stays started, as the program's stop leaves it.
    void StopDevice() { _device->Stop(); }
    void StartDevice() { _device->Start(); }
    void SetMute(bool mute)
    {
        Set([&](ReceiverSettings& s) { s.mute = mute; });
    }
    StampedAudio Heard() const
    {
        std::lock_guard lock(_mutex);
        return _heard;
    }
    std::uint64_t Frames() const { return _frames; }
    AudioOutputCounts Counts() const { return _device->GetReceiver(_receiverId)->AudioCounts(); }

    TestSignalSource::Station station;

private:
    void Keep(const float* samples, std::uint32_t floats)
    {
        const double now = Now();
        _frames += floats / 2;
        std::lock_guard lock(_mutex);
        for (std::uint32_t i = 0; i + 1 < floats; i += 2)
            _heard.samples.push_back(samples[i]);
        _heard.ends.emplace_back(_heard.samples.size(), now);
    }

    QTemporaryDir _config;
    Engine _engine;
    Device* _device = nullptr;
    std::uint64_t _receiverId = 0;
    std::shared_ptr<AudioPeer> _peer;
    mutable std::mutex _mutex;
    StampedAudio _heard;
    std::atomic<std::uint64_t> _frames{0};
};

// The position of ALSA's "pulse" device among the engine's output devices, or -1.
int PulseDevice()
{
    const auto names = AudioHost::System().ScanOutputDevices().names;
    const auto found = std::find(names.begin(), names.end(), "pulse");
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// Starts `server` for this process and finds PortAudio's "pulse" device on it: its index, or -1 with
// `problem` telling why there is none.
int PulseDeviceOf(SoundServer& server, bool suspendWhenIdle, std::string& problem)
{
    if (!server.Start(suspendWhenIdle)) {
        problem = "no sound server: " + server.Problem();
        return -1;
    }
    server.UseFromThisProcess();
    const int pulse = PulseDevice();
    if (pulse < 0)
        problem = "PortAudio lists no \"pulse\" device (Debian package libasound2-plugins)";
    return pulse;
}

bool Listed(const char* name)
{
    const auto names = AudioHost::System().ScanOutputDevices().names;
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Where the tone switches on or off: (time, on) for each crossing of half its level, held for 5 ms.
std::vector<std::pair<double, bool>> Edges(const StampedAudio& audio)
{
    constexpr std::size_t kWindow = 48; // 1 ms
    std::vector<float> envelope;
    for (std::size_t i = 0; i + kWindow <= audio.samples.size(); i += kWindow) {
        float peak = 0.0f;
        for (std::size_t j = i; j < i + kWindow; ++j)
            peak = std::max(peak, std::abs(audio.samples[j]));
        envelope.push_back(peak);
    }
    std::vector<float> sorted = envelope;
    std::sort(sorted.begin(), sorted.end());
    const float level = sorted.empty() ? 0.0f : sorted[sorted.size() * 9 / 10];
    std::vector<std::pair<double, bool>> edges;
    bool on = false;
    for (std::size_t w = 0; w + 5 < envelope.size(); ++w) {
        const bool above = std::all_of(envelope.begin() + static_cast<std::ptrdiff_t>(w),
                                       envelope.begin() + static_cast<std::ptrdiff_t>(w + 5),
                                       [&](float e) { return e > 0.5f * level; });
        const bool below = std::all_of(envelope.begin() + static_cast<std::ptrdiff_t>(w),
                                       envelope.begin() + static_cast<std::ptrdiff_t>(w + 5),
                                       [&](float e) { return e < 0.5f * level; });
        if ((!on && above) || (on && below)) {
            on = !on;
            edges.emplace_back(audio.TimeOf(w * kWindow), on);
        }
    }
    return edges;
}

// The samples of `audio` between two times.
std::vector<float> Between(const StampedAudio& audio, double from, double to)
{
    std::vector<float> part;
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        const double t = audio.TimeOf(i);
        if (t >= from && t < to)
            part.push_back(audio.samples[i]);
    }
    return part;
}

bool WaitFor(const std::function<bool()>& condition, double seconds = 20.0)
{
    return TestWait::WaitUntil(condition, std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
}

// Whether the tone has arrived at the recording since `since`.
bool Sounding(const SoundServer& server, double since)
{
    const auto edges = Edges(server.Recording());
    return std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return e.second && e.first >= since; });
}

// What the threads of this process did so far: time on a processor and times they were switched to.
struct ThreadWork
{
    double seconds = 0.0;
    std::uint64_t switches = 0;
};

ThreadWork ProcessWork()
{
    ThreadWork work;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        std::uint64_t nanoseconds = 0;
        if (schedstat >> nanoseconds)
            work.seconds += static_cast<double>(nanoseconds) * 1e-9;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                work.switches += std::stoull(line.substr(line.find(':') + 1));
    }
    return work;
}

std::atomic<int> ioErrors{0};

void CountError(const char*)
{
    ++ioErrors;
}

} // namespace

TEST(SoundServer, TheToneArrivesAtItsLevelAndFrequencyWithLittleLatency)
{
    SoundServer server;
    std::string problem;
    const int pulse = PulseDeviceOf(server, true, problem);
    if (pulse < 0)
        GTEST_SKIP() << problem;
    // The sink sleeps before the start, as an idle desktop's does.
    ASSERT_TRUE(server.WaitUntilSuspended());

    Playback playback(pulse);
    const double start = Now();
    playback.Start();
    server.StartRecording();
    // Mute and unmute every 400 ms for four seconds, then play on.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        playback.SetMute(i % 2 == 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double end = Now();
    server.StopRecording();

    const StampedAudio heard = playback.Heard();
    const StampedAudio recorded = server.Recording();
    // Every edge of the callback's audio from the first second on arrives less than 200 ms later (more
    // in the slower sanitizer builds, which a loaded machine holds up), once the server plays at all:
    // a null sink woken from suspension renders nothing, not even to its monitor, for up to two
    // seconds.
    ASSERT_FALSE(recorded.samples.empty());
    const double playing = std::max(start + 1.0, recorded.TimeOf(0));
    const auto heardEdges = Edges(heard);
    const auto recordedEdges = Edges(recorded);
    int checked = 0;
    for (const auto& [time, on] : heardEdges) {
        if (time < playing)
            continue;
        const auto arrival = std::find_if(recordedEdges.begin(), recordedEdges.end(), [&](const auto& e) {
            return e.second == on && e.first > time - 0.05 && e.first < time + 1.0;
        });
        ASSERT_NE(arrival, recordedEdges.end()) << "edge at " << time - start << " s";
        EXPECT_LT(arrival->first - time, TestWait::Scaled(0.2)) << "edge at " << time - start << " s";
        ++checked;
    }
    EXPECT_GE(checked, 4);
    // The steady tone at the end: the same frequency, and the same level within 1 dB.
    const auto heardTone = Between(heard, end - 1.0, end - 0.3);
    const auto recordedTone = Between(recorded, end - 1.0, end - 0.3);
    ASSERT_GT(recordedTone.size(), 24000u);
    // The output steers its rate by up to 0.5 % to hold its buffer's fill, which a loaded machine
    // drains: the tone may arrive that much lower or higher (and, where a loaded machine holds the
    // recorder up, a sanitizer build's window of it may be pieced together).
    EXPECT_NEAR(DominantTone(recordedTone, 48000.0).frequency, playback.station.toneHz,
                TestWait::Scaled(0.005) * playback.station.toneHz + 1.0);
    EXPECT_NEAR(DominantTone(heardTone, 48000.0).frequency, playback.station.toneHz, 2.0);
    // The same level within 1 dB (in the slower sanitizer builds, whose output a loaded machine lets run
    // dry now and then, within as many dB more).
    EXPECT_NEAR(20.0 * std::log10(Rms(recordedTone) / Rms(heardTone)), 0.0, TestWait::Scaled(1.0));
}

TEST(SoundServer, ALostServerIsReportedOnceAndHeardAgainWhenItReturns)
{
    SoundServer server;
    std::string problem;
    const int pulse = PulseDeviceOf(server, false, problem);
    if (pulse < 0)
        GTEST_SKIP() << problem;
    GeneralErrorCallback callbacks[GeneralErrorKinds] = {};
    callbacks[static_cast<int>(ErrorKind::IO)] = &CountError;
    RegisterGeneralErrorCallbacks(callbacks);
    ioErrors = 0;

    Playback playback(pulse);
    playback.Start();
    server.StartRecording();
    ASSERT_TRUE(WaitFor([&] { return Sounding(server, 0.0); }));

    // The server dies: reported once, and the receiver's audio goes on at its pace.
    server.Kill();
    server.StopRecording();
    ASSERT_TRUE(WaitFor([&] { return ioErrors >= 1; }));
    // Three seconds of it take three seconds (in the slower sanitizer builds, which a loaded machine
    // holds up and which then catch up, within as many times more or less).
    const std::uint64_t frames = playback.Frames();
    const double from = Now();
    ASSERT_TRUE(WaitFor([&] { return playback.Frames() >= frames + 3 * 48000; }));
    const double took = Now() - from;
    EXPECT_GT(took, 2.7 / TestWait::Slowdown);
    EXPECT_LT(took, TestWait::Scaled(3.3));
    // With its stream closed, the list no longer claims the server's device.
    EXPECT_TRUE(WaitFor([] { return !Listed("pulse"); }));

    // Back: heard again within three seconds, without a call from the program.
    ASSERT_TRUE(server.Start());
    const double back = Now();
    server.StartRecording();
    ASSERT_TRUE(WaitFor([&] { return Sounding(server, back); }));
    const auto edges = Edges(server.Recording());
    const auto first = std::find_if(edges.begin(), edges.end(), [](const auto& e) { return e.second; });
    ASSERT_NE(first, edges.end());
    EXPECT_LT(first->first - back, TestWait::Scaled(3.0));
    EXPECT_EQ(ioErrors, 1);
    RegisterGeneralErrorCallbacks(nullptr);
}

TEST(SoundServer, AfterTheDeviceStopsNothingRunsAndTheServerSleepsUntilTheNextStart)
{
    SoundServer server;
    std::string problem;
    const int pulse = PulseDeviceOf(server, true, problem);
    if (pulse < 0)
        GTEST_SKIP() << problem;

    Playback playback(pulse);
    playback.Start();
    server.StartRecording();
    ASSERT_TRUE(WaitFor([&] { return Sounding(server, 0.0); }));
    server.StopRecording();

    // Stopped: the output stream is closed, so the sink goes to sleep, and this process's threads
    // sleep too: no time on a processor to speak of (a playing output takes 1 to 3 % of a core and
    // wakes a hundred times a second).
    playback.StopDevice();
    EXPECT_TRUE(server.WaitUntilSuspended());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ThreadWork before = ProcessWork();
    const double from = Now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const ThreadWork after = ProcessWork();
    const double seconds = Now() - from;
    EXPECT_LT((after.seconds - before.seconds) / seconds, 0.003) << "of a core";
    EXPECT_LT(static_cast<double>(after.switches - before.switches) / seconds, 10.0) << "wake-ups a second";

    // Started again: heard again, as soon as after the first start.
    const double back = Now();
    server.StartRecording();
    playback.StartDevice();
    ASSERT_TRUE(WaitFor([&] { return Sounding(server, back); }));
    const auto edges = Edges(server.Recording());
    const auto first =
        std::find_if(edges.begin(), edges.end(), [&](const auto& e) { return e.second && e.first >= back; });
    ASSERT_NE(first, edges.end());
    EXPECT_LT(first->first - back, 3.0);
}

TEST(SoundServer, NothingIsThrownAwayAtTheStartAndTheTonePlaysOnWithoutAGap)
{
    SoundServer server;
    std::string problem;
    const int pulse = PulseDeviceOf(server, false, problem);
    if (pulse < 0)
        GTEST_SKIP() << problem;
    const auto names = AudioHost::System().ScanOutputDevices().names;
    const auto sink = std::find(names.begin(), names.end(), "Null Output");
    ASSERT_NE(sink, names.end());
    // The server fills each stream's buffer at once and then takes nothing for a tenth of a second or
    // more while its sink starts: what the receiver makes meanwhile must not pile up to be cut later.
    for (const int device : {pulse, static_cast<int>(sink - names.begin())}) {
        Playback playback(device);
        const StallWatch stalls(server.ProcessId());
        server.StartRecording();
        const double start = Now();
        playback.Start();
        ASSERT_TRUE(WaitFor([&] { return Sounding(server, start); })) << names[device];
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const AudioOutputCounts counts = playback.Counts();
        server.StopRecording();
        // A machine that kept this process (or the sound server) from a processor for longer than a
        // few milliseconds lets the output run dry and the sink hear gaps, which are not the start's
        // doing; and a server held up takes nothing for a while, so that what the receiver made
        // meanwhile piles up and is cut as the output means to, with or without a run dry.
        if (stalls.LongestSeconds() > 0.01) {
            std::printf("%s: stalled for %.0f ms, %llu underruns, %llu frames cut: the machine's doing\n",
                        names[device].c_str(), 1000 * stalls.LongestSeconds(),
                        static_cast<unsigned long long>(counts.underruns),
                        static_cast<unsigned long long>(counts.droppedFrames));
            continue;
        }
        EXPECT_EQ(counts.droppedFrames, 0u) << names[device];
        EXPECT_EQ(counts.underruns, 0u) << names[device];
        // Once it sounds, the sink hears no silence: no stretch of 5 ms without a sample.
        const std::vector<float>& heard = server.Recording().samples;
        const auto first = std::find_if(heard.begin(), heard.end(), [](float x) { return std::abs(x) > 1e-4f; });
        ASSERT_NE(first, heard.end()) << names[device];
        std::size_t quiet = 0, longest = 0;
        for (auto at = first; at != heard.end(); ++at) {
            quiet = std::abs(*at) < 1e-6f ? quiet + 1 : 0;
            longest = std::max(longest, quiet);
        }
        EXPECT_LT(longest, 240u) << names[device];
    }
}

#include "FakeAudioHost.h"

#include "tessaro/audio/AudioOutput.h"

#include "support/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

using tessaro::AudioMaster;
using tessaro::AudioOutput;
using tessaro::AudioOutputState;
using tessaro::AudioOutputTiming;
using tessaro::testing::FakeAudioHost;
using namespace std::chrono_literals;

namespace {

// Writes at `ratio` times the rate at which it pulls, in 10 ms steps, for `seconds` of audio.
void Drive(AudioOutput& output, double ratio, double seconds, float level = 0.1f, std::vector<float>* pulled = nullptr)
{
    std::vector<float> in(2 * 2000, level);
    std::vector<float> out(2 * 480);
    double owed = 0.0;
    for (int step = 0; step < static_cast<int>(seconds * 100.0); ++step) {
        owed += 480.0 * ratio;
        const auto frames = static_cast<std::size_t>(owed);
        owed -= static_cast<double>(frames);
        output.Write(in.data(), frames);
        output.Pull(out.data(), 480);
        if (pulled)
            pulled->insert(pulled->end(), out.begin(), out.end());
    }
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + TestWait::Scaled(limit);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The largest step between neighbouring samples of one channel of interleaved frames.
float LargestStep(const std::vector<float>& interleaved, std::size_t from = 0)
{
    float largest = 0.0f;
    for (std::size_t i = from + 2; i < interleaved.size(); i += 2)
        largest = std::max(largest, std::abs(interleaved[i] - interleaved[i - 2]));
    return largest;
}

// What a receiver's stream does: a 440 Hz tone at half scale, 48 000 frames a second in 10 ms
// blocks, from a thread of its own; a burst adds frames at once, as a stream catching up does.
class Producer
{
public:
    static constexpr float kAmplitude = 0.5f;

    explicit Producer(AudioOutput& output) : _output(output)
    {
        _thread = std::thread([this] { Run(); });
    }
    ~Producer()
    {
        _stop = true;
        _thread.join();
    }
    void Burst(std::size_t frames) { _burst += frames; }

private:
    void Run()
    {
        std::vector<float> block;
        for (auto due = std::chrono::steady_clock::now(); !_stop; due += 10ms) {
            std::this_thread::sleep_until(due);
            const std::size_t frames = 480 + _burst.exchange(0);
            block.resize(2 * frames);
            for (std::size_t f = 0; f < frames; ++f, ++_phase) {
                const auto value = static_cast<float>(kAmplitude * std::sin(2.0 * M_PI * 440.0 * _phase / 48000.0));
                block[2 * f] = value;
                block[2 * f + 1] = value;
            }
            _output.Write(block.data(), frames);
        }
    }

    AudioOutput& _output;
    std::atomic<bool> _stop{false};
    std::atomic<std::size_t> _burst{0};
    std::uint64_t _phase = 0;
    std::thread _thread;
};

// Times short enough for a quick test, long enough for a loaded machine.
AudioOutputTiming QuickTiming()
{
    AudioOutputTiming timing;
    timing.stall = 600ms;
    timing.startGrace = 3000ms;
    timing.reopen = 300ms;
    return timing;
}

} // namespace

TEST(AudioOutput, KeepsTheBufferNearItsTargetWhenTheClocksDiffer)
{
    for (double ratio : {1.003, 0.997}) {
        AudioOutput output;
        output.OpenSilent(false);
        Drive(output, ratio, 60.0);
        const std::uint64_t underruns = output.Underruns();
        const std::uint64_t dropped = output.DroppedFrames();
        Drive(output, ratio, 20.0);
        // Settled: the correction matches the clock difference and the buffer neither runs dry nor over.
        EXPECT_NEAR(output.Correction(), 1.0 / ratio - 1.0, 0.0005) << ratio;
        EXPECT_NEAR(static_cast<double>(output.BufferedFrames()), static_cast<double>(output.TargetFrames()),
                    0.25 * output.TargetFrames())
            << ratio;
        EXPECT_EQ(output.Underruns(), underruns);
        EXPECT_EQ(output.DroppedFrames(), dropped);
    }
}

TEST(AudioOutput, CountsAnUnderrunAndRefillsBeforePlayingOn)
{
    AudioOutput output;
    output.OpenSilent(false);
    Drive(output, 1.0, 2.0);
    EXPECT_EQ(output.Underruns(), 0u);
    // The producer stops: the buffer runs dry once.
    std::vector<float> out(2 * 480);
    for (int i = 0; i < 50; ++i)
        output.Pull(out.data(), 480);
    EXPECT_EQ(output.Underruns(), 1u);
    EXPECT_EQ(out[0], 0.0f);
    // It comes back: silence until the target is buffered again, then the audio.
    std::vector<float> in(2 * 480, 0.25f);
    output.Write(in.data(), 480);
    output.Pull(out.data(), 480);
    EXPECT_EQ(out[0], 0.0f);
    Drive(output, 1.0, 1.0);
    output.Pull(out.data(), 1);
    EXPECT_NEAR(out[0], 0.1f, 0.01f);
    EXPECT_EQ(output.Underruns(), 1u);
    EXPECT_EQ(output.Counts().underruns, 1u);
}

TEST(AudioOutput, DropsWhatDoesNotFit)
{
    AudioOutput output;
    output.OpenSilent(false);
    std::vector<float> in(2 * 96000, 0.1f);
    output.Write(in.data(), 96000);
    EXPECT_GT(output.DroppedFrames(), 40000u);
    EXPECT_LE(output.BufferedFrames(), 48000u);
}

TEST(AudioOutput, SilentSinkTakesFramesInRealTime)
{
    // The silent sink of its own, and the one that stands in for a chosen device that cannot be opened.
    struct Case
    {
        const char* what;
        std::function<void(AudioOutput&)> open;
        AudioOutputState state;
    };
    const Case cases[] = {
        {"silent", [](AudioOutput& output) { output.OpenSilent(); }, AudioOutputState::Silent},
        {"device absent", [](AudioOutput& output) { output.Open(0); }, AudioOutputState::Lost},
    };
    for (const Case& c : cases) {
        FakeAudioHost host({"only"});
        host.present = false;
        AudioOutput output(host);
        output.SetErrorHandler([](const std::string&) {});
        // From before the open, when the sink's own clock starts: a loaded machine may hold this
        // thread up between the two.
        const auto start = std::chrono::steady_clock::now();
        c.open(output);
        ASSERT_TRUE(WaitFor([&] { return output.FramesPulled() >= 48000; })) << c.what;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Never ahead of the clock (one pacing step aside), whatever the load.
        EXPECT_LE(static_cast<double>(output.FramesPulled()), (elapsed + 0.01) * 48000.0) << c.what;
        EXPECT_EQ(output.State(), c.state) << c.what;
        output.Close();
        EXPECT_EQ(output.State(), AudioOutputState::Closed) << c.what;
    }
}

TEST(AudioOutput, OpensTheDeviceAtItsPositionInTheList)
{
    struct Case
    {
        int index;
        const char* opened; // null: none
    };
    for (const Case& c : {Case{1, "second"}, Case{0, "first"}, Case{-1, nullptr}, Case{2, nullptr}}) {
        FakeAudioHost host({"first", "second"});
        AudioOutput output(host);
        output.Open(c.index);
        EXPECT_EQ(output.DeviceIndex(), c.index);
        if (c.opened) {
            EXPECT_TRUE(WaitFor([&] { return output.State() == AudioOutputState::Playing; })) << c.index;
            std::lock_guard lock(host.mutex);
            EXPECT_EQ(host.opened, std::vector<std::string>{c.opened});
        } else {
            // No device: the frames are taken as they are written, and nothing paces on its own.
            EXPECT_TRUE(WaitFor([&] { return output.State() == AudioOutputState::Silent; })) << c.index;
            std::this_thread::sleep_for(50ms);
            EXPECT_EQ(output.FramesPulled(), 0u) << c.index;
            std::vector<float> in(2 * 4800, 0.1f);
            output.Write(in.data(), 4800);
            EXPECT_EQ(output.FramesPulled(), 4800u) << c.index;
            EXPECT_EQ(output.BufferedFrames(), 0u) << c.index;
            EXPECT_EQ(output.BufferedSeconds(), 0.0) << c.index;
            EXPECT_EQ(host.opens, 0) << c.index;
        }
        output.Close();
        EXPECT_EQ(host.streams, 0);
    }
}

TEST(AudioOutput, FramesWrittenBeforeTheDevicePullsAreNotKept)
{
    // A sound server that takes a second and a half to start pulling.
    FakeAudioHost host({"server"});
    host.wakeDelay = 1500ms;
    AudioOutput output(host);
    int errors = 0;
    output.SetErrorHandler([&](const std::string&) { ++errors; });
    output.Open(0);
    Producer producer(output);
    ASSERT_TRUE(WaitFor([&] { return host.pulled >= 24000; }));
    // The silent sink took what came meanwhile: the device starts near the target, not a second and
    // a half behind; a slow start is no failure.
    EXPECT_LT(output.BufferedFrames(), output.TargetFrames() + 4800);
    EXPECT_TRUE(WaitFor([&] { return output.State() == AudioOutputState::Playing; }));
    EXPECT_EQ(errors, 0);
    EXPECT_GT(output.BufferedSeconds(), 0.05);
    EXPECT_LT(output.BufferedSeconds(), 0.3);
}

TEST(AudioOutput, AServerThatFillsItsBufferAndThenWaitsLosesNothingAndStartsAtTheTarget)
{
    // As a sound server starts a stream: 60 ms at once, then nothing for 300 ms while its sink starts.
    FakeAudioHost host({"server"});
    host.startBurst = 2880;
    host.startStall = 300ms;
    {
        std::lock_guard lock(host.mutex);
        host.keep = true;
    }
    AudioOutput output(host);
    output.Open(0);
    Producer producer(output);
    ASSERT_TRUE(WaitFor([&] { return host.pulled >= 2880 + 48000; }));
    EXPECT_EQ(output.DroppedFrames(), 0u);
    EXPECT_EQ(output.Underruns(), 0u);
    EXPECT_LT(output.BufferedFrames(), output.TargetFrames() + 2400);
    EXPECT_EQ(output.State(), AudioOutputState::Playing);
    // Silence, then the tone without a step: nothing cut out of it, no gap in it.
    std::lock_guard lock(host.mutex);
    const auto sound = std::find_if(host.played.begin(), host.played.end(), [](float x) { return x != 0.0f; });
    ASSERT_NE(sound, host.played.end());
    const auto from = static_cast<std::size_t>(sound - host.played.begin());
    EXPECT_LT(LargestStep(host.played, from - from % 2), 0.06f);
}

TEST(AudioOutput, ABacklogIsCutBackAtOnceWithoutAStep)
{
    FakeAudioHost host({"server"});
    AudioOutput output(host);
    output.Open(0);
    Producer producer(output);
    ASSERT_TRUE(WaitFor([&] { return host.pulled >= 48000; }));
    const auto keep = [&](bool on) {
        std::lock_guard lock(host.mutex);
        host.keep = on;
    };
    keep(true);
    const std::uint64_t dropped = output.DroppedFrames();
    const std::uint64_t underruns = output.Underruns();
    // Half a second arrives at once, as when a stalled stream catches up.
    producer.Burst(24000);
    ASSERT_TRUE(WaitFor([&] { return output.DroppedFrames() >= dropped + 20000; }));
    const std::uint64_t pulled = host.pulled;
    ASSERT_TRUE(WaitFor([&] { return host.pulled >= pulled + 4800; }));
    keep(false);
    // Near the target, once what a producer held up by a loaded machine wrote at once has gone.
    EXPECT_TRUE(WaitFor([&] { return output.BufferedFrames() < output.TargetFrames() + 4800; }))
        << output.BufferedFrames();
    // The tone's own steps are below 0.03; a cut without the crossfade would jump by up to 1. (A
    // producer held up past the buffer by a loaded machine leaves a gap, which is no cut.)
    if (output.Underruns() == underruns) {
        std::lock_guard lock(host.mutex);
        EXPECT_LT(LargestStep(host.played), 0.06f);
    }
}

TEST(AudioOutput, ALostDeviceIsReportedOnceAndOpenedAgainUntilItPlays)
{
    FakeAudioHost host({"server"});
    host.present = false;
    AudioOutput output(host, QuickTiming());
    std::atomic<int> errors{0};
    output.SetErrorHandler([&](const std::string&) { ++errors; });
    output.Open(0);
    std::optional<Producer> producer(std::in_place, output);
    const auto tries = [&] { return host.opens.load(); };

    struct Phase
    {
        const char* what;
        std::function<void()> act;
        AudioOutputState state;
        int errors;
    };
    const Phase phases[] = {
        {"absent at first", [] {}, AudioOutputState::Lost, 1},
        {"appears", [&] { host.present = true; }, AudioOutputState::Playing, 1},
        {"killed", [&] { host.present = false, host.killed = true; }, AudioOutputState::Lost, 2},
        {"returns", [&] { host.present = true; }, AudioOutputState::Playing, 2},
        {"stops pulling", [&] { host.stalled = true; }, AudioOutputState::Lost, 3},
        {"pulls again", [&] { host.stalled = false; }, AudioOutputState::Playing, 3},
    };
    for (const Phase& phase : phases) {
        host.pulled = 0;
        phase.act();
        ASSERT_TRUE(WaitFor([&] { return output.State() == phase.state; })) << phase.what;
        if (phase.state == AudioOutputState::Playing) {
            // A device that played for a second (and a little) is news again when it fails.
            ASSERT_TRUE(WaitFor([&] { return host.pulled >= 72000; })) << phase.what;
        } else {
            // Tried again and again meanwhile, reported once, and the silent sink takes the frames.
            const int before = tries();
            const std::uint64_t pulled = output.FramesPulled();
            ASSERT_TRUE(WaitFor([&] { return tries() >= before + 2 && output.FramesPulled() >= pulled + 24000; }))
                << phase.what;
        }
        EXPECT_EQ(errors, phase.errors) << phase.what;
        EXPECT_LE(host.streams, 1) << phase.what;
    }
    // Closed from the writer's side, as the receiver's chain does.
    producer.reset();
    output.Close();
    EXPECT_EQ(host.streams, 0);
}

TEST(AudioOutput, FollowsTheMasterMuteAndGainWithoutAStep)
{
    auto master = std::make_shared<AudioMaster>();
    AudioOutput output;
    output.SetMaster(master);
    output.OpenSilent(false);
    std::vector<float> out(2 * 480);
    std::vector<float> played;
    const auto level = [&] {
        played.clear();
        Drive(output, 1.0, 0.5, 0.1f, &played);
        return played[played.size() - 480];
    };
    EXPECT_NEAR(level(), 0.1f, 0.01f);
    master->gainPercent = 50;
    EXPECT_NEAR(level(), 0.05f, 0.005f);
    master->mute = true;
    EXPECT_EQ(level(), 0.0f);
    // From 0.05 to nothing over 240 frames, not in one.
    EXPECT_LT(LargestStep(played), 0.001f);
    master->mute = false;
    master->gainPercent = 100;
    EXPECT_NEAR(level(), 0.1f, 0.01f);
    EXPECT_LT(LargestStep(played), 0.001f);
}

TEST(AudioOutput, TheMasterAnswersTheMostThatAnOpenOutputHolds)
{
    auto master = std::make_shared<AudioMaster>();
    EXPECT_EQ(master->BufferMs(), 0u);
    AudioOutput first, second, closed;
    for (AudioOutput* output : {&first, &second, &closed}) {
        output->SetMaster(master);
        output->OpenSilent(false);
    }
    std::vector<float> in(2 * 9600, 0.1f);
    first.Write(in.data(), 2400);
    second.Write(in.data(), 9600);
    closed.Write(in.data(), 9600);
    closed.Write(in.data(), 9600);
    closed.Close();
    // 9600 frames, less what the drift resampler holds back.
    EXPECT_NEAR(master->BufferMs(), 200u, 5u);
    second.Close();
    EXPECT_NEAR(master->BufferMs(), 50u, 5u);
}

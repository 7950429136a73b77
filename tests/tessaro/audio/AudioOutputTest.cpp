#include "tessaro/audio/AudioOutput.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using tessaro::AudioOutput;

namespace {

// Writes at `ratio` times the rate at which it pulls, in 10 ms steps, for `seconds` of audio.
void Drive(AudioOutput& output, double ratio, double seconds)
{
    std::vector<float> in(2 * 2000, 0.1f);
    std::vector<float> out(2 * 480);
    double owed = 0.0;
    for (int step = 0; step < static_cast<int>(seconds * 100.0); ++step) {
        owed += 480.0 * ratio;
        const auto frames = static_cast<std::size_t>(owed);
        owed -= static_cast<double>(frames);
        output.Write(in.data(), frames);
        output.Pull(out.data(), 480);
    }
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
    AudioOutput output;
    // No such device: the silent sink paces itself. It never runs ahead of the clock since it
    // opened, so a second of frames takes at least a second; a loaded machine may only make it slower.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(output.Open(100000));
    EXPECT_TRUE(output.IsSilent());
    const std::uint64_t before = output.FramesPulled();
    while (output.FramesPulled() - before < 48000 && std::chrono::steady_clock::now() - start < std::chrono::minutes(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(output.FramesPulled() - before, 48000u) << "the sink goes on taking frames";
    EXPECT_GE(elapsed, 0.99);
    output.Close();
}

TEST(AudioOutput, FollowsTheMasterMuteAndGain)
{
    auto master = std::make_shared<tessaro::AudioMaster>();
    AudioOutput output;
    output.SetMaster(master);
    output.OpenSilent(false);
    std::vector<float> out(2 * 480);
    const auto level = [&] {
        Drive(output, 1.0, 0.5);
        output.Pull(out.data(), 480);
        return out[2 * 240];
    };
    EXPECT_NEAR(level(), 0.1f, 0.01f);
    master->gainPercent = 50;
    EXPECT_NEAR(level(), 0.05f, 0.005f);
    master->mute = true;
    EXPECT_EQ(level(), 0.0f);
    master->mute = false;
    master->gainPercent = 100;
    EXPECT_NEAR(level(), 0.1f, 0.01f);
}

/*
 * Checks the limits of a signal source from three sides: that its limit table gives the same
 * answers as its own methods, that a device refuses a state outside those limits, and that it
 * measures the gaps between reads. The table check runs one helper over both tuners of the test
 * source and over an IQ file made on the spot. The other two tests build a Device directly on a
 * test source, without an engine, and close it at the end.
 */
#include "support/WaitUntil.h"
#include "tessaro/device/Device.h"
#include "tessaro/device/IqFileSource.h"
#include "tessaro/device/TestSignalSource.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace tessaro;
using namespace std::chrono_literals;

namespace {

// Puts the same questions to the table and to the source and expects equal answers. The questions
// gather round the places where an answer can change, with random ones in between.
void ExpectTableAnswersAsTheSource(const IqSource& source)
{
    const SourceLimitTable table = source.LimitTable();
    const DeviceCapabilities c = source.Capabilities();
    // Both ends of the range, one step past the upper one, and the largest value the type can
    // hold.
    std::vector<std::uint64_t> frequencies = {0, 1, c.maxCenterFrequency, c.maxCenterFrequency + 1, ~0ull};
    // One below, at and above each band edge. The cast of -1 wraps round, so the unsigned sum
    // gives from - 1; for a band from 0 it gives the largest value, which is a valid question too.
    for (const auto& band : table.bands)
        for (std::int64_t d : {-1, 0, 1})
            frequencies.push_back(band.from + static_cast<std::uint64_t>(d));
    std::vector<double> rates = {
        0.0, 1000.0, 47'999.0, 48'000.0, c.maxSampleRate, c.maxSampleRate + 1.0, source.InitialState().sampleRate};
    for (const auto& step : table.setPoints)
        for (double d : {-1.0, 0.0, 1.0})
            rates.push_back(step.above + d);
    // A fixed seed, so a failure comes back with the same values in the next run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 1000; ++i) {
        // The remainder runs from 0 to the maximum plus 1, so a value just out of range can come
        // up as well.
        frequencies.push_back(random() % (c.maxCenterFrequency + 2));
        rates.push_back(static_cast<double>(random() % static_cast<std::uint64_t>(c.maxSampleRate + 2)));
    }
    for (std::uint64_t f : frequencies) {
        EXPECT_EQ(table.AntennaMax(f), source.AntennaMax(f)) << f;
        EXPECT_EQ(table.LnaStateMax(f), source.LnaStateMax(f)) << f;
        EXPECT_EQ(table.AcceptsCenterFrequency(f), source.AcceptsCenterFrequency(f)) << f;
    }
    for (double rate : rates) {
        EXPECT_EQ(table.SetPointMin(rate), source.SetPointMin(rate)) << rate;
        EXPECT_EQ(table.AcceptsSampleRate(rate), source.AcceptsSampleRate(rate)) << rate;
    }
    EXPECT_EQ(table.setPointMax, source.SetPointMax());
}

} // namespace

// A network receiver answers every limit query from this table, sent once when it opens.
TEST(SourceLimits, TheTableAnswersAsTheSourceDoesForEveryFrequencyAndRate)
{
    for (auto tuner : {TestSignalSource::Tuner::A, TestSignalSource::Tuner::B}) {
        SCOPED_TRACE(tuner == TestSignalSource::Tuner::A ? "tuner A" : "tuner B");
        ExpectTableAnswersAsTheSource(TestSignalSource(tuner));
    }
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/limits_7100000HZ.wav";
    ASSERT_EQ(std::system(("sox -q -n -r 64000 -c 2 -b 16 -e signed-integer '" + path + "' synth 1 sine 3000").c_str()),
              0);
    std::unique_ptr<WavIqFile> file;
    std::string why;
    ASSERT_EQ(WavIqFile::Open(path, file, why), WavIqFile::OpenStatus::Ok) << why;
    SCOPED_TRACE("IQ file");
    // The source takes over the opened file; file is empty afterwards.
    ExpectTableAnswersAsTheSource(IqFileSource(std::move(file), 7'100'000));
}

TEST(SourceLimits, SettingsFromElsewhereOutsideTheSourceLimitsAreRefused)
{
    EventDispatcher dispatcher;
    Device device(1, "limits", std::make_unique<TestSignalSource>(), dispatcher);
    const DeviceState good = device.State();
    struct Case
    {
        const char* name;
        std::function<void(DeviceState&)> spoil;
    };
    // Each case spoils a single field of a good state, so a refusal can only be due to that field.
    const Case cases[] = {
        {"rate 1e-300", [](DeviceState& s) { s.sampleRate = 1e-300; }},
        {"rate 1e18", [](DeviceState& s) { s.sampleRate = 1e18; }},
        {"centre past the range", [](DeviceState& s) { s.centerFrequency = 3'000'000'000; }},
        {"LNA state 7 below 60 MHz", [](DeviceState& s) { s.lnaState = 7; }},
        {"antenna 3", [](DeviceState& s) { s.antennaInput = 3; }},
        {"set point -73 at 2 MS/s", [](DeviceState& s) { s.setPoint = -73; }},
        {"IF gain reduction 60", [](DeviceState& s) { s.ifGainReduction = 60; }},
        {"ppm 1e6", [](DeviceState& s) { s.ppmCorrection = 1e6; }},
        {"diversity phase 1e30", [](DeviceState& s) { s.diversityPhase = 1e30f; }},
    };
    for (const Case& c : cases) {
        DeviceState spoilt = good;
        c.spoil(spoilt);
        EXPECT_FALSE(device.ApplyRemoteState(good, spoilt)) << c.name;
        // The whole state is compared, so a change applied in part before the refusal would be
        // noticed.
        EXPECT_TRUE(device.State() == good) << c.name;
    }
    DeviceState moved = good;
    // The counterpart: two fields changed at once, both within the limits. LNA state 6 is accepted
    // at 14.2 MHz, where 7 is refused above.
    moved.centerFrequency = 14'200'000;
    moved.lnaState = 6;
    EXPECT_TRUE(device.ApplyRemoteState(good, moved));
    EXPECT_EQ(device.State().centerFrequency, 14'200'000u);
    device.Close();
}

TEST(SourceLimits, TheLongestGapBetweenTheSourcesReadsIsKeptUntilAsked)
{
    EventDispatcher dispatcher;
    Device device(1, "gaps", std::make_unique<TestSignalSource>(), dispatcher);
    // Nothing has been read yet, so there is no gap.
    EXPECT_EQ(device.TakeLongestReadGap(), 0ns);
    ASSERT_TRUE(device.Start());
    // Half a second of reads, and two reads at least, however slowly a loaded machine makes them.
    const auto until = std::chrono::steady_clock::now() + 500ms;
    std::chrono::nanoseconds gap{0};
    ASSERT_TRUE(TestWait::WaitUntil([&] {
        // Taking the gap also clears it, so the largest so far has to be kept here from one poll
        // to the next.
        gap = std::max(gap, device.TakeLongestReadGap());
        return gap > 0ns && std::chrono::steady_clock::now() >= until;
    }));
    // One read a row of the main display: 20 to 40 ms apart, with room for a loaded machine (and more
    // for the slower sanitizer builds).
    EXPECT_GT(gap, 5ms);
    EXPECT_LT(gap, TestWait::Scaled(400ms));
    device.Stop();
    // Throws away what was left from before the stop. The zero after the pause then shows that
    // time spent stopped does not count as a gap.
    device.TakeLongestReadGap();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(device.TakeLongestReadGap(), 0ns);
    device.Close();
}

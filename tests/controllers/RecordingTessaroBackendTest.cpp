/*
 * Exercises the recording engine used by the controller tests: the answers it gives by default,
 * the answers chosen by operation name, and the log it keeps of calls with their arguments as
 * text. The second test follows a callback from its creation around a listener, through
 * registration for a device and receiver, to fetching that listener back and feeding it a row.
 */
#include "support/RecordingTessaroBackend.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class Spectrum : public IMainDisplayFftListener
{
public:
    void OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins) override
    {
        Rows += static_cast<int>(bins.size());
    }
    int Rows = 0;
};

} // namespace

TEST(RecordingTessaroBackend, LogsCallsAndGivesBenignOrChosenResults)
{
    RecordingTessaroBackend backend;
    EXPECT_EQ(backend.GetGlobalSettingsConfig(), "null");
    EXPECT_EQ(backend.GetDeviceStateConfig(QStringLiteral("1")), "null");
    EXPECT_TRUE(backend.SetDeviceSampleRate(1, 2e6));
    EXPECT_FALSE(backend.GetDeviceSupportsMpxFft(1));
    EXPECT_EQ(backend.GetDeviceMaxSampleRate(1), 0.0);

    // A result is looked up by the operation's name and lasts for later calls, so the defaults of
    // 0.0 and false checked above no longer apply.
    backend.SetResult(QStringLiteral("GetDeviceMaxSampleRate"), 10e6);
    backend.SetResult(QStringLiteral("GetDeviceSupportsMpxFft"), true);
    EXPECT_EQ(backend.GetDeviceMaxSampleRate(1), 10e6);
    EXPECT_TRUE(backend.GetDeviceSupportsMpxFft(1));

    std::uint64_t first = 0;
    std::uint64_t second = 0;
    EXPECT_EQ(backend.OpenDevice(QStringLiteral("USB"), ITessaroBackend::DeviceType::IqDevice, QStringLiteral("id"), 7,
                                 first),
              ITessaroBackend::OpenResult::NoFailure);
    backend.SetResult(QStringLiteral("OpenDevice"), ITessaroBackend::OpenResult::SourceFileIoError);
    EXPECT_EQ(backend.OpenDevice(QStringLiteral("FILE"), ITessaroBackend::DeviceType::IqDevice, QString(), 0, second),
              ITessaroBackend::OpenResult::SourceFileIoError);
    // The successful open wrote handle 1 to its output; the one with a chosen failure left its
    // output at 0.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 0u);

    backend.SetReceiverTuneOffset(1, 101, -2500);
    const auto calls = backend.CallsTo(QStringLiteral("SetReceiverTuneOffset"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Arguments, QStringList({"1", "101", "-2500"}));
    // The device type is logged as its number and the output handle is left out.
    EXPECT_EQ(backend.CallsTo(QStringLiteral("OpenDevice"))[0].Arguments, QStringList({"USB", "1", "id", "7"}));
    // 2e6 is logged in plain digits, not in exponent form.
    EXPECT_EQ(backend.CallsTo(QStringLiteral("SetDeviceSampleRate"))[0].Arguments, QStringList({"1", "2000000"}));
}

TEST(RecordingTessaroBackend, CallbacksRegisterTheirListenerLikeTheEngine)
{
    RecordingTessaroBackend backend;
    Spectrum spectrum;
    const auto callback = backend.CreateMainDisplayFftCallback(&spectrum);
    // The callback remembers that it was made for the main display, so registering it as an aux
    // callback throws and must leave no listener behind.
    EXPECT_THROW(backend.SetAuxDisplayFftCallback(1, 101, callback), std::logic_error);
    EXPECT_EQ(backend.RegisteredListener<IAuxDisplayFftListener>(QStringLiteral("AuxDisplayFft"), 1, 101), nullptr);

    backend.SetMainDisplayFftCallback(1, 101, callback);
    auto* listener = backend.RegisteredListener<IMainDisplayFftListener>(QStringLiteral("MainDisplayFft"), 1, 101);
    ASSERT_EQ(listener, &spectrum);
    // The listener adds the row's size, so one row of 32 bins gives 32.
    listener->OnMainDisplayFftReady(std::vector<std::uint8_t>(32));
    EXPECT_EQ(spectrum.Rows, 32);
    EXPECT_EQ(backend.CallsTo(QStringLiteral("SetMainDisplayFftCallback"))[0].Arguments,
              QStringList({"1", "101", "MainDisplayFft"}));
}

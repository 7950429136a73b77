/*
 * Runs the pane and its controller on the native engine to see that settings made in the pane
 * arrive there. Some values are read back with the backend's getters; for receiver and display
 * setters, NotedEntryPoints puts Noting in place of the library function, which keeps the last
 * value as text and passes the call on. PaneOnTheEngine owns the objects: a test calls Bind first,
 * which selects the test signal device, and TearDown closes the device before pane and controller
 * go.
 */
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "engine/tessarobackendImports.h"
#include "models/HardwareSettingsModel.h"
#include "support/TestEvents.h"
#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QHash>
#include <algorithm>
#include <mutex>
#include <type_traits>

using TestEvents::WaitFor;

namespace {

// The last value each overridden engine entry point received, as text.
std::mutex sentMutex;
QHash<QString, QString> sent;

// Flags and choices reach the entry points as integers and are compared in that form, so an
// enabled squelch reads "1".
template <typename T> QString AsText(T value)
{
    return QString::number(value);
}

// Passes a receiver or display setter on to the engine after noting its value.
template <const char* Name, typename R, typename T> R Noting(void* self, std::uint64_t id, T value)
{
    {
        // The lock covers only the insert and is released before the engine is called, so a long
        // or nested engine call cannot block on it.
        std::lock_guard lock(sentMutex);
        sent.insert(QString::fromLatin1(Name), AsText(value));
    }
    using Real = R (*)(void*, std::uint64_t, T);
    // The cast is not checked, so R and T have to match the library function exactly. The address
    // has to be the library's own function and not the override, or Noting would call itself
    // without end.
    return reinterpret_cast<Real>(tessarobackendImports::LibraryEntryPoint(Name))(self, id, value);
}

// The names are arrays with static storage because Noting takes its name as a template argument,
// which a string literal cannot be.
constexpr char TuneOffset[] = "tessaro_ITessaroDevice_SetReceiverTuneOffset";
constexpr char Demodulator[] = "tessaro_ITessaroDevice_SetReceiverDemodulator";
constexpr char Bandwidth[] = "tessaro_ITessaroDevice_SetReceiverBandwidth";
constexpr char Volume[] = "tessaro_ITessaroDevice_SetReceiverAudioVolume";
constexpr char Squelch[] = "tessaro_ITessaroDevice_SetReceiverSquelchEnable";
constexpr char Routing[] = "tessaro_ITessaroDevice_SetReceiverAudioRouting";
constexpr char TopLevel[] = "tessaro_ITessaroDevice_SetMainDisplayTopLevel";
constexpr char BottomLevel[] = "tessaro_ITessaroDevice_SetMainDisplayBottomLevel";

// Gives an empty string for an entry point that has not been called yet. The lock is needed
// because setters may run on another thread.
QString Sent(const char* name)
{
    std::lock_guard lock(sentMutex);
    return sent.value(QString::fromLatin1(name));
}

// Routes the noted entry points through Noting while it lives.
class NotedEntryPoints
{
public:
    // Each Noting is a separate function made for one name and one signature. The types repeat
    // those of the entry point: the two display levels return nothing, the receiver setters a
    // 32-bit integer.
    NotedEntryPoints()
    {
        Override(TuneOffset, &Noting<TuneOffset, std::int32_t, std::int64_t>);
        Override(Demodulator, &Noting<Demodulator, std::int32_t, std::int32_t>);
        Override(Bandwidth, &Noting<Bandwidth, std::int32_t, std::uint32_t>);
        Override(Volume, &Noting<Volume, std::int32_t, std::uint32_t>);
        Override(Squelch, &Noting<Squelch, std::int32_t, std::int32_t>);
        Override(Routing, &Noting<Routing, std::int32_t, std::int32_t>);
        Override(TopLevel, &Noting<TopLevel, void, std::int32_t>);
        Override(BottomLevel, &Noting<BottomLevel, void, std::int32_t>);
    }
    // Passing null takes an override away, so tests that run later call the engine directly again.
    ~NotedEntryPoints()
    {
        for (const char* name : _names)
            tessarobackendImports::OverrideEntryPointForTesting(name, nullptr);
    }
    // A copy would remove the overrides when it is destroyed, while the first object still relies
    // on them.
    NotedEntryPoints(const NotedEntryPoints&) = delete;
    NotedEntryPoints& operator=(const NotedEntryPoints&) = delete;

private:
    template <typename F> void Override(const char* name, F function)
    {
        tessarobackendImports::OverrideEntryPointForTesting(name, reinterpret_cast<void*>(function));
        // Only the pointer is kept, so the name has to outlive this object; the constants above
        // do.
        _names.push_back(name);
    }

    std::vector<const char*> _names;
};

// A primary device pane on the engine, bound to its controller.
class PaneOnTheEngine : public EngineTest
{
protected:
    // The order matters: the engine starts first, a restored rate is in the controller before the
    // pane sees it, and the list is searched only after the scan has ended.
    void Bind()
    {
        ASSERT_TRUE(backend.Start());
        controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
        if (restoredRate > 0)
            controller->SetDeviceSampleRate(restoredRate);
        pane = std::make_unique<MainRadioViewModel>(MainRadioViewModel::Services{&modules, &settings, &palettes});
        pane->SetBackend(&backend);
        pane->SetRadioDeviceController(controller.get());
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }, 20000));
        const QList<AvailableDeviceModel> devices = controller->Devices();
        // Looked up by type, because the position depends on the hardware attached to the machine.
        const auto test = std::find_if(devices.begin(), devices.end(),
                                       [](const AvailableDeviceModel& entry) { return entry.Type == "TEST"; });
        ASSERT_NE(test, devices.end());
        pane->SetSelectedDeviceIndex(static_cast<std::int32_t>(test - devices.begin()));
        testDeviceId = test->Id;
    }

    // Runs also when Bind stopped early, hence the check for null. The pane points to the
    // controller and is destroyed before it.
    void TearDown() override
    {
        if (controller)
            controller->Close();
        pane.reset();
        controller.reset();
    }

    // Later members hold the addresses of earlier ones, so this order must be kept: construction
    // follows it and destruction runs backwards.
    TessaroNativeBackendImpl backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    ColourPaletteController palettes{&settings};
    std::unique_ptr<RadioDeviceController> controller;
    std::unique_ptr<MainRadioViewModel> pane;
    // A rate the controller holds before the pane is bound, as after a restore.
    double restoredRate = 0;
    QString testDeviceId;
};

} // namespace

TEST_F(PaneOnTheEngine, SettingsMadeThroughThePaneReachTheEngine)
{
    // Made before Bind so that no setter call is missed. As a local it is gone before TearDown, so
    // closing the device already uses the library's own functions.
    NotedEntryPoints noted;
    Bind();
    pane->StartButtonCommand()->Execute();
    ASSERT_TRUE(controller->Started());
    const std::uint64_t device = controller->DeviceHandle();

    pane->SetSampleRateIndex(4);
    EXPECT_EQ(backend.GetDeviceSampleRate(device), 1000000.0);
    EXPECT_EQ(pane->SampleRateIndex(), 4);
    pane->SetIfGr(40);
    EXPECT_EQ(backend.GetDeviceIfGainReduction(device), 40u);
    // 79 less the reduction: 79 - 40 = 39.
    EXPECT_EQ(pane->IfGain(), 39u);

    // 50 kHz from the centre lies well inside the 1 MSPS set above. The entry point receives the
    // absolute frequency, not the distance of 50000, so the whole sum is expected below.
    const std::uint64_t tuned = controller->DeviceCenterFrequency() + 50000;
    pane->SetDeviceTunedFrequency(tuned);
    EXPECT_EQ(Sent(TuneOffset), QString::number(tuned));
    // The position in the list and the engine's value differ: row 3 is sent as 4.
    pane->SetDemodulatorIndex(3);
    EXPECT_EQ(Sent(Demodulator), "4");
    // The filter is chosen by its text, and the K stands for thousands: "12K" is sent as 12000.
    pane->SetFilterSizeItem(QStringLiteral("12K"));
    EXPECT_EQ(Sent(Bandwidth), "12000");
    pane->SetStepSizeIndex(9);
    EXPECT_EQ(controller->TuningStep(), 5000.0);

    pane->SetDisplayTopLevel(-20);
    pane->SetDisplayBottomLevel(-120);
    EXPECT_EQ(Sent(TopLevel), "-20");
    EXPECT_EQ(Sent(BottomLevel), "-120");

    pane->SetAudioVolumePercent(30);
    EXPECT_EQ(Sent(Volume), "30");
    pane->SetSquelchEnabled(true);
    EXPECT_EQ(Sent(Squelch), "1");
    pane->SetAudioRoutingModeIndex(2);
    EXPECT_EQ(Sent(Routing), "2");
}

TEST_F(PaneOnTheEngine, ARestoredSampleRateSurvivesTheBind)
{
    restoredRate = 500000.0;
    // If binding wrote a row of the pane's own list back to the controller, the 500000 set
    // beforehand would be lost here.
    Bind();
    EXPECT_EQ(controller->DeviceSampleRate(), 500000.0);
    EXPECT_EQ(pane->SampleRateIndex(), 3);

    // The device's stored hardware state applies at the start, and the pane follows it.
    HardwareSettingsModel stored;
    // Differs from the restored 500000, so the result shows which one wins: after the start the
    // device runs at 250000, which is row 2.
    stored.DeviceSampleRate = 250000.0;
    stored.DeviceCenterFrequency = 100000000;
    // Has to come after Bind, which finds the device id, and before the start, which applies the
    // document.
    backend.SetDeviceStateConfig(testDeviceId, *HardwareSettingsModel::ToJson(stored));
    pane->StartButtonCommand()->Execute();
    ASSERT_TRUE(controller->Started());
    EXPECT_EQ(backend.GetDeviceSampleRate(controller->DeviceHandle()), 250000.0);
    EXPECT_EQ(pane->SampleRateIndex(), 2);
}

TEST_F(PaneOnTheEngine, TheTestSignalReceiverListsEveryRateTheBandTableAsksOfIt)
{
    Bind();
    pane->StartButtonCommand()->Execute();
    ASSERT_TRUE(controller->Started());
    for (const Band& band : BandControlViewModel::BuiltInBands()) {
        pane->BandControl()->EnableBandFrame(band.Name, band.StartFrequencyHz,
                                             static_cast<std::uint64_t>(band.BandwidthHz), band.SampleRateHz,
                                             band.HdrCenterFrequency);
        const double rate = backend.GetDeviceSampleRate(controller->DeviceHandle());
        // A band that asks for more than the device can do gets the device's maximum; the others
        // get exactly their own rate.
        EXPECT_EQ(rate, std::min(band.SampleRateHz, controller->DeviceMaxSampleRate())) << band.Name.toStdString();
        // The row shown is the table's own row of the rate the device runs at.
        EXPECT_EQ(pane->AvailableSampleRates().size(), 12) << band.Name.toStdString();
        EXPECT_EQ(pane->IndexToSampleRate(pane->SampleRateIndex()), rate) << band.Name.toStdString();
    }
}

TEST_F(PaneOnTheEngine, ARateTheDeviceRefusesLeavesTheListAtTheRateItRuns)
{
    const QString path = ConfigFolder() + QStringLiteral("/slow_7100000HZ.wav");
    // The recording is made on the spot with sox, which the machine therefore needs: five seconds,
    // two channels, 250000 samples a second. A result other than 0 ends the test here.
    ASSERT_EQ(
        std::system(("sox -q -n -r 250000 -c 2 -b 16 -e signed-integer '" + path.toStdString() + "' synth 5 sine 3000")
                        .c_str()),
        0);
    Bind();
    const QList<AvailableDeviceModel> devices = controller->Devices();
    const auto file = std::find_if(devices.begin(), devices.end(),
                                   [](const AvailableDeviceModel& entry) { return entry.Type == "FILE"; });
    ASSERT_NE(file, devices.end());
    // The file is given before Start, so that it is known when the entry is opened.
    controller->SetIQFilename(path);
    controller->Start(static_cast<std::int32_t>(file - devices.begin()));
    ASSERT_TRUE(controller->Started());
    ASSERT_EQ(pane->SampleRateIndex(), 2); // 250 kSPS

    // Row 5 is 2 MSPS, which a 250 kSPS recording cannot deliver. The engine stays at 250000 and
    // the pane goes back to row 2, showing the rate in use and not the one asked for.
    pane->SetSampleRateIndex(5);
    EXPECT_EQ(backend.GetDeviceSampleRate(controller->DeviceHandle()), 250000.0);
    EXPECT_EQ(pane->SampleRateIndex(), 2);
    EXPECT_EQ(pane->AvailableSampleRates().value(pane->SampleRateIndex()), "250 kSPS");
}

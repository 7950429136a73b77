/*
 * Checks the pane as the layer between a device controller and the views. Controller changes come
 * out as property names together with those derived from them, pane setters go back to the
 * controller, and spectrum rows pass straight through. Raised names are mostly compared as whole
 * ordered lists, so an extra, absent or reordered name fails the test. The tests on binding and on
 * the kind of receiver make further panes over the fixture's services, each with a controller of
 * its own.
 */
#include "MainRadioTestSupport.h"

#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/FrequencyViewModel.h"
#include "viewmodels/MainRadioPropertyNames.h"

#include <functional>
#include <thread>

using Demodulator = ITessaroBackend::Demodulator;

TEST_F(PaneTest, ForwardsEachNotificationWithItsDerivedNames)
{
    struct Case
    {
        const char* what;
        std::function<void(FakeRadioDeviceController&)> act;
        // The exact names in the order raised. A name listed twice has to be raised twice.
        QStringList raised;
    };
    // The rows run in order on one controller and leave their state behind. "refresh done" is a
    // change only because the row before set the flag to false, and the checks after the loop read
    // what the rows left.
    const Case cases[] = {
        {"exclusive control",
         [](auto& c) { c.SetHaveExclusiveControl(false); },
         {"HaveExclusiveControl", "CanSetDisplayFftRate", "CanSetSampleRate", "CanSetAntennaInput"}},
        {"started",
         [](auto& c) { c.SetStarted(false); },
         {"Started", "Started", "SquelchEnabledAndStarted", "TuningStepAvailableAndEnabled",
          "SupportsMultipleVrxAndStarted", "AgcAvailable", "AgcAvailableAndEnabled", "TuningStepAvailableAndEnabled",
          "SquelchEnabledAndStarted"}},
        {"refresh under way",
         [](auto& c) { c.SetRefreshDevicesComplete(false); },
         {"RefreshDevicesComplete", "RefreshDevicesComplete", "SelectedDeviceIndex"}},
        {"refresh done, index 0 already",
         [](auto& c) { c.SetRefreshDevicesComplete(true); },
         {"RefreshDevicesComplete", "RefreshDevicesComplete"}},
        {"sample rate", [](auto& c) { c.SetDeviceSampleRate(250000.0); }, {"DeviceSampleRate", "SampleRateIndex"}},
        {"zero IF",
         [](auto& c) { c.SetSupportsZeroIfMode(true); },
         {"SupportsZeroIfMode", "AvailableSampleRates", "SampleRateIndex"}},
        {"zoom", [](auto& c) { c.SetViewZoom(3); }, {"ViewZoom", "ZoomPercentage"}},
        {"fft size", [](auto& c) { c.SetDisplayFftSize(8192); }, {"DisplayFftSize", "FftSizeIndex"}},
        {"fft window",
         [](auto& c) { c.SetDisplayFftWindow(ITessaroBackend::FftWindowType::FlatTop); },
         {"DisplayFftWindow", "FftWindowIndex"}},
        {"bit rate",
         [](auto& c) { c.SetNetworkBitrate(1500); },
         {"NetworkBitrate", "NetworkBitrateFormatted", "NetworkBitrateUnit"}},
        {"rtt", [](auto& c) { c.SetNetworkRtt(4); }, {"NetworkRtt", "NetworkRttFormatted"}},
        {"IF gain reduction", [](auto& c) { c.SetIfGr(40); }, {"IfGr", "IfGain"}},
        {"gain", [](auto& c) { c.SetGain(3.5f); }, {"Gain", "GainText"}},
        {"snr", [](auto& c) { c.SetSNR(12.0f); }, {"SNR", "SNRText"}},
        {"power",
         [](auto& c) { c.SetPowerMeasurementValue(-70.0f); },
         {"PowerMeasurementValue", "PowerMeasurementText"}},
        {"power mode",
         [](auto& c) { c.SetPowerMeasurementMode(ITessaroBackend::PowerMeasurementMode::Peak); },
         {"PowerMeasurementMode", "PowerMeasurementModeIndex"}},
        {"cursor",
         [](auto& c) { c.SetCursorType(IRadioDeviceController::FilterCursorType::LSB); },
         {"CursorType", "FilterType"}},
        {"digits",
         [](auto& c) { c.SetDigitsSwapped(true); },
         {"DigitsSwapped", "OverlayCanvasFlowDirection", "MeasureHorizontalAlignment"}},
        {"meters",
         [](auto& c) { c.SetMeasurementDisplayIndex(2); },
         {"MeasurementDisplayIndex", "SMeterIsVisible", "MeasurementIsVisible"}},
        {"deemphasis",
         [](auto& c) { c.SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant50us); },
         {"WfmDeemphasisMode", "WfmDeemphasisIndex"}},
        {"device list", [](auto& c) { c.SetDevices({AvailableDeviceModel{}}); }, {"Devices", "AvailableDevices"}},
        {"agc threshold", [](auto& c) { c.SetAgcRefLevel(80.0f); }, {"AgcRefLevel", "AgcThreshold"}},
        {"agc threshold floor", [](auto& c) { c.SetAgcRefLevelMin(30.0f); }, {"AgcRefLevelMin", "AgcThresholdMin"}},
        {"agc threshold ceiling", [](auto& c) { c.SetAgcRefLevelMax(110.0f); }, {"AgcRefLevelMax", "AgcThresholdMax"}},
        {"agc on", [](auto& c) { c.SetAgcEnabled(true); }, {"AgcEnabled", "AgcAvailableAndEnabled"}},
        {"squelch on", [](auto& c) { c.SetSquelchEnabled(true); }, {"SquelchEnabled", "SquelchEnabledAndStarted"}},
        {"audio devices",
         [](auto& c) {
             // Two names are needed, as the next row selects index 1 and the tool tip is then
             // expected to be "Headphones".
             c.SetAudioDevices({"Speakers", "Headphones"});
         },
         {"AudioDevices", "AudioDeviceToolTip"}},
        {"audio device", [](auto& c) { c.SetAudioDeviceIndex(1); }, {"AudioDeviceIndex", "AudioDeviceToolTip"}},
        {"plain name", [](auto& c) { c.SetDeviceTunedFrequency(7100000); }, {"DeviceTunedFrequency"}},
        {"no name", [](auto& c) { emit c.PropertyChanged(QString()); }, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { c.act(controller); }), c.raised) << c.what;

    // These values follow from the rows above: a rate of 250000 is entry 2 and an FFT size of 8192
    // is entry 3. The zero IF row raised SampleRateIndex after the rate was set, and the index is
    // still 2.
    EXPECT_EQ(pane->SampleRateIndex(), 2);
    EXPECT_EQ(pane->FftSizeIndex(), 3);
    EXPECT_EQ(pane->FftWindowIndex(), 3);
    EXPECT_EQ(pane->PowerMeasurementModeIndex(), 1);
    EXPECT_EQ(pane->WfmDeemphasisIndex(), 1);
    EXPECT_EQ(pane->FilterType(), MainRadioViewModel::SpectrumFilter::LSB);
    // The gain is not the reduction itself: the 40 set above reads as 39 here.
    EXPECT_EQ(pane->IfGain(), 39u);
    EXPECT_EQ(pane->AgcThreshold(), 80.0f);
    EXPECT_EQ(pane->AudioDeviceToolTip(), "Headphones");

    // A demodulator change also changes what the AGC and the noise reduction may do.
    const QStringList demodulator = Raised([&] { controller.SetDemodulator(Demodulator::WFM); });
    // Only membership is checked, because the switch from AM to WFM also changes the tuning step
    // and the filter presets, which raise names of their own.
    for (const char* name : {"NoiseReductionAvailable", "AgcAvailable", "AgcAvailableAndEnabled"})
        EXPECT_TRUE(demodulator.contains(QLatin1String(name))) << name;
}

TEST_F(PaneTest, DerivedPropertiesFollowTheController)
{
    // The fixture starts in AM. The three demodulators used here differ in what they allow: AM has
    // the AGC, NFM has neither AGC nor RDS, and WFM has RDS but no noise reduction.
    EXPECT_TRUE(pane->AgcAvailable());
    controller.SetDemodulator(Demodulator::NFM);
    EXPECT_FALSE(pane->AgcAvailable());
    EXPECT_FALSE(pane->RdsAvailable());
    controller.SetDemodulator(Demodulator::WFM);
    EXPECT_TRUE(pane->RdsAvailable());
    EXPECT_FALSE(pane->NoiseReductionAvailable());

    EXPECT_TRUE(pane->CanSetSampleRate());
    controller.SetHaveExclusiveControl(false);
    // The controller's own permission is still true from the fixture, so the loss of exclusive
    // control alone turns this off.
    EXPECT_FALSE(pane->CanSetSampleRate());
    controller.SetCanSetDisplayFftSize(true);
    // Exclusive control is already gone here, so the controller's permission for the FFT size is
    // enough by itself to allow the FFT rate.
    EXPECT_TRUE(pane->CanSetDisplayFftRate());

    EXPECT_TRUE(pane->ShowDeviceControls());
    EXPECT_TRUE(pane->IsMainReceiver());
    // The kind of controller decides, not an identifier it reports.
    FakeRadioDeviceController flagged(DeviceIdentifier::Primary, VrxIdentifier::Two);
    // A pane is declared after its controller throughout this test, so it is destroyed first,
    // while the controller it is bound to still exists.
    MainRadioViewModel flaggedPane(services.Services());
    flaggedPane.SetRadioDeviceController(&flagged);
    // The controller reports VrxIdentifier::Two, yet the pane counts as the main receiver.
    EXPECT_TRUE(flaggedPane.IsMainReceiver());
    FakeRadioDeviceController secondary(DeviceIdentifier::Secondary);
    MainRadioViewModel secondaryPane(services.Services());
    secondaryPane.SetRadioDeviceController(&secondary);
    EXPECT_FALSE(secondaryPane.ShowDeviceControls());
    // Only the primary device pane refreshes its list when bound.
    EXPECT_FALSE(secondary.Calls.contains("RefreshDeviceList()"));

    // This change comes from the shared settings provider and not from the controller; the pane
    // has to pass the name on exactly once.
    EXPECT_EQ(Raised([&] { services.settings.SetShowSidebarDeviceControls(true); }),
              QStringList{"ShowSidebarDeviceControls"});
    EXPECT_TRUE(pane->ShowSidebarDeviceControls());
}

TEST_F(PaneTest, BindingKeepsTheControllersStateAndMakesTheBandButtons)
{
    // The controller is filled before the pane is bound to it. Binding has to read these values
    // and must not overwrite them with defaults of the pane.
    FakeRadioDeviceController restored;
    restored.SetDeviceSampleRate(250000.0);
    restored.SetDisplayFftSize(16384);
    restored.SetWaterfallPaletteKey("Cinder");
    restored.SetDemodulator(Demodulator::WFM);
    // 120000 is a WFM preset but not the one that a switch to WFM selects, which is 192000. If
    // binding applied the preset again, the item would read "192K" below.
    restored.SetFilterBandwidth(120000);
    restored.SetTuningStep(100000);
    restored.SetAudioAgcProfile(IRadioDeviceController::AudioAgcProfileType::Fast);
    restored.SetRefreshDevicesComplete(true);
    MainRadioViewModel bound(services.Services());
    // The band buttons do not exist until a controller is bound.
    EXPECT_EQ(bound.BandControl(), nullptr);
    bound.SetRadioDeviceController(&restored);

    EXPECT_EQ(restored.DeviceSampleRate(), 250000.0);
    EXPECT_EQ(bound.SampleRateIndex(), 2);
    EXPECT_EQ(bound.FftSizeIndex(), 4);
    EXPECT_EQ(bound.WaterfallPaletteIndex(), 1);
    EXPECT_EQ(bound.DemodulatorIndex(), 4);
    EXPECT_EQ(bound.FilterSizeItem(), "120K");
    EXPECT_EQ(bound.StepSizeIndex(), 20);
    EXPECT_EQ(bound.AudioAgcProfileIndex(), 2);
    EXPECT_EQ(restored.TuningStep(), 100000.0);
    // The bound controller is a primary one, so the list is refreshed, in contrast to the
    // secondary controller in the test before.
    EXPECT_TRUE(restored.Calls.contains("RefreshDeviceList()"));

    // The band buttons answer a framing request before any view shows them.
    ASSERT_NE(bound.BandControl(), nullptr);
    ASSERT_NE(bound.Keypad(), nullptr);
    restored.SetDeviceMaxSampleRate(10000000.0);
    restored.SetStarted(true);
    restored.SetHaveExclusiveControl(true);
    // The request goes to the controller, not to the pane. The frame can switch on only if the
    // band buttons made by the binding already listen to that controller.
    restored.RequestBandFraming(QStringLiteral("FM"));
    EXPECT_TRUE(restored.DisplayBandFrameEnabled());
    EXPECT_EQ(restored.DisplayBandFrameLabel(), "FM");
}

TEST_F(PaneTest, SpectrumRowsPassOnTheEngineThreadAsTheSameArray)
{
    struct Seen
    {
        // The address of the array and not its contents, so that a copy with equal values would be
        // noticed.
        const std::uint8_t* data = nullptr;
        std::thread::id thread;
    };
    Seen main;
    Seen audio;
    // This token is kept because the subscription is ended further down.
    const auto mainToken = pane->OnMainFftAvailable.Subscribe([&main](const MainRadioViewModel::Bins& bins) {
        main = {bins.data(), std::this_thread::get_id()};
    });
    pane->OnAudioFftAvailable.Subscribe([&audio](const MainRadioViewModel::Bins& bins) {
        audio = {bins.data(), std::this_thread::get_id()};
    });

    const MainRadioViewModel::Bins row(1024, 7);
    std::thread::id engineThread;
    std::thread engine([&] {
        // The identifier is taken inside the thread, before the rows are raised, and compared with
        // what the handlers saw.
        engineThread = std::this_thread::get_id();
        controller.OnMainFftAvailable.Raise(row);
        controller.OnAudioFftAvailable.Raise(row);
    });
    // Joining puts the writes of the engine thread before the reads below, so the Seen records
    // need no lock.
    engine.join();
    EXPECT_EQ(main.data, row.data());
    // The same thread means that the handler ran directly within Raise and was not queued to the
    // test's thread.
    EXPECT_EQ(main.thread, engineThread);
    EXPECT_EQ(audio.data, row.data());
    EXPECT_EQ(audio.thread, engineThread);

    // Without a subscriber a row is dropped.
    pane->OnMainFftAvailable.Unsubscribe(mainToken);
    // Cleared first, so that a null address afterwards shows that the handler did not run.
    main = {};
    controller.OnMainFftAvailable.Raise(row);
    EXPECT_EQ(main.data, nullptr);
}

TEST_F(PaneTest, SettersWriteTheControllerOnlyWhenTheValueDiffers)
{
    EXPECT_TRUE(Raised([&] { pane->SetDeviceTunedFrequency(controller.DeviceTunedFrequency()); }).isEmpty());
    // A change made on the controller raises this name once, as the "plain name" row shows.
    // Through the pane it comes twice, so the setter adds a notification of its own.
    EXPECT_EQ(Raised([&] { pane->SetDeviceTunedFrequency(7100000); }),
              QStringList({"DeviceTunedFrequency", "DeviceTunedFrequency"}));

    // IQ file name: unset and empty differ.
    EXPECT_TRUE(controller.IQFilename().isNull());
    // QString's == treats a null and an empty string as equal, so the setter has to compare
    // isNull() as well, or this first change would be lost.
    EXPECT_TRUE(Raised([&] { pane->SetIQFilename(QStringLiteral("")); }).contains("IQFilename"));
    EXPECT_EQ(Raised([&] { pane->SetIQFilename(QStringLiteral("/iq/a.wav")); }),
              QStringList({"IQFilename", "IQFilename"}));
    EXPECT_TRUE(Raised([&] { pane->SetIQFilename(QStringLiteral("/iq/a.wav")); }).isEmpty());

    EXPECT_EQ(Raised([&] { pane->SetBandsExpanderOpen(true); }),
              QStringList({"BandsExpanderOpen", "BandsExpanderOpen"}));

    EXPECT_TRUE(pane->SpectrumIsVisible() && pane->WaterfallIsVisible());
    // Three toggles have to lead back to the start, where both are visible, without hiding both on
    // the way.
    for (int toggle = 0; toggle < 3; ++toggle) {
        EXPECT_EQ(Raised([&] { pane->ToggleSpectrumVisibilityCommand()->Execute(); }),
                  QStringList({"SpectrumIsVisible", "WaterfallIsVisible"}));
        EXPECT_TRUE(pane->SpectrumIsVisible() || pane->WaterfallIsVisible());
    }
    EXPECT_TRUE(pane->SpectrumIsVisible() && pane->WaterfallIsVisible());

    struct Network
    {
        std::uint64_t bitrate;
        const char* formatted;
        const char* unit;
    };
    // From 1000 on the unit changes and the value is cut to whole Mbps, not rounded: 1999 gives
    // "1" and 25500 gives "25".
    for (const Network& n : {Network{999, "999", "Kbps"}, Network{1000, "1", "Mbps"}, Network{1999, "1", "Mbps"},
                             Network{25500, "25", "Mbps"}}) {
        controller.SetNetworkBitrate(n.bitrate);
        EXPECT_EQ(pane->NetworkBitrateFormatted(), n.formatted);
        EXPECT_EQ(pane->NetworkBitrateUnit(), n.unit);
    }
    controller.SetNetworkRtt(0);
    // A round trip of 0 is shown as "<1", not as "0".
    EXPECT_EQ(pane->NetworkRttFormatted(), "<1");
    controller.SetNetworkRtt(35);
    EXPECT_EQ(pane->NetworkRttFormatted(), "35");
}

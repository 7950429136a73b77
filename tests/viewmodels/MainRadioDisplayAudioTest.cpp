/*
 * Checks how the pane turns controller values into list indexes, texts and visibility, and how its
 * setters write back. PaneTest supplies a pane bound to a controller, and Raised returns the names
 * of the property notifications raised while a function runs, in order. Setters are given values
 * inside and outside their range, and the outside ones leave the controller as it was. Reading is
 * more lenient: an FFT size or a colour key that is in no table shows as index 0.
 */
#include "MainRadioTestSupport.h"

using Demodulator = ITessaroBackend::Demodulator;

TEST_F(PaneTest, DisplayChoicesComeFromTheTables)
{
    EXPECT_EQ(pane->AvailableFftSizes(),
              QList<std::uint32_t>({1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144}));
    EXPECT_EQ(pane->AvailableFftWindows(), QStringList({"Sin3", "Sin5", "Nuttall", "FlatTop", "Blackman"}));
    // Indexes count from zero and each size doubles the one before: 1024 doubled five times is
    // 32768. The nine sizes end at index 8, so index 9 below is ignored.
    pane->SetFftSizeIndex(5);
    EXPECT_EQ(controller.DisplayFftSize(), 32768u);
    EXPECT_EQ(pane->FftSizeIndex(), 5);
    pane->SetFftSizeIndex(9);
    EXPECT_EQ(pane->FftSizeIndex(), 5);
    // This size is in no row of the table, so the pane falls back to index 0.
    controller.SetDisplayFftSize(12345);
    EXPECT_EQ(pane->FftSizeIndex(), 0);

    pane->SetFftWindowIndex(4);
    EXPECT_EQ(controller.DisplayFftWindow(), ITessaroBackend::FftWindowType::Blackman);
    pane->SetFftWindowIndex(-1);
    EXPECT_EQ(pane->FftWindowIndex(), 4);

    // The limits come first because the setter checks against them. 0 and 31 are each one step
    // outside 1 to 30 and are dropped, not clamped: clamping would leave 1 or 30 instead of 20.
    controller.SetDisplayFftRateMin(1);
    controller.SetDisplayFftRateMax(30);
    pane->SetDisplayFftRate(20);
    EXPECT_EQ(controller.DisplayFftRate(), 20u);
    pane->SetDisplayFftRate(0);
    pane->SetDisplayFftRate(31);
    EXPECT_EQ(controller.DisplayFftRate(), 20u);

    // The percentage is the level divided by the top level 15, with one decimal: 1 / 15 gives 6.7%
    // and 15 / 15 gives 100.0%.
    for (auto [zoom, text] : {std::pair{0u, "0.0%"}, std::pair{1u, "6.7%"}, std::pair{15u, "100.0%"}}) {
        controller.SetViewZoom(zoom);
        EXPECT_EQ(pane->ZoomPercentage(), text);
    }
}

TEST_F(PaneTest, PalettesAndGradientsAreChosenByKeyOrIndex)
{
    EXPECT_EQ(pane->AvailableWaterfallPalettes().at(2), "SpecExt");
    EXPECT_EQ(pane->AvailableSpectrumGradients().at(0), "Default");
    // Setting 0 first makes the step to 2 a real change, whichever palette was selected at the
    // start.
    pane->SetWaterfallPaletteIndex(0);
    pane->SetWaterfallPaletteIndex(2);
    EXPECT_EQ(controller.WaterfallPaletteKey(), "SpecExt");
    EXPECT_EQ(pane->WaterfallPaletteIndex(), 2);
    // The size of the list is the first index past its end; like -1, it changes nothing.
    pane->SetWaterfallPaletteIndex(static_cast<int>(pane->AvailableWaterfallPalettes().size()));
    pane->SetWaterfallPaletteIndex(-1);
    EXPECT_EQ(pane->WaterfallPaletteIndex(), 2);
    EXPECT_EQ(controller.WaterfallPaletteKey(), "SpecExt");

    // A key nobody knows reads as the first entry.
    controller.SetWaterfallPaletteKey("Vanished");
    EXPECT_EQ(pane->WaterfallPaletteIndex(), 0);
    controller.SetSpectrumGradientKey("Vanished");
    EXPECT_EQ(pane->SpectrumGradientIndex(), 0);
}

TEST_F(PaneTest, ZoomButtonsAskTheViewForTheNextLevel)
{
    QList<std::uint32_t> asked;
    QObject::connect(pane.get(), &MainRadioViewModel::OnZoomChanged, [&](std::uint32_t zoom) { asked.append(zoom); });
    // At level 15, zooming in is refused and zooming out asks for 14; at level 0, zooming out is
    // refused and zooming in asks for 1. The four commands therefore leave two requests.
    controller.SetViewZoom(15);
    pane->ZoomInCommand()->Execute();
    pane->ZoomOutCommand()->Execute();
    controller.SetViewZoom(0);
    pane->ZoomOutCommand()->Execute();
    pane->ZoomInCommand()->Execute();
    EXPECT_EQ(asked, QList<std::uint32_t>({14, 1}));
    // Still 0 although level 1 was asked for: the commands only emit the request and leave the
    // controller's zoom alone.
    EXPECT_EQ(controller.ViewZoom(), 0u);
}

TEST_F(PaneTest, MeterTextsAndVisibility)
{
    struct Snr
    {
        float value;
        const char* text;
    };
    // Below 10 dB dashes are shown. 9.99 would round to 10.0, so this row proves that the limit is
    // tested on the value itself and not on its rounded text.
    for (const Snr& s : {Snr{9.99f, "--.- dB"}, Snr{10.0f, "10.0 dB"}, Snr{23.46f, "23.5 dB"}}) {
        controller.SetSNR(s.value);
        EXPECT_EQ(pane->SNRText(), s.text);
    }
    // A gain of exactly 0 gives an empty text, not "0.0".
    controller.SetGain(0.0f);
    EXPECT_EQ(pane->GainText(), "");
    controller.SetGain(12.24f);
    EXPECT_EQ(pane->GainText(), "12.2");
    controller.SetPowerMeasurementValue(-73.46f);
    EXPECT_EQ(pane->PowerMeasurementText(), "-73.5 dBm");

    struct Meters
    {
        double width;
        std::uint32_t index;
        bool sMeter;
        bool measurement;
    };
    // Index 0 shows both meters, 1 only the S meter, 2 only the measurement and 3 neither. The
    // last two rows fix the width limit: with the same index 0, both are hidden at 619 and shown
    // at 620.
    const Meters meters[] = {{800, 0, true, true},   {800, 1, true, false},  {800, 2, false, true},
                             {800, 3, false, false}, {619, 0, false, false}, {620, 0, true, true}};
    for (const Meters& m : meters) {
        pane->SetMainDisplayWidth(m.width);
        pane->SetMeasurementDisplayIndex(m.index);
        EXPECT_EQ(pane->SMeterIsVisible(), m.sMeter) << m.width << " " << m.index;
        EXPECT_EQ(pane->MeasurementIsVisible(), m.measurement) << m.width << " " << m.index;
    }
    // Both visibilities depend on the width, so they are raised with it even though going from 620
    // to 900 changes neither.
    EXPECT_EQ(Raised([&] { pane->SetMainDisplayWidth(900); }),
              QStringList({"MainDisplayWidth", "SMeterIsVisible", "MeasurementIsVisible"}));

    controller.SetSMeterValue(5.0f);
    controller.SetDeviceTunedFrequency(145000000);
    EXPECT_EQ(pane->SMeterValue(), 5.0f);
    // The region changes the reading at 145 MHz from 5 to 6. At 29999999 Hz, one below 30 MHz, the
    // same region leaves it at 5, so the correction depends on region and frequency together.
    services.settings.SetIARURegion(IARU::Region::Americas);
    EXPECT_EQ(pane->SMeterValue(), 6.0f);
    controller.SetDeviceTunedFrequency(29999999);
    EXPECT_EQ(pane->SMeterValue(), 5.0f);

    pane->SetDigitsSwapped(true);
    EXPECT_EQ(pane->MeasureHorizontalAlignment(), Qt::AlignRight);
    EXPECT_EQ(pane->OverlayCanvasFlowDirection(), Qt::RightToLeft);
}

TEST_F(PaneTest, VolumeAndMuteFollowEachOther)
{
    controller.SetAudioVolumePercent(50);
    // Volume 0 turns the mute on, and that change raises AudioMuteEnabled once; the volume setter
    // then raises it again by itself.
    EXPECT_EQ(Raised([&] { pane->SetAudioVolumePercent(0); }),
              QStringList({"AudioVolumePercent", "AudioMuteEnabled", "AudioMuteEnabled"}));
    EXPECT_TRUE(controller.AudioMuteEnabled());
    pane->SetAudioVolumePercent(30);
    EXPECT_FALSE(controller.AudioMuteEnabled());
    pane->SetAudioVolumePercent(0);
    // Unmuting by hand at volume 0 leaves the volume at 0; the 30 set before is not brought back.
    pane->SetAudioMuteEnabled(false);
    EXPECT_EQ(controller.AudioVolumePercent(), 0u);
    // The mute notification comes also when the mute did not change.
    EXPECT_EQ(Raised([&] { pane->SetAudioVolumePercent(40); }).count("AudioMuteEnabled"), 1);
    // The mute is off before and after, so only the volume setter's own AudioMuteEnabled is left,
    // one instead of two.
    EXPECT_EQ(Raised([&] { pane->SetAudioVolumePercent(45); }),
              QStringList({"AudioVolumePercent", "AudioMuteEnabled"}));
}

TEST_F(PaneTest, AudioChoiceIndexesMapToTheirValues)
{
    // The rows are in the order of the list: row 1 is 50 us and row 2 is 75 us.
    pane->SetWfmDeemphasisIndex(2);
    EXPECT_EQ(controller.WfmDeemphasisMode(), ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant75us);
    controller.SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant50us);
    EXPECT_EQ(pane->WfmDeemphasisIndex(), 1);
    pane->SetAudioAgcProfileIndex(2);
    EXPECT_EQ(controller.AudioAgcProfile(), IRadioDeviceController::AudioAgcProfileType::Fast);
    pane->SetPowerMeasurementModeIndex(1);
    EXPECT_EQ(controller.PowerMeasurementMode(), ITessaroBackend::PowerMeasurementMode::Peak);
    pane->SetPowerMeasurementModeIndex(0);
    EXPECT_EQ(controller.PowerMeasurementMode(), ITessaroBackend::PowerMeasurementMode::RMS);
    pane->SetAudioRoutingModeIndex(2);
    EXPECT_EQ(controller.SelectedAudioRoutingMode(), ITessaroBackend::AudioRoutingMode::Right);

    // A list control without selection writes -1: nothing changes.
    for (auto set : {&MainRadioViewModel::SetWfmDeemphasisIndex, &MainRadioViewModel::SetAudioAgcProfileIndex,
                     &MainRadioViewModel::SetPowerMeasurementModeIndex, &MainRadioViewModel::SetAudioRoutingModeIndex})
        (pane.get()->*set)(-1);
    EXPECT_EQ(controller.WfmDeemphasisMode(), ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant50us);
    EXPECT_EQ(controller.AudioAgcProfile(), IRadioDeviceController::AudioAgcProfileType::Fast);
    EXPECT_EQ(controller.SelectedAudioRoutingMode(), ITessaroBackend::AudioRoutingMode::Right);

    controller.SetAudioDevices({"Speakers", "Headphones"});
    pane->SetAudioDeviceIndex(1);
    EXPECT_EQ(pane->AudioDeviceToolTip(), "Headphones");
    // Index 5 lies past the two devices, so the tip is empty and the list is not read out of
    // range.
    controller.SetAudioDeviceIndex(5);
    EXPECT_EQ(pane->AudioDeviceToolTip(), "");
}

/*
 * Feeds spectrum rows and source changes to the audio and multiplex spectrum view models and
 * checks what they pass on, compute and announce. A fixture hands both models the same module
 * controller, so one change on the primary source or the router reaches both and the tests can
 * show where they differ. Values derived from the source are read straight after each write, while
 * announcements are gathered as ordered lists of property names. The last test builds its own
 * controllers without registering a source and checks the defaults.
 */
#include "modules/tool-panels/AudioSpectrumViewModel.h"
#include "modules/tool-panels/MpxSpectrumViewModel.h"

#include "ToolPanelsTestSupport.h"

using Demod = ITessaroBackend::Demodulator;

namespace {

// Both panes live in one fixture so that a single source change can be checked for its effect on
// each of them.
class SpectrumPanes : public ToolPanes
{
protected:
    void SetUp() override
    {
        ToolPanes::SetUp();
        audio.SetModuleController(&modules);
        mpx.SetModuleController(&modules);
    }

    AudioSpectrumViewModel audio;
    MpxSpectrumViewModel mpx;
};

} // namespace

TEST_F(SpectrumPanes, OnlyRowsWithBinsGoOn)
{
    int audioRows = 0, mpxRows = 0;
    audio.OnAudioFftAvailable.Subscribe([&](const AudioSpectrumViewModel::Bins&) { ++audioRows; });
    mpx.OnMpxFftAvailable.Subscribe([&](const MpxSpectrumViewModel::Bins&) { ++mpxRows; });
    // A row of no bins and a row of 600 bins with the value 7: what decides is whether the row has
    // bins, not what they hold.
    const IDisplayRouterController::Bins empty, row(600, 7);
    router.AudioSpectrumBinsReady(&primary, empty);
    router.MpxSpectrumBinsReady(&primary, empty);
    // Counts only go up, so a sum of 0 proves that neither pane passed its empty row on.
    EXPECT_EQ(audioRows + mpxRows, 0);
    router.AudioSpectrumBinsReady(&primary, row);
    router.MpxSpectrumBinsReady(&primary, row);
    // Another source's rows never reach the panes.
    FakeRadioDeviceController other(DeviceIdentifier::Secondary);
    // Registering a second source does not select it. Its row is dropped, and the audio count
    // stays at the 1 that the primary's row gave.
    router.RegisterSource(other.DisplayName(), &other);
    router.AudioSpectrumBinsReady(&other, row);
    EXPECT_EQ(audioRows, 1);
    EXPECT_EQ(mpxRows, 1);
}

TEST_F(SpectrumPanes, TheMultiplexSpansHalfTheDemodulatorRateAroundAQuarterOfIt)
{
    primary.SetDemodulator(Demod::WFM);
    primary.SetSupportsMpxFft(true);
    // The span keeps its fraction, but the centre is cut to a whole number. A rate of 250003 gives
    // a span of 125001.5 and a quarter of 62500.75, which must read 62500 and not round up to
    // 62501. A rate of 0 gives 0 for both.
    for (const auto& [rate, span, centre] : {std::tuple{250000.0, 125000.0, 62500},
                                             {250003.0, 125001.5, 62500},
                                             {250002.9, 125001.45, 62500},
                                             {0.0, 0.0, 0}}) {
        primary.SetDemodSampleRate(rate);
        EXPECT_EQ(mpx.MpxSampleRate(), span) << rate;
        EXPECT_EQ(mpx.DisplayCenterFrequency(), centre) << rate;
    }
    // The audio pane always shows 0 to 24 kHz.
    EXPECT_EQ(audio.AudioSampleRate(), 24000.0);
    EXPECT_EQ(audio.DisplayCenterFrequency(), 12000);
}

TEST_F(SpectrumPanes, TheMultiplexShowsOnlyForWfmOnASourceThatHasIt)
{
    const struct
    {
        Demod demodulator;
        bool supports;
        bool available;
    } cases[] = {
        {Demod::WFM, true, true}, {Demod::NFM, true, false}, {Demod::WFM, false, false}, {Demod::AM, false, false}};
    // The cases run on one source without a reset, so each must set both the demodulator and the
    // capability before it reads the result.
    for (const auto& c : cases) {
        primary.SetDemodulator(c.demodulator);
        primary.SetSupportsMpxFft(c.supports);
        EXPECT_EQ(mpx.MpxViewAvailable(), c.available)
            << static_cast<int>(c.demodulator) << (c.supports ? " with" : " without");
    }
}

TEST_F(SpectrumPanes, ADemodulatorChangeAnnouncesTheMultiplexValuesAgain)
{
    auto raisedByMpx = Follow(mpx);
    auto raisedByAudio = Follow(audio);
    primary.SetDemodulator(Demod::NFM);
    // The source's own name comes first, then the three values the pane derives from it. The
    // comparison is exact, so a repeated name or another order fails.
    EXPECT_EQ(*raisedByMpx,
              QStringList({"Demodulator", "DisplayCenterFrequency", "MpxSampleRate", "MpxViewAvailable"}));
    EXPECT_EQ(*raisedByAudio, QStringList{"Demodulator"});
    raisedByMpx->clear();
    raisedByAudio->clear();
    primary.SetDemodSampleRate(192000);
    EXPECT_EQ(*raisedByMpx,
              QStringList({"DemodSampleRate", "DisplayCenterFrequency", "MpxSampleRate", "MpxViewAvailable"}));
    // The audio pane announces its centre on a new rate although that value stays at 12000, so a
    // listener must not take the notice as proof of a change.
    EXPECT_EQ(*raisedByAudio, QStringList({"DemodSampleRate", "DisplayCenterFrequency"}));
}

TEST_F(SpectrumPanes, ASourceSwitchAnnouncesOnlyTheLabel)
{
    FakeRadioDeviceController other(DeviceIdentifier::Secondary);
    router.RegisterSource(other.DisplayName(), &other);
    auto raisedByMpx = Follow(mpx);
    auto raisedByAudio = Follow(audio);
    router.SelectSource(other.DisplayName());
    // The derived multiplex values are not announced on a switch. A view that needs them for the
    // new source cannot count on a notice here.
    EXPECT_EQ(*raisedByMpx, QStringList{"SourceDisplayName"});
    EXPECT_EQ(*raisedByAudio, QStringList{"SourceDisplayName"});
    EXPECT_EQ(audio.SourceDisplayName(), "Secondary SP");
}

TEST(SpectrumPanesWithoutSource, ShowTheirDefaults)
{
    // The controllers hold pointers to the objects declared above them. Locals are destroyed in
    // reverse, so the two panes, declared last, go before the router and the module controller.
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    AudioSpectrumViewModel audio;
    MpxSpectrumViewModel mpx;
    audio.SetModuleController(&modules);
    mpx.SetModuleController(&modules);
    EXPECT_FALSE(audio.Started());
    EXPECT_EQ(audio.SpectrumGradientKey(), "Default");
    EXPECT_EQ(audio.FilterBandwidth(), 0u);
    EXPECT_EQ(audio.DemodSampleRate(), 0.0);
    EXPECT_EQ(audio.SourceDisplayName(), "");
    EXPECT_EQ(audio.AudioSampleRate(), 24000.0);
    EXPECT_EQ(audio.DisplayCenterFrequency(), 12000);
    EXPECT_EQ(mpx.MpxSampleRate(), 0.0);
    EXPECT_EQ(mpx.DisplayCenterFrequency(), 0);
    EXPECT_FALSE(mpx.MpxViewAvailable());
    // With no source there is nowhere to keep the width: the write is dropped and the value still
    // reads 0.
    audio.SetAudioDisplayWidth(600);
    EXPECT_EQ(audio.AudioDisplayWidth(), 0.0);
    EXPECT_EQ(audio.Name(), "Audiospectrum");
    EXPECT_EQ(mpx.Name(), "MpxSpectrum");
}

/*
 * Puts the audio and multiplex spectrum views on screen and checks what passes between a widget,
 * its view model and the source. Widget widths travel down to the engine as requested bin counts,
 * while spectrum rows and source state travel up to the plot, the shade and the message. The tests
 * about engine calls and rows use a device controller whose calls are recorded. The test about the
 * shade and the message uses a fake source, whose state can be set one property at a time.
 */
#include "modules/tool-panels/AudioSpectrumView.h"
#include "modules/tool-panels/MpxSpectrumView.h"

#include "Controls/Spectrum.h"
#include "ToolPanelsTestSupport.h"
#include "support/TestEvents.h"

#include <QLabel>
#include <QTest>

using Demod = ITessaroBackend::Demodulator;
using TestEvents::WaitFor;

namespace {

// For tests that need the calls a real device controller sends on to the engine; Sent lists the
// arguments of each recorded call by its name.
class SpectrumViewsOnAController : public ToolPanesOnAController
{
protected:
    void SetUp() override
    {
        ToolPanesOnAController::SetUp();
        Themed();
        audio.SetModuleController(&modules);
        mpx.SetModuleController(&modules);
    }

    AudioSpectrumViewModel audio;
    MpxSpectrumViewModel mpx;
};

// Only the multiplex pane is connected here, since the test on this fixture sets the started
// state, demodulator and capability directly.
class SpectrumViews : public ToolPanes
{
protected:
    void SetUp() override
    {
        ToolPanes::SetUp();
        Themed();
        mpx.SetModuleController(&modules);
    }

    MpxSpectrumViewModel mpx;
};

} // namespace

TEST_F(SpectrumViewsOnAController, ThePanesAskTheEngineForTwoBinsPerPixelOnceForEachWidth)
{
    AudioSpectrumView audioView(&audio);
    MpxSpectrumView mpxView(&mpx);
    for (QWidget* view : {static_cast<QWidget*>(&audioView), static_cast<QWidget*>(&mpxView)}) {
        view->resize(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    // The layout may settle after the window is exposed, so the width has to be waited for before
    // the requests are compared.
    ASSERT_TRUE(WaitFor([&] { return audioView.SpectrumControl()->width() == 300; }));
    EXPECT_EQ(controller->AudioDisplayWidth(), 600.0);
    EXPECT_EQ(controller->MpxDisplayWidth(), 600.0);
    // The last number is the width asked for: 300 pixels times 2 gives 600. A list of exactly one
    // entry also proves that showing and laying out the view did not send the request twice.
    EXPECT_EQ(Sent("SetReceiverAudioFftOutputWidth"), QStringList{"1, 101, 600"});
    EXPECT_EQ(Sent("SetReceiverMpxFftOutputWidth"), QStringList{"1, 101, 600"});

    // A new height with the same width hands nothing over; a new width does.
    audioView.resize(300, 260);
    ASSERT_TRUE(WaitFor([&] { return audioView.SpectrumControl()->height() == 260; }));
    EXPECT_EQ(Sent("SetReceiverAudioFftOutputWidth").join(" | "), "1, 101, 600");
    // One more pixel asks for two more bins, 602, and the call is added after the first one.
    audioView.resize(301, 260);
    ASSERT_TRUE(WaitFor([&] { return audioView.SpectrumControl()->width() == 301; }));
    EXPECT_EQ(Sent("SetReceiverAudioFftOutputWidth").join(" | "), "1, 101, 600 | 1, 101, 602");
}

TEST_F(SpectrumViewsOnAController, RowsReachTheSpectrumAndEmptyOnesDoNot)
{
    AudioSpectrumView view(&audio);
    view.show();
    IDisplayRouterController::Bins row(600, 180);
    router.AudioSpectrumBinsReady(controller.get(), {});
    EXPECT_TRUE(view.SpectrumControl()->Bins().empty());
    // The plot holds all 600 bins of the row, whatever width the view has at the time.
    router.AudioSpectrumBinsReady(controller.get(), row);
    EXPECT_EQ(view.SpectrumControl()->Bins().size(), 600u);
}

TEST_F(SpectrumViews, TheMultiplexPaneSaysWhenItCannotShowTheMultiplex)
{
    MpxSpectrumView view(&mpx);
    view.show();
    // The shade covers every state but started with WFM. The message needs a started source as
    // well, so a stopped one is shaded without an explanation.
    const struct
    {
        bool started;
        Demod demodulator;
        bool shade, message;
    } cases[] = {{false, Demod::NFM, true, false},
                 {true, Demod::NFM, true, true},
                 {true, Demod::WFM, false, false},
                 {false, Demod::WFM, true, false}};
    // The capability stays on throughout the table, so only the started state and the demodulator
    // decide the outcome.
    primary.SetSupportsMpxFft(true);
    for (const auto& c : cases) {
        primary.SetStarted(c.started);
        primary.SetDemodulator(c.demodulator);
        // isHidden tells whether the widget itself was hidden, whatever its parents' state, which
        // makes it the right question for a child overlay.
        EXPECT_EQ(!view.DimmingOverlay()->isHidden(), c.shade) << c.started << static_cast<int>(c.demodulator);
        EXPECT_EQ(!view.UnavailableMessage()->isHidden(), c.message) << c.started << static_cast<int>(c.demodulator);
    }
    EXPECT_EQ(view.UnavailableMessage()->findChild<QLabel*>()->text(), "MPX view is unavailable");
    // The capability that arrives with the start lifts the message too.
    primary.SetSupportsMpxFft(false);
    // The table ended on WFM, so the lacking capability is now the only reason for the message.
    primary.SetStarted(true);
    EXPECT_FALSE(view.UnavailableMessage()->isHidden());
    primary.SetSupportsMpxFft(true);
    EXPECT_TRUE(view.UnavailableMessage()->isHidden());

    // The plot takes its values from the view model: half of 250000 is the span and a quarter of
    // it is the centre.
    primary.SetDemodSampleRate(250000);
    EXPECT_EQ(view.SpectrumControl()->PlotSpan(), 125000.0);
    EXPECT_EQ(view.SpectrumControl()->PlotCenterFrequency(), 62500);
    EXPECT_EQ(view.SpectrumControl()->PlotBottomLevel(), -70);
}

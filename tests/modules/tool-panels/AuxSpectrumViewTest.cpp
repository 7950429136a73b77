/*
 * Operates the aux spectrum view through its own widgets and signals, and checks the pop-ups,
 * plots, overlays and splitter together with the values that reach the source. A widget's action
 * goes to the view model and on to the source, and the accepted value comes back to the plots and
 * labels. One fixture uses a fake source for the tests about state and timing; the other uses a
 * started device controller, so that its ranges and the resulting engine calls count as well. Both
 * show a window of fixed size before each test, and the view must be gone before the view model it
 * points to.
 */
#include "modules/tool-panels/AuxSpectrumView.h"

#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"
#include "Themes/Popup.h"
#include "Themes/RepeatButton.h"
#include "Themes/ToggleButton.h"
#include "ToolPanelsTestSupport.h"
#include "Views/PanelParts.h"
#include "Views/Slider.h"
#include "support/TestEvents.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QTimer>

using TestEvents::Pump;
using TestEvents::WaitFor;

namespace {

// An aux pane over the fake source, in a shown window.
class AuxView : public ToolPanes
{
protected:
    // The theme is applied before the view is built, and the view is built on a pane that already
    // has its controllers. Exposure is awaited because the tests depend on real layout sizes.
    void SetUp() override
    {
        ToolPanes::SetUp();
        Themed();
        pane.SetModuleController(&modules);
        view = std::make_unique<AuxSpectrumView>(&pane);
        view->resize(700, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The view goes first, while its view model and the controllers of the base fixture are still
    // there to be disconnected from.
    void TearDown() override
    {
        view.reset();
        ToolPanes::TearDown();
    }

    AuxSpectrumViewModel pane;
    std::unique_ptr<AuxSpectrumView> view;
};

// The same over a started device controller of the recording engine.
class AuxViewOnAController : public ToolPanesOnAController
{
protected:
    void SetUp() override
    {
        ToolPanesOnAController::SetUp();
        Themed();
        pane.SetModuleController(&modules);
        view = std::make_unique<AuxSpectrumView>(&pane);
        view->resize(700, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Building and showing the view already sends calls, such as the first output width.
        // Clearing them lets a test compare only what it causes itself.
        backend.ClearCalls();
    }

    void TearDown() override
    {
        view.reset();
        ToolPanesOnAController::TearDown();
    }

    AuxSpectrumViewModel pane;
    std::unique_ptr<AuxSpectrumView> view;
};

constexpr int RefLevel = 1; // the display pop-up's "Ref. Level" slider

} // namespace

TEST_F(AuxView, ASliderMovedInAnOpenPopupFadesItForOnePointEightSecondsAfterTheFirstMove)
{
    primary.SetStarted(true);
    QFrame* border = view->DisplaySettingsPopupBorder();
    EXPECT_DOUBLE_EQ(PanelParts::Opacity(*border), PanelParts::PopupRestingOpacity);

    // No pop-up open: no fade, no timer.
    view->DisplaySlider(RefLevel)->setValue(-40);
    EXPECT_FALSE(view->FadeTimer()->isActive());

    // Checking the button is what opens the pop-up; the next line makes sure of that, as the fade
    // depends on it.
    view->DisplaySettingsButton()->setChecked(true);
    ASSERT_TRUE(view->DisplayPopup()->IsOpen());
    QElapsedTimer sinceFirstMove;
    // Started just before the move, so the measured time is never shorter than the fade itself.
    sinceFirstMove.start();
    view->DisplaySlider(RefLevel)->setValue(-41);
    EXPECT_DOUBLE_EQ(PanelParts::Opacity(*border), PanelParts::PopupFadedOpacity);
    EXPECT_EQ(primary.AuxDisplayTopLevel(), -41);
    // Later moves keep the first deadline.
    for (int value = -42; value > -48; --value) {
        // Six moves 200 ms apart take about 1.2 s. If each one restarted the 1.8 s interval, the
        // fade would last about 3 s and break the upper limit of 2.5 s below.
        Pump(200);
        view->DisplaySlider(RefLevel)->setValue(value);
    }
    ASSERT_TRUE(WaitFor([&] { return PanelParts::Opacity(*border) == PanelParts::PopupRestingOpacity; }, 4000));
    // The 50 ms allow for a timer that fires slightly early, the 700 ms for a slow event loop.
    EXPECT_GE(sinceFirstMove.elapsed(), AuxSpectrumView::PopupFadeIntervalMs - 50);
    EXPECT_LT(sinceFirstMove.elapsed(), AuxSpectrumView::PopupFadeIntervalMs + 700);
    EXPECT_FALSE(view->FadeTimer()->isActive());

    // The noise-blanker pop-up fades the same way.
    view->DisplaySettingsButton()->setChecked(false);
    view->NoiseBlankerSettingsButton()->setChecked(true);
    view->NoiseBlankerThresholdSlider()->setValue(50);
    EXPECT_DOUBLE_EQ(PanelParts::Opacity(*view->NoiseBlankerPopupBorder()), PanelParts::PopupFadedOpacity);
    // Only the pop-up that is open fades; the closed one keeps its resting opacity.
    EXPECT_DOUBLE_EQ(PanelParts::Opacity(*border), PanelParts::PopupRestingOpacity);
}

TEST_F(AuxView, ThePopupsListsShowOnlyWhileItIsOpen)
{
    primary.SetStarted(true);
    EXPECT_FALSE(view->FftSizeList()->isVisibleTo(view.get()));
    view->DisplaySettingsButton()->setChecked(true);
    // Asked relative to the pop-up, this tells whether the list would show inside it, whatever the
    // state of the windows above.
    EXPECT_TRUE(view->FftSizeList()->isVisibleTo(view->DisplayPopup()));
    EXPECT_EQ(view->FftSizeList()->count(), 9);
    // The entries double from 1024, so 65536 is the seventh of the nine, and it is the choice
    // before the user makes one.
    EXPECT_EQ(view->FftSizeList()->currentText(), "65536");
    EXPECT_EQ(view->FftWindowList()->itemText(3), "FlatTop");
    view->FftSizeList()->setCurrentIndex(0);
    EXPECT_EQ(primary.AuxDisplayFftSize(), 1024u);
}

TEST_F(AuxViewOnAController, AxisDragsStepTheLevelsOneDecibelWithinTheSourcesRanges)
{
    // Both levels start 1 dB below the highest value the controller accepts, 0 for the top and
    // -100 for the bottom. The first step up is therefore taken and the second refused.
    controller->SetAuxDisplayTopLevel(-1);
    controller->SetAuxDisplayBottomLevel(-101);
    Spectrum* spectrum = view->AuxSpectrum();
    // The first argument tells whether the level goes up or down, the second whether the top or
    // the bottom level is meant.
    emit spectrum->OnAxisDragChanged(true, true);
    EXPECT_EQ(controller->AuxDisplayTopLevel(), 0);
    emit spectrum->OnAxisDragChanged(true, true); // 1 dB is beyond the range
    EXPECT_EQ(controller->AuxDisplayTopLevel(), 0);
    emit spectrum->OnAxisDragChanged(false, true);
    EXPECT_EQ(controller->AuxDisplayTopLevel(), -1);
    emit spectrum->OnAxisDragChanged(true, false);
    EXPECT_EQ(controller->AuxDisplayBottomLevel(), -100);
    emit spectrum->OnAxisDragChanged(true, false);
    EXPECT_EQ(controller->AuxDisplayBottomLevel(), -100);
    emit spectrum->OnAxisDragChanged(false, false);
    EXPECT_EQ(controller->AuxDisplayBottomLevel(), -101);
    // The spectrum follows the accepted levels.
    EXPECT_EQ(spectrum->PlotTopLevel(), -1);
    EXPECT_EQ(spectrum->PlotBottomLevel(), -101);
}

TEST_F(AuxViewOnAController, TheEngineDeliversOneBinPerPixelOfTheSpectrum)
{
    view->resize(641, 600);
    ASSERT_TRUE(WaitFor([&] { return view->AuxSpectrum()->width() == 641; }));
    EXPECT_EQ(controller->AuxDisplayWidth(), 641.0);
    // The fixture cleared the calls, so the first one left is from this resize. value(0) gives an
    // empty string if there was none, so the check fails without reading past the end.
    EXPECT_EQ(Sent("SetReceiverAuxDisplayFftOutputWidth").value(0), "1, 101, 641");
}

TEST_F(AuxViewOnAController, AClickInNotchEditingInsertsANotchOneHundredHertzWideAndSelectsIt)
{
    view->ToggleNotchEdit()->click();
    EXPECT_TRUE(pane.AuxDisplayNotchEditEnable());
    EXPECT_TRUE(view->AuxSpectrum()->PlotEnableNotchEdit());
    // The plot's signal is sent directly with an offset of 1500, which spares the test from
    // turning a mouse position into a frequency.
    emit view->AuxSpectrum()->OnInsertNotch(1500);
    const auto notches = controller->ActiveNotches();
    // The lines below take the first notch and its key, which an empty map does not have, so the
    // test must stop here if the insertion failed.
    ASSERT_EQ(notches.size(), 1);
    EXPECT_EQ(notches.first(), std::make_pair(std::int64_t{1500}, std::uint32_t{100}));
    EXPECT_EQ(pane.SelectedNotch(), notches.firstKey());
    EXPECT_EQ(view->AuxSpectrum()->PlotSelectedNotch(), notches.firstKey());
    EXPECT_EQ(view->AuxSpectrum()->PlotActiveNotches(), notches);

    // A stopped source takes none, and no notch stays selected.
    controller->Stop();
    emit view->AuxSpectrum()->OnInsertNotch(2000);
    EXPECT_EQ(controller->ActiveNotches().size(), 1);
    EXPECT_EQ(pane.SelectedNotch(), 0u);
}

TEST_F(AuxViewOnAController, TheZoomButtonsStepTheSpectrumWhichHandsTheStepToTheEngine)
{
    // A click does not write the zoom itself. The view model asks for a step, the spectrum takes
    // it, and from there it reaches the controller and the waterfall.
    view->ZoomInButton()->click();
    view->ZoomInButton()->click();
    EXPECT_EQ(controller->AuxDisplayViewZoom(), 2u);
    EXPECT_EQ(view->AuxSpectrum()->PlotZoomLevel(), 2);
    EXPECT_EQ(view->AuxWaterfall()->PlotZoomLevel(), 2);
    // Two steps of fifteen: 2 / 15 is 0.1333, shown as 13.3%.
    EXPECT_EQ(view->ZoomText()->text(), "13.3%");
    view->ZoomOutButton()->click();
    // Every click sends one call with the centre offset at 0 and the new step, here 1, 2 and then
    // 1 again.
    EXPECT_EQ(Sent("SetReceiverAuxDisplayCenterOffset"), QStringList({"1, 101, 0, 1", "1, 101, 0, 2", "1, 101, 0, 1"}));
}

TEST_F(AuxView, TheShadeAndTheMessageFollowTheSourcesStateAndCapability)
{
    const struct
    {
        bool started, supports;
        bool shade, message;
    } cases[] = {
        {false, false, true, false}, {false, true, true, false}, {true, false, true, true}, {true, true, false, false}};
    // The shade lifts only when the source is both started and capable. The message needs a
    // started source without the capability, so a stopped one never shows it.
    for (const auto& c : cases) {
        primary.SetStarted(c.started);
        primary.SetSupportsAuxDisplayFft(c.supports);
        EXPECT_EQ(!view->DimmingOverlay()->isHidden(), c.shade) << c.started << c.supports;
        EXPECT_EQ(!view->UnavailableMessage()->isHidden(), c.message) << c.started << c.supports;
    }
    const QLabel* text = view->UnavailableMessage()->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Aux view is unavailable");
}

TEST_F(AuxView, TheSplitterFollowsAndStoresTheSpectrumHeight)
{
    primary.SetAuxDisplaySpectrumViewHeight(250);
    EXPECT_EQ(view->Splitter()->sizes().value(0), 250);
    // 0 shares the height equally.
    primary.SetAuxDisplaySpectrumViewHeight(0);
    const QList<int> shares = view->Splitter()->sizes();
    // An odd total height cannot be halved exactly, so the two parts may differ by one pixel.
    EXPECT_LE(std::abs(shares.value(0) - shares.value(1)), 1);
    // The second size is what remains of the total. With the sum unchanged the splitter has no
    // reason to rescale the 180.
    view->Splitter()->setSizes({180, shares.value(0) + shares.value(1) - 180});
    // setSizes does not emit splitterMoved, so the test sends the signal a user's drag would
    // cause; this is what makes the view store the height.
    emit view->Splitter()->splitterMoved(180, 1);
    EXPECT_EQ(primary.AuxDisplaySpectrumViewHeight(), 180.0);
}

TEST(AuxViewWithoutSource, ShowsNoZoomAndOffersNothing)
{
    Themed();
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    // Declared before the view, so it is destroyed after it: the view keeps a pointer to the pane.
    AuxSpectrumViewModel pane;
    pane.SetModuleController(&modules);
    AuxSpectrumView view(&pane);
    view.show();
    EXPECT_EQ(view.ZoomText()->text(), "0.0%");
    // The buttons are of different classes, so the list names QWidget as the common type. On
    // failure the object name tells which one was enabled.
    for (QWidget* control : std::initializer_list<QWidget*>{
             view.DisplaySettingsButton(), view.NoiseBlankerSettingsButton(), view.TogglePrefilterButton(),
             view.ToggleAsymFilter(), view.ToggleNotchEdit(), view.ZoomInButton(), view.ZoomOutButton()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(view.DimmingOverlay()->isHidden());
    // Without a source nothing is started, so the view is shaded like a stopped one and gives no
    // message.
    EXPECT_TRUE(view.UnavailableMessage()->isHidden());
}

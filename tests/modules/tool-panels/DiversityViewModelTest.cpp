/*
 * Checks the diversity pane between a fake source and its view, and once on a real controller down
 * to the calls the backend records. A value set on the pane goes to the selected source, whose
 * change comes back as a property name, and the view and its pad then show what the source holds.
 * Most tests share a fixture that gives the source its steps before the pane is attached, and they
 * read the order of the raised names as well as the values. The view tests apply the theme before
 * they build a view.
 */
#include "modules/tool-panels/DiversityViewModel.h"
#include "modules/tool-panels/Diversity.h"
#include "modules/tool-panels/DiversityView.h"

#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "ToolPanelsTestSupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace {

// Adds a pane attached to the primary source. As a member of the derived fixture the pane is
// destroyed before whatever the base fixture holds, so it can still let go of the source it
// follows.
class DiversityPane : public ToolPanes
{
protected:
    void SetUp() override
    {
        ToolPanes::SetUp();
        // Both steps are set before the pane is attached, so the pane has to pick them up from the
        // source's present state and not from a change. They stand for choices 3 and 0.
        primary.SetDiversityAmplitudeStep(0.01f);
        primary.SetDiversityPhaseStep(0.00001f);
        pane.SetModuleController(&modules);
    }
    // Shows `view` over a started source with diversity on; whether it was shown.
    bool ShowWithDiversityOn(DiversityView& view)
    {
        primary.SetStarted(true);
        primary.SetSupportsDiversity(true);
        primary.SetDiversityEnabled(true);
        // The pad needs room: the click test asks for more than 40 pixels per unit of amplitude, a
        // pad of more than 160 pixels on its shorter side.
        view.resize(500, 600);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    DiversityViewModel pane;
};

// Sends a left press and release straight to the widget. sendEvent returns after the widget has
// handled the event, so callers can check the result at once without running the event loop.
void Click(QWidget* widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The buttons of a release are those still held afterwards, hence none here although the left
    // one caused it.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// The two lookups are inverse to each other for choices 1 to 4. Choice 0 stands for the finest
// step, 0.00001, and is also the answer for a step that is not in the table.
TEST(DiversitySteps, TheTableMatchesStepsExactlyAndAnythingElseIsDisabled)
{
    const std::pair<std::int32_t, float> table[] = {{1, 0.0001f}, {2, 0.001f}, {3, 0.01f}, {4, 0.1f}};
    for (const auto& [index, step] : table) {
        EXPECT_EQ(DiversityViewModel::IndexToStepSize(index), step);
        EXPECT_EQ(DiversityViewModel::StepSizeToIndex(step), index);
    }
    // Indexes on either side of the table fall back to the finest step instead of failing.
    for (std::int32_t index : {0, -1, 5, 99})
        EXPECT_EQ(DiversityViewModel::IndexToStepSize(index), 0.00001f) << index;
    // The match is exact: 0.0100001 is close to 0.01 but does not become choice 3.
    for (float step : {0.00001f, 0.0f, 0.05f, 0.0100001f, 1.0f})
        EXPECT_EQ(DiversityViewModel::StepSizeToIndex(step), 0) << step;
}

TEST_F(DiversityPane, TheChoicesShowTheSourcesStepsAndAChoiceSetsThem)
{
    EXPECT_EQ(pane.DiversityAmplitudeStepSizeIndex(), 3);
    EXPECT_EQ(pane.DiversityPhaseStepSizeIndex(), 0); // 0.00001: "Disabled"
    EXPECT_EQ(pane.DiversityStepSizes(), QStringList({"Disabled", "0.0001", "0.001", "0.01", "0.1"}));

    auto raised = Follow(pane);
    pane.SetDiversityPhaseStepSizeIndex(4);
    EXPECT_EQ(primary.DiversityPhaseStep(), 0.1f);
    // Only the last two names matter here: the index the list is bound to, then the step itself.
    EXPECT_EQ(raised->mid(raised->size() - 2), QStringList({"DiversityPhaseStepSizeIndex", "DiversityPhaseStep"}));
    // The source's own change comes back as a new index.
    primary.SetDiversityAmplitudeStep(0.001f);
    EXPECT_EQ(pane.DiversityAmplitudeStepSizeIndex(), 2);
    // The choice already made does nothing.
    raised->clear();
    pane.SetDiversityPhaseStepSizeIndex(4);
    EXPECT_TRUE(raised->isEmpty());
    // "Disabled" means the finest step.
    pane.SetDiversityPhaseStepSizeIndex(0);
    EXPECT_EQ(primary.DiversityPhaseStep(), 0.00001f);
}

TEST_F(DiversityPane, TheSourcesChangesComeBackUnderTheirNamesWithTheDerivedOnes)
{
    auto raised = Follow(pane);
    primary.SetStarted(true);
    primary.SetSupportsDiversity(true);
    primary.SetDiversityEnabled(true);
    primary.SetDiversityPhase(180.0f);
    emit primary.PropertyChanged(QString()); // no name: nothing
    // Three of the source's names bring the derived one along, each time right after them. It is
    // announced without a look at its value: after the first change diversity is still off, so it
    // stays false and is raised all the same. The phase has no derived name.
    EXPECT_EQ(*raised,
              QStringList({"Started", "DiversityEnabledAndStarted", "SupportsDiversity", "DiversityEnabledAndStarted",
                           "DiversityEnabled", "DiversityEnabledAndStarted", "DiversityPhase"}));
    EXPECT_TRUE(pane.DiversityEnabledAndStarted());
    EXPECT_EQ(pane.DiversityPhase(), 180.0f);
}

// Each setter compares with the source first, so a repeated value raises nothing. That also ends
// the round trip when a view writes back a value it has just been given.
TEST_F(DiversityPane, ValuesGoToTheSourceOnlyWhenTheyDiffer)
{
    auto raised = Follow(pane);
    pane.SetDiversityAmplitude(1.25f);
    pane.SetDiversityAmplitude(1.25f);
    pane.SetDiversityPhase(-45.0f); // no range check: the source takes it
    EXPECT_EQ(primary.DiversityAmplitude(), 1.25f);
    EXPECT_EQ(primary.DiversityPhase(), -45.0f);
    EXPECT_EQ(*raised, QStringList({"DiversityAmplitude", "DiversityPhase"}));
    pane.SetDiversityLockPhase(true);
    pane.SetDiversityLockPhase(true);
    EXPECT_EQ(raised->last(), "DiversityLockPhase");
    EXPECT_EQ(raised->count("DiversityLockPhase"), 1);
    pane.SetDiversityEnabled(true);
    EXPECT_TRUE(primary.DiversityEnabled());
    // The first two names are those a change of the source brings back, as in the test above; the
    // pane then raises DiversityEnabled once more. Amplitude and phase are raised a single time.
    EXPECT_EQ(raised->mid(raised->size() - 3),
              QStringList({"DiversityEnabled", "DiversityEnabledAndStarted", "DiversityEnabled"}));
}

TEST_F(DiversityPane, AGonePaneStopsFollowingTheSource)
{
    // The pane dies while the source lives on. A connection left behind would call into the
    // destroyed object at the next change, while the fixture's own pane must still hear that
    // change.
    auto gone = std::make_unique<DiversityViewModel>();
    gone->SetModuleController(&modules);
    gone.reset();
    primary.SetStarted(true);
    primary.SetDiversityAmplitudeStep(0.1f);
    EXPECT_TRUE(pane.Started());
}

// No source is registered with the router here, so the getters give defaults. The setters drop
// their values instead of keeping them for later: the amplitude still reads 0 after 1 was set.
TEST(DiversityPaneWithoutSource, ShowsAStoppedSourceAndPassesNothingOn)
{
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    DiversityViewModel pane;
    pane.SetModuleController(&modules);
    EXPECT_FALSE(pane.Started());
    EXPECT_FALSE(pane.DiversityEnabledAndStarted());
    pane.SetDiversityAmplitude(1.0f);
    pane.SetDiversityEnabled(true);
    pane.SetDiversityAmplitudeStepSizeIndex(2);
    EXPECT_EQ(pane.DiversityAmplitude(), 0.0f);
    EXPECT_FALSE(pane.DiversityEnabled());
    EXPECT_EQ(pane.Name(), "Diversity");
}

TEST_F(DiversityPane, TheViewsShadeAndMessageFollowTheSourcesState)
{
    Themed();
    DiversityView view(&pane);
    view.show();
    // The rows show which state wins. A stopped source is shaded without a message and closes the
    // settings button. In the second row diversity is neither supported nor enabled, and the lack
    // of support is what gets reported.
    const struct
    {
        bool started, supports, enabled;
        bool shade;
        const char* message;
        bool button;
    } cases[] = {
        {false, true, true, true, "", false},
        {true, false, false, true, "Diversity is not supported by current source", true},
        {true, true, false, true, "Diversity is not enabled", true},
        {true, true, true, false, "", true},
    };
    for (const auto& c : cases) {
        primary.SetStarted(c.started);
        primary.SetSupportsDiversity(c.supports);
        primary.SetDiversityEnabled(c.enabled);
        const std::string what = std::to_string(c.started) + std::to_string(c.supports) + std::to_string(c.enabled);
        // isHidden tells whether the widget itself was hidden, whatever its parents do. The
        // container of the messages is therefore checked on its own before either message counts
        // as shown.
        EXPECT_EQ(!view.DimmingOverlay()->isHidden(), c.shade) << what;
        const bool messages = !view.Messages()->isHidden();
        const QString shown = !messages                                 ? ""
                              : !view.NotEnabledMessage()->isHidden()   ? view.NotEnabledMessage()->text()
                              : !view.NotSupportedMessage()->isHidden() ? view.NotSupportedMessage()->text()
                                                                        : "";
        EXPECT_EQ(shown, c.message) << what;
        EXPECT_EQ(view.DiversitySettingsButton()->isEnabled(), c.button) << what;
        // The pad and the boxes show whenever diversity is on, shade or not.
        EXPECT_EQ(!view.Controls()->isHidden(), c.enabled) << what;
    }
}

TEST_F(DiversityPane, TheBoxesTakeAnyValueAndStepByTheChosenStep)
{
    Themed();
    DiversityView view(&pane);
    primary.SetDiversityEnabled(true);
    primary.SetDiversityPhase(180.0f);
    primary.SetDiversityAmplitude(2.5f);
    EXPECT_EQ(view.PhaseBox()->value(), 180.0);
    EXPECT_EQ(view.AmplitudeBox()->value(), 2.5);
    // The step is the float widened to double, which is not the same number as the double 0.00001,
    // so the expected value is widened in the same way.
    EXPECT_DOUBLE_EQ(view.PhaseBox()->singleStep(), static_cast<double>(0.00001f));
    EXPECT_DOUBLE_EQ(view.AmplitudeBox()->singleStep(), static_cast<double>(0.01f));

    // A typed phase of 359.12345 and a step up by 0.00001 reach the device as they are.
    view.PhaseBox()->findChild<QLineEdit*>()->setText(QStringLiteral("359.12345"));
    QTest::keyClick(view.PhaseBox(), Qt::Key_Enter);
    EXPECT_FLOAT_EQ(primary.DiversityPhase(), 359.12345f);
    view.PhaseBox()->stepUp();
    // Floats near 359 lie about 0.00003 apart, wider than the step of 0.00001, so the comparison
    // allows for single precision.
    EXPECT_FLOAT_EQ(primary.DiversityPhase(), 359.12346f);
    view.AmplitudeBox()->setValue(-3.0);
    EXPECT_EQ(primary.DiversityAmplitude(), -3.0f);

    // Locked, the box is closed.
    view.AmplitudeLock()->click();
    EXPECT_TRUE(pane.DiversityLockAmplitude());
    EXPECT_FALSE(view.AmplitudeBox()->isEnabled());
}

// Every value the pad gives, with its five decimals, shows whole in its box under the theme.
TEST_F(DiversityPane, TheBoxesShowTheirWholeValues)
{
    Themed();
    DiversityView view(&pane);
    ASSERT_TRUE(ShowWithDiversityOn(view));
    // -360 gives the longest text, ten characters as -360.00000. The amplitude box gets a
    // hundredth of each value, here -3.6.
    for (const float value : {354.98181f, 0.00001f, 359.99999f, -360.0f}) {
        primary.SetDiversityPhase(value);
        primary.SetDiversityAmplitude(value / 100.0f);
        for (QDoubleSpinBox* box : {view.PhaseBox(), view.AmplitudeBox()}) {
            const QLineEdit* edit = box->findChild<QLineEdit*>();
            // Two pixels are kept spare. Text wider than the field would scroll and lose its first
            // or last digits.
            EXPECT_LT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->contentsRect().width() - 2)
                << edit->text().toStdString();
            EXPECT_GE(box->width(), 150);
        }
    }
}

TEST_F(DiversityPane, TheStepChoicesShowWhileThePopupIsOpenAndRoundThePadsValues)
{
    Themed();
    DiversityView view(&pane);
    ASSERT_TRUE(ShowWithDiversityOn(view));
    // isVisibleTo asks whether the list would show if the popup did, so the answer does not depend
    // on the popup being on screen.
    EXPECT_FALSE(view.AmplitudeStepList()->isVisibleTo(view.DiversityPopup()));
    view.DiversitySettingsButton()->setChecked(true);
    EXPECT_TRUE(view.AmplitudeStepList()->isVisibleTo(view.DiversityPopup()));
    EXPECT_EQ(view.AmplitudeStepList()->currentText(), "0.01");
    EXPECT_EQ(view.PhaseStepList()->currentText(), "Disabled");
    view.PhaseStepList()->setCurrentIndex(4);
    EXPECT_EQ(primary.DiversityPhaseStep(), 0.1f);
    EXPECT_EQ(view.Pad()->DiversityPhaseStep(), 0.1f);
    view.DiversitySettingsButton()->setChecked(false);
    EXPECT_FALSE(view.AmplitudeStepList()->isVisibleTo(view.DiversityPopup()));

    // A click on the pad: the amplitude to 2 places, the phase to 1, then drawn as the source holds them.
    Diversity* pad = view.Pad();
    const QPointF centre(pad->width() / 2.0, pad->height() / 2.0);
    const double quarter = std::min(pad->width(), pad->height()) / 4.0; // amplitude 1
    ASSERT_GT(quarter, 40.0);
    // The offset has length 1, as 0.36 + 0.64 = 1, so it lies on the inner circle. Its angle
    // clockwise from straight up is atan(0.6 / 0.8), or 36.87 degrees.
    Click(pad, centre + QPointF(quarter * 0.6, -quarter * 0.8));
    const double amplitude = primary.DiversityAmplitude(), phase = primary.DiversityPhase();
    // The pad works in whole pixels. With more than 40 pixels to the unit, one pixel is less than
    // 0.025 of amplitude and less than about 1.5 degrees, which the tolerances cover together with
    // the rounding to the steps.
    EXPECT_NEAR(amplitude, 1.0, 0.04);
    EXPECT_NEAR(phase, 36.87, 1.5);
    // A multiple of 0.01 gives a whole number here, apart from the error of single precision.
    EXPECT_NEAR(amplitude * 100.0, std::round(amplitude * 100.0), 1e-3);
    EXPECT_NEAR(phase * 10.0, std::round(phase * 10.0), 1e-3);
    EXPECT_NE(std::round(phase * 100.0), std::round(phase * 10.0) * 10.0 + 1); // not finer than the step
    EXPECT_EQ(pad->DiversityAmplitude(), primary.DiversityAmplitude());
    EXPECT_EQ(pad->DiversityPhase(), primary.DiversityPhase());

    // With the amplitude locked only the phase follows the pointer.
    view.AmplitudeLock()->click();
    // Straight down at one and a half times the inner circle: without the lock this would set the
    // amplitude to 1.5.
    Click(pad, centre + QPointF(0, quarter * 1.5));
    EXPECT_EQ(primary.DiversityAmplitude(), static_cast<float>(amplitude));
    EXPECT_NEAR(primary.DiversityPhase(), 180.0, 1.0);
}

TEST_F(ToolPanesOnAController, SwitchingDiversityOnThroughThePaneReachesTheEngine)
{
    // A device with diversity: started again with it.
    backend.SetResult(QStringLiteral("GetDeviceSupportsDiversity"), true);
    controller->Stop();
    controller->Start(0);
    ASSERT_TRUE(controller->SupportsDiversity());
    DiversityViewModel pane;
    pane.SetModuleController(&modules);
    // Diversity is still off, so these values are held and have to reach the engine when it is
    // switched on.
    pane.SetDiversityAmplitude(1.5f);
    pane.SetDiversityPhase(90.0f);
    backend.ClearCalls();
    pane.SetDiversityEnabled(true);
    QStringList sequence;
    // Other calls are left out, so the test fixes only the order of these: the device is stopped,
    // switched and started again, and amplitude and phase follow once it runs.
    for (const QString& name : backend.CallNames()) {
        if (name == "StopDevice" || name == "StartDevice" || name.startsWith("SetDeviceDiversity"))
            sequence.append(name);
    }
    EXPECT_EQ(sequence, QStringList({"StopDevice", "SetDeviceDiversityEnable", "StartDevice",
                                     "SetDeviceDiversityAmplitude", "SetDeviceDiversityPhase"}));
    EXPECT_EQ(Sent("SetDeviceDiversityEnable"), QStringList{"1, true"});
    EXPECT_TRUE(pane.DiversityEnabledAndStarted());
    // While started, each new value goes to the engine.
    backend.ClearCalls();
    pane.SetDiversityPhase(180.0f);
    EXPECT_EQ(Sent("SetDeviceDiversityPhase"), QStringList{"1, 180"});
}

/*
 * Drives the AGC profile pane as a real, shown window: what its labels and sliders display, how a
 * slider move reaches the stored settings, and how the overlay blocks input while the device is
 * stopped. Slider moves go through the view model into the global settings, and the labels follow
 * the notifications that come back. Edits made on the view model itself must reach the sliders by
 * the same way.
 */
#include "modules/profiles/AudioAgcProfilesView.h"

#include "Styles/Theme.h"
#include "Views/Slider.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Type = AudioAgcProfilesViewModel::ProfileType;
using Field = AudioAgcProfilesViewModel::Field;

// The view is declared last and so destroyed first, while the view model it was given still
// exists.
class AgcPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A static initialiser runs once per process, so the theme is applied to the shared
        // application by the first test and not again for later ones.
        static const bool themed = [] {
            Theme::Apply(*qApp);
            return true;
        }();
        (void)themed;
        modules.RegisterSource(primary.DisplayName(), &primary);
        editor.SetModuleController(&modules);
        view = std::make_unique<AudioAgcProfilesView>(&editor);
        view->resize(400, 700);
        view->show();
        // The overlay test asks which widget lies at a point on the screen, which needs a window
        // that is really up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    FakeRadioDeviceController primary{DeviceIdentifier::Primary};
    AudioAgcProfilesViewModel editor;
    std::unique_ptr<AudioAgcProfilesView> view;
};

} // namespace

TEST_F(AgcPanel, ShowsFastMediumSlowWithTheirValues)
{
    EXPECT_EQ(view->BlockTitles(), QStringList({"Fast", "Medium", "Slow"}));
    // Sliders hold whole numbers, so the attack counts in tenths: 10.1 is step 101, and the range
    // 10 to 400 means 1.0 to 40.0. Hold and release use one step per unit, so 496 is step 496.
    const struct
    {
        Type type;
        Field field;
        const char* text;
        int step, minimum, maximum;
    } rows[] = {
        {Type::Fast, Field::Attack, "10.1", 101, 10, 400},   {Type::Fast, Field::Hold, "496", 496, 0, 800},
        {Type::Fast, Field::Release, "603", 603, 400, 4000}, {Type::Medium, Field::Release, "2200", 2200, 400, 4000},
        {Type::Slow, Field::Hold, "0", 0, 0, 800},           {Type::Slow, Field::Release, "4000", 4000, 400, 4000},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(view->ValueOf(row.type, row.field)->text(), row.text);
        const Slider* slider = view->SliderOf(row.type, row.field);
        EXPECT_EQ(slider->value(), row.step);
        EXPECT_EQ(std::pair(slider->minimum(), slider->maximum()), std::pair(row.minimum, row.maximum));
    }
    // The blocks run top to bottom in that order.
    EXPECT_LT(view->SliderOf(Type::Fast, Field::Release)->mapTo(view.get(), QPoint()).y(),
              view->SliderOf(Type::Medium, Field::Attack)->mapTo(view.get(), QPoint()).y());
}

TEST_F(AgcPanel, OneAttackStepIsATenthExactlyAsSinglePrecision)
{
    // The editor is disabled while the device is stopped, so the device is started before a slider
    // is used.
    primary.SetStarted(true);
    Slider* attack = view->SliderOf(Type::Medium, Field::Attack);
    attack->setFocus();
    attack->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Step 101 becomes 102, and the stored value must be the float nearest to 10.2. A result that
    // carries a rounding error from adding a tenth could miss this exact comparison.
    EXPECT_EQ(settings.AudioAgcMediumProfile().Attack, 10.2f);
    EXPECT_EQ(editor.MediumAttack(), 10.2f);
    EXPECT_EQ(view->ValueOf(Type::Medium, Field::Attack)->text(), "10.2");
    // The slow profile began with the same attack, so a write to the wrong profile would show
    // here.
    EXPECT_EQ(settings.AudioAgcSlowProfile().Attack, 10.1f);

    Slider* hold = view->SliderOf(Type::Slow, Field::Hold);
    hold->setValue(120);
    EXPECT_EQ(settings.AudioAgcSlowProfile().Hold, 120.0f);
    EXPECT_EQ(view->ValueOf(Type::Slow, Field::Hold)->text(), "120");

    // An edit made elsewhere shows at once.
    editor.SetFastRelease(1234.0f);
    EXPECT_EQ(view->SliderOf(Type::Fast, Field::Release)->value(), 1234);
    EXPECT_EQ(view->ValueOf(Type::Fast, Field::Release)->text(), "1234");
}

TEST_F(AgcPanel, TheOverlayCoversTheEditorWhileThePrimaryDeviceIsStopped)
{
    EXPECT_TRUE(view->Overlay()->isVisible());
    EXPECT_FALSE(view->Editor()->isEnabled());
    Slider* release = view->SliderOf(Type::Fast, Field::Release);
    // The slider's centre is taken through screen coordinates, because the overlay is a different
    // widget with an origin of its own.
    const QPoint centre = view->Overlay()->mapFromGlobal(release->mapToGlobal(release->rect().center()));
    // No child of the overlay lies over the slider, so the overlay itself receives the click, as
    // the next check confirms for the whole application.
    EXPECT_EQ(view->Overlay()->childAt(centre), nullptr);
    EXPECT_EQ(QApplication::widgetAt(release->mapToGlobal(release->rect().center())), view->Overlay());
    QTest::mouseClick(view->Overlay(), Qt::LeftButton, {}, centre);
    // The release still has its default, so the click did not get through to the slider below.
    EXPECT_EQ(settings.AudioAgcFastProfile().Release, 603.0f);

    primary.SetStarted(true);
    EXPECT_FALSE(view->Overlay()->isVisible());
    EXPECT_TRUE(view->Editor()->isEnabled());
    // Stopping again must bring the overlay back; it is not a cover that is lifted once.
    primary.SetStarted(false);
    EXPECT_TRUE(view->Overlay()->isVisible());
}

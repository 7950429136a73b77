/*
 * Checks the view model behind the AGC profile editor against real settings and controllers, with
 * a fake device and a recording backend underneath. An edit goes from the editor's setter into the
 * global settings, and the change comes back through the AGC controller as the editor's own
 * property notifications. The device matters for the started state alone; the profile values can
 * be read without it. One test leaves out the module controller to show what the editor does
 * before it is connected.
 */
#include "modules/profiles/AudioAgcProfilesViewModel.h"

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "modules/profiles/AudioAgcProfilesPropertyNames.h"
#include "support/FakeRadioDeviceController.h"
#include "support/PropertyNames.h"
#include "support/RecordingTessaroBackend.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

namespace P = AudioAgcProfilesProperty;
using Type = AudioAgcProfilesViewModel::ProfileType;
using Field = AudioAgcProfilesViewModel::Field;

// The members are built in the order they stand in, each from those above it, and destroyed in
// reverse. The editor comes last so that it goes before the controllers and the device it listens
// to.
class AgcEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is registered before the editor gets the module controller, so it can already
        // be found when the editor connects.
        modules.RegisterSource(primary.DisplayName(), &primary);
        editor.SetModuleController(&modules);
    }

    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    FakeRadioDeviceController primary{DeviceIdentifier::Primary};
    AudioAgcProfilesViewModel editor;
};

} // namespace

TEST_F(AgcEditor, ShowsTheProfilesOfTheGlobalSettings)
{
    EXPECT_EQ(editor.Name(), "AudioAgcProfiles");
    EXPECT_EQ(modules.GetModuleByName("AudioAgcProfiles"), nullptr) << "it never joins the module list";
    const struct
    {
        Type type;
        float attack, hold, release;
    } defaults[] = {{Type::Slow, 10.1f, 0, 4000}, {Type::Medium, 10.1f, 0, 2200}, {Type::Fast, 10.1f, 496, 603}};
    // The floats are compared exactly: 10.1f must come through as the same single-precision value,
    // with no detour that rounds it.
    for (const auto& d : defaults) {
        EXPECT_EQ(editor.Value(d.type, Field::Attack), d.attack);
        EXPECT_EQ(editor.Value(d.type, Field::Hold), d.hold);
        EXPECT_EQ(editor.Value(d.type, Field::Release), d.release);
    }
    // The named getters must agree with Value(type, field), which the loop above has checked.
    EXPECT_EQ(editor.FastHold(), 496.0f);
    EXPECT_EQ(editor.MediumRelease(), 2200.0f);
    EXPECT_EQ(editor.SlowAttack(), 10.1f);
}

TEST_F(AgcEditor, AnEditChangesOnlyItsProfileAndRaisesAttackReleaseHold)
{
    // The editor's names follow the controller's OnProfileChanged, which follows the stored profile.
    QStringList order;
    // Both objects write into one list, so the test sees the order between them and not just
    // within each.
    QObject::connect(&settings, &ObservableObject::PropertyChanged, [&order](const QString& name) { order << name; });
    QObject::connect(&editor, &ObservableObject::PropertyChanged, [&order](const QString& name) { order << name; });
    QSignalSpy profileChanges(&agc, &IAudioAgcProfilesController::OnProfileChanged);

    editor.SetMediumHold(120.0f);
    // Only the hold was edited, yet the three names of the profile are raised, because the
    // controller reports a changed profile and not a changed field.
    EXPECT_EQ(order, QStringList({"AudioAgcMediumProfile", P::MediumAttack, P::MediumRelease, P::MediumHold}));
    ASSERT_EQ(profileChanges.size(), 1);
    EXPECT_EQ(profileChanges.at(0).at(0).value<Type>(), Type::Medium);
    EXPECT_EQ(settings.AudioAgcMediumProfile(), AudioAgcProfileModel(QStringLiteral("Medium"), 10.1f, 120.0f, 2200.0f));
    EXPECT_EQ(settings.AudioAgcSlowProfile(), AudioAgcProfileModel(QStringLiteral("Slow"), 10.1f, 0.0f, 4000.0f));
    EXPECT_EQ(settings.AudioAgcFastProfile(), AudioAgcProfileModel(QStringLiteral("Fast"), 10.1f, 496.0f, 603.0f));

    order.clear();
    // Both values are already in place, 120 from the edit above and 603 as the default, so neither
    // the settings nor the editor may notify.
    editor.SetMediumHold(120.0f);
    editor.SetFastRelease(603.0f);
    EXPECT_TRUE(order.isEmpty()) << order.join(' ').toStdString();
    EXPECT_EQ(profileChanges.size(), 1);

    // Nothing is written at the moment of an edit; the settings document goes at shutdown.
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetGlobalSettingsConfig")), 0);

    editor.SetFastAttack(12.5f);
    editor.SetSlowRelease(1000.0f);
    // The list was still empty before these two edits, so it holds exactly two groups of four
    // names, in the order of the edits.
    EXPECT_EQ(order, QStringList({"AudioAgcFastProfile", P::FastAttack, P::FastRelease, P::FastHold,
                                  "AudioAgcSlowProfile", P::SlowAttack, P::SlowRelease, P::SlowHold}));
}

TEST_F(AgcEditor, FollowsThePrimaryDevicesStartedStateOnly)
{
    QSignalSpy changes(&editor, &ObservableObject::PropertyChanged);
    EXPECT_FALSE(editor.Started());
    // A device change that has nothing to do with the editor comes first; the list below would
    // show it if the editor passed it on.
    primary.SetDemodulator(ITessaroBackend::Demodulator::USB);
    primary.SetStarted(true);
    EXPECT_TRUE(editor.Started());
    EXPECT_EQ(PropertyNames(changes), QStringList{P::Started});

    // A profile type the editor does not know raises nothing.
    changes.clear();
    emit agc.OnProfileChanged(static_cast<Type>(5));
    EXPECT_TRUE(changes.isEmpty());
}

TEST(AgcEditorAlone, WithoutAModuleControllerReadsZeroAndWritesNothing)
{
    AudioAgcProfilesViewModel editor;
    QSignalSpy changes(&editor, &ObservableObject::PropertyChanged);
    EXPECT_EQ(editor.SlowAttack(), 0.0f);
    // With no controller there is nowhere to store the value, so the setter must neither fail nor
    // notify.
    editor.SetSlowAttack(3.0f);
    EXPECT_FALSE(editor.Started());
    EXPECT_TRUE(changes.isEmpty());

    // A module controller without "Primary SP" leaves the pane covered.
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    editor.SetModuleController(&modules);
    // The profile values come from the settings and need no device, so they are readable at once
    // while the started state stays false.
    EXPECT_EQ(editor.FastHold(), 496.0f);
    EXPECT_FALSE(editor.Started());
}

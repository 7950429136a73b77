/*
 * Checks that a controller made while the engine is still reading its audio outputs starts with an
 * empty list and announces the outputs once when the reading ends, whereas outputs already read
 * are there at once.
 */
#include "DeviceControllerTestSupport.h"

#include "engine/RadioDevicePropertyNames.h"

#include "support/WaitUntil.h"

#include <QTest>

namespace {

// An engine whose list of audio outputs is still being read when the controller is made.
class SlowAudioListBackend : public RecordingTessaroBackend
{
public:
    // Reports the list as not ready for good, so the controller has to take the path that reads it
    // in the background.
    bool AudioDeviceListReady() override { return false; }
};

} // namespace

TEST(RadioDeviceControllerAudioList, OutputsStillBeingReadAreListedWhenTheReadingEnds)
{
    SlowAudioListBackend backend;
    backend.SetAudioDeviceList({QStringLiteral("default"), QStringLiteral("pulse")});
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    RadioDeviceController controller(&backend, nullptr, &router, &modules, &agc);
    QStringList raised;
    QObject::connect(&controller, &ObservableObject::PropertyChanged,
                     [&raised](const QString& name) { raised.append(name); });

    // Made without waiting for the list; the output in use is kept by its index meanwhile.
    EXPECT_TRUE(controller.AudioDevices().isEmpty());
    // The list arrives through the event loop, which qWaitFor keeps running while it polls.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return raised.contains(RadioDeviceProperty::AudioDevices); }, TestWait::Scaled(5000)));
    EXPECT_EQ(controller.AudioDevices(), QStringList({QStringLiteral("default"), QStringLiteral("pulse")}));
    EXPECT_EQ(raised.count(RadioDeviceProperty::AudioDevices), 1);
    // Work left in the pool could still use the engine, a local of this test, so it has to end
    // before the locals are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(DeviceController, OutputsReadAlreadyAreListedAtOnce)
{
    backend.SetAudioDeviceList({QStringLiteral("default")});
    // The old controller is destroyed before the new one is made; plain assignment would have both
    // alive over the same engine and router for a moment.
    controller.reset();
    controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
    EXPECT_EQ(controller->AudioDevices(), QStringList({QStringLiteral("default")}));
}

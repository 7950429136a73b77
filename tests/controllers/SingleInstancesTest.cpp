/*
 * Checks that the process-wide instances are built once, are wired to each other and run on the
 * engine interface installed beforehand. Engine() has to run before an instance is first asked
 * for, which is why each test begins with it. The instances and the engine's call log live as long
 * as the process, so state set by one test is still there in the next.
 */
#include "controllers/AudioAgcProfilesControllerSingleton.h"
#include "controllers/ColourPaletteControllerSingleton.h"
#include "controllers/DisplayRouterControllerSingleton.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "controllers/ModuleControllerSingleton.h"
#include "support/RecordingTessaroBackend.h"

#include <gtest/gtest.h>

namespace {

// The engine interface of this test process, installed before any single instance is built.
RecordingTessaroBackend& Engine()
{
    // The lambda runs on the first call only; later calls return the same object with its log
    // intact.
    static RecordingTessaroBackend* const backend = [] {
        auto* installed = new RecordingTessaroBackend();
        ITessaroBackendSingleton::Initialise(installed);
        return installed;
    }();
    return *backend;
}

} // namespace

TEST(SingleInstances, TheEngineInterfaceIsTheOneInstalled)
{
    RecordingTessaroBackend& backend = Engine();
    EXPECT_EQ(ITessaroBackendSingleton::Instance(), &backend);
}

TEST(SingleInstances, EachControllerIsBuiltOnceAndSharesTheOthers)
{
    RecordingTessaroBackend& backend = Engine();
    ModuleController& modules = ModuleControllerSingleton::Instance();
    EXPECT_EQ(&ModuleControllerSingleton::Instance(), &modules);
    // These counts cover the whole process, not just this test. The global settings count is
    // checked again below: still 1 after the other instances were asked for, so none of them read
    // the settings a second time.
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetModuleSettingsConfig")), 1);
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetGlobalSettingsConfig")), 1);

    EXPECT_EQ(modules.GlobalSettingsProvider(), &GlobalSettingsProviderSingleton::Instance());
    EXPECT_EQ(modules.DisplayRouter(), &DisplayRouterControllerSingleton::Instance());
    EXPECT_EQ(modules.AudioAgcProfilesController(), &AudioAgcProfilesControllerSingleton::Instance());
    EXPECT_EQ(modules.ColourPaletteController(), &ColourPaletteControllerSingleton::Instance());
    EXPECT_EQ(ColourPaletteControllerSingleton::Instance().DefaultWaterfallPaletteKey(), "SpecExt");
    EXPECT_EQ(&GlobalSettingsProviderSingleton::Instance(), &GlobalSettingsProviderSingleton::Instance());
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetGlobalSettingsConfig")), 1);

    // The AGC profiles are those of the global settings single instance.
    AudioAgcProfileModel quick(QStringLiteral("Quick"), 1, 2, 3);
    // Written through one instance and read back through another, which works only if both hold
    // the same settings object.
    AudioAgcProfilesControllerSingleton::Instance().SetProfile(IRadioDeviceController::AudioAgcProfileType::Fast,
                                                               quick);
    EXPECT_EQ(GlobalSettingsProviderSingleton::Instance().AudioAgcFastProfile(), quick);
}

TEST(SingleInstances, TheRouterStartsWithoutASelectedSource)
{
    // Called only to install the engine; the returned reference is not needed here.
    Engine();
    DisplayRouterController& router = DisplayRouterControllerSingleton::Instance();
    EXPECT_TRUE(router.SelectedSourceName().isNull());
    EXPECT_TRUE(router.AvailableSources().isEmpty());
}

/*
 * Checks the preferences view model over a real provider, which gets its settings as JSON from a
 * recording backend. Values flow from the provider into the view model when that is built, and
 * each setter passes its value back at once, with one notification from either object. The view
 * model keeps the index it was given even where the provider stores something coarser, which a
 * second view model over the same provider brings to light.
 */
#include "viewmodels/GlobalSettingsViewModel.h"

#include "controllers/GlobalSettingsProvider.h"
#include "support/PropertyNames.h"
#include "support/RecordingTessaroBackend.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

TEST(Preferences, StartsFromTheProviderAndWritesEverySettingThroughAtOnce)
{
    // Each object takes a pointer to the one before, so this order also keeps them alive long
    // enough.
    RecordingTessaroBackend backend;
    backend.GlobalSettingsConfig = QStringLiteral(
        R"({"IARURegion": 3, "RecordingFolder": "/srv/rec", "RdsStandardIsRbds": true, "DeviceDiscoveryEnabled": false})");
    GlobalSettingsProvider provider(&backend);
    GlobalSettingsViewModel preferences(&provider);
    EXPECT_EQ(preferences.RecordingsFolder(), "/srv/rec");
    EXPECT_EQ(preferences.IARURegionIndex(), 3u);
    EXPECT_EQ(preferences.RdsStandardIndex(), 1u);
    EXPECT_FALSE(preferences.DeviceDiscoveryEnabled());
    // Not in the JSON above, so this is the value for a missing setting.
    EXPECT_FALSE(preferences.ShowSidebarDeviceControls());
    // A region's index is its place in this list, so 3 is the last one and the 4 set further down
    // lies past the end.
    EXPECT_EQ(preferences.AvailableIARURegions(),
              QStringList({"None", "Africa, Europe, Middle East, Northern Asia", "Americas",
                           "Australia, Southern Asia, Pacific Islands"}));

    struct Case
    {
        std::function<void()> set;
        const char* viewModelName;
        const char* providerName;
        std::function<bool()> stored;
    };
    // The rows run in order on the same objects, and each needs a real change on both sides. The
    // region index goes from 3 to 2 to 4, where 4 is stored as None. The RDS index goes from 1 to
    // 2, which turns the stored true into false.
    const Case cases[] = {
        {[&] { preferences.SetRecordingsFolder(QString("")); }, "RecordingsFolder", "RecordingFolder",
         [&] { return provider.RecordingFolder().isEmpty(); }},
        {[&] { preferences.SetIARURegionIndex(2); }, "IARURegionIndex", "IARURegion",
         [&] { return provider.IARURegion() == IARU::Region::Americas; }},
        {[&] { preferences.SetIARURegionIndex(4); }, "IARURegionIndex", "IARURegion",
         [&] { return provider.IARURegion() == IARU::Region::None && preferences.IARURegionIndex() == 4; }},
        {[&] { preferences.SetRdsStandardIndex(2); }, "RdsStandardIndex", "RdsStandardIsRbds",
         [&] { return !provider.RdsStandardIsRbds() && preferences.RdsStandardIndex() == 2; }},
        {[&] { preferences.SetDeviceDiscoveryEnabled(true); }, "DeviceDiscoveryEnabled", "DeviceDiscoveryEnabled",
         [&] { return provider.DeviceDiscoveryEnabled(); }},
        {[&] { preferences.SetShowSidebarDeviceControls(true); }, "ShowSidebarDeviceControls",
         "ShowSidebarDeviceControls", [&] { return provider.ShowSidebarDeviceControls(); }},
    };
    for (const Case& c : cases) {
        // New spies for each row, so that the counts cover this row alone.
        QSignalSpy own(&preferences, &ViewModelBase::PropertyChanged);
        QSignalSpy providers(&provider, &ObservableObject::PropertyChanged);
        c.set();
        // Compares the whole list, so an extra notification fails as well as a missing one. The
        // two names may differ, as RecordingsFolder and RecordingFolder do.
        EXPECT_EQ(PropertyNames(own), QStringList{c.viewModelName});
        EXPECT_EQ(PropertyNames(providers), QStringList{c.providerName});
        EXPECT_TRUE(c.stored()) << c.viewModelName;
        // The same value again sets and raises nothing.
        c.set();
        EXPECT_EQ(own.count(), 1) << c.viewModelName;
        EXPECT_EQ(providers.count(), 1) << c.viewModelName;
    }

    // A window opened later starts from the provider's values of then.
    GlobalSettingsViewModel reopened(&provider);
    // The first view model still says 4 here and 2 for RDS, but None and false were stored, and
    // both read back as 0.
    EXPECT_EQ(reopened.IARURegionIndex(), 0u);
    EXPECT_EQ(reopened.RdsStandardIndex(), 0u);
    EXPECT_TRUE(reopened.ShowSidebarDeviceControls());
}

TEST(Preferences, TheResetCommandAsksForTheLayoutReset)
{
    RecordingTessaroBackend backend;
    GlobalSettingsProvider provider(&backend);
    GlobalSettingsViewModel preferences(&provider);
    // The request is watched on the provider, the only object the view model was given to pass it
    // on.
    QSignalSpy reset(&provider, &IGlobalSettingsProvider::OnRequestRequestDockLayout);
    ASSERT_TRUE(preferences.ResetLayoutCommand()->CanExecute());
    preferences.ResetLayoutCommand()->Execute();
    EXPECT_EQ(reset.count(), 1);
}

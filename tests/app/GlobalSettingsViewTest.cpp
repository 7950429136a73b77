/*
 * Drives the preferences window through its own controls and checks that each change reaches the
 * global settings with no confirming step. A small fixture builds the window over the test's
 * settings and puts a scripted answer in place of the folder dialog, so nothing waits for a user.
 * The first test covers the lists, the switches and the reset button, the second the recording
 * folder and the check for UNC paths.
 */
#include "app/GlobalSettingsView.h"
#include "viewmodels/MainRadioTestSupport.h"

#include "Themes/ToggleSwitch.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The window over the test's global settings, with a folder picker that answers `answer` (an empty
// address: the user cancelled).
struct Preferences
{
    // The picker lambda keeps `this` to count its calls, so a Preferences object must stay where
    // it was built; a copy would count into the first one. On a cancel `chosen` is not called at
    // all, rather than called with an empty address.
    explicit Preferences(PaneServices& services, const QUrl& answer = {})
        : view(new GlobalSettingsViewModel(&services.settings), nullptr,
               [this, answer](QWidget* owner, std::function<void(const QUrl&)> chosen) {
                   ++pickers;
                   pickerOwner = owner;
                   if (!answer.isEmpty())
                       chosen(answer);
               })
    {}

    int pickers = 0;
    QWidget* pickerOwner = nullptr;
    // Declared last, so the members that the picker writes to are set up before the view and
    // outlive it.
    GlobalSettingsView view;
};

} // namespace

TEST(GlobalSettingsView, EveryChangeGoesToTheGlobalSettingsAtOnce)
{
    PaneServices services;
    Preferences preferences(services);
    GlobalSettingsView& view = preferences.view;
    EXPECT_EQ(view.windowTitle(), "Preferences");
    EXPECT_EQ(view.size(), QSize(550, 600));
    ASSERT_EQ(view.RegionList()->count(), 4);
    EXPECT_EQ(view.RegionList()->itemText(2), "Americas");
    EXPECT_EQ(view.RdsStandardList()->itemText(0), "RDS (Non US)");
    EXPECT_EQ(view.RdsStandardList()->itemText(1), "RBDS (US)");

    // findText() gives -1 for a missing text, which would clear the selection, so the check on the
    // settings also fails if the entry is renamed.
    view.RegionList()->setCurrentIndex(view.RegionList()->findText("Americas"));
    EXPECT_EQ(IARU::ToUint(services.settings.IARURegion()), 2u);
    view.RdsStandardList()->setCurrentIndex(view.RdsStandardList()->findText("RBDS (US)"));
    EXPECT_TRUE(services.settings.RdsStandardIsRbds());
    view.RdsStandardList()->setCurrentIndex(0);
    EXPECT_FALSE(services.settings.RdsStandardIsRbds());

    // The starting value is read first, so the test holds whatever the default is.
    const bool discovery = services.settings.DeviceDiscoveryEnabled();
    view.DeviceDiscoverySwitch()->click();
    EXPECT_EQ(services.settings.DeviceDiscoveryEnabled(), !discovery);
    const bool sidebar = services.settings.ShowSidebarDeviceControls();
    view.SidebarDeviceControlsSwitch()->click();
    EXPECT_EQ(services.settings.ShowSidebarDeviceControls(), !sidebar);

    // Reset asks the settings for a layout reset.
    int resets = 0;
    QObject::connect(&services.settings, &IGlobalSettingsProvider::OnRequestRequestDockLayout, [&resets] { ++resets; });
    view.ResetButton()->click();
    EXPECT_EQ(resets, 1);
}

TEST(GlobalSettingsView, AChosenFolderIsKeptAsItsPathAndACancelledPickerChangesNothing)
{
    PaneServices services;
    // A folder that is not empty shows that a cancel neither replaces nor clears it.
    services.settings.SetRecordingFolder(QStringLiteral("/srv/before"));
    {
        // The block ends this window before the second one is opened over the same settings.
        Preferences cancelled(services);
        cancelled.view.RecordingFolderPicker()->click();
        EXPECT_EQ(cancelled.pickers, 1);
        EXPECT_EQ(cancelled.pickerOwner, &cancelled.view);
        EXPECT_EQ(services.settings.RecordingFolder(), "/srv/before");
    }
    // Spaces, a letter outside ASCII and markup in one path: the setting has to hold the plain
    // local path, not the percent-encoded form of the address.
    const QString folder = QStringLiteral("/home/user/My Recordings/Überall <b>x</b>");
    Preferences chosen(services, QUrl::fromLocalFile(folder));
    chosen.view.RecordingFolderPicker()->click();
    EXPECT_EQ(services.settings.RecordingFolder(), folder);
    EXPECT_EQ(chosen.view.RecordingsFolderText()->text(), folder);
    // With QLabel's default automatic format, the "<b>" in the folder's name could be read as rich
    // text.
    EXPECT_EQ(chosen.view.RecordingsFolderText()->textFormat(), Qt::PlainText);
    // The tool tip shows the whole path as it is, never as markup.
    EXPECT_TRUE(chosen.view.RecordingsFolderText()->toolTip().contains(folder.toHtmlEscaped()));

    // The escaped literal stands for \\server\share; a local path and a string of blanks do not
    // count as UNC.
    EXPECT_TRUE(GlobalSettingsView::IsUncPath("\\\\server\\share"));
    EXPECT_FALSE(GlobalSettingsView::IsUncPath("/home/user"));
    EXPECT_FALSE(GlobalSettingsView::IsUncPath("   "));
}

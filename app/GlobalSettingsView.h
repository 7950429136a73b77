#pragma once

#include "app/DialogWindow.h"
#include "viewmodels/GlobalSettingsViewModel.h"

#include <QPointer>
#include <QUrl>
#include <functional>

class Bindings;
class QComboBox;
class QLabel;
class QPushButton;
class ToggleSwitch;

// The "Preferences" window: device discovery, the sidebar's device controls, the IARU region, the
// RDS standard, the recordings folder and the layout reset. Every change goes to the global settings
// at once through the view model; "OK" only closes.
class GlobalSettingsView : public DialogWindow
{
    Q_OBJECT

public:
    // Asks for one folder over `owner`; calls `chosen` with it, or never when the user cancels.
    using FolderPicker = std::function<void(QWidget* owner, std::function<void(const QUrl&)> chosen)>;

    // Without a picker the file dialog "Select Recording Folder" asks.
    GlobalSettingsView(GlobalSettingsViewModel* viewModel, QWidget* owner, FolderPicker picker = {});

    ToggleSwitch* DeviceDiscoverySwitch() const { return _deviceDiscovery; }
    ToggleSwitch* SidebarDeviceControlsSwitch() const { return _sidebarDeviceControls; }
    QComboBox* RegionList() const { return _regions; }
    QComboBox* RdsStandardList() const { return _rdsStandards; }
    QLabel* RecordingsFolderText() const { return _folder; }
    QPushButton* RecordingFolderPicker() const { return _folderPicker; }
    QPushButton* ResetButton() const { return _reset; }

    // Runs the picker and stores a chosen folder.
    void ChooseFolder();
    // A Windows network path: two backslashes first.
    static bool IsUncPath(const QString& path);
    // The text a chosen folder is stored as: its local path, unescaped, or a network path as given.
    static QString FolderText(const QUrl& folder);

private:
    void ShowFolder(const QString& folder);

    QPointer<GlobalSettingsViewModel> _viewModel;
    FolderPicker _picker;
    Bindings* _bindings;
    ToggleSwitch* _deviceDiscovery = nullptr;
    ToggleSwitch* _sidebarDeviceControls = nullptr;
    QComboBox* _regions = nullptr;
    QComboBox* _rdsStandards = nullptr;
    QLabel* _folder = nullptr;
    QPushButton* _folderPicker = nullptr;
    QPushButton* _reset = nullptr;
};

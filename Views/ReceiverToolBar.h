#pragma once

#include <QWidget>

class Bindings;
class DeviceSettingsPopup;
class DisplaySettingsPopup;
class InlineMenu;
class MainRadioViewModel;
class NetworkInformationPopup;
class Popup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class RepeatButton;
class Separator;
class ToggleButton;

// The receiver panel's tool bar: a framed row that scrolls sideways when the panel is narrower, never
// wrapping. Left: start/stop, the device list and its refresh, Add VRX, and the device settings, network
// information and display settings buttons with their pop-ups. Right: zoom, touch controls, mute and
// volume, the aux display source, the spectrum/waterfall toggle, the sidebar toggle and the other actions.
class ReceiverToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit ReceiverToolBar(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);

    QScrollArea* ScrollArea() const { return _scrollArea; }
    QWidget* Content() const { return _content; }
    QPushButton* StartButton() const { return _start; }
    QLabel* PlayIcon() const { return _playIcon; }
    QLabel* StopIcon() const { return _stopIcon; }
    QComboBox* DeviceList() const { return _devices; }
    QPushButton* RefreshButton() const { return _refresh; }
    Separator* DeviceSeparator() const { return _separator; }
    QPushButton* AddVrxButton() const { return _addVrx; }
    ToggleButton* DeviceSettingsButton() const { return _deviceSettings; }
    ToggleButton* NetworkInformationButton() const { return _networkInformation; }
    ToggleButton* DisplaySettingsButton() const { return _displaySettings; }
    DeviceSettingsPopup* DevicePopup() const { return _devicePopup; }
    NetworkInformationPopup* NetworkPopup() const { return _networkPopup; }
    DisplaySettingsPopup* DisplayPopup() const { return _displayPopup; }
    RepeatButton* ZoomOutButton() const { return _zoomOut; }
    QLabel* ZoomText() const { return _zoomText; }
    RepeatButton* ZoomInButton() const { return _zoomIn; }
    ToggleButton* TouchButton() const { return _touch; }
    ToggleButton* MuteButton() const { return _mute; }
    QLabel* UnmutedIcon() const { return _unmutedIcon; }
    QLabel* MutedIcon() const { return _mutedIcon; }
    QSlider* VolumeSlider() const { return _volume; }
    ToggleButton* AuxSourceButton() const { return _auxSource; }
    QPushButton* SpectrumWaterfallButton() const { return _spectrumWaterfall; }
    ToggleButton* SidebarButton() const { return _sidebar; }
    ToggleButton* OtherActionsButton() const { return _otherActions; }
    Popup* OtherPopup() const { return _otherPopup; }
    InlineMenu* OtherActionsMenu() const { return _menu; }

    // The pop-ups live in the panel's window once opened; the panel takes them down with it.
    QList<Popup*> Popups() const;

private:
    QWidget* BuildLeftGroup();
    QWidget* BuildRightGroup();

    QScrollArea* _scrollArea;
    QWidget* _content;
    QPushButton* _start = nullptr;
    QLabel* _playIcon = nullptr;
    QLabel* _stopIcon = nullptr;
    QComboBox* _devices = nullptr;
    QPushButton* _refresh = nullptr;
    Separator* _separator = nullptr;
    QPushButton* _addVrx = nullptr;
    ToggleButton* _deviceSettings = nullptr;
    ToggleButton* _networkInformation = nullptr;
    ToggleButton* _displaySettings = nullptr;
    DeviceSettingsPopup* _devicePopup = nullptr;
    NetworkInformationPopup* _networkPopup = nullptr;
    DisplaySettingsPopup* _displayPopup = nullptr;
    RepeatButton* _zoomOut = nullptr;
    QLabel* _zoomText = nullptr;
    RepeatButton* _zoomIn = nullptr;
    ToggleButton* _touch = nullptr;
    ToggleButton* _mute = nullptr;
    QLabel* _unmutedIcon = nullptr;
    QLabel* _mutedIcon = nullptr;
    QSlider* _volume = nullptr;
    ToggleButton* _auxSource = nullptr;
    QPushButton* _spectrumWaterfall = nullptr;
    ToggleButton* _sidebar = nullptr;
    ToggleButton* _otherActions = nullptr;
    Popup* _otherPopup = nullptr;
    InlineMenu* _menu = nullptr;
};

#pragma once

#include "Views/Bindings.h"
#include "engine/IRadioDeviceController.h"
#include "engine/Notification.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <cstdint>

class AgcSquelchSectionView;
class AudioSectionView;
class BandsKeypadSectionView;
class ControlSectionView;
class DeviceSectionView;
class DisplayArea;
class OptionsSectionView;
class Digits;
class MainRadioViewModel;
class OverlayCanvas;
class Popup;
class PowerMeasurementView;
class QFrame;
class QScrollArea;
class QTimer;
class ReceiverToolBar;
class Slider;
class Spectrum;
class StackPanel;
class ToggleButton;
class Waterfall;

// The receiver panel: the view of one receiver pane (primary device, secondary device or virtual
// receiver). A tool bar with its settings pop-ups across the top; below it the display area (spectrum over
// waterfall with the meters, the frequency read-out and the badges) and the sidebar column. The panel
// binds its parts to its data context and turns the drawing controls' gestures into view-model changes.
// Main-display rows go from the view model straight to the spectrum and then the waterfall, on the
// engine's thread, as the same array.
class MainRadioView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MenuFadeIntervalMs = 1800;
    static constexpr int CenterFrequencyIntervalMs = 100;
    static constexpr int SidebarWidth = 320;

    explicit MainRadioView(MainRadioViewModel* viewModel = nullptr, QWidget* parent = nullptr);
    ~MainRadioView() override;

    // A receiver view model binds the panel to it; anything else leaves the panel without one.
    void SetDataContext(QObject* context);
    QObject* DataContextObject() const { return _dataContext; }
    MainRadioViewModel* ViewModel() const;

    // The window hosting the panel; fails with "Invalid owner" while the panel stands alone.
    QWidget* GetTopLevel() const;

    ReceiverToolBar* ToolBar() const { return _toolBar; }
    DisplayArea* Display() const { return _display; }
    QFrame* Sidebar() const { return _sidebar; }
    // The sidebar's sections, stacked with 5 px between them.
    StackPanel* SidebarSections() const { return _sidebarSections; }
    DeviceSectionView* DeviceSection() const { return _deviceSection; }
    ControlSectionView* ControlSection() const { return _controlSection; }
    AgcSquelchSectionView* AgcSquelchSection() const { return _agcSquelchSection; }
    AudioSectionView* AudioSection() const { return _audioSection; }
    BandsKeypadSectionView* BandsKeypadSection() const { return _bandsKeypadSection; }
    OptionsSectionView* OptionsSection() const { return _optionsSection; }
    QScrollArea* SidebarScrollViewer() const { return _renderingParamsPanelScrollViewer; }

    // The pop-up fade and the centre-drag throttle, for inspection.
    QTimer* MenuFadeTimer() const { return _menuFadeTimer; }
    QTimer* CenterFrequencyTimer() const { return _centerFrequencyTimer; }
    QString PopupName() const { return _popupName; }
    std::uint64_t PendingCenterFrequency() const { return _newCenterFrequency; }
    // The timers' ticks.
    void OnMenuFadeTimerTick();
    void OnCenterFrequencyTimerTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class PopupGroup { Agc, Device, Display };

    void FindElements();
    void SubscribeControls();
    void Bind();
    void Unbind();
    void FadePopup(PopupGroup group, const Slider* source);
    void HandOverDisplayWidth();
    void OnAxisDragChanged(bool down, bool left);
    void OnTunedFrequencyProposed(qint64 frequency);
    void OnBandwidthProposed(qint32 bandwidth);
    void OnCenterFrequencyProposed(qint64 centerFrequency);
    void OnScaleChanged(qint64 center, float scale, qint32 zoom);
    void OnDisplayOffsetChanged(qint64 offset);
    void OnRequestWaterfallPalette(const QString& key);
    void OnRequestSpectrumGradient(const QString& key);

    QPointer<QObject> _dataContext;
    QPointer<MainRadioViewModel> _viewModel;
    Bindings _bindings;
    Notification<const IRadioDeviceController::Bins&>::Token _mainFftToken = 0;
    QMetaObject::Connection _zoomConnection;

    QTimer* _menuFadeTimer;
    QTimer* _centerFrequencyTimer;
    QString _popupName;
    // Every border dimmed since the last tick goes back to rest together.
    QSet<QWidget*> _fadedBorders;
    std::uint64_t _newCenterFrequency = 0;

    ReceiverToolBar* _toolBar;
    DisplayArea* _display;
    QFrame* _sidebar;
    StackPanel* _sidebarSections;
    DeviceSectionView* _deviceSection;
    ControlSectionView* _controlSection;
    AgcSquelchSectionView* _agcSquelchSection;
    AudioSectionView* _audioSection;
    BandsKeypadSectionView* _bandsKeypadSection;
    OptionsSectionView* _optionsSection;
    QList<QPointer<Popup>> _popups;

    // The named elements the panel works with, found by name once it is built.
    Popup* _devicePopup = nullptr;
    QFrame* _deviceSettingsPopupBorder = nullptr;
    Popup* _agcPopup = nullptr;
    QFrame* _agcSettingsPopupBorder = nullptr;
    Slider* _setPointSlider = nullptr;
    Slider* _agcAttackSlider = nullptr;
    Slider* _agcDecaySlider = nullptr;
    Slider* _agcDecayDelaySlider = nullptr;
    Slider* _agcDecayThresholdSlider = nullptr;
    Slider* _ifGainSlider = nullptr;
    Slider* _rfGainSlider = nullptr;
    Popup* _displayPopup = nullptr;
    QFrame* _displaySettingsPopupBorder = nullptr;
    Slider* _fftRateSlider = nullptr;
    Slider* _refLevelSlider = nullptr;
    Slider* _bottomLevelSlider = nullptr;
    Slider* _spectrumAverageSlider = nullptr;
    Slider* _waterfallAverageSlider = nullptr;
    Slider* _waterfallGainSlider = nullptr;
    Slider* _waterfallContrastSlider = nullptr;
    Spectrum* _spectrum = nullptr;
    Waterfall* _waterfall = nullptr;
    Digits* _digits = nullptr;
    QScrollArea* _renderingParamsPanelScrollViewer = nullptr;
};

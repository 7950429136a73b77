#pragma once

#include "Controls/GridLength.h"
#include "Themes/Popup.h"
#include "Views/Bindings.h"
#include "engine/Notification.h"
#include "modules/tool-panels/AuxSpectrumViewModel.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QSplitter;
class QTimer;
class RepeatButton;
class Slider;
class Spectrum;
class ToggleButton;
class ToggleSwitch;
class Waterfall;

// The view of the aux spectrum pane: a tool bar with the display and noise-blanker pop-ups, the
// prefilter, asymmetric-filter and notch-edit toggles and the zoom group, over the aux spectrum and its
// waterfall. Rows go from the view model to both controls on the engine thread; the controls' gestures
// become view-model calls. While a slider of an open pop-up moves, the pop-up fades for 1.8 s after the
// first move. The view leaves its view model's rows before its controls go.
class AuxSpectrumView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PopupFadeIntervalMs = 1800;
    // Every notch the user inserts is this wide.
    static constexpr std::uint32_t NewNotchBandwidth = 100;

    explicit AuxSpectrumView(AuxSpectrumViewModel* viewModel = nullptr, QWidget* parent = nullptr);
    ~AuxSpectrumView() override;

    // An aux view model binds the view to it; anything else leaves it without one.
    void SetDataContext(QObject* context);
    AuxSpectrumViewModel* ViewModel() const { return _viewModel; }

    ToggleButton* DisplaySettingsButton() const { return _displaySettingsButton; }
    Popup* DisplayPopup() const { return _displayPopup; }
    QFrame* DisplaySettingsPopupBorder() const { return _displaySettingsPopupBorder; }
    QComboBox* FftSizeList() const { return _fftSizes; }
    QComboBox* FftWindowList() const { return _fftWindows; }
    // The display pop-up's seven sliders in row order (rate, reference, base, the averages, gain, contrast).
    Slider* DisplaySlider(int row) const { return _displaySliders[row]; }
    static constexpr int DisplaySliderCount = 7;
    ToggleButton* NoiseBlankerSettingsButton() const { return _noiseBlankerSettingsButton; }
    Popup* NoiseBlankerPopup() const { return _noiseBlankerPopup; }
    QFrame* NoiseBlankerPopupBorder() const { return _noiseBlankerPopupBorder; }
    ToggleSwitch* NoiseBlankerSwitch() const { return _noiseBlankerSwitch; }
    Slider* NoiseBlankerThresholdSlider() const { return _noiseBlankerThresholdSlider; }
    ToggleButton* TogglePrefilterButton() const { return _togglePrefilterButton; }
    ToggleButton* ToggleAsymFilter() const { return _toggleAsymFilter; }
    ToggleButton* ToggleNotchEdit() const { return _toggleNotchEdit; }
    RepeatButton* ZoomOutButton() const { return _zoomOut; }
    QLabel* ZoomText() const { return _zoomText; }
    RepeatButton* ZoomInButton() const { return _zoomIn; }
    Spectrum* AuxSpectrum() const { return _spectrum; }
    Waterfall* AuxWaterfall() const { return _waterfall; }
    QSplitter* Splitter() const { return _splitter; }
    QWidget* DimmingOverlay() const { return _dimming; }
    QWidget* UnavailableMessage() const { return _unavailable; }
    QTimer* FadeTimer() const { return _timer; }

    // The spectrum row's length: one star shares the height with the waterfall, pixels fix it.
    GridLength SpectrumRowHeight() const { return _spectrumRowHeight; }
    void SetSpectrumRowHeight(const GridLength& height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildToolBar(QWidget* parent);
    void BuildDisplayPopup();
    void BuildNoiseBlankerPopup();
    void Bind();
    void Unbind();
    void ApplyRowHeights();

    void Display_ValueChanged();
    void Timer_Tick();
    void AxisPositionChanged(bool down, bool left);
    void DisplayWidthChanged();

    QPointer<AuxSpectrumViewModel> _viewModel;
    Bindings _bindings;
    QMetaObject::Connection _zoomConnection;
    Notification<const AuxSpectrumViewModel::Bins&>::Token _auxFftToken = 0;
    QTimer* _timer;
    ToggleButton* _displaySettingsButton = nullptr;
    QPointer<Popup> _displayPopup;
    QFrame* _displaySettingsPopupBorder = nullptr;
    QComboBox* _fftSizes = nullptr;
    QComboBox* _fftWindows = nullptr;
    QWidget* _fftSizeCell = nullptr;
    QWidget* _fftWindowCell = nullptr;
    Slider* _displaySliders[DisplaySliderCount] = {};
    QLabel* _displayValues[DisplaySliderCount] = {};
    ToggleButton* _noiseBlankerSettingsButton = nullptr;
    QPointer<Popup> _noiseBlankerPopup;
    QFrame* _noiseBlankerPopupBorder = nullptr;
    ToggleSwitch* _noiseBlankerSwitch = nullptr;
    QWidget* _noiseBlankerThresholdCell = nullptr;
    Slider* _noiseBlankerThresholdSlider = nullptr;
    QLabel* _noiseBlankerThresholdValue = nullptr;
    ToggleButton* _togglePrefilterButton = nullptr;
    ToggleButton* _toggleAsymFilter = nullptr;
    ToggleButton* _toggleNotchEdit = nullptr;
    RepeatButton* _zoomOut = nullptr;
    QLabel* _zoomText = nullptr;
    RepeatButton* _zoomIn = nullptr;
    QSplitter* _splitter = nullptr;
    Spectrum* _spectrum = nullptr;
    Waterfall* _waterfall = nullptr;
    QWidget* _dimming = nullptr;
    QWidget* _unavailable = nullptr;
    GridLength _spectrumRowHeight = GridLength::Pixels(200.0);
};

#pragma once

#include "Themes/Popup.h"

class Bindings;
class MainRadioViewModel;
class QComboBox;
class QFrame;
class QLabel;
class Slider;
class ToggleButton;

// The network information pop-up ("NetworkInformatioPopup"): a network receiver's link and connection
// figures, read only.
class NetworkInformationPopup : public Popup
{
    Q_OBJECT

public:
    explicit NetworkInformationPopup(ToggleButton* button, QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);

    QFrame* Border() const { return _border; }

private:
    QFrame* _border;
    QLabel* _values[6];
    QLabel* _bitrateUnit;
    QWidget* _statisticsCells[6];
};

// The display settings pop-up ("DisplayPopup"): FFT size, window and rate, the level axis, averaging and
// the waterfall's gain and contrast. The row labelled "Waterfall Gain" edits DisplayWaterfallContrast and
// the one labelled "Waterfall Con." DisplayWaterfallGain: the display area feeds them to the waterfall
// crosswise, so each slider acts as its label says.
class DisplaySettingsPopup : public Popup
{
    Q_OBJECT

public:
    explicit DisplaySettingsPopup(ToggleButton* button, QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);

    QFrame* Border() const { return _border; }
    // The seven sliders in row order.
    Slider* RowSlider(int index) const { return _sliders[index]; }
    static constexpr int SliderCount = 7;

private:
    QFrame* _border;
    QWidget* _fftLabels[3];
    QComboBox* _fftSizes;
    QComboBox* _fftWindows;
    QWidget* _fftRateCell;
    Slider* _sliders[SliderCount];
    QLabel* _values[SliderCount];
};

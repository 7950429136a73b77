#pragma once

#include "Views/SidebarForm.h"

#include <QWidget>

class Bindings;
class MainRadioViewModel;

// The sidebar's "Options" section: what the power read-out shows and how it measures, the spectrum's
// statistics, fill, ticks and peak detection, the digit order, the waterfall palette and the spectrum
// gradient.
class OptionsSectionView : public QWidget
{
    Q_OBJECT

public:
    explicit OptionsSectionView(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);
    Expander* Frame() const { return _section.Frame; }

private:
    SidebarForm::Section _section;
    QComboBox* _powerDisplay = nullptr;
    QComboBox* _measurementMode = nullptr;
    ToggleSwitch* _stats = nullptr;
    ToggleSwitch* _swapDigits = nullptr;
    ToggleSwitch* _fill = nullptr;
    ToggleSwitch* _ticks = nullptr;
    ToggleSwitch* _peaks = nullptr;
    Slider* _peakThreshold = nullptr;
    QLabel* _peakThresholdValue = nullptr;
    QComboBox* _palettes = nullptr;
    QComboBox* _gradients = nullptr;
};

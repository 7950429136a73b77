#pragma once

#include "Views/SidebarForm.h"

#include <QList>
#include <QWidget>

class Bindings;
class MainRadioViewModel;

// The sidebar's "Audio" section: output device and routing, noise reduction, filter and limiter, the
// low cuts, the CW offset, RDS, FM stereo, de-emphasis and high cut. Only the output device can be chosen
// while the receiver is stopped.
class AudioSectionView : public QWidget
{
    Q_OBJECT

public:
    explicit AudioSectionView(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);
    Expander* Frame() const { return _section.Frame; }
    QComboBox* DeviceList() const { return _devices; }

private:
    SidebarForm::Section _section;
    QComboBox* _devices = nullptr;
    QComboBox* _routing = nullptr;
    ToggleSwitch* _noiseReduction = nullptr;
    ToggleSwitch* _filter = nullptr;
    ToggleSwitch* _limiter = nullptr;
    ToggleSwitch* _rds = nullptr;
    ToggleSwitch* _stereo = nullptr;
    QComboBox* _deemphasis = nullptr;
    struct SliderRow
    {
        Slider* Control = nullptr;
        QLabel* Value = nullptr;
    };
    SliderRow _amLowCut, _ssbLowCut, _nfmLowCut, _cwShift, _wfmLowCut, _wfmHighCut;
};

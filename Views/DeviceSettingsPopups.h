#pragma once

#include "Themes/Popup.h"

class Bindings;
class MainRadioViewModel;
class NumberBox;
class QComboBox;
class QFrame;
class QPushButton;
class Slider;
class ToggleButton;
class ToggleSwitch;

class AgcSettingsPopup;

// The device settings pop-up ("DevicePopup") below the tool bar's Device Settings button: sample rate,
// antenna, the IF AGC with its own settings pop-up, the gains, the device's switches and the PPM
// correction. Rows of features the device lacks are hidden; controls that need exclusive control of the
// device are disabled without it.
class DeviceSettingsPopup : public Popup
{
    Q_OBJECT

public:
    explicit DeviceSettingsPopup(ToggleButton* deviceSettingsButton, QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);

    QFrame* Border() const { return _border; }
    ToggleButton* AgcSettingsButton() const { return _agcSettingsButton; }
    AgcSettingsPopup* AgcPopup() const { return _agcPopup; }
    Slider* IfGainSlider() const { return _ifGainSlider; }
    Slider* RfGainSlider() const { return _rfGainSlider; }

private:
    ToggleButton* _button;
    QFrame* _border;
    QComboBox* _sampleRates;
    QWidget* _antennaLabel;
    QComboBox* _antennas;
    ToggleSwitch* _agcSwitch;
    ToggleButton* _agcSettingsButton;
    AgcSettingsPopup* _agcPopup;
    QWidget* _gainText;
    Slider* _ifGainSlider;
    QWidget* _ifGainReadOut;
    QWidget* _ifGainUnit;
    Slider* _rfGainSlider;
    struct SwitchRow
    {
        QWidget* Label;
        ToggleSwitch* Switch;
    };
    SwitchRow _biasT, _dabNotch, _rfNotch, _refClock, _diversity;
    QWidget* _ppmLabel;
    QWidget* _ppmControls;
    NumberBox* _ppmCorrection;
    QPushButton* _calibrate;
};

// The AGC settings pop-up ("AGCPopup") to the right of the AGC Settings button: set point, attack, decay,
// decay delay and decay threshold. It is open while the device pop-up is open and the button is checked;
// dismissing it leaves the button checked.
class AgcSettingsPopup : public Popup
{
    Q_OBJECT

public:
    AgcSettingsPopup(ToggleButton* agcSettingsButton, Popup* devicePopup, QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);

    QFrame* Border() const { return _border; }
    Slider* SetPointSlider() const { return _sliders[0]; }

private:
    void FollowButtonAndDevicePopup();

    ToggleButton* _button;
    Popup* _devicePopup;
    QFrame* _border;
    Slider* _sliders[5];
    QWidget* _readOuts[5];
};

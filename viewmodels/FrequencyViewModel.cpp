/*
 * Turns keypad presses into a frequency and tunes the controller to it. The first digit opens edit
 * mode and remembers the tuned frequency; further digits build up the value, where a whole digit
 * counts as 1000. Enter, kHz, MHz, a third decimal or passing MaxFrequency tunes and ends the
 * entry, and Clear returns to the remembered frequency. The controller's own property changes are
 * passed on as this object's.
 */
#include "viewmodels/FrequencyViewModel.h"

#include "engine/IRadioDeviceController.h"
#include "viewmodels/FrequencyPropertyNames.h"

#include <algorithm>

FrequencyViewModel::FrequencyViewModel(IRadioDeviceController* controller, QObject* parent)
    : ViewModelBase(parent), _controller(controller)
{
    if (_controller)
        connect(_controller, &IRadioDeviceController::PropertyChanged, this, &FrequencyViewModel::PropertyChanged);
    // The digit is captured by value because the command runs long after the loop variable is
    // gone.
    for (int digit = 0; digit < 10; ++digit)
        _digitCommands[digit] = new Command([this, digit](const QVariant&) { KeypadDigit(digit); }, {}, this);
    const auto action = [this](Keypad::Actions which) {
        return new Command([this, which](const QVariant&) { KeypadAction(which); }, {}, this);
    };
    _enterCommand = action(Keypad::Actions::Enter);
    _clearCommand = action(Keypad::Actions::Clear);
    _kHzCommand = action(Keypad::Actions::kHz);
    _mHzCommand = action(Keypad::Actions::MHz);
    _dotCommand = action(Keypad::Actions::Dot);
}

void FrequencyViewModel::SetKeyPadFrequency(std::uint64_t value)
{
    SetField(_keyPadFrequency, value, FrequencyProperty::KeyPadFrequency);
}

void FrequencyViewModel::SetEditModeEnabled(bool value)
{
    SetField(_editModeEnabled, value, FrequencyProperty::EditModeEnabled);
}

bool FrequencyViewModel::Started() const
{
    return _controller && _controller->Started();
}

void FrequencyViewModel::Tune(std::uint64_t frequency)
{
    if (_controller && _controller->DeviceTunedFrequency() != frequency)
        _controller->SetDeviceTunedFrequency(frequency);
}

// Tunes to the keypad value, so callers must reset that value to 0 only afterwards.
void FrequencyViewModel::Complete()
{
    SetEditModeEnabled(false);
    Tune(_keyPadFrequency);
}

void FrequencyViewModel::KeypadDigit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    const auto value = static_cast<std::uint64_t>(digit);
    if (!_editModeEnabled) {
        _previousDeviceTunedFrequency = _controller ? _controller->DeviceTunedFrequency() : 0;
        SetEditModeEnabled(true);
        _digitsPosition = 0;
        SetKeyPadFrequency(value * 1000);
    } else {
        // A positive position means whole digits: 1, 4, 5 gives 1000, then 1000 * 10 + 4000 =
        // 14000, then 145000. A negative one is the weight of the next decimal.
        std::uint64_t typed = _keyPadFrequency;
        if (_digitsPosition > 0)
            typed *= static_cast<std::uint64_t>(_digitsPosition);
        typed += value * (_digitsPosition > 0 ? 1000 : static_cast<std::uint64_t>(-_digitsPosition));
        SetKeyPadFrequency(typed);
        // Going over the limit tunes to the limit at once. The return matters: on a third decimal
        // the code below would call Complete again, with the value already 0.
        if (_keyPadFrequency > MaxFrequency) {
            SetKeyPadFrequency(MaxFrequency);
            Complete();
            SetKeyPadFrequency(0);
            return;
        }
    }
    if (_digitsPosition >= 0) {
        _digitsPosition = 10;
    } else {
        // Steps through -100, -10, -1 and 0: after 7 and the point, the digits 0, 7, 4 add 0, 70
        // and 4 to 7000, which tunes 7074.
        _digitsPosition /= 10;
        // The third digit behind the point completes the entry.
        if (_digitsPosition == 0) {
            Complete();
            SetKeyPadFrequency(0);
        }
    }
}

void FrequencyViewModel::KeypadAction(Keypad::Actions action)
{
    if (!_editModeEnabled)
        return;
    switch (action) {
    case Keypad::Actions::Enter:
        Tune(std::min(_keyPadFrequency, MaxFrequency));
        SetEditModeEnabled(false);
        SetKeyPadFrequency(0);
        break;
    case Keypad::Actions::Clear:
        Tune(_previousDeviceTunedFrequency);
        SetEditModeEnabled(false);
        SetKeyPadFrequency(0);
        break;
    case Keypad::Actions::kHz:
        SetKeyPadFrequency(std::min(_keyPadFrequency, MaxFrequency));
        Complete();
        SetKeyPadFrequency(0);
        break;
    case Keypad::Actions::MHz:
        // Digits were counted as kHz, so MHz scales them up: 7, point, 1 stands at 7100 and
        // becomes 7100000.
        SetKeyPadFrequency(_keyPadFrequency * 1000);
        SetKeyPadFrequency(std::min(_keyPadFrequency, MaxFrequency));
        Tune(_keyPadFrequency);
        SetEditModeEnabled(false);
        SetKeyPadFrequency(0);
        break;
    case Keypad::Actions::Dot:
        // A second point is ignored, since it would restart the decimals.
        if (_digitsPosition >= 0)
            _digitsPosition = -100;
        break;
    }
}

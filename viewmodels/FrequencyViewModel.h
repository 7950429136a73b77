#pragma once

#include "engine/Command.h"
#include "engine/ViewModelBase.h"
#include "models/Keypad.h"

#include <array>
#include <cstdint>

class IRadioDeviceController;

// The frequency keypad of one receiver pane: a frequency typed in kilohertz with up to three
// decimals, completed by Enter or kHz (taken as kilohertz) or MHz (taken as megahertz), then tuned
// through the controller; Clear tunes back to the frequency before the first digit. Every
// notification of the controller is raised again by name.
class FrequencyViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    static constexpr std::uint64_t MaxFrequency = 2000000000;

    explicit FrequencyViewModel(IRadioDeviceController* controller, QObject* parent = nullptr);

    // The value typed so far, in hertz; 0 while idle.
    std::uint64_t KeyPadFrequency() const { return _keyPadFrequency; }
    void SetKeyPadFrequency(std::uint64_t value);
    bool EditModeEnabled() const { return _editModeEnabled; }
    void SetEditModeEnabled(bool value);
    bool Started() const;

    void KeypadDigit(int digit);
    void KeypadAction(Keypad::Actions action);

    Command* KeypadOneCommand() const { return _digitCommands[1]; }
    Command* KeypadTwoCommand() const { return _digitCommands[2]; }
    Command* KeypadThreeCommand() const { return _digitCommands[3]; }
    Command* KeypadFourCommand() const { return _digitCommands[4]; }
    Command* KeypadFiveCommand() const { return _digitCommands[5]; }
    Command* KeypadSixCommand() const { return _digitCommands[6]; }
    Command* KeypadSevenCommand() const { return _digitCommands[7]; }
    Command* KeypadEightCommand() const { return _digitCommands[8]; }
    Command* KeypadNineCommand() const { return _digitCommands[9]; }
    Command* KeypadZeroCommand() const { return _digitCommands[0]; }
    // The command of digit 0 to 9.
    Command* KeypadDigitCommand(int digit) const { return _digitCommands.at(digit); }
    Command* KeypadEnterCommand() const { return _enterCommand; }
    Command* KeypadClearCommand() const { return _clearCommand; }
    Command* KeypadkHzCommand() const { return _kHzCommand; }
    Command* KeypadMHzCommand() const { return _mHzCommand; }
    Command* KeypadDotCommand() const { return _dotCommand; }

private:
    void Tune(std::uint64_t frequency);
    void Complete();

    IRadioDeviceController* _controller;
    std::uint64_t _keyPadFrequency = 0;
    std::uint64_t _previousDeviceTunedFrequency = 0;
    // 10 while whole kilohertz are typed; behind the point the weight in hertz of the next digit
    // as -100, -10, -1.
    std::int32_t _digitsPosition = 0;
    // The third decimal has been typed: further digits and points are ignored.
    bool _editModeEnabled = false;
    std::array<Command*, 10> _digitCommands{};
    Command* _enterCommand = nullptr;
    Command* _clearCommand = nullptr;
    Command* _kHzCommand = nullptr;
    Command* _mHzCommand = nullptr;
    Command* _dotCommand = nullptr;
};

/*
 * Types key strings into the keypad view model through its commands, over a fake device
 * controller, and checks what the controller was tuned to, what the entry shows meanwhile and
 * whether it is still open. A test, or a row of the table, builds its own Tuning, so no entry or
 * frequency carries over. The digits are read as kHz unless the MHz key ends the entry, and
 * frequencies are compared in hertz.
 */
#include "viewmodels/FrequencyViewModel.h"

#include "support/FakeRadioDeviceController.h"
#include "viewmodels/FrequencyPropertyNames.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t StartFrequency = 1000000;

// Presses the keys of `keys`: digits, '.' point, 'E' Enter, 'k' kHz, 'M' MHz, 'C' Clear.
void Type(FrequencyViewModel& keypad, const char* keys)
{
    for (const char* key = keys; *key; ++key) {
        switch (*key) {
        case '.':
            keypad.KeypadDotCommand()->Execute();
            break;
        case 'E':
            keypad.KeypadEnterCommand()->Execute();
            break;
        case 'k':
            keypad.KeypadkHzCommand()->Execute();
            break;
        case 'M':
            keypad.KeypadMHzCommand()->Execute();
            break;
        case 'C':
            keypad.KeypadClearCommand()->Execute();
            break;
        default:
            // Whatever is not listed above counts as a digit, '7' giving 7, so a key string may
            // hold only the listed keys and 0 to 9.
            keypad.KeypadDigitCommand(*key - '0')->Execute();
        }
    }
}

struct Tuning
{
    // Declared before the keypad, which takes its address and is destroyed first.
    FakeRadioDeviceController controller;
    FrequencyViewModel keypad{&controller};
    QList<std::uint64_t> tuned;

    Tuning()
    {
        // Set before the connection below, so `tuned` starts empty and holds only what the keys
        // caused.
        controller.SetDeviceTunedFrequency(StartFrequency);
        QObject::connect(&controller, &IRadioDeviceController::PropertyChanged, [this](const QString& name) {
            if (name == RadioDeviceProperty::DeviceTunedFrequency)
                tuned.append(controller.DeviceTunedFrequency());
        });
    }
};

} // namespace

TEST(FrequencyKeypad, TunesWhatWasTyped)
{
    struct Case
    {
        const char* keys;
        QList<std::uint64_t> tuned;
        bool editing;
    };
    // "7100E" is 7100 kHz, so 7100000. "145.125M" is already tuned as 145.125 kHz at its last
    // decimal, before the MHz key comes. "35C" expects no tuning, as the device is still at
    // StartFrequency.
    const Case cases[] = {
        {"7100E", {7100000}, false},
        {"14.2M", {14200000}, false},
        {"14.2k", {14200}, false},
        {"145.125M", {145125}, false},
        // The third decimal completes the entry: a following unit does nothing, a digit begins anew.
        {"9.123", {9123}, false},
        {"9.123M", {9123}, false},
        {"9.1234M", {9123, 4000000}, false},
        {"1..5E", {1500}, false},
        // Past the limit: tuned to the limit at once, and the entry is over.
        {"12345678", {2000000000}, false},
        {"2000000.001", {2000000000}, false},
        {"3000M", {2000000000}, false},
        {"0M", {0}, false},
        {".5E", {5000}, false},
        {"35C", {}, false},
    };
    for (const Case& c : cases) {
        Tuning t;
        Type(t.keypad, c.keys);
        EXPECT_EQ(t.tuned, c.tuned) << c.keys;
        EXPECT_EQ(t.keypad.EditModeEnabled(), c.editing) << c.keys;
        if (!c.editing) {
            EXPECT_EQ(t.keypad.KeyPadFrequency(), 0u) << c.keys;
        }
    }
}

TEST(FrequencyKeypad, ShowsTheEntryInHertzWhileTyping)
{
    Tuning t;
    QList<std::uint64_t> shown;
    QObject::connect(&t.keypad, &ViewModelBase::PropertyChanged, [&](const QString& name) {
        if (name == FrequencyProperty::KeyPadFrequency)
            shown.append(t.keypad.KeyPadFrequency());
    });
    Type(t.keypad, "7100");
    // The value is read at each notification, so one raised twice or left out fails too.
    EXPECT_EQ(shown, QList<std::uint64_t>({7000, 71000, 710000, 7100000}));
    EXPECT_TRUE(t.keypad.EditModeEnabled());
    EXPECT_TRUE(t.tuned.isEmpty());
}

TEST(FrequencyKeypad, ClearTunesBackToTheFrequencyBeforeTheEntry)
{
    Tuning t;
    Type(t.keypad, "3");
    // The device moves in the middle of the entry. Clear must still return to the 1000000 from
    // before the "3", not to this 5000000.
    t.controller.SetDeviceTunedFrequency(5000000);
    Type(t.keypad, "5C");
    EXPECT_EQ(t.controller.DeviceTunedFrequency(), StartFrequency);
    EXPECT_FALSE(t.keypad.EditModeEnabled());
}

TEST(FrequencyKeypad, KeysThatMeanNothingWhileIdleRaiseNothing)
{
    Tuning t;
    QSignalSpy spy(&t.keypad, &ViewModelBase::PropertyChanged);
    Type(t.keypad, "EkMC.");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(t.tuned.isEmpty());

    // The controller's notifications come through by name.
    t.controller.SetStarted(true);
    // Stops the test here if nothing was raised, as at(0) below needs an element.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "Started");
    EXPECT_TRUE(t.keypad.Started());
}

#pragma once

// The steps most scenarios begin with: find the receiver panel, pick a source, start the Test
// Signal Receiver. Each step counts a failed check when it cannot be done.

#include <QString>

class App;
class MainRadioView;

namespace Driver {

// The main window's receiver panel with its view model once it shows, or null.
MainRadioView* ReceiverPanel(App& app);
// Picks `name` in the panel's device list once the list offers it; false when it never does.
bool ChooseDevice(MainRadioView* panel, const QString& name);
// Picks the Test Signal Receiver and presses Start; false when it does not start.
bool StartTestReceiver(MainRadioView* panel);
// The receiver panel with the Test Signal Receiver started, or null.
MainRadioView* StartTestReceiver(App& app);

} // namespace Driver

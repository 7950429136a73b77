#pragma once

#include "tessaro/device/DeviceState.h"
#include "tessaro/device/ReceiverSettings.h"

#include <string>

namespace tessaro {

// What a server takes from a client's receiver settings only after checking them against the
// engine's limits: frequencies, offsets and spans within what any source can have, finite levels
// within what a display or a chain can use. Values a local program could pass the engine stay
// accepted (a chain clamps them as it does for a local receiver); what no program could pass is a
// protocol error. The prescaled span is then bounded as the local operation bounds it.
class ClientMessageChecks
{
public:
    static constexpr double MaxSampleRate = 100'000'000.0;
    static constexpr double MaxFrequency = 100'000'000'000.0;
    static constexpr float MaxLevel = 1000.0f; // dB
    static constexpr float MaxAgcValue = 1'000'000.0f;

    // False with `why` for settings no program could have set; otherwise `settings` is made fit for
    // a device running at `state`.
    static bool CheckReceiverSettings(ReceiverSettings& settings, const DeviceState& state, std::string& why);
};

} // namespace tessaro

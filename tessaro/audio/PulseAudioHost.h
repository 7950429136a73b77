#pragma once

#include "tessaro/audio/AudioHost.h"

#include <mutex>
#include <string>
#include <vector>

namespace tessaro {

// The sound server's playback sinks through its client library (PulseAudio, or the pulse server of
// PipeWire), named by their descriptions as desktop players name them ("Built-in Audio Analog
// Stereo"). Every scan asks the server afresh; without a server there are no sinks.
class PulseAudioHost final : public AudioHost
{
public:
    static PulseAudioHost& Instance();

    // The sinks' descriptions, made unique by a number in brackets where two are alike.
    AudioDeviceScan ScanOutputDevices() override;
    AudioDeviceScan KnownOutputDevices() override;
    // Plays to the sink of that description in the last scan.
    std::unique_ptr<AudioStream> OpenOutput(const std::string& name, AudioPullFn pull, void* context) override;

    struct Sink
    {
        std::string name;        // the server's own name of the sink
        std::string description; // what the list shows
    };
    // The server's sinks now, in its order; none when it does not answer within `timeoutMs`.
    static std::vector<Sink> ReadSinks(int timeoutMs = 2000);

private:
    PulseAudioHost() = default;

    std::mutex _mutex;
    bool _haveScan = false;
    AudioDeviceScan _scan;
    std::vector<Sink> _sinks;
};

} // namespace tessaro

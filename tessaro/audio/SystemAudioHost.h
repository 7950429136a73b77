#pragma once

#include "tessaro/audio/AudioHost.h"

#include <mutex>
#include <string>
#include <vector>

namespace tessaro {

// The machine's outputs in one list: the devices of the system's sound API (PortAudio: ALSA's
// devices and plug-ins, JACK) in their own order, then the sound server's sinks by description.
// A receiver keeps its output as a position in this list, so the devices come first as they always
// have: a stored position names the same device as long as the machine's devices stay as they
// were, whatever sinks the server has. A sink named like an earlier entry gets a number.
class SystemAudioHost final : public AudioHost
{
public:
    SystemAudioHost(AudioHost& devices, AudioHost& server);

    // Reads both afresh (each as far as it can); the list answered here is the one positions refer
    // to until the next scan.
    AudioDeviceScan ScanOutputDevices() override;
    AudioDeviceScan KnownOutputDevices() override;
    // A name of the last list opens on its host; another name on whichever host has it now.
    std::unique_ptr<AudioStream> OpenOutput(const std::string& name, AudioPullFn pull, void* context) override;

private:
    struct Entry
    {
        AudioHost* host;
        std::string name; // the host's own name
    };

    AudioHost& _devices;
    AudioHost& _server;
    std::mutex _mutex;
    bool _haveScan = false;
    AudioDeviceScan _scan;
    std::vector<Entry> _entries; // one a name of _scan
};

} // namespace tessaro

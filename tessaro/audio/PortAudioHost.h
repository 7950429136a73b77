#pragma once

#include "tessaro/audio/AudioHost.h"

#include <mutex>

namespace tessaro {

// The system's outputs through PortAudio. PortAudio reads its device table only when it is set up,
// and cannot be set up again while a stream is open: a reading is fresh when no stream is open, and
// PortAudio is torn down again once the last stream closes, so that the next reading sees the
// devices the machine has then.
class PortAudioHost final : public AudioHost
{
public:
    static PortAudioHost& Instance();

    AudioDeviceScan ScanOutputDevices() override;
    AudioDeviceScan KnownOutputDevices() override;
    std::unique_ptr<AudioStream> OpenOutput(const std::string& name, AudioPullFn pull, void* context) override;

    // From a closing stream.
    void Release(void* stream);
    bool Active(void* stream);

private:
    PortAudioHost() = default;
    bool SetUp();       // under _mutex
    void TearDown();    // under _mutex, when no stream is open
    void ReadDevices(); // under _mutex, while set up

    std::mutex _mutex;
    bool _setUp = false;
    int _streams = 0;
    bool _haveScan = false;
    AudioDeviceScan _scan;
};

} // namespace tessaro

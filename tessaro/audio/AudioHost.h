#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tessaro {

// What an output stream calls for audio, on the host's audio thread: `frames` interleaved stereo
// frames into `interleaved`.
using AudioPullFn = void (*)(void* context, float* interleaved, std::size_t frames);

// One started output stream of a host; destroying it stops and closes it.
class AudioStream
{
public:
    virtual ~AudioStream() = default;
    // True once the host has stopped the stream by itself (an error, a lost sound server).
    virtual bool Stopped() const = 0;
    // The time the device holds between a pull and the speaker, in seconds.
    virtual double LatencySeconds() const = 0;
};

// The names of a host's output devices and when they were read.
struct AudioDeviceScan
{
    std::vector<std::string> names;
    std::chrono::steady_clock::time_point scanned{};
};

// The machine's audio outputs: the system's sound API, or a stand-in for tests.
class AudioHost
{
public:
    static constexpr double kSampleRate = 48000.0;

    virtual ~AudioHost() = default;

    // Reads the output devices afresh when the host allows it (no stream holds it); otherwise
    // answers the last reading.
    virtual AudioDeviceScan ScanOutputDevices() = 0;
    // The last reading, reading the devices only when there was none yet.
    virtual AudioDeviceScan KnownOutputDevices() = 0;
    // Opens and starts a 48 kHz stereo stream on the device named `name`; null when it cannot.
    virtual std::unique_ptr<AudioStream> OpenOutput(const std::string& name, AudioPullFn pull, void* context) = 0;

    // The system's host (PortAudio's devices, then the sound server's sinks), shared by the whole
    // process.
    static AudioHost& System();
};

} // namespace tessaro

#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tessaro {

class AudioOutput;

// The engine-wide mute and gain of every receiver's output device (not of the audio callbacks), and
// the outputs that play under them.
class AudioMaster
{
public:
    std::atomic<bool> mute{false};
    std::atomic<std::uint32_t> gainPercent{100};

    void Attach(const AudioOutput* output);
    void Detach(const AudioOutput* output);
    // The most audio that any open output holds on its way to the speaker, in milliseconds.
    std::uint32_t BufferMs() const;

private:
    mutable std::mutex _mutex;
    std::vector<const AudioOutput*> _outputs;
};

} // namespace tessaro

#pragma once

#include <atomic>
#include <cstdint>

namespace tessaro {

// The engine-wide mute and gain of every receiver's output device (not of the audio callbacks).
struct AudioMaster
{
    std::atomic<bool> mute{false};
    std::atomic<std::uint32_t> gainPercent{100};
};

} // namespace tessaro

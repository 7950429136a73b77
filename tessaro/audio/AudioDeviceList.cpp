/*
 * Collects output device names by starting PortAudio, scanning once and shutting it down again,
 * all under one process-wide lock.
 */
#include "tessaro/audio/AudioDeviceList.h"

#include <portaudio.h>

namespace tessaro {

std::mutex& PortAudioMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string> EnumerateAudioOutputDevices()
{
    std::lock_guard lock(PortAudioMutex());
    std::vector<std::string> names;
    if (Pa_Initialize() != paNoError)
        return names;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        // Skipped devices leave no gap: if device 0 only records, output device 1 becomes entry 0.
        if (info && info->maxOutputChannels > 0 && info->name)
            names.emplace_back(info->name);
    }
    Pa_Terminate();
    return names;
}

} // namespace tessaro

#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace tessaro {

// PortAudio is set up and torn down under this lock by everything in the engine that uses it.
std::mutex& PortAudioMutex();

// The names of the audio output devices, in PortAudio's order; the position of a name is the output
// device index of the receivers' audio. Empty when there is no output device (a headless machine).
std::vector<std::string> EnumerateAudioOutputDevices();

} // namespace tessaro

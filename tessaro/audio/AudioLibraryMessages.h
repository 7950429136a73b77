#pragma once

namespace tessaro {

// What the sound libraries under PortAudio print on standard error while it looks for devices
// (ALSA's configuration errors, JACK's failed server connections) goes to the engine's log at debug
// level instead. Safe to call from any thread, any number of times; takes effect once.
void RouteAudioLibraryMessages();

} // namespace tessaro

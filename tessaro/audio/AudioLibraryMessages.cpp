/*
 * Installs process-wide callbacks that turn ALSA and JACK messages into debug log lines tagged by
 * library.
 */
#include "tessaro/audio/AudioLibraryMessages.h"

#include "tessaro/core/EngineLog.h"

#include <alsa/asoundlib.h>
#include <cstdarg>
#include <cstdio>
#include <jack/jack.h>
#include <mutex>
#include <string>

namespace tessaro {

namespace {

// ALSA's own form: "<file>:<line>:(<function>) <message>[: <error>]".
void FromAlsa(const char* file, int line, const char* function, int error, const char* format, ...)
{
    // Checked first, so that an unwanted message costs no formatting.
    if (!LogWants(LogLevel::Debug))
        return;
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    // Cuts a longer message to 1023 characters and always terminates it.
    std::vsnprintf(message, sizeof message, format ? format : "", arguments);
    va_end(arguments);
    std::string text = std::string(file ? file : "?") + ":" + std::to_string(line) + ":(" +
                       (function ? function : "?") + ") " + message;
    // Zero means the message carries no error code, so no error text is added.
    if (error != 0)
        text += std::string(": ") + snd_strerror(error);
    Log(LogLevel::Debug, "alsa", text);
}

void FromJack(const char* message)
{
    Log(LogLevel::Debug, "jack", message ? message : "");
}

} // namespace

void RouteAudioLibraryMessages()
{
    static std::once_flag routed;
    // Callers that arrive during the first call wait until the handlers are installed.
    std::call_once(routed, [] {
        snd_lib_error_set_handler(&FromAlsa);
        jack_set_error_function(&FromJack);
        jack_set_info_function(&FromJack);
    });
}

} // namespace tessaro

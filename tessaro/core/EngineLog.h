#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The engine's log: lines "tessaro[<level>] <source>: <message>" on standard error, for the levels
// at or above the one chosen by the environment variable TESSARO_LOG ("debug", "info", "warning" or
// "error"; "warning" when it is unset or names no level). What other libraries print through the
// engine (ALSA, JACK) comes here at debug level, so that a normal run prints none of it.
namespace tessaro {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void Log(LogLevel level, std::string_view source, std::string_view message);
bool LogWants(LogLevel level);

// For tests: the lowest level written from now on (the environment's again after ResetLogLevel).
void SetLogLevel(LogLevel level);
void ResetLogLevel();
// Whether TESSARO_LOG names a level (a program may then choose another default).
bool LogLevelChosen();

// For tests: where the lines go instead of standard error (every level); none gives them back to it.
using LogSink = std::function<void(LogLevel level, std::string_view source, std::string_view message)>;
LogSink SetLogSink(LogSink sink);

// A peer's text made fit for a line of the log: printable ASCII, at most `maxLength` bytes.
std::string LogSafe(std::string_view text, std::size_t maxLength = 64);

} // namespace tessaro

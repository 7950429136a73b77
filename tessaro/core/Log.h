#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The engine's log: what it did and met that no caller waits to hear of (a server's sign-ins, a peer
// that broke the protocol). Lines go to standard error, each with its time, unless a sink takes them;
// debug lines only when TESSARO_LOG=debug is set or a sink is.
namespace tessaro {

enum class LogLevel { Debug, Info, Warning };

void Log(LogLevel level, const std::string& text);

using LogSink = std::function<void(LogLevel level, const std::string& text)>;
// Replaces where the lines go (none: standard error); returns the sink it replaced.
LogSink SetLogSink(LogSink sink);

// A peer's text made fit for a line of the log: printable ASCII, at most `maxLength` bytes.
std::string LogSafe(const std::string& text, std::size_t maxLength = 64);

} // namespace tessaro

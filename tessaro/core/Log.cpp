/*
 * Writes time-stamped lines to standard error, or hands them to a sink when one is set. The sink
 * gets every level; without one, debug lines are dropped unless the environment asks for them. One
 * mutex covers both the sink and the writing, so lines of different threads do not mix.
 */
#include "tessaro/core/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace tessaro {

namespace {

std::mutex logMutex;
LogSink logSink;

bool DebugWanted()
{
    // Read once, at the first debug line that meets no sink; later changes of the variable have no
    // effect.
    static const bool wanted = [] {
        const char* level = std::getenv("TESSARO_LOG");
        return level && std::strcmp(level, "debug") == 0;
    }();
    return wanted;
}

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    }
    return "";
}

} // namespace

void Log(LogLevel level, const std::string& text)
{
    std::lock_guard lock(logMutex);
    if (logSink) {
        // logMutex is held here, so a sink must not log.
        logSink(level, text);
        return;
    }
    if (level == LogLevel::Debug && !DebugWanted())
        return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part below a second: 1234567 ms since the epoch leaves 567.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::fprintf(stderr, "%s.%03dZ %s: %s\n", stamp, static_cast<int>(millis), LevelName(level), text.c_str());
}

LogSink SetLogSink(LogSink sink)
{
    std::lock_guard lock(logMutex);
    std::swap(sink, logSink);
    return sink;
}

std::string LogSafe(const std::string& text, std::size_t maxLength)
{
    std::string safe;
    for (char c : text) {
        if (safe.size() >= maxLength) {
            safe += "...";
            break;
        }
        safe.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    }
    return safe;
}

} // namespace tessaro

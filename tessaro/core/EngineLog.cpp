/*
 * Filters the engine's log lines and writes them out. Log offers a line to the installed sink
 * first; only without a sink does the level threshold decide whether it reaches standard error.
 * The threshold is an atomic that LogWants fills from the environment when it is unset, and that
 * SetLogLevel and ResetLogLevel overwrite. One mutex guards the sink, another keeps the lines of
 * different threads apart.
 */
#include "tessaro/core/EngineLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tessaro {

namespace {

// The comparison is exact, so an unset, empty, misspelt or upper-case value gives Warning.
LogLevel LevelFromEnvironment()
{
    const char* chosen = std::getenv("TESSARO_LOG");
    const std::string level = chosen ? chosen : "";
    if (level == "debug")
        return LogLevel::Debug;
    if (level == "info")
        return LogLevel::Info;
    if (level == "error")
        return LogLevel::Error;
    return LogLevel::Warning;
}

// -1: not read from the environment yet.
std::atomic<int> lowest{-1};

std::mutex sinkMutex;
LogSink sink;

const char* Name(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

bool LogWants(LogLevel level)
{
    int threshold = lowest.load(std::memory_order_relaxed);
    if (threshold < 0) {
        threshold = static_cast<int>(LevelFromEnvironment());
        lowest.store(threshold, std::memory_order_relaxed);
    }
    return static_cast<int>(level) >= threshold;
}

void Log(LogLevel level, std::string_view source, std::string_view message)
{
    {
        std::lock_guard lock(sinkMutex);
        if (sink) {
            // The sink runs with sinkMutex held. That mutex is not recursive, so a sink must not
            // call Log or SetLogSink.
            sink(level, source, message);
            return;
        }
    }
    if (!LogWants(level))
        return;
    // One write a line, whole lines from every thread.
    std::string line = std::string("tessaro[") + Name(level) + "] ";
    line.append(source);
    line += ": ";
    line.append(message);
    // A message that brings its own line ending, such as "ready\r\n", still ends in exactly one
    // newline.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    line += '\n';
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void SetLogLevel(LogLevel level)
{
    lowest.store(static_cast<int>(level), std::memory_order_relaxed);
}

void ResetLogLevel()
{
    lowest.store(-1, std::memory_order_relaxed);
}

bool LogLevelChosen()
{
    const char* chosen = std::getenv("TESSARO_LOG");
    const std::string level = chosen ? chosen : "";
    return level == "debug" || level == "info" || level == "warning" || level == "error";
}

LogSink SetLogSink(LogSink replacement)
{
    std::lock_guard lock(sinkMutex);
    std::swap(replacement, sink);
    return replacement;
}

std::string LogSafe(std::string_view text, std::size_t maxLength)
{
    std::string safe;
    for (char c : text) {
        if (safe.size() >= maxLength) {
            safe += "...";
            break;
        }
        // Bytes from 0x80 up become '?' whether char is signed (negative, so below 0x20) or
        // unsigned. A newline does too, so the text cannot begin a log line of its own.
        safe.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    }
    return safe;
}

} // namespace tessaro

#pragma once

// Waits for what a test expects instead of for a fixed time. The deadlines are generous and grow in
// the sanitizer builds, which run several times slower; a passing test never waits for them.

#include <algorithm>
#include <chrono>
#include <thread>

namespace TestWait {

using namespace std::chrono_literals;

#if defined(__SANITIZE_THREAD__)
inline constexpr int Slowdown = 8;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int Slowdown = 4;
#else
inline constexpr int Slowdown = 1;
#endif

// `deadline` as long as this build needs it; so too a bound of time that a test measures, which an
// instrumented build on a loaded machine cannot keep (the plain build checks it as it stands).
template <typename Rep, typename Period> constexpr auto Scaled(std::chrono::duration<Rep, Period> deadline)
{
    return deadline * Slowdown;
}
constexpr int Scaled(int milliseconds)
{
    return milliseconds * Slowdown;
}
constexpr double Scaled(double seconds)
{
    return seconds * Slowdown;
}

// Polls `done` until it holds or the scaled `deadline` has passed; returns done().
template <typename Done> bool WaitUntil(Done&& done, std::chrono::milliseconds deadline = 30s)
{
    const auto end = std::chrono::steady_clock::now() + Scaled(deadline);
    auto pause = 1ms; // soon for what comes at once, seldom for what takes long
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, 20ms);
    }
    return true;
}

} // namespace TestWait

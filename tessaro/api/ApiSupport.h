/*
 * Shared base of the C entry points: handle types that lead to an Engine, and wrappers that keep
 * exceptions inside. A body's result passes through Guard unchanged, or the fallback replaces it
 * after an error is reported.
 */
#pragma once

#include "tessaro/core/Errors.h"
#include "tessaro/engine/Engine.h"

#include <new>
#include <stdexcept>

namespace tessaro::api {

struct AudioManagerHandle
{
    Engine* engine;
};

struct ServerManagerHandle
{
    Engine* engine;
};

struct RootHandle
{
    Engine engine;
    // Both handles point into this same object, so a member-wise copy or move of RootHandle would
    // leave them aimed at the old object's engine.
    AudioManagerHandle audioManager{&engine};
    ServerManagerHandle serverManager{&engine};
};

// Runs an entry point's body; whatever it throws becomes an engine error, never a C++ exception
// crossing into the program.
template <typename R, typename Body> R Guard(R fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        ReportError(ErrorKind::OutOfMemory, "Out of memory");
    } catch (const std::exception& e) {
        ReportError(ErrorKind::System, e.what());
    } catch (...) {
        ReportError(ErrorKind::System, "Unexpected engine failure");
    }
    return fallback;
}

template <typename Body> void GuardVoid(Body&& body) noexcept
{
    Guard(0, [&] {
        body();
        return 0;
    });
}

inline std::int32_t AbiBool(bool value)
{
    return value ? 1 : 0;
}

inline Engine* RootOf(void* self)
{
    if (ReportIfNull(self, "self"))
        return nullptr;
    return &static_cast<RootHandle*>(self)->engine;
}

} // namespace tessaro::api

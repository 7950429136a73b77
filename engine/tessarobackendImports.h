#pragma once

#include "engine/EngineError.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The binding's link to the engine library: loading it, looking its entry points up by name (once
// each), the error and string callbacks registered with it before anything else, and the errors the
// engine left pending on a thread.
class tessarobackendImports
{
public:
    // The 14 error callbacks the engine calls on the thread of a failing call.
    class ExceptionHelper
    {
    public:
        static void SetPendingApplicationException(const char* message);
        static void SetPendingArithmeticException(const char* message);
        static void SetPendingDivideByZeroException(const char* message);
        static void SetPendingIndexOutOfRangeException(const char* message);
        static void SetPendingInvalidCastException(const char* message);
        static void SetPendingInvalidOperationException(const char* message);
        static void SetPendingIOException(const char* message);
        static void SetPendingNullReferenceException(const char* message);
        static void SetPendingOutOfMemoryException(const char* message);
        static void SetPendingOverflowException(const char* message);
        static void SetPendingSystemException(const char* message);
        static void SetPendingArgumentException(const char* message, const char* paramName);
        static void SetPendingArgumentNullException(const char* message, const char* paramName);
        static void SetPendingArgumentOutOfRangeException(const char* message, const char* paramName);
    };

    // One pending error per thread; the process-wide count of threads holding one.
    class PendingException
    {
    public:
        static bool Pending();
        static void Set(EngineError error);
        static std::optional<EngineError> Retrieve();

    private:
        static std::atomic<int> numExceptionsPending;
        static std::mutex exceptionsLock;
    };

    class StringHelper
    {
    public:
        // The string callback: a copy of `text` in memory the binding frees (malloc).
        static char* CreateString(const char* text);
    };

    // One entry point, resolved at its first call and kept.
    struct EntryPoint
    {
        const char* name;
        std::atomic<void*> address{nullptr};
        EntryPoint* next = nullptr;
    };

    // The address of `entry` (loading the library and registering the callbacks first, once per
    // process). Throws EngineLibraryError when the library or the entry point is missing.
    static void* Resolve(EntryPoint& entry);

    // After a guarded operation: raises this thread's pending engine error, if any.
    static void RaiseIfPending();

    // A text result: the program's copy, freed here; null gives a null QString.
    static QString TakeString(char* text);

    // Where the engine library is looked for, in order: next to `executable`, in ../lib/orvanta from
    // its folder, in `buildLibraryFolder` only when `executable` lies inside `buildTree`, and last
    // by its bare name on the system's library path. An unknown (empty) executable leaves the last.
    static std::vector<std::string> LibraryCandidates(const std::string& executable, const std::string& buildTree,
                                                      const std::string& buildLibraryFolder);

    // Tests only: every call of entry point `name` goes to `address` (null: back to the library's).
    static void OverrideEntryPointForTesting(const char* name, void* address);
    // The library's own address of `name`.
    static void* LibraryEntryPoint(const char* name);
};

// A text argument for one call: a zero-terminated UTF-8 copy, or null for an absent (null) text.
class Utf8Argument
{
public:
    explicit Utf8Argument(const QString& text) : _null(text.isNull()), _bytes(text.toUtf8()) {}
    const char* get() const { return _null ? nullptr : _bytes.constData(); }

private:
    bool _null;
    QByteArray _bytes;
};

// Calls entry point `fn` (declared in tessaro/api/TessaroApi.h), resolving it on the first call.
#define TESSARO_CALL(fn, ...)                                                                                          \
    ([&]() -> decltype(auto) {                                                                                         \
        static tessarobackendImports::EntryPoint entry{#fn};                                                           \
        return reinterpret_cast<decltype(&::fn)>(tessarobackendImports::Resolve(entry))(__VA_ARGS__);                  \
    }())

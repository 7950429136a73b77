/*
 * Loads the engine's shared library on first use, finds its entry points by name and turns the
 * errors it reports into C++ exceptions. The first Resolve() loads the library and registers the
 * callbacks, once; after that, an entry's address comes from its EntryPoint. An engine error
 * arrives through a callback, waits in a thread-local slot and is thrown by RaiseIfPending(),
 * which therefore has to run on the thread that made the call. Returned texts are heap copies that
 * TakeString() converts and frees.
 */
#include "engine/tessarobackendImports.h"

#include "tessaro/api/TessaroApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* LibraryFile = "libswig_bindings.so";

thread_local std::optional<EngineError> pendingException;

// Guards resolvedEntries and overrides. The library handle and the failure text are written inside
// call_once, which orders those writes before the reads in Resolve().
std::mutex entryMutex;
// Head of a list linked through EntryPoint::next. Entries are not taken out again, so a resolved
// EntryPoint has to stay alive as long as the list is used.
tessarobackendImports::EntryPoint* resolvedEntries = nullptr;
std::map<std::string, void*> overrides;
void* library = nullptr;
std::once_flag libraryOnce;
std::string libraryFailure;

std::string ExecutablePath()
{
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return {};
    // readlink() writes no terminating zero, so the string needs the returned length.
    return std::string(path.data(), static_cast<std::size_t>(n));
}

void LoadLibrary()
{
    std::string buildTree, buildLibraryFolder;
#if defined(ORVANTA_BUILD_TREE) && defined(ORVANTA_ENGINE_BUILD_DIR)
    // The executable's path has its links resolved: so has the tree's, to compare the two.
    std::error_code error;
    buildTree = std::filesystem::weakly_canonical(ORVANTA_BUILD_TREE, error).string();
    if (error)
        buildTree = ORVANTA_BUILD_TREE;
    buildLibraryFolder = ORVANTA_ENGINE_BUILD_DIR;
#endif
    const std::vector<std::string> candidates =
        tessarobackendImports::LibraryCandidates(ExecutablePath(), buildTree, buildLibraryFolder);
    std::string errors;
    for (const std::string& candidate : candidates) {
        // A candidate with a folder is skipped quietly if it does not exist, so the message lists
        // only real load failures. The bare file name has no slash and goes on to the dynamic
        // loader's own search.
        if (candidate.find('/') != std::string::npos && access(candidate.c_str(), F_OK) != 0)
            continue;
        // RTLD_NOW makes a library with unresolved functions fail here, where the next candidate
        // can still be tried, instead of at some later call.
        library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            return;
        if (const char* error = dlerror())
            errors += std::string(" ") + error;
    }
    libraryFailure = "Cannot load the engine library \"swig_bindings\" (" + std::string(LibraryFile) + ")." + errors;
}

void* Symbol(const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

// The registration calls, in their fixed order, before any other entry point.
void Register()
{
    using G = tessaro_general_error_callback;
    using A = tessaro_argument_error_callback;
    using H = tessarobackendImports::ExceptionHelper;
    // Uses Symbol() and not Resolve(): this runs inside the call_once of Resolve(), which must not
    // be entered again from within.
    auto general = reinterpret_cast<decltype(&tessaro_RegisterGeneralErrorCallbacks)>(
        Symbol("tessaro_RegisterGeneralErrorCallbacks"));
    auto argument = reinterpret_cast<decltype(&tessaro_RegisterArgumentErrorCallbacks)>(
        Symbol("tessaro_RegisterArgumentErrorCallbacks"));
    auto string = reinterpret_cast<decltype(&tessaro_RegisterStringCallback)>(Symbol("tessaro_RegisterStringCallback"));
    if (!general || !argument || !string) {
        libraryFailure = "The engine library \"swig_bindings\" lacks its registration entry points";
        return;
    }
    // The eleven callbacks share one type, so a swapped pair would compile and report errors under
    // the wrong kind.
    general(G(&H::SetPendingApplicationException), G(&H::SetPendingArithmeticException),
            G(&H::SetPendingDivideByZeroException), G(&H::SetPendingIndexOutOfRangeException),
            G(&H::SetPendingInvalidCastException), G(&H::SetPendingInvalidOperationException),
            G(&H::SetPendingIOException), G(&H::SetPendingNullReferenceException),
            G(&H::SetPendingOutOfMemoryException), G(&H::SetPendingOverflowException),
            G(&H::SetPendingSystemException));
    argument(A(&H::SetPendingArgumentException), A(&H::SetPendingArgumentNullException),
             A(&H::SetPendingArgumentOutOfRangeException));
    string(&tessarobackendImports::StringHelper::CreateString);
}

QString Text(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

void ReportGeneral(EngineError::Kind kind, const char* message)
{
    using P = tessarobackendImports::PendingException;
    // The earlier error is taken out first because Set() overwrites the slot. It lives on as the
    // inner error of the new one.
    auto earlier = P::Retrieve();
    std::shared_ptr<const EngineError> inner;
    if (earlier)
        inner = std::make_shared<EngineError>(std::move(*earlier));
    P::Set(EngineError(kind, Text(message), {}, std::move(inner)));
}

void ReportArgument(EngineError::Kind kind, const char* message, const char* paramName)
{
    using P = tessarobackendImports::PendingException;
    auto earlier = P::Retrieve();
    QString text = Text(message);
    std::shared_ptr<const EngineError> inner;
    // Only the plain Argument kind can carry an inner error here. For the null and out-of-range
    // kinds the earlier message is appended to the text instead.
    if (earlier && kind != EngineError::Kind::Argument)
        text += QStringLiteral(" Inner Exception: ") + earlier->Message();
    else if (earlier)
        inner = std::make_shared<EngineError>(std::move(*earlier));
    P::Set(EngineError(kind, text, Text(paramName), std::move(inner)));
}

} // namespace

// Goes up when an empty slot is filled and down when one is emptied, so two errors in a row on one
// thread count as 1. At zero, a check can stop without looking at the thread's slot.
std::atomic<int> tessarobackendImports::PendingException::numExceptionsPending{0};

std::vector<std::string> tessarobackendImports::LibraryCandidates(const std::string& executable,
                                                                  const std::string& buildTree,
                                                                  const std::string& buildLibraryFolder)
{
    namespace fs = std::filesystem;
    // The order is the search order, without duplicates. For /opt/app/bin/tool it gives
    // /opt/app/bin, then /opt/app/lib/orvanta, then the bare file name.
    std::vector<std::string> candidates;
    const auto add = [&candidates](const fs::path& path) {
        std::string candidate = path.lexically_normal().string();
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(std::move(candidate));
    };
    if (!executable.empty()) {
        const fs::path folder = fs::path(executable).parent_path();
        add(folder / LibraryFile);
        add(folder.parent_path() / "lib" / "orvanta" / LibraryFile);
        // Tells whether the program runs from the build tree. With the tree /b, /b/src/tool
        // becomes src/tool and adds the build's library folder; /opt/tool becomes ../opt/tool and
        // does not.
        const fs::path inTree = fs::path(executable).lexically_relative(buildTree);
        if (!buildTree.empty() && !buildLibraryFolder.empty() && !inTree.empty() && *inTree.begin() != "..")
            add(fs::path(buildLibraryFolder) / LibraryFile);
    }
    candidates.emplace_back(LibraryFile);
    return candidates;
}
std::mutex tessarobackendImports::PendingException::exceptionsLock;

// The generated callbacks only store the error; the throw comes later from RaiseIfPending(),
// outside the engine's frames.
#define GENERAL(Name, K)                                                                                               \
    void tessarobackendImports::ExceptionHelper::SetPending##Name##Exception(const char* message)                      \
    {                                                                                                                  \
        ReportGeneral(EngineError::Kind::K, message);                                                                  \
    }
GENERAL(Application, Application)
GENERAL(Arithmetic, Arithmetic)
GENERAL(DivideByZero, DivideByZero)
GENERAL(IndexOutOfRange, IndexOutOfRange)
GENERAL(InvalidCast, InvalidCast)
GENERAL(InvalidOperation, InvalidOperation)
GENERAL(IO, IO)
GENERAL(NullReference, NullReference)
GENERAL(OutOfMemory, OutOfMemory)
GENERAL(Overflow, Overflow)
GENERAL(System, System)
#undef GENERAL

void tessarobackendImports::ExceptionHelper::SetPendingArgumentException(const char* message, const char* paramName)
{
    ReportArgument(EngineError::Kind::Argument, message, paramName);
}

void tessarobackendImports::ExceptionHelper::SetPendingArgumentNullException(const char* message, const char* paramName)
{
    ReportArgument(EngineError::Kind::ArgumentNull, message, paramName);
}

void tessarobackendImports::ExceptionHelper::SetPendingArgumentOutOfRangeException(const char* message,
                                                                                   const char* paramName)
{
    ReportArgument(EngineError::Kind::ArgumentOutOfRange, message, paramName);
}

bool tessarobackendImports::PendingException::Pending()
{
    return numExceptionsPending.load(std::memory_order_acquire) > 0 && pendingException.has_value();
}

void tessarobackendImports::PendingException::Set(EngineError error)
{
    // Has to be read before emplace(), which always leaves the slot filled.
    const bool had = pendingException.has_value();
    pendingException.emplace(std::move(error));
    if (!had) {
        std::lock_guard lock(exceptionsLock);
        numExceptionsPending.fetch_add(1, std::memory_order_acq_rel);
    }
}

std::optional<EngineError> tessarobackendImports::PendingException::Retrieve()
{
    if (numExceptionsPending.load(std::memory_order_acquire) == 0 || !pendingException)
        return std::nullopt;
    std::optional<EngineError> error = std::move(pendingException);
    // A moved-from optional still counts as holding a value; without the reset the same error
    // would look pending again.
    pendingException.reset();
    std::lock_guard lock(exceptionsLock);
    numExceptionsPending.fetch_sub(1, std::memory_order_acq_rel);
    return error;
}

char* tessarobackendImports::StringHelper::CreateString(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    // Allocated with malloc because TakeString() releases it with free; the two have to change
    // together.
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

void* tessarobackendImports::Resolve(EntryPoint& entry)
{
    // Fast path without a lock. The acquire load pairs with the release store at the end of this
    // function.
    if (void* address = entry.address.load(std::memory_order_acquire))
        return address;
    std::call_once(libraryOnce, [] {
        LoadLibrary();
        if (library)
            Register();
    });
    std::lock_guard lock(entryMutex);
    // Another thread may have resolved the entry while this one waited for the lock; a second pass
    // would link it into the list twice.
    if (void* address = entry.address.load(std::memory_order_acquire))
        return address;
    // Loading is not retried: after a failure, each unresolved entry throws the same message. The
    // test comes before the overrides, so an override does not replace a missing library.
    if (!library || !libraryFailure.empty())
        throw EngineLibraryError(libraryFailure);
    void* address = nullptr;
    if (auto found = overrides.find(entry.name); found != overrides.end())
        address = found->second;
    else
        address = Symbol(entry.name);
    if (!address)
        throw EngineLibraryError(std::string("The engine library \"swig_bindings\" has no entry point ") + entry.name);
    entry.next = resolvedEntries;
    resolvedEntries = &entry;
    entry.address.store(address, std::memory_order_release);
    return address;
}

void tessarobackendImports::RaiseIfPending()
{
    // Retrieve() empties the slot before the throw, so an error is raised once.
    if (PendingException::Pending()) {
        if (auto error = PendingException::Retrieve())
            throw std::move(*error);
    }
}

QString tessarobackendImports::TakeString(char* text)
{
    if (!text)
        return QString();
    // Converts before freeing; the caller's pointer is dead afterwards. Null gives a null QString.
    QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

void tessarobackendImports::OverrideEntryPointForTesting(const char* name, void* address)
{
    std::lock_guard lock(entryMutex);
    if (address)
        overrides[name] = address;
    else
        overrides.erase(name);
    // Entries resolved earlier hold a cached address and have to be patched here; the others find
    // the override in Resolve(). A null address puts the library's own symbol back.
    for (EntryPoint* entry = resolvedEntries; entry; entry = entry->next)
        if (std::strcmp(entry->name, name) == 0)
            entry->address.store(address ? address : Symbol(name), std::memory_order_release);
}

void* tessarobackendImports::LibraryEntryPoint(const char* name)
{
    // Resolved only to force loading and registration. The lookup below then goes to the library
    // itself, so it ignores overrides and gives null for an unknown name.
    static EntryPoint any{"tessaro_build_hash"};
    Resolve(any);
    return Symbol(name);
}

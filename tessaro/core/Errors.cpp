/*
 * Keeps the program's error and string callbacks in atomics and routes each error to one of them.
 * ReportError splits the kinds by number: those below GeneralErrorKinds pass on a message only,
 * the rest a parameter name as well.
 */
#include "tessaro/core/Errors.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace tessaro {

namespace {

std::atomic<GeneralErrorCallback> generalCallbacks[GeneralErrorKinds];
std::atomic<ArgumentErrorCallback> argumentCallbacks[ArgumentErrorKinds];
std::atomic<StringCallback> stringCallback{nullptr};

} // namespace

void RegisterGeneralErrorCallbacks(const GeneralErrorCallback* callbacks)
{
    // A null table clears every entry; otherwise it must hold GeneralErrorKinds pointers in the
    // order of ErrorKind.
    for (int i = 0; i < GeneralErrorKinds; ++i)
        generalCallbacks[i] = callbacks ? callbacks[i] : nullptr;
}

void RegisterArgumentErrorCallbacks(const ArgumentErrorCallback* callbacks)
{
    for (int i = 0; i < ArgumentErrorKinds; ++i)
        argumentCallbacks[i] = callbacks ? callbacks[i] : nullptr;
}

void RegisterStringCallback(StringCallback callback)
{
    stringCallback = callback;
}

void ReportError(ErrorKind kind, const std::string& message, const char* paramName)
{
    const int index = static_cast<int>(kind);
    if (index < GeneralErrorKinds) {
        if (auto callback = generalCallbacks[index].load())
            callback(message.c_str());
        return;
    }
    // ArgumentNull is 12, so it uses entry 12 - 11 = 1.
    if (auto callback = argumentCallbacks[index - GeneralErrorKinds].load())
        callback(message.c_str(), paramName ? paramName : "");
}

bool ReportIfNull(const void* value, const char* paramName)
{
    if (value)
        return false;
    ReportError(ErrorKind::ArgumentNull, std::string("Value cannot be null: ") + paramName, paramName);
    return true;
}

char* ReturnString(const std::string& text)
{
    if (auto callback = stringCallback.load())
        return callback(text.c_str());
    // The caller owns this copy and has to free it; it is null when malloc fails.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace tessaro

#pragma once

#include <string>

// Errors the engine reports to the program: through the callbacks the program registered, on the
// thread of the call that failed, before that call returns.

namespace tessaro {

enum class ErrorKind {
    Application,
    Arithmetic,
    DivideByZero,
    IndexOutOfRange,
    InvalidCast,
    InvalidOperation,
    IO,
    NullReference,
    OutOfMemory,
    Overflow,
    System,
    Argument,
    ArgumentNull,
    ArgumentOutOfRange,
};

using GeneralErrorCallback = void (*)(const char* message);
using ArgumentErrorCallback = void (*)(const char* message, const char* paramName);
using StringCallback = char* (*)(const char* text);

inline constexpr int GeneralErrorKinds = 11;
inline constexpr int ArgumentErrorKinds = 3;

void RegisterGeneralErrorCallbacks(const GeneralErrorCallback* callbacks);
void RegisterArgumentErrorCallbacks(const ArgumentErrorCallback* callbacks);
void RegisterStringCallback(StringCallback callback);

// Hands the error to the program's callback of its kind; without one it is dropped.
void ReportError(ErrorKind kind, const std::string& message, const char* paramName = nullptr);

// Reports an absent text argument; returns true when `text` is null.
bool ReportIfNull(const void* value, const char* paramName);

// A text result for the program: a copy made by the program's string callback (or malloc'ed).
char* ReturnString(const std::string& text);

} // namespace tessaro

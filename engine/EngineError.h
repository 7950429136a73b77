#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <memory>
#include <stdexcept>

// An error the engine reported during a call, raised in the thread that made the call. It carries
// the error's kind, message, the parameter name (argument kinds) and the earlier error of the same
// call, if any (every kind but ArgumentNull and ArgumentOutOfRange, which append its message).
class EngineError : public std::exception
{
public:
    enum class Kind {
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

    EngineError(Kind kind, QString message, QString paramName = {}, std::shared_ptr<const EngineError> inner = {});

    Kind GetKind() const { return _kind; }
    const QString& Message() const { return _message; }
    const QString& ParamName() const { return _paramName; }
    const EngineError* InnerError() const { return _inner.get(); }
    std::shared_ptr<const EngineError> SharedInnerError() const { return _inner; }

    const char* what() const noexcept override { return _what.constData(); }

private:
    Kind _kind;
    QString _message;
    QString _paramName;
    std::shared_ptr<const EngineError> _inner;
    QByteArray _what;
};

// The engine library could not be loaded, or lacks an entry point; the text names which.
class EngineLibraryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

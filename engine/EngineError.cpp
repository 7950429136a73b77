/*
 * _what holds its own UTF-8 copy, so the pointer from what() lasts as long as the error.
 */
#include "engine/EngineError.h"

EngineError::EngineError(Kind kind, QString message, QString paramName, std::shared_ptr<const EngineError> inner)
    : _kind(kind), _message(std::move(message)), _paramName(std::move(paramName)), _inner(std::move(inner)),
      _what(_message.toUtf8())
{}

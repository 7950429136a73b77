#pragma once

#include "models/JsonValue.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The one strict reader of the settings documents: exactly one JSON value with white space around
// it at most; no comments, no trailing commas, no nesting deeper than MaxDepth.
class JsonReader
{
public:
    static constexpr int MaxDepth = 64;

    // None with `error` set when the text is not strict JSON.
    static std::optional<JsonValue> Parse(std::string_view utf8, std::string* error = nullptr);
    // A null text is an error as well.
    static std::optional<JsonValue> Parse(const QString& text, QString* error = nullptr);

    // The text of a whole file: UTF-8 unless a byte-order mark names UTF-16 or UTF-32; the mark
    // is dropped.
    static QString DecodeFileText(const QByteArray& bytes);

    // A UTF-8 text of the reader as a QString; an empty text stays a present, empty QString.
    static QString ToQString(const std::string& utf8);
};

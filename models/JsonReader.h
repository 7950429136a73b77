#pragma once

#include "models/JsonValue.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

class JsonRepairs;

// The one strict reader of the settings documents: exactly one JSON value with white space around
// it at most; no comments, no trailing commas, no nesting deeper than MaxDepth.
class JsonReader
{
public:
    static constexpr int MaxDepth = 64;

    // None with `error` set when the text is not strict JSON; the error says what is wrong and at
    // which line and column. With `repairs`, a member given twice in one object is noted there (the
    // later one is the one every reader takes). Each value knows its line.
    static std::optional<JsonValue> Parse(std::string_view utf8, std::string* error = nullptr,
                                          JsonRepairs* repairs = nullptr);
    // A null text is an error as well.
    static std::optional<JsonValue> Parse(const QString& text, QString* error = nullptr,
                                          JsonRepairs* repairs = nullptr);

    // The text of a whole file: UTF-8 unless a byte-order mark names UTF-16 or UTF-32; the mark
    // is dropped. What is not of its encoding is replaced by U+FFFD, and with `repairs` noted there.
    static QString DecodeFileText(const QByteArray& bytes, JsonRepairs* repairs = nullptr);
    // `utf8` with each byte that is not part of UTF-8 replaced by U+FFFD, each line with such bytes
    // noted in `repairs`; none when every byte is.
    static std::optional<QByteArray> RepairedUtf8(std::string_view utf8, JsonRepairs& repairs);

    // A UTF-8 text of the reader as a QString; an empty text stays a present, empty QString.
    static QString ToQString(const std::string& utf8);
};

#pragma once

#include "models/JsonValue.h"

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A value that cannot be written (a number that is not finite, a misplaced name).
class JsonWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes the one text form of every settings document: two spaces per level, one member or
// element per line, ": " after names, LF only and none after the last brace, empty containers as
// "{}" and "[]". Texts come out as printable ASCII: everything else, and the characters that are
// unsafe in HTML, as \uXXXX escapes; invalid UTF-8 and lone surrogates become U+FFFD.
class JsonWriter
{
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the open object.
    void Name(std::string_view utf8);

    void Null();
    void Bool(bool value);
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);
    void Single(float value);
    void Double(double value);
    // A null QString is written as null.
    void String(const QString& value);
    void StringUtf8(std::string_view utf8);
    // Printable ASCII without quotes and backslashes as it stands, HTML-sensitive characters included
    // (the date-times and spans of the events file, as their other writers leave them); any other
    // text as StringUtf8 writes it.
    void StringAsIs(std::string_view ascii);
    void Value(const JsonValue& value);

    // The text written so far; the writer is done with it.
    std::string TakeText();

private:
    struct Level
    {
        bool IsObject = false;
        int Count = 0;
    };

    void BeforeValue();
    void NewLine(std::size_t depth);
    void Close(bool isObject, char bracket);
    void Quoted(std::string_view utf8);
    void Quoted(const QString& text);
    void Escape(char32_t codeUnit);

    std::string _text;
    std::vector<Level> _levels;
    bool _nameWritten = false;
    bool _done = false;
};

#pragma once

#include "models/JsonNumber.h"
#include "models/JsonReader.h"
#include "models/JsonRepairs.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

// A member value of the wrong kind or out of range; ends the reading of the whole document, unless
// the document is read with repairs (JsonRepairs).
class JsonReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads each element of `array` with `read`, counting from 1; in a repairing read an element that
// fails is noted and left out.
template <typename ReadElement> void JsonReadElements(const JsonValue& array, ReadElement read)
{
    std::size_t number = 0;
    for (const JsonValue& element : array.ArrayItems()) {
        JsonRepairs::Step step(++number);
        try {
            read(element);
        } catch (const JsonReadError& error) {
            if (!JsonRepairs::Dropped(element, error.what(), true))
                throw;
        }
    }
}

// How one C++ type is written and read. Specialised below for the member types of the records.
template <typename T> struct JsonCodec;

template <typename Record> class JsonFieldTable;

// A record that lists its stored members: `static const JsonFieldTable<R>& JsonFields();`.
template <typename T>
concept JsonRecord = requires
{
    {
        T::JsonFields()
        } -> std::same_as<const JsonFieldTable<T>&>;
};

// The stored members of a record in their document order. Each is declared once, with its
// name and its place in the record; writing and reading both go through this table.
template <typename Record> class JsonFieldTable
{
public:
    using WriteFunction = std::function<void(JsonWriter&, const Record&)>;
    using ReadFunction = std::function<void(const JsonValue&, Record&)>;
    using OmitFunction = std::function<bool(const Record&)>;

    // A data member written and read with the codec of its type.
    template <typename T> JsonFieldTable& Member(std::string_view name, T Record::*member)
    {
        return Custom(
            name, [member](JsonWriter& writer, const Record& record) { JsonCodec<T>::Write(writer, record.*member); },
            [member](const JsonValue& value, Record& record) { record.*member = JsonCodec<T>::Read(value); });
    }

    // A member with its own conversions; `omit` leaves it out of the written document.
    JsonFieldTable& Custom(std::string_view name, WriteFunction write, ReadFunction read, OmitFunction omit = {})
    {
        _index.emplace(name, _fields.size());
        _fields.push_back({name, std::move(write), std::move(read), std::move(omit)});
        return *this;
    }

    std::size_t Size() const { return _fields.size(); }
    std::vector<std::string_view> Names() const
    {
        std::vector<std::string_view> names;
        for (const auto& field : _fields)
            names.push_back(field.Name);
        return names;
    }

    void Write(JsonWriter& writer, const Record& record) const
    {
        writer.BeginObject();
        for (const auto& field : _fields) {
            if (field.Omit && field.Omit(record))
                continue;
            writer.Name(field.Name);
            field.Write(writer, record);
        }
        writer.EndObject();
    }

    // Stores the members of `object` that name a field, exactly and with their case, in document
    // order (a later duplicate wins); skips the others. In a repairing read a member that does not
    // read keeps what the record holds.
    void Read(const JsonValue& object, Record& record) const
    {
        if (!object.IsObject())
            throw JsonReadError("expected an object");
        for (const auto& [name, value] : object.ObjectMembers()) {
            const auto found = _index.find(name);
            if (found == _index.end())
                continue;
            JsonRepairs::Step step(name);
            try {
                _fields[found->second].Read(value, record);
            } catch (const JsonReadError& error) {
                if (!JsonRepairs::Dropped(value, error.what(), false))
                    throw JsonReadError(name + ": " + error.what());
            }
        }
    }

private:
    struct Field
    {
        std::string_view Name;
        WriteFunction Write;
        ReadFunction Read;
        OmitFunction Omit;
    };

    std::vector<Field> _fields;
    std::unordered_map<std::string_view, std::size_t> _index;
};

template <> struct JsonCodec<bool>
{
    static void Write(JsonWriter& writer, bool value) { writer.Bool(value); }
    static bool Read(const JsonValue& value)
    {
        if (!value.IsBool())
            throw JsonReadError("expected true or false");
        return value.BoolValue();
    }
};

template <typename T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct JsonCodec<T>
{
    static void Write(JsonWriter& writer, T value)
    {
        if constexpr (std::is_signed_v<T>)
            writer.Integer(value);
        else
            writer.Unsigned(value);
    }
    static T Read(const JsonValue& value)
    {
        if (!value.IsIntegerNumber())
            throw JsonReadError("expected a whole number");
        const auto number = JsonNumber::ParseInteger<T>(value.NumberText());
        if (!number)
            throw JsonReadError("the number " + value.NumberText() + " does not fit");
        return *number;
    }
};

// Enumerations as their numbers; any 32-bit value, named or not.
template <typename T>
requires std::is_enum_v<T>
struct JsonCodec<T>
{
    static void Write(JsonWriter& writer, T value) { writer.Integer(static_cast<std::int64_t>(value)); }
    static T Read(const JsonValue& value) { return static_cast<T>(JsonCodec<std::int32_t>::Read(value)); }
};

template <> struct JsonCodec<float>
{
    static void Write(JsonWriter& writer, float value) { writer.Single(value); }
    static float Read(const JsonValue& value)
    {
        if (!value.IsNumber())
            throw JsonReadError("expected a number");
        const auto number = JsonNumber::ParseSingle(value.NumberText());
        if (!number)
            throw JsonReadError("the number " + value.NumberText() + " does not fit");
        return *number;
    }
};

template <> struct JsonCodec<double>
{
    static void Write(JsonWriter& writer, double value) { writer.Double(value); }
    static double Read(const JsonValue& value)
    {
        if (!value.IsNumber())
            throw JsonReadError("expected a number");
        const auto number = JsonNumber::ParseDouble(value.NumberText());
        if (!number)
            throw JsonReadError("the number " + value.NumberText() + " does not fit");
        return *number;
    }
};

// Texts: a null QString is an absent text, written and read as null.
template <> struct JsonCodec<QString>
{
    static void Write(JsonWriter& writer, const QString& value) { writer.String(value); }
    static QString Read(const JsonValue& value)
    {
        if (value.IsNull())
            return QString();
        if (!value.IsString())
            throw JsonReadError("expected a string");
        return JsonReader::ToQString(value.StringValue());
    }
};

// A JSON value kept as it is.
template <> struct JsonCodec<JsonValue>
{
    static void Write(JsonWriter& writer, const JsonValue& value) { writer.Value(value); }
    static JsonValue Read(const JsonValue& value) { return value; }
};

template <typename T> struct JsonCodec<std::optional<T>>
{
    static void Write(JsonWriter& writer, const std::optional<T>& value)
    {
        if (value)
            JsonCodec<T>::Write(writer, *value);
        else
            writer.Null();
    }
    static std::optional<T> Read(const JsonValue& value)
    {
        if (value.IsNull())
            return std::nullopt;
        return JsonCodec<T>::Read(value);
    }
};

// Lists as arrays. A null element of a list of records becomes a record with nothing read into it.
template <typename T> struct JsonCodec<QList<T>>
{
    static void Write(JsonWriter& writer, const QList<T>& list)
    {
        writer.BeginArray();
        for (const auto& item : list)
            JsonCodec<T>::Write(writer, item);
        writer.EndArray();
    }
    static QList<T> Read(const JsonValue& value)
    {
        if (!value.IsArray())
            throw JsonReadError("expected an array");
        QList<T> list;
        list.reserve(static_cast<qsizetype>(value.ArrayItems().size()));
        JsonReadElements(value, [&list](const JsonValue& item) {
            if constexpr (JsonRecord<T>) {
                if (item.IsNull()) {
                    list.append(T());
                    return;
                }
            }
            list.append(JsonCodec<T>::Read(item));
        });
        return list;
    }
};

template <JsonRecord T> struct JsonCodec<T>
{
    static void Write(JsonWriter& writer, const T& record) { T::JsonFields().Write(writer, record); }
    static T Read(const JsonValue& value)
    {
        T record;
        T::JsonFields().Read(value, record);
        return record;
    }
};

// Whole documents.
namespace JsonDocument {

// The text of one value; none when it cannot be written.
template <typename T> std::optional<QString> Write(const T& value, QString* error = nullptr)
{
    try {
        JsonWriter writer;
        JsonCodec<T>::Write(writer, value);
        return QString::fromStdString(writer.TakeText());
    } catch (const JsonWriteError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Reads a document of one record: null gives none with an empty `error`, an object a record made
// by `make` with its members stored; anything else fails with `error` set. With `repairs` the read
// repairs what it can (JsonRepairs) and notes it there.
template <typename Record, typename Make>
std::optional<Record> Read(const QString& text, QString* error, Make make, JsonRepairs* repairs = nullptr)
{
    if (error)
        error->clear();
    const auto value = JsonReader::Parse(text, error, repairs);
    if (!value || value->IsNull())
        return std::nullopt;
    try {
        JsonRepairs::Scope scope(repairs);
        Record record = make();
        Record::JsonFields().Read(*value, record);
        return record;
    } catch (const JsonReadError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

template <typename Record>
std::optional<Record> Read(const QString& text, QString* error, JsonRepairs* repairs = nullptr)
{
    return Read<Record>(
        text, error, [] { return Record(); }, repairs);
}

} // namespace JsonDocument

/*
 * Builds tagged values by setting the type and the one field that goes with it, leaving the others
 * at their defaults, so that equality can compare field by field whatever the type.
 */
#include "models/JsonValue.h"

#include <charconv>

JsonValue JsonValue::Bool(bool value)
{
    JsonValue result;
    result._type = Type::Bool;
    result._bool = value;
    return result;
}

JsonValue JsonValue::Number(std::string text)
{
    JsonValue result;
    result._type = Type::Number;
    result._text = std::move(text);
    return result;
}

JsonValue JsonValue::Integer(std::int64_t value)
{
    char buffer[24];
    // to_chars writes no terminating zero, so the end pointer gives the length; the longest value,
    // -9223372036854775808, takes 20 of the 24 characters.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return Number(std::string(buffer, end));
}

JsonValue JsonValue::Unsigned(std::uint64_t value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return Number(std::string(buffer, end));
}

JsonValue JsonValue::String(std::string utf8)
{
    JsonValue result;
    result._type = Type::String;
    result._text = std::move(utf8);
    return result;
}

JsonValue JsonValue::Array(Items items)
{
    JsonValue result;
    result._type = Type::Array;
    result._items = std::move(items);
    return result;
}

JsonValue JsonValue::Object(Members members)
{
    JsonValue result;
    result._type = Type::Object;
    result._members = std::move(members);
    return result;
}

bool JsonValue::IsIntegerNumber() const
{
    // Judged by the text alone: "1e3" and "1.0" do not count, though their values are whole.
    return _type == Type::Number && _text.find_first_of(".eE") == std::string::npos;
}

const JsonValue* JsonValue::Find(std::string_view name) const
{
    for (auto it = _members.rbegin(); it != _members.rend(); ++it) {
        if (it->first == name)
            return &it->second;
    }
    return nullptr;
}

// Numbers compare by text, so 1 and 1.0 differ, and objects with the same members in another order
// differ too.
bool JsonValue::operator==(const JsonValue& other) const
{
    return _type == other._type && _bool == other._bool && _text == other._text && _items == other._items &&
           _members == other._members;
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One JSON value as read from a document: members keep their document order (duplicates too),
// numbers keep their text so that each member can read them at its own precision.
class JsonValue
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Items = std::vector<JsonValue>;
    using Members = std::vector<std::pair<std::string, JsonValue>>;

    JsonValue() = default;

    static JsonValue Bool(bool value);
    // `text` must be a JSON number.
    static JsonValue Number(std::string text);
    static JsonValue Integer(std::int64_t value);
    static JsonValue Unsigned(std::uint64_t value);
    // UTF-8; the writer replaces invalid sequences.
    static JsonValue String(std::string utf8);
    static JsonValue Array(Items items = {});
    static JsonValue Object(Members members = {});

    Type GetType() const { return _type; }
    bool IsNull() const { return _type == Type::Null; }
    bool IsBool() const { return _type == Type::Bool; }
    bool IsNumber() const { return _type == Type::Number; }
    bool IsString() const { return _type == Type::String; }
    bool IsArray() const { return _type == Type::Array; }
    bool IsObject() const { return _type == Type::Object; }

    bool BoolValue() const { return _bool; }
    // The number's text as written in the document.
    const std::string& NumberText() const { return _text; }
    // A number written without fraction and exponent.
    bool IsIntegerNumber() const;
    const std::string& StringValue() const { return _text; }
    const Items& ArrayItems() const { return _items; }
    Items& ArrayItems() { return _items; }
    const Members& ObjectMembers() const { return _members; }
    Members& ObjectMembers() { return _members; }

    // The last member of that name, or null when there is none.
    const JsonValue* Find(std::string_view name) const;

    // The line of the document the value ends on, from 1; 0 for a value made otherwise.
    int Line() const { return _line; }
    void SetLine(int line) { _line = line; }

    // Equal values, wherever they stood.
    bool operator==(const JsonValue& other) const;

private:
    int _line = 0;
    Type _type = Type::Null;
    bool _bool = false;
    std::string _text;
    Items _items;
    Members _members;
};

/*
 * Builds JSON text by appending to one string while a stack of open containers tracks where the
 * next piece belongs. Each value passes through BeforeValue, which checks that a value may stand
 * here and adds the comma and line break of an array element; in an object, Name has already done
 * that for the member. Once the outermost value ends, _done is set, and only then does TakeText
 * hand the text over. Calls out of order throw JsonWriteError. Both forms of Quoted reduce text to
 * UTF-16 code units, which Escape writes as ASCII.
 */
#include "models/JsonWriter.h"

#include "models/JsonNumber.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Walks the JSON number grammar: sign, whole part, optional fraction and exponent. The text passes
// only if the walk stops at its end, so "01" stops after the zero and fails, while "1." and "-"
// fail for want of a digit.
bool IsJsonNumberText(std::string_view text)
{
    std::size_t i = 0;
    const auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (!digit(i))
        return false;
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i))
            ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == text.size();
}

// Decodes one UTF-8 sequence at `pos`, advancing it; a malformed sequence gives U+FFFD and skips
// one byte.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong two-byte forms, and leads above F4 would go past
    // U+10FFFF, so none of them begins a sequence here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return Replacement;
    }
    if (pos + length > utf8.size()) {
        ++pos;
        return Replacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return Replacement;
        }
        // Each continuation byte adds six bits: E2 82 AC grows from 2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Bytes of the right pattern can still spell too small a number, as E0 80 80 does with 0, or a
    // surrogate, as ED A0 80 does with D800.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++pos;
        return Replacement;
    }
    pos += length;
    return codePoint;
}

bool IsWrittenAsIs(char32_t c)
{
    if (c < 0x20 || c > 0x7E)
        return false;
    switch (c) {
    case '"':
    case '\\':
    case '&':
    case '\'':
    case '+':
    case '<':
    case '>':
    case '`':
        return false;
    default:
        return true;
    }
}

} // namespace

void JsonWriter::BeginObject()
{
    BeforeValue();
    _text += '{';
    _levels.push_back({true, 0});
}

void JsonWriter::EndObject()
{
    Close(true, '}');
}

void JsonWriter::BeginArray()
{
    BeforeValue();
    _text += '[';
    _levels.push_back({false, 0});
}

void JsonWriter::EndArray()
{
    Close(false, ']');
}

void JsonWriter::Name(std::string_view utf8)
{
    if (_levels.empty() || !_levels.back().IsObject || _nameWritten)
        throw JsonWriteError("a name belongs inside an object, before its value");
    auto& level = _levels.back();
    // The count is 0 for the first member, so a comma goes only before later ones; it also tells
    // Close whether the container is empty.
    if (level.Count++ > 0)
        _text += ',';
    NewLine(_levels.size());
    Quoted(utf8);
    _text += ": ";
    _nameWritten = true;
}

void JsonWriter::Null()
{
    BeforeValue();
    _text += "null";
    _done = _levels.empty();
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    _text += value ? "true" : "false";
    _done = _levels.empty();
}

void JsonWriter::Integer(std::int64_t value)
{
    BeforeValue();
    _text += std::to_string(value);
    _done = _levels.empty();
}

void JsonWriter::Unsigned(std::uint64_t value)
{
    BeforeValue();
    _text += std::to_string(value);
    _done = _levels.empty();
}

void JsonWriter::Single(float value)
{
    // Checked before BeforeValue so that a refused number leaves neither a comma nor a used-up
    // name behind.
    if (!std::isfinite(value))
        throw JsonWriteError("a number that is not finite cannot be written");
    BeforeValue();
    _text += JsonNumber::FormatSingle(value);
    _done = _levels.empty();
}

void JsonWriter::Double(double value)
{
    if (!std::isfinite(value))
        throw JsonWriteError("a number that is not finite cannot be written");
    BeforeValue();
    _text += JsonNumber::FormatDouble(value);
    _done = _levels.empty();
}

void JsonWriter::String(const QString& value)
{
    if (value.isNull()) {
        Null();
        return;
    }
    BeforeValue();
    Quoted(value);
    _done = _levels.empty();
}

void JsonWriter::StringUtf8(std::string_view utf8)
{
    BeforeValue();
    Quoted(utf8);
    _done = _levels.empty();
}

void JsonWriter::StringAsIs(std::string_view ascii)
{
    const bool plain =
        std::all_of(ascii.begin(), ascii.end(), [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; });
    // StringUtf8 makes its own BeforeValue call, so this branch must leave before the one below;
    // inside an object a second call would find the name already used up.
    if (!plain) {
        StringUtf8(ascii);
        return;
    }
    BeforeValue();
    _text += '"';
    _text += ascii;
    _text += '"';
    _done = _levels.empty();
}

void JsonWriter::Value(const JsonValue& value)
{
    switch (value.GetType()) {
    case JsonValue::Type::Null:
        Null();
        break;
    case JsonValue::Type::Bool:
        Bool(value.BoolValue());
        break;
    case JsonValue::Type::Number:
        // A Number value may hold any text, since its factory does not check it; an invalid one is
        // refused before anything of it is written.
        if (!IsJsonNumberText(value.NumberText()))
            throw JsonWriteError("not a JSON number: " + value.NumberText());
        BeforeValue();
        _text += value.NumberText();
        _done = _levels.empty();
        break;
    case JsonValue::Type::String:
        StringUtf8(value.StringValue());
        break;
    case JsonValue::Type::Array:
        BeginArray();
        for (const auto& item : value.ArrayItems())
            Value(item);
        EndArray();
        break;
    case JsonValue::Type::Object:
        BeginObject();
        for (const auto& [name, member] : value.ObjectMembers()) {
            Name(name);
            Value(member);
        }
        EndObject();
        break;
    }
}

std::string JsonWriter::TakeText()
{
    if (!_done)
        throw JsonWriteError("the document is not complete");
    // _done stays set after the move, so a further value throws instead of starting a second
    // document.
    return std::move(_text);
}

void JsonWriter::BeforeValue()
{
    if (_done)
        throw JsonWriteError("a document holds one value");
    if (_levels.empty())
        return;
    auto& level = _levels.back();
    if (level.IsObject) {
        if (!_nameWritten)
            throw JsonWriteError("a member needs a name");
        // The name is used up here, so a second value without a new Name throws. Comma and indent
        // were already written with the name.
        _nameWritten = false;
        return;
    }
    if (level.Count++ > 0)
        _text += ',';
    NewLine(_levels.size());
}

void JsonWriter::NewLine(std::size_t depth)
{
    _text += '\n';
    _text.append(depth * 2, ' ');
}

void JsonWriter::Close(bool isObject, char bracket)
{
    if (_levels.empty() || _levels.back().IsObject != isObject || _nameWritten)
        throw JsonWriteError("nothing of that kind to close");
    const bool empty = _levels.back().Count == 0;
    _levels.pop_back();
    // The level is already popped, so the bracket is indented one step less than the content; an
    // empty container closes on the same line.
    if (!empty)
        NewLine(_levels.size());
    _text += bracket;
    _done = _levels.empty();
}

void JsonWriter::Quoted(std::string_view utf8)
{
    _text += '"';
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, pos);
        // A code point above FFFF becomes a surrogate pair: U+1F600 less 0x10000 leaves F600,
        // whose upper bits give D83D and whose lower ten bits give DE00.
        if (c > 0xFFFF) {
            Escape(0xD800 + ((c - 0x10000) >> 10));
            Escape(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            Escape(c);
        }
    }
    _text += '"';
}

void JsonWriter::Quoted(const QString& text)
{
    _text += '"';
    const auto length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < length && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            Escape(unit);
            Escape(text.at(++i).unicode());
        } else if (QChar::isSurrogate(unit)) {
            Escape(Replacement);
        } else {
            Escape(unit);
        }
    }
    _text += '"';
}

// Writes one UTF-16 code unit.
void JsonWriter::Escape(char32_t unit)
{
    if (IsWrittenAsIs(unit)) {
        _text += static_cast<char>(unit);
        return;
    }
    switch (unit) {
    case '\\':
        _text += "\\\\";
        return;
    case '\b':
        _text += "\\b";
        return;
    case '\f':
        _text += "\\f";
        return;
    case '\n':
        _text += "\\n";
        return;
    case '\r':
        _text += "\\r";
        return;
    case '\t':
        _text += "\\t";
        return;
    default:
        break;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    _text += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        _text += hex[(unit >> shift) & 0xF];
}

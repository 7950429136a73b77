/*
 * Turns the bytes of a settings file into text, and JSON text into a tree of JsonValue.
 * DecodeFileText finds the encoding and, in a repairing read, replaces bytes that are not UTF-8.
 * Parse then runs the nlohmann parser over a CountingIterator, which keeps the current line in a
 * Position, while a TreeBuilder receives the parser's events and stamps each value with that line.
 * With a JsonRepairs, replaced characters and duplicate names are noted there; a syntax error
 * fails the parse either way.
 */
#include "models/JsonReader.h"

#include "models/JsonRepairs.h"

#include <QStringDecoder>
#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

namespace {

// How far the parser has read: the line it is on, and the last byte it took.
struct Position
{
    int line = 1;
    char last = 0;
};

// The bytes of the text for the parser, counting lines as it takes them.
class CountingIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, Position* position) : _at(at), _position(position) {}
    reference operator*() const { return *_at; }
    CountingIterator& operator++()
    {
        _position->last = *_at;
        if (*_at == '\n')
            ++_position->line;
        ++_at;
        return *this;
    }
    CountingIterator operator++(int)
    {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return _at == other._at; }

private:
    const char* _at;
    // Shared by the copies of the iterator, since the parser works on its own copy; the caller's
    // Position must outlive them.
    Position* _position;
};

// The parser's message without its tag, in the words of someone who edits the file: "line 3,
// column 14: unexpected '}'; expected string literal".
std::string InUserWords(std::string text)
{
    // Takes off three parts in turn: the tag "[json.exception.parse_error.101] ", the 15
    // characters of "parse error at ", and the stretch from "syntax error " to the next "- ",
    // which names what was being parsed. A part that is not found is skipped.
    if (text.rfind("[json.exception.", 0) == 0) {
        if (const auto end = text.find("] "); end != std::string::npos)
            text.erase(0, end + 2);
    }
    if (text.rfind("parse error at ", 0) == 0)
        text.erase(0, 15);
    if (const auto syntax = text.find("syntax error "); syntax != std::string::npos) {
        if (const auto dash = text.find("- ", syntax); dash != std::string::npos)
            text.erase(syntax, dash + 2 - syntax);
    }
    return text;
}

// Builds a JsonValue from the parser's events, refusing to nest deeper than the limit.
class TreeBuilder
{
public:
    using json = nlohmann::json;

    TreeBuilder(const Position& position, JsonRepairs* repairs) : _position(position), _repairs(repairs) {}

    bool null() { return Add(JsonValue()); }
    bool boolean(bool value) { return Add(JsonValue::Bool(value)); }
    // The parser hands non-negative whole numbers to number_unsigned, so a 0 here was written "-0".
    bool number_integer(json::number_integer_t value)
    {
        return AddNumber(value == 0 ? JsonValue::Number("-0") : JsonValue::Integer(value));
    }
    bool number_unsigned(json::number_unsigned_t value) { return AddNumber(JsonValue::Unsigned(value)); }
    // Keeps the number as it was written, so that its codec later rounds it once, to its own
    // precision.
    bool number_float(json::number_float_t, const json::string_t& text) { return AddNumber(JsonValue::Number(text)); }
    bool string(json::string_t& value) { return Add(JsonValue::String(std::move(value))); }
    bool binary(json::binary_t&) { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(JsonValue::Object()); }
    bool key(json::string_t& name)
    {
        // Must come before the name is moved into the tree. Both members stay in the object; the
        // later one wins when the field table stores them in order.
        if (_repairs && !_keys.back().insert(name).second)
            _repairs->Add(_position.line,
                          QStringLiteral("\"%1\" is given twice; the later one is used.")
                              .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
        // The member starts with a null value, which Slot hands out for the value that follows.
        _open.back()->ObjectMembers().emplace_back(std::move(name), JsonValue());
        return true;
    }
    bool end_object()
    {
        _open.pop_back();
        if (_repairs)
            _keys.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(JsonValue::Array()); }
    bool end_array()
    {
        _open.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        return Fail(InUserWords(error.what()));
    }

    JsonValue& Root() { return _root; }
    const std::string& Error() const { return _error; }

private:
    // Where the next value goes: the root, the last member of an object or the end of an array.
    JsonValue* Slot()
    {
        // Each call for an array appends an element, so Slot may be called only once per value.
        if (_open.empty())
            return &_root;
        JsonValue* container = _open.back();
        if (container->IsObject())
            return &container->ObjectMembers().back().second;
        container->ArrayItems().emplace_back();
        return &container->ArrayItems().back();
    }

    bool Add(JsonValue value, int line)
    {
        value.SetLine(line);
        *Slot() = std::move(value);
        return true;
    }
    bool Add(JsonValue value) { return Add(std::move(value), _position.line); }
    // The parser has read one byte past a number to see where it ends.
    bool AddNumber(JsonValue value) { return Add(std::move(value), _position.line - (_position.last == '\n' ? 1 : 0)); }

    bool Open(JsonValue container)
    {
        // Tested before Slot, so a refused container leaves the tree as it was. MaxDepth
        // containers may be open at once; the next one fails.
        if (_open.size() >= static_cast<std::size_t>(JsonReader::MaxDepth))
            return Fail("line " + std::to_string(_position.line) + ": nesting deeper than " +
                        std::to_string(JsonReader::MaxDepth) + " levels");
        // Asked now, because `container` is moved into the tree below.
        const bool object = container.IsObject();
        container.SetLine(_position.line);
        JsonValue* slot = Slot();
        *slot = std::move(container);
        _open.push_back(slot);
        if (object && _repairs)
            _keys.emplace_back();
        return true;
    }

    bool Fail(std::string message)
    {
        // The first message is kept, as it names the cause.
        if (_error.empty())
            _error = std::move(message);
        return false;
    }

    const Position& _position;
    JsonRepairs* _repairs;
    JsonValue _root;
    // The containers not yet closed, outermost first. The pointers stay valid because an outer
    // container gains no element while one inside it is open.
    std::vector<JsonValue*> _open;
    // The member names of each open object, while duplicates are looked for.
    std::vector<std::unordered_set<std::string>> _keys;
    std::string _error;
};

// The length of the UTF-8 sequence at `p`, or 0 when it is none.
std::size_t SequenceLength(const unsigned char* p, std::size_t left)
{
    // Needs at least one byte at `p`.
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    // Checks the byte at `k`, which also has to lie within the text, so a sequence cut off at the
    // end counts as none.
    const auto follows = [p, left](std::size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return k < left && p[k] >= low && p[k] <= high;
    };
    // 0xC0 and 0xC1 could only start overlong forms of ASCII characters. The raised lower bounds
    // after 0xE0 and 0xF0 shut out overlong forms too.
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1) ? 2 : 0;
    if (c == 0xE0)
        return follows(1, 0xA0) && follows(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return follows(1) && follows(2) ? 3 : 0;
    if (c == 0xED) // no surrogates
        return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
    if (c == 0xF0)
        return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return follows(1) && follows(2) && follows(3) ? 4 : 0;
    // The upper bound 0x8F ends the range at U+10FFFF.
    if (c == 0xF4)
        return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
    return 0;
}

void NoteReplaced(JsonRepairs& repairs, int line, int bytes)
{
    repairs.Add(line, bytes == 1 ? QStringLiteral("1 byte that is not UTF-8 (text saved in another encoding, such as "
                                                  "Latin-1) was replaced by \"\uFFFD\".")
                                 : QStringLiteral("%1 bytes that are not UTF-8 (text saved in another encoding, such "
                                                  "as Latin-1) were replaced by \"\uFFFD\".")
                                       .arg(bytes));
}

} // namespace

std::optional<JsonValue> JsonReader::Parse(std::string_view utf8, std::string* error, JsonRepairs* repairs)
{
    Position position;
    TreeBuilder builder(position, repairs);
    bool parsed = false;
    try {
        // The last two arguments make text after the value an error and refuse comments.
        parsed = nlohmann::json::sax_parse(CountingIterator(utf8.data(), &position),
                                           CountingIterator(utf8.data() + utf8.size(), &position), &builder,
                                           nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        if (error)
            *error = InUserWords(e.what());
        return std::nullopt;
    }
    if (!parsed) {
        if (error)
            *error = builder.Error().empty() ? std::string("not a JSON document") : builder.Error();
        return std::nullopt;
    }
    // The tree is moved out, so the builder must not be used after this.
    return std::move(builder.Root());
}

std::optional<JsonValue> JsonReader::Parse(const QString& text, QString* error, JsonRepairs* repairs)
{
    // Only a null text ends here; an empty one goes to the parser and fails with its message.
    if (text.isNull()) {
        if (error)
            *error = QStringLiteral("no text");
        return std::nullopt;
    }
    std::string message;
    // Must be a named variable, since the view passed to Parse points into it.
    const QByteArray utf8 = text.toUtf8();
    auto value = Parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &message, repairs);
    if (!value && error)
        *error = QString::fromStdString(message);
    return value;
}

QString JsonReader::DecodeFileText(const QByteArray& bytes, JsonRepairs* repairs)
{
    // Without a byte order mark there is usually no answer, and UTF-8 is assumed below.
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (repairs && encoding.value_or(QStringConverter::Utf8) == QStringConverter::Utf8) {
        // The mark is not part of the text and is left out.
        const qsizetype mark = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        const std::string_view utf8(bytes.constData() + mark, static_cast<std::size_t>(bytes.size() - mark));
        const std::optional<QByteArray> repaired = RepairedUtf8(utf8, *repairs);
        const QString text = repaired ? QString::fromUtf8(*repaired)
                                      : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        // An empty file must not give a null text, which Parse would report as "no text".
        return text.isNull() ? QStringLiteral("") : text;
    }
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    if (repairs && decoder.hasError())
        repairs->Add(0, QStringLiteral("Characters that are not of the file's encoding were replaced by \"\uFFFD\"."));
    return text.isNull() ? QStringLiteral("") : text;
}

std::optional<QByteArray> JsonReader::RepairedUtf8(std::string_view utf8, JsonRepairs& repairs)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t at = 0;
    // The first pass only looks for a bad byte. Text without one is not copied, and the empty
    // result tells the caller to use its own bytes.
    while (at < size) {
        const std::size_t length = SequenceLength(bytes + at, size - at);
        if (length == 0)
            break;
        at += length;
    }
    if (at == size)
        return std::nullopt;

    QByteArray repaired(utf8.data(), static_cast<qsizetype>(at));
    // A replacement takes three bytes for one, so the extra 16 cover eight of them before the
    // array has to grow.
    repaired.reserve(static_cast<qsizetype>(size + 16));
    int line = 1 + static_cast<int>(std::count(utf8.data(), utf8.data() + at, '\n'));
    int replacedOnLine = 0;
    while (at < size) {
        const std::size_t length = SequenceLength(bytes + at, size - at);
        if (length == 0) {
            repaired.append("\xEF\xBF\xBD");
            ++replacedOnLine;
            // Moves on by a single byte, so the next character is found again. In "caf\xE9"
            // followed by a newline, 0xE9 would start three bytes, but the newline cannot continue
            // it; only 0xE9 is replaced and the newline is kept.
            ++at;
            continue;
        }
        // One note per line, made before the line number moves on.
        if (bytes[at] == '\n') {
            if (replacedOnLine > 0)
                NoteReplaced(repairs, line, replacedOnLine);
            replacedOnLine = 0;
            ++line;
        }
        repaired.append(utf8.data() + at, static_cast<qsizetype>(length));
        at += length;
    }
    // The last line may end without a newline.
    if (replacedOnLine > 0)
        NoteReplaced(repairs, line, replacedOnLine);
    return repaired;
}

// Never gives a null text, because the QString codec uses null for an absent one; a JSON "" has to
// stay different from null.
QString JsonReader::ToQString(const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return text.isNull() ? QStringLiteral("") : text;
}

#include "models/JsonReader.h"

#include <QStringDecoder>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// Builds a JsonValue from the parser's events, refusing to nest deeper than the limit.
class TreeBuilder
{
public:
    using json = nlohmann::json;

    bool null() { return Add(JsonValue()); }
    bool boolean(bool value) { return Add(JsonValue::Bool(value)); }
    // The parser hands non-negative whole numbers to number_unsigned, so a 0 here was written "-0".
    bool number_integer(json::number_integer_t value)
    {
        return Add(value == 0 ? JsonValue::Number("-0") : JsonValue::Integer(value));
    }
    bool number_unsigned(json::number_unsigned_t value) { return Add(JsonValue::Unsigned(value)); }
    bool number_float(json::number_float_t, const json::string_t& text) { return Add(JsonValue::Number(text)); }
    bool string(json::string_t& value) { return Add(JsonValue::String(std::move(value))); }
    bool binary(json::binary_t&) { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(JsonValue::Object()); }
    bool key(json::string_t& name)
    {
        _open.back()->ObjectMembers().emplace_back(std::move(name), JsonValue());
        return true;
    }
    bool end_object()
    {
        _open.pop_back();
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
        return Fail(error.what());
    }

    JsonValue& Root() { return _root; }
    const std::string& Error() const { return _error; }

private:
    // Where the next value goes: the root, the last member of an object or the end of an array.
    JsonValue* Slot()
    {
        if (_open.empty())
            return &_root;
        JsonValue* container = _open.back();
        if (container->IsObject())
            return &container->ObjectMembers().back().second;
        container->ArrayItems().emplace_back();
        return &container->ArrayItems().back();
    }

    bool Add(JsonValue value)
    {
        *Slot() = std::move(value);
        return true;
    }

    bool Open(JsonValue container)
    {
        if (_open.size() >= static_cast<std::size_t>(JsonReader::MaxDepth))
            return Fail("nesting deeper than " + std::to_string(JsonReader::MaxDepth) + " levels");
        JsonValue* slot = Slot();
        *slot = std::move(container);
        _open.push_back(slot);
        return true;
    }

    bool Fail(std::string message)
    {
        if (_error.empty())
            _error = std::move(message);
        return false;
    }

    JsonValue _root;
    std::vector<JsonValue*> _open;
    std::string _error;
};

} // namespace

std::optional<JsonValue> JsonReader::Parse(std::string_view utf8, std::string* error)
{
    TreeBuilder builder;
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(utf8.data(), utf8.data() + utf8.size(), &builder,
                                           nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
    if (!parsed) {
        if (error)
            *error = builder.Error().empty() ? std::string("not a JSON document") : builder.Error();
        return std::nullopt;
    }
    return std::move(builder.Root());
}

std::optional<JsonValue> JsonReader::Parse(const QString& text, QString* error)
{
    if (text.isNull()) {
        if (error)
            *error = QStringLiteral("no text");
        return std::nullopt;
    }
    std::string message;
    const QByteArray utf8 = text.toUtf8();
    auto value = Parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &message);
    if (!value && error)
        *error = QString::fromStdString(message);
    return value;
}

QString JsonReader::DecodeFileText(const QByteArray& bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    return text.isNull() ? QStringLiteral("") : text;
}

QString JsonReader::ToQString(const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return text.isNull() ? QStringLiteral("") : text;
}

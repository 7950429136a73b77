/*
 * Reads the stored docking layout and decides whether it can be used. FromJson fills the record
 * through the field table of JsonFields, which checks only the outer shape and keeps the layout as
 * a raw JSON value. The version stays text at that stage; HasUsableLayout parses it later, so a
 * document with an odd version still loads but doesn't count as usable.
 */
#include "models/DockWindowConfigModel.h"

#include "models/JsonFields.h"

namespace {

bool IsNumberWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0D);
}

} // namespace

const JsonFieldTable<DockWindowConfigModel>& DockWindowConfigModel::JsonFields()
{
    using M = DockWindowConfigModel;
    // Built once, at the first call, and shared by later reads and writes.
    static const auto fields = JsonFieldTable<M>()
                                   .Member("Version", &M::Version)
                                   .Custom(
                                       "Layout",
                                       [](JsonWriter& writer, const M& model) {
                                           JsonCodec<std::optional<JsonValue>>::Write(writer, model.Layout);
                                       },
                                       [](const JsonValue& value, M& model) {
                                           // Rejects numbers, texts and arrays here, since a raw
                                           // JSON value could hold them as well; null passes.
                                           if (!value.IsObject() && !value.IsNull())
                                               throw JsonReadError("expected an object");
                                           model.Layout = JsonCodec<std::optional<JsonValue>>::Read(value);
                                       });
    return fields;
}

std::optional<DockWindowConfigModel> DockWindowConfigModel::FromJson(const QString& json, QString* error)
{
    if (json.isEmpty()) {
        // An empty error next to an empty result lets the caller tell "nothing stored" from a
        // malformed document.
        if (error)
            error->clear();
        return std::nullopt;
    }
    return JsonDocument::Read<DockWindowConfigModel>(json, error);
}

std::optional<std::int32_t> DockWindowConfigModel::ParseVersion(const QString& version)
{
    qsizetype begin = 0;
    qsizetype end = version.size();
    while (begin < end && IsNumberWhiteSpace(version.at(begin)))
        ++begin;
    while (end > begin && IsNumberWhiteSpace(version.at(end - 1)))
        --end;
    bool negative = false;
    // Takes one sign at most, and digits must follow directly: "+-1" and "- 1" both end at the
    // digit check below.
    if (begin < end && (version.at(begin) == QLatin1Char('+') || version.at(begin) == QLatin1Char('-'))) {
        negative = version.at(begin) == QLatin1Char('-');
        ++begin;
    }
    if (begin == end)
        return std::nullopt;
    std::int64_t value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = version.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Allows 2147483648, one more than the largest positive result, because the sign is
        // applied later: "-2147483648" is valid. Stopping here also keeps the 64-bit value from
        // overflowing on long texts.
        if (value > 0x80000000LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Catches the one value the loop let through without a minus sign, 2147483648.
    if (value > 0x7FFFFFFFLL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool DockWindowConfigModel::HasUsableLayout() const
{
    const auto version = ParseVersion(Version);
    // The pointer-like test of `version` must come first, as the comparison reads its value; "-0"
    // parses to 0 and passes.
    return version && *version >= 0 && Layout.has_value();
}

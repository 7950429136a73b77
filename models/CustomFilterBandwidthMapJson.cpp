/*
 * Converts the bandwidth map to and from a JSON object whose member names stand for demodulators.
 * One table of names serves both directions: KeyName looks a name up by value, KeyFromName a value
 * by name. Values outside the table travel as decimal numbers, so they survive a write followed by
 * a read. Reading throws JsonReadError at the first member it can't take, and no partial map is
 * returned.
 */
#include "models/CustomFilterBandwidthMapJson.h"

#include <array>

namespace {

using Demodulator = ITessaroBackend::Demodulator;

constexpr std::array<std::pair<std::string_view, Demodulator>, 8> DemodulatorNames{{
    {"AM", Demodulator::AM},
    {"USB", Demodulator::USB},
    {"LSB", Demodulator::LSB},
    {"NFM", Demodulator::NFM},
    {"WFM", Demodulator::WFM},
    {"CW", Demodulator::CW},
    {"SAM", Demodulator::SAM},
    {"RAW", Demodulator::RAW},
}};

// Folds only A to Z, independent of the locale, which is enough for the ASCII names in the table.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

void JsonCodec<CustomFilterBandwidthMap>::Write(JsonWriter& writer, const CustomFilterBandwidthMap& map)
{
    writer.BeginObject();
    for (const auto& [key, bandwidth] : map) {
        writer.Name(KeyName(key));
        writer.Unsigned(bandwidth);
    }
    writer.EndObject();
}

CustomFilterBandwidthMap JsonCodec<CustomFilterBandwidthMap>::Read(const JsonValue& value)
{
    if (!value.IsObject())
        throw JsonReadError("expected an object");
    CustomFilterBandwidthMap map;
    for (const auto& [name, bandwidth] : value.ObjectMembers()) {
        const auto key = KeyFromName(name);
        if (!key)
            throw JsonReadError("'" + name + "' names no demodulator");
        try {
            map.Insert(*key, JsonCodec<std::uint32_t>::Read(bandwidth));
        } catch (const JsonReadError& error) {
            // Puts the member's name before the message, so that an error deep in the document
            // tells which bandwidth was wrong, as in "WFM: ...".
            throw JsonReadError(name + ": " + error.what());
        }
    }
    return map;
}

std::string JsonCodec<CustomFilterBandwidthMap>::KeyName(Demodulator key)
{
    for (const auto& [name, demodulator] : DemodulatorNames) {
        if (demodulator == key)
            return std::string(name);
    }
    // Reached only for a value without a table entry; KeyFromName accepts this number again.
    return std::to_string(static_cast<std::int32_t>(key));
}

std::optional<Demodulator> JsonCodec<CustomFilterBandwidthMap>::KeyFromName(std::string_view name)
{
    for (const auto& [known, demodulator] : DemodulatorNames) {
        if (known == name)
            return demodulator;
    }
    for (const auto& [known, demodulator] : DemodulatorNames) {
        if (EqualsIgnoringCase(known, name))
            return demodulator;
    }
    // Drops one leading plus, so "+12" is parsed as "12". The plus stays in "+-12", which would
    // otherwise turn into a valid "-12", and a lone "+" is left as it is.
    if (name.size() > 1 && name.front() == '+' && name[1] != '-')
        name.remove_prefix(1);
    // The number isn't compared with the table, so a key may hold a value that no enumerator in it
    // has.
    if (const auto number = JsonNumber::ParseInteger<std::int32_t>(name))
        return static_cast<Demodulator>(*number);
    return std::nullopt;
}

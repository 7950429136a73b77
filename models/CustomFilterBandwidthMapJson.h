#pragma once

#include "engine/CustomFilterBandwidthMap.h"
#include "models/JsonFields.h"

#include <optional>
#include <string>
#include <string_view>

// The map as a JSON object: the demodulator's enumerator name ("WFM") or, for a value that names
// none, its decimal number, mapped to the bandwidth.
template <> struct JsonCodec<CustomFilterBandwidthMap>
{
    static void Write(JsonWriter& writer, const CustomFilterBandwidthMap& map);
    static CustomFilterBandwidthMap Read(const JsonValue& value);

    static std::string KeyName(ITessaroBackend::Demodulator key);
    // The enumerator name exactly, then ignoring case, or a decimal number.
    static std::optional<ITessaroBackend::Demodulator> KeyFromName(std::string_view name);
};

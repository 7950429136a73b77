#pragma once

#include <QLatin1StringView>

// The property-change names of FrequencyViewModel. The controller's names it raises again come
// from RadioDevicePropertyNames.h.
namespace FrequencyProperty {

inline constexpr QLatin1StringView KeyPadFrequency{"KeyPadFrequency"};
inline constexpr QLatin1StringView EditModeEnabled{"EditModeEnabled"};
inline constexpr QLatin1StringView Started{"Started"};

} // namespace FrequencyProperty

/*
 * Names the changes that RdsViewModel raises and RdsView binds to. The first three alias the
 * engine's names, because the view model raises a router's change again under the name it came
 * with.
 */
#pragma once

#include "engine/RadioDevicePropertyNames.h"

#include <QLatin1StringView>

// The property-change names of RdsViewModel.
namespace RdsProperty {

inline constexpr QLatin1StringView Started = RadioDeviceProperty::Started;
inline constexpr QLatin1StringView RdsDecoderEnable = RadioDeviceProperty::RdsDecoderEnable;
inline constexpr QLatin1StringView Demodulator = RadioDeviceProperty::Demodulator;

// The five texts come from decoder updates, while RdsAvailable is computed and is announced along
// with Demodulator.
inline constexpr QLatin1StringView PiCode{"PiCode"};
inline constexpr QLatin1StringView PsText{"PsText"};
inline constexpr QLatin1StringView ProgramTypeText{"ProgramTypeText"};
inline constexpr QLatin1StringView RadioTextA{"RadioTextA"};
inline constexpr QLatin1StringView RadioTextB{"RadioTextB"};
inline constexpr QLatin1StringView RdsAvailable{"RdsAvailable"};

} // namespace RdsProperty

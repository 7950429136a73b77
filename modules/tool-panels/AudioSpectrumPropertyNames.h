#pragma once

#include "engine/RadioDevicePropertyNames.h"

#include <QLatin1StringView>

// The property-change names of AudioSpectrumViewModel.
namespace AudioSpectrumProperty {

inline constexpr QLatin1StringView SpectrumGradientKey = RadioDeviceProperty::SpectrumGradientKey;
inline constexpr QLatin1StringView FrequencyTicks = RadioDeviceProperty::FrequencyTicks;
inline constexpr QLatin1StringView Started = RadioDeviceProperty::Started;
inline constexpr QLatin1StringView FilterBandwidth = RadioDeviceProperty::FilterBandwidth;
inline constexpr QLatin1StringView DemodSampleRate = RadioDeviceProperty::DemodSampleRate;
inline constexpr QLatin1StringView AudioDisplayWidth = RadioDeviceProperty::AudioDisplayWidth;

inline constexpr QLatin1StringView AudioSampleRate{"AudioSampleRate"};
inline constexpr QLatin1StringView DisplayCenterFrequency{"DisplayCenterFrequency"};
inline constexpr QLatin1StringView SourceDisplayName{"SourceDisplayName"};

} // namespace AudioSpectrumProperty

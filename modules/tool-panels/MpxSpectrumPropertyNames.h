#pragma once

#include "engine/RadioDevicePropertyNames.h"

#include <QLatin1StringView>

// The property-change names of MpxSpectrumViewModel.
namespace MpxSpectrumProperty {

inline constexpr QLatin1StringView SpectrumGradientKey = RadioDeviceProperty::SpectrumGradientKey;
inline constexpr QLatin1StringView FrequencyTicks = RadioDeviceProperty::FrequencyTicks;
inline constexpr QLatin1StringView Started = RadioDeviceProperty::Started;
inline constexpr QLatin1StringView FilterBandwidth = RadioDeviceProperty::FilterBandwidth;
inline constexpr QLatin1StringView DemodSampleRate = RadioDeviceProperty::DemodSampleRate;
inline constexpr QLatin1StringView Demodulator = RadioDeviceProperty::Demodulator;
inline constexpr QLatin1StringView SupportsMpxFft = RadioDeviceProperty::SupportsMpxFft;
inline constexpr QLatin1StringView MpxDisplayWidth = RadioDeviceProperty::MpxDisplayWidth;

inline constexpr QLatin1StringView MpxViewAvailable{"MpxViewAvailable"};
inline constexpr QLatin1StringView MpxSampleRate{"MpxSampleRate"};
inline constexpr QLatin1StringView DisplayCenterFrequency{"DisplayCenterFrequency"};
inline constexpr QLatin1StringView SourceDisplayName{"SourceDisplayName"};

} // namespace MpxSpectrumProperty

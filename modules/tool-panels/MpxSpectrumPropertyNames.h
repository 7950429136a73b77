/*
 * Adds the names of the MPX values to those of the routed spectrum pane. The using directive makes
 * both sets reachable through this one namespace, as the view does with Started.
 */
#pragma once

#include "modules/tool-panels/RoutedSpectrumPanePropertyNames.h"

// The property-change names of MpxSpectrumViewModel.
namespace MpxSpectrumProperty {

using namespace RoutedSpectrumPaneProperty;

inline constexpr QLatin1StringView Demodulator = RadioDeviceProperty::Demodulator;
inline constexpr QLatin1StringView SupportsMpxFft = RadioDeviceProperty::SupportsMpxFft;
inline constexpr QLatin1StringView MpxDisplayWidth = RadioDeviceProperty::MpxDisplayWidth;
inline constexpr QLatin1StringView MpxViewAvailable{"MpxViewAvailable"};
inline constexpr QLatin1StringView MpxSampleRate{"MpxSampleRate"};

} // namespace MpxSpectrumProperty

/*
 * Gives the view model that raises changes and the view that binds to them one shared set of
 * names, so the two cannot drift apart in spelling. Some names are the radio device's own, the
 * others belong to values the view model derives or keeps itself.
 */
#pragma once

#include "engine/RadioDevicePropertyNames.h"

#include <QLatin1StringView>

// The property-change names of DiversityViewModel.
namespace DiversityProperty {

// These must stay equal to the device's names: the view model raises a device change again under
// the name it came with, and a binding on another text would miss it.
inline constexpr QLatin1StringView Started = RadioDeviceProperty::Started;
inline constexpr QLatin1StringView DiversityAmplitudeStep = RadioDeviceProperty::DiversityAmplitudeStep;
inline constexpr QLatin1StringView DiversityPhaseStep = RadioDeviceProperty::DiversityPhaseStep;
inline constexpr QLatin1StringView DiversityAmplitude = RadioDeviceProperty::DiversityAmplitude;
inline constexpr QLatin1StringView DiversityPhase = RadioDeviceProperty::DiversityPhase;
inline constexpr QLatin1StringView DiversityEnabled = RadioDeviceProperty::DiversityEnabled;
inline constexpr QLatin1StringView SupportsDiversity = RadioDeviceProperty::SupportsDiversity;

inline constexpr QLatin1StringView DiversityStepSizes{"DiversityStepSizes"};
inline constexpr QLatin1StringView DiversityAmplitudeStepSizeIndex{"DiversityAmplitudeStepSizeIndex"};
inline constexpr QLatin1StringView DiversityPhaseStepSizeIndex{"DiversityPhaseStepSizeIndex"};
inline constexpr QLatin1StringView DiversityLockPhase{"DiversityLockPhase"};
inline constexpr QLatin1StringView DiversityLockAmplitude{"DiversityLockAmplitude"};
inline constexpr QLatin1StringView DiversityEnabledAndStarted{"DiversityEnabledAndStarted"};
inline constexpr QLatin1StringView ModuleController{"ModuleController"};

} // namespace DiversityProperty

/*
 * Defines the strings by which the aux pane's view and view model agree on what has changed. The
 * first group reuses the device's constants, so a name that starts at the device matches a binding
 * of the pane without translation; the second group spells its names out here. AuxSpectrumView
 * passes them to its bindings, each beside the getter that it concerns.
 */
#pragma once

#include "engine/RadioDevicePropertyNames.h"

#include <QLatin1StringView>

// The property-change names of AuxSpectrumViewModel: the selected source's names as the router passes
// them on, and the pane's own.
namespace AuxSpectrumProperty {

// An alias refers to the device's own text: removing the device constant breaks the build here,
// while a change of its text carries over by itself.
inline constexpr QLatin1StringView SupportsAuxDisplayFft = RadioDeviceProperty::SupportsAuxDisplayFft;
inline constexpr QLatin1StringView ActiveNotches = RadioDeviceProperty::ActiveNotches;
inline constexpr QLatin1StringView AuxDisplayViewZoom = RadioDeviceProperty::AuxDisplayViewZoom;
inline constexpr QLatin1StringView FillSpectrum = RadioDeviceProperty::FillSpectrum;
inline constexpr QLatin1StringView FrequencyTicks = RadioDeviceProperty::FrequencyTicks;
inline constexpr QLatin1StringView WaterfallPaletteKey = RadioDeviceProperty::WaterfallPaletteKey;
inline constexpr QLatin1StringView SpectrumGradientKey = RadioDeviceProperty::SpectrumGradientKey;
inline constexpr QLatin1StringView Started = RadioDeviceProperty::Started;
inline constexpr QLatin1StringView AuxDisplayPrefilterEnable = RadioDeviceProperty::AuxDisplayPrefilterEnable;
inline constexpr QLatin1StringView AuxDisplayFftWindow = RadioDeviceProperty::AuxDisplayFftWindow;
inline constexpr QLatin1StringView AuxDisplayFftSize = RadioDeviceProperty::AuxDisplayFftSize;
inline constexpr QLatin1StringView AuxDisplayFftRate = RadioDeviceProperty::AuxDisplayFftRate;
inline constexpr QLatin1StringView AuxDisplayTopLevel = RadioDeviceProperty::AuxDisplayTopLevel;
inline constexpr QLatin1StringView AuxDisplayBottomLevel = RadioDeviceProperty::AuxDisplayBottomLevel;
inline constexpr QLatin1StringView AuxDisplaySpectrumAveraging = RadioDeviceProperty::AuxDisplaySpectrumAveraging;
inline constexpr QLatin1StringView AuxDisplaySpectrumViewHeight = RadioDeviceProperty::AuxDisplaySpectrumViewHeight;
inline constexpr QLatin1StringView AuxDisplayWaterfallAveraging = RadioDeviceProperty::AuxDisplayWaterfallAveraging;
inline constexpr QLatin1StringView AuxDisplayWaterfallGain = RadioDeviceProperty::AuxDisplayWaterfallGain;
inline constexpr QLatin1StringView AuxDisplayWaterfallContrast = RadioDeviceProperty::AuxDisplayWaterfallContrast;
inline constexpr QLatin1StringView Demodulator = RadioDeviceProperty::Demodulator;
inline constexpr QLatin1StringView SelectionFilterOffset = RadioDeviceProperty::SelectionFilterOffset;
inline constexpr QLatin1StringView SelectionFilterLower = RadioDeviceProperty::SelectionFilterLower;
inline constexpr QLatin1StringView SelectionFilterUpper = RadioDeviceProperty::SelectionFilterUpper;
inline constexpr QLatin1StringView FilterBandwidth = RadioDeviceProperty::FilterBandwidth;
inline constexpr QLatin1StringView AuxDisplayWidth = RadioDeviceProperty::AuxDisplayWidth;
// The view takes this rate as the span of both the spectrum and the waterfall.
inline constexpr QLatin1StringView DemodSampleRate = RadioDeviceProperty::DemodSampleRate;
inline constexpr QLatin1StringView NarrowbandNoiseBlankerEnable = RadioDeviceProperty::NarrowbandNoiseBlankerEnable;
inline constexpr QLatin1StringView NarrowbandNoiseBlankerThreshold =
    RadioDeviceProperty::NarrowbandNoiseBlankerThreshold;

// From here on the names are literals. The compiler cannot catch a typing slip in them, so the
// text must equal the one that the view model raises.
inline constexpr QLatin1StringView ModuleController{"ModuleController"};
inline constexpr QLatin1StringView AsymmetricFilterEnable{"AsymmetricFilterEnable"};
inline constexpr QLatin1StringView SelectedNotch{"SelectedNotch"};
inline constexpr QLatin1StringView AuxDisplayZoomPercentage{"AuxDisplayZoomPercentage"};
// A position in the view's combo box, unlike AuxDisplayFftSize, which stands for the size that
// goes to the plot.
inline constexpr QLatin1StringView FftSizeIndex{"FftSizeIndex"};
inline constexpr QLatin1StringView FftWindowIndex{"FftWindowIndex"};
inline constexpr QLatin1StringView FilterType{"FilterType"};
inline constexpr QLatin1StringView AuxDisplayNotchEditEnable{"AuxDisplayNotchEditEnable"};
inline constexpr QLatin1StringView SourceDisplayName{"SourceDisplayName"};

} // namespace AuxSpectrumProperty

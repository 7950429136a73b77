#pragma once

#include <QLatin1StringView>

// The keys of the default waterfall palette and spectrum gradient. A new receiver state starts
// with them, and the palette controller reports the same two as its defaults.
namespace ColourPaletteDefaults {

inline constexpr QLatin1StringView WaterfallPaletteKey{"SpecExt"};
inline constexpr QLatin1StringView SpectrumGradientKey{"Default"};

} // namespace ColourPaletteDefaults

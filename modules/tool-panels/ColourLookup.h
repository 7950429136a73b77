#pragma once

#include "engine/IColourPaletteController.h"
#include "engine/SpectrumGradient.h"

#include <QString>
#include <optional>

// The palette controller's colours by key for the tool panes. A key it does not hold (a stored or
// hand-edited state) gives its default entry instead; none at all when even that is missing.
namespace ColourLookup {

std::optional<IColourPaletteController::Palette> WaterfallPalette(const IColourPaletteController* palettes,
                                                                  const QString& key);
std::optional<SpectrumGradient> SpectrumGradientOf(const IColourPaletteController* palettes, const QString& key);

} // namespace ColourLookup

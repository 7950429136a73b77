/*
 * Looks up a waterfall palette or spectrum gradient by key and, when the key is not held, looks up
 * the controller's default key in the same map.
 */
#include "modules/tool-panels/ColourLookup.h"

namespace {

template <typename Map>
auto Find(const Map& map, const QString& key) -> std::optional<typename Map::value_type::second_type>
{
    // A plain scan by equality, which needs no more of the map than iterating its pairs; the match
    // is returned as a copy.
    for (const auto& [entryKey, value] : map) {
        if (entryKey == key)
            return value;
    }
    return std::nullopt;
}

} // namespace

namespace ColourLookup {

std::optional<IColourPaletteController::Palette> WaterfallPalette(const IColourPaletteController* palettes,
                                                                  const QString& key)
{
    // Without a controller there is no default key to fall back on either.
    if (!palettes)
        return std::nullopt;
    if (auto found = Find(palettes->WaterfallPalettes(), key))
        return found;
    return Find(palettes->WaterfallPalettes(), palettes->DefaultWaterfallPaletteKey());
}

std::optional<SpectrumGradient> SpectrumGradientOf(const IColourPaletteController* palettes, const QString& key)
{
    if (!palettes)
        return std::nullopt;
    if (auto found = Find(palettes->SpectrumGradients(), key))
        return found;
    return Find(palettes->SpectrumGradients(), palettes->DefaultSpectrumGradientKey());
}

} // namespace ColourLookup

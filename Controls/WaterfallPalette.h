#pragma once

#include "engine/IRadioDeviceController.h"

#include <array>
#include <cstdint>
#include <vector>

// Palettes of the waterfall: 256 colours with red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31.
class WaterfallPalette
{
public:
    using Palette = std::array<std::uint32_t, 256>;
    // One row of a colour table: red, green, blue.
    using Rgb = std::array<std::uint8_t, 3>;

    // The built-in palette of `paletteType`; an unknown kind gives the Spectran palette.
    static Palette GetPalette(IRadioDeviceController::WaterfallPaletteType paletteType);
    // Entry 0 is 0 (black, no alpha) whatever row 0 holds; entries 1..255 are opaque row colours.
    static Palette MakePalette(const std::array<Rgb, 256>& data);
    // Spreads the colours over 256 entries: colour k at k / n, sampled at the centres (x + 0.5) / 255,
    // clamped to the end colours. No colours give opaque black.
    static Palette GenerateGradient(const std::vector<Rgb>& data);
};

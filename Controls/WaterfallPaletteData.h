#pragma once

#include <array>
#include <cstdint>

// The colour tables of the built-in waterfall palettes, 256 rows of red, green, blue each, made once on
// first use and never changed.
class WaterfallPaletteData
{
public:
    using Table = std::array<std::array<std::uint8_t, 3>, 256>;

    static const Table& LogPaletteData();
    static const Table& CinderPaletteData();
    static const Table& FullDynPaletteData();
    static const Table& FullDyn2PaletteData();
    static const Table& RGBPaletteData();
    static const Table& BlackAndWhitePaletteData();
    static const Table& SpecticlePaletteData();
};

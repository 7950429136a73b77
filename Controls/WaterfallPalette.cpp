/*
 * Turns colour tables into packed 256-entry palettes. GetPalette picks a built-in table by kind
 * and passes it to MakePalette, while GenerateGradient stretches a caller's colour list of any
 * length; both pack their colours through Word. Nothing is cached, so each call computes a fresh
 * array and returns it by value.
 */
#include "Controls/WaterfallPalette.h"

#include "Controls/WaterfallPaletteData.h"

#include <cmath>

namespace {

std::uint32_t Word(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    // The arguments aren't masked, so each must be 0..255 or it spills into the next channel. Pure
    // red, Word(255, 0, 0), gives 0xFF0000FF.
    return 0xFF000000u | blue << 16 | green << 8 | red;
}

} // namespace

WaterfallPalette::Palette WaterfallPalette::GetPalette(IRadioDeviceController::WaterfallPaletteType paletteType)
{
    using Type = IRadioDeviceController::WaterfallPaletteType;
    switch (paletteType) {
    case Type::Cinder:
        return MakePalette(WaterfallPaletteData::CinderPaletteData());
    case Type::SpecExt:
        return MakePalette(WaterfallPaletteData::FullDynPaletteData());
    case Type::Winrad:
        return MakePalette(WaterfallPaletteData::FullDyn2PaletteData());
    case Type::Rgb:
        return MakePalette(WaterfallPaletteData::RGBPaletteData());
    case Type::BlackWhite:
        return MakePalette(WaterfallPaletteData::BlackAndWhitePaletteData());
    case Type::Specticle:
        return MakePalette(WaterfallPaletteData::SpecticlePaletteData());
    case Type::Spectran:
    default:
        return MakePalette(WaterfallPaletteData::LogPaletteData());
    }
}

WaterfallPalette::Palette WaterfallPalette::MakePalette(const std::array<Rgb, 256>& data)
{
    Palette palette{};
    palette[0] = 0;
    for (std::size_t i = 1; i < palette.size(); ++i)
        palette[i] = Word(data[i][0], data[i][1], data[i][2]);
    return palette;
}

WaterfallPalette::Palette WaterfallPalette::GenerateGradient(const std::vector<Rgb>& data)
{
    Palette palette{};
    if (data.empty()) {
        palette.fill(Word(0, 0, 0));
        return palette;
    }
    const double n = static_cast<double>(data.size());
    for (std::size_t x = 0; x < palette.size(); ++x) {
        const double position = (static_cast<double>(x) + 0.5) / 255.0 * n;
        const auto k = static_cast<std::size_t>(std::floor(position));
        // This also catches positions past the list: at x = 255, position is slightly above n, so
        // k can equal n. With two colours, x = 127 gives exactly 1.0 and already takes the last
        // colour; a single colour fills all entries.
        if (k + 1 >= data.size()) {
            palette[x] = Word(data.back()[0], data.back()[1], data.back()[2]);
            continue;
        }
        const double f = position - static_cast<double>(k);
        auto channel = [&](int c) {
            const double a = data[k][c];
            const double b = data[k + 1][c];
            return static_cast<std::uint32_t>(std::lround(a + (b - a) * f));
        };
        palette[x] = Word(channel(0), channel(1), channel(2));
    }
    return palette;
}

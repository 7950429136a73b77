#pragma once

#include "engine/SpectrumGradient.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>

// Waterfall palettes and spectrum gradients by key, in registration order.
class IColourPaletteController
{
public:
    using Palette = std::array<std::uint32_t, 256>;
    // Ordered maps: built-ins first, then the entries of the user files.
    using PaletteMap = QList<std::pair<QString, Palette>>;
    using GradientMap = QList<std::pair<QString, SpectrumGradient>>;

    virtual ~IColourPaletteController() = default;

    virtual const PaletteMap& WaterfallPalettes() const = 0;
    virtual const GradientMap& SpectrumGradients() const = 0;
    virtual QString DefaultWaterfallPaletteKey() const = 0;
    virtual QString DefaultSpectrumGradientKey() const = 0;
};

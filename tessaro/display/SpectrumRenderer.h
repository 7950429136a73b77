#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro {

// Turns power bins (dB) into one display row of level bytes: 0 at the bottom level, 255 at the top
// level. Reusable by every display of the engine.
struct SpectrumRenderer
{
    // `bins` cover [binLow, binHigh) Hz evenly, bin i centred at binLow + (i + 0.5) * step. The row
    // shows [viewLow, viewHigh) Hz in `width` columns: a column spanning several bins shows their
    // peak, a narrower one interpolates, a column outside the bins is 0. `row` gets exactly `width`
    // bytes.
    static void Render(const float* bins, std::size_t count, double binLow, double binHigh, double viewLow,
                       double viewHigh, std::int32_t topLevel, std::int32_t bottomLevel, std::uint32_t width,
                       std::vector<std::uint8_t>& row);
};

} // namespace tessaro

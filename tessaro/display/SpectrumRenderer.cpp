/*
 * Converts the frequency span of a display column to fractional bin positions and reduces the bins
 * there to one byte. The width of a column in bins decides between peak search and interpolation,
 * and both end in the same dB-to-byte conversion.
 */
#include "tessaro/display/SpectrumRenderer.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

void SpectrumRenderer::Render(const float* bins, std::size_t count, double binLow, double binHigh, double viewLow,
                              double viewHigh, std::int32_t topLevel, std::int32_t bottomLevel, std::uint32_t width,
                              std::vector<std::uint8_t>& row)
{
    row.assign(width, 0);
    if (width == 0 || count == 0 || !(binHigh > binLow) || !(viewHigh > viewLow))
        return;
    const float bottom = static_cast<float>(std::min(bottomLevel, topLevel));
    // At least 1 dB, so that equal or swapped levels cannot divide by zero.
    const float range = std::max(1.0f, static_cast<float>(topLevel) - bottom);
    const float scale = 255.0f / range;
    const double binsPerHz = count / (binHigh - binLow);
    const double columnHz = (viewHigh - viewLow) / width;
    const double binsPerColumn = columnHz * binsPerHz;
    auto level = [&](float db) {
        const float value = (db - bottom) * scale;
        // Clamped before the cast, as converting an out-of-range float is undefined. With levels
        // -120 and 0, -60 dB gives 127.5 and rounds to 128.
        return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
    };
    for (std::uint32_t column = 0; column < width; ++column) {
        const double start = (viewLow + column * columnHz - binLow) * binsPerHz;
        const double end = start + binsPerColumn;
        if (end <= 0.0 || start >= static_cast<double>(count))
            continue;
        if (binsPerColumn >= 1.0) {
            const std::size_t first = static_cast<std::size_t>(std::max(0.0, std::floor(start)));
            // A column from 2.5 to 4.5 takes bins 2, 3 and 4; a bin on a column border counts on
            // both sides.
            const std::size_t last = static_cast<std::size_t>(std::ceil(std::min(end, static_cast<double>(count))));
            float peak = bins[first];
            for (std::size_t i = first + 1; i < last; ++i)
                peak = std::max(peak, bins[i]);
            row[column] = level(peak);
        } else {
            // Bin centres lie at i + 0.5, so a column from 3.0 to 3.5 gives 2.75: three quarters
            // of the way from bin 2 to bin 3.
            const double centre = std::clamp((start + end) / 2.0 - 0.5, 0.0, static_cast<double>(count - 1));
            const std::size_t i = static_cast<std::size_t>(centre);
            const std::size_t j = std::min(count - 1, i + 1);
            const float t = static_cast<float>(centre - i);
            row[column] = level(bins[i] + (bins[j] - bins[i]) * t);
        }
    }
}

} // namespace tessaro

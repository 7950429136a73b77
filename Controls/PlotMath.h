#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// Conversions shared by the spectrum and waterfall controls. The float-to-integer conversions truncate
// toward zero like a cast, but saturate instead of overflowing and turn NaN into 0, so a degenerate
// geometry (span 0, zero height) yields a harmless number rather than undefined behaviour.
class PlotMath
{
public:
    template <typename Int> static Int Truncate(double value)
    {
        if (std::isnan(value))
            return 0;
        using Limits = std::numeric_limits<Int>;
        constexpr double lowest = static_cast<double>(Limits::lowest());
        // 2^(bits − 1) for signed, 2^bits for unsigned: the first double past max().
        constexpr double highest =
            Limits::is_signed ? -static_cast<double>(Limits::min()) : 2.0 * static_cast<double>(Limits::max() / 2 + 1);
        if (value <= lowest)
            return Limits::lowest();
        if (value >= highest)
            return Limits::max();
        return static_cast<Int>(value);
    }

    static std::int32_t ToInt32(double value) { return Truncate<std::int32_t>(value); }
    static std::int64_t ToInt64(double value) { return Truncate<std::int64_t>(value); }
    static std::uint32_t ToUInt32(double value) { return Truncate<std::uint32_t>(value); }
    static std::uint64_t ToUInt64(double value) { return Truncate<std::uint64_t>(value); }

    // Nearest whole number, an exact half to the even neighbour.
    static double RoundHalfEven(double value) { return std::nearbyint(value); }

    // history[i] = round-half-even(history[i]·(1 − a) + input[i]·a); products and sum in single precision,
    // the rounding on the widened value, so the averages stay whole levels.
    static void AverageRow(float* history, const std::uint8_t* input, std::size_t length, float a)
    {
        const float keep = 1.0f - a;
        for (std::size_t i = 0; i < length; ++i) {
            const float sum = history[i] * keep + static_cast<float>(input[i]) * a;
            history[i] = static_cast<float>(RoundHalfEven(static_cast<double>(sum)));
        }
    }

    // A whole frequency snapped to the nearest multiple of step (a half to even), double arithmetic.
    static std::int64_t SnapToStep(std::int64_t frequency, double step)
    {
        if (step == 0.0)
            return frequency;
        return ToInt64(RoundHalfEven(static_cast<double>(frequency) / step) * step);
    }

    // A frequency dragged to: snapped to the step when asked, and never negative.
    static std::int64_t DraggedFrequency(std::int64_t frequency, bool snap, double step)
    {
        if (snap)
            frequency = SnapToStep(frequency, step);
        return frequency < 0 ? 0 : frequency;
    }
};

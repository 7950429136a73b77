#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// Conversions of the controllers' arithmetic that never overflow: values beyond the target type
// stop at its limits instead of wrapping or being undefined.
namespace SaturatingCast {

// Truncates toward zero; NaN gives `fallback`.
template <typename Int> Int Truncate(double value, Int fallback = 0)
{
    static_assert(std::is_integral_v<Int>);
    if (std::isnan(value))
        return fallback;
    // The limits as doubles: the upper one rounds up to a power of two, hence the >= test.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lowest)
        return std::numeric_limits<Int>::lowest();
    if (value >= highest)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// The smallest whole number not below `value`, within the type.
template <typename Int> Int Ceiling(double value, Int fallback = 0)
{
    return Truncate<Int>(std::ceil(value), fallback);
}

// An integer of one type in another, stopping at the target's limits.
template <typename To, typename From> To Clamp(From value)
{
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>);
    if (std::cmp_less(value, std::numeric_limits<To>::lowest()))
        return std::numeric_limits<To>::lowest();
    if (std::cmp_greater(value, std::numeric_limits<To>::max()))
        return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

// a + b in signed 64 bits, stopping at the limits.
inline std::int64_t Add(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::lowest();
    return sum;
}

// a - b in signed 64 bits, stopping at the limits.
inline std::int64_t Subtract(std::int64_t a, std::int64_t b)
{
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::lowest();
    return difference;
}

} // namespace SaturatingCast

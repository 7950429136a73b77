#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

// Numbers of the settings documents, always in the C locale: the shortest text that reads back to
// the same value at its precision, with an exponent (1E-05, 1.2345679E+08) below 0.0001 and for
// whole parts longer than both the significant digits and 7 (single) or 15 (double) digits.
class JsonNumber
{
public:
    // The value must be finite.
    static std::string FormatSingle(float value);
    static std::string FormatDouble(double value);

    // Decimal text as JSON writes numbers; none when it is no number or overflows the type.
    // Values too small for the type become zero.
    static std::optional<float> ParseSingle(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);

    // Plain decimal digits with an optional minus sign ("-0" is 0); none when the text does not fit `T`.
    template <std::integral T> static std::optional<T> ParseInteger(std::string_view text)
    {
        if (text == "-0")
            return T(0);
        T value{};
        const auto* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
        if (ec != std::errc() || ptr != end || text.empty())
            return std::nullopt;
        return value;
    }
};

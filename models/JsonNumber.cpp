/*
 * Converts floating-point values to decimal text and back without regard to the locale. Formatting
 * takes the shortest round-trip digits from std::to_chars and lays them out anew, either plainly
 * or with an exponent. Parsing relies on std::from_chars and adds what that leaves open: whether
 * an out-of-range text was too large or too small, and the refusal of infinities and NaN.
 */
#include "models/JsonNumber.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Lays out the shortest round-trip digits of a finite value; `maxWholeDigits` is 7 for single and
// 15 for double precision.
template <typename T> std::string FormatShortest(T value, int maxWholeDigits)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, result.ptr - buffer);

    // "-1.2345679e+08" -> negative, digits "12345679", exponent 8
    std::size_t pos = 0;
    const bool negative = scientific[pos] == '-';
    if (negative)
        ++pos;
    std::string digits;
    while (pos < scientific.size() && scientific[pos] != 'e') {
        if (scientific[pos] != '.')
            digits.push_back(scientific[pos]);
        ++pos;
    }
    int exponent = 0;
    if (pos < scientific.size())
        exponent = std::atoi(std::string(scientific.substr(pos + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = negative ? "-" : "";
    // Zero arrives as "0e+00" and ends here. A negative zero gives "-0", which ParseFloating reads
    // back with its sign.
    if (digits == "0")
        return text + "0";

    const int count = static_cast<int>(digits.size());
    const int wholeDigits = exponent + 1;
    // The exponent form needs a whole part longer than both limits. For single precision, 16777216
    // has 8 digits and 8 whole places and stays plain, while 1E+07 has 1 digit and 8 whole places
    // and gets an exponent. At the small end 0.0001 (exponent -4) is still plain.
    if (exponent < -4 || (wholeDigits > count && wholeDigits > maxWholeDigits)) {
        text += digits[0];
        if (count > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += 'E';
        text += exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        // The exponent has at least two digits, as in 1E-05.
        if (magnitude < 10)
            text += '0';
        text += std::to_string(magnitude);
    } else if (exponent >= 0) {
        // 1500 has digits "15" and 4 whole places, so two zeros are added; 12.5 has digits "125"
        // and 2 whole places, so the point goes after "12".
        if (count <= wholeDigits) {
            text += digits;
            text.append(wholeDigits - count, '0');
        } else {
            text.append(digits, 0, wholeDigits);
            text += '.';
            text.append(digits, wholeDigits);
        }
    } else {
        text += "0.";
        // 0.0025 has digits "25" and exponent -3, so two zeros follow the point.
        text.append(-exponent - 1, '0');
        text += digits;
    }
    return text;
}

// Roughly the power of ten of a decimal text: positive when its first significant digit stands
// before the decimal point. Exponents are limited far beyond any floating-point range, so that the
// sum never overflows.
long long DecimalMagnitude(std::string_view text)
{
    constexpr long long Limit = 1LL << 60;
    const auto e = text.find_first_of("eE");
    const auto mantissa = text.substr(0, e);
    long long magnitude = 0;
    const auto point = mantissa.find('.');
    const auto whole = mantissa.substr(0, point);
    // "12.5" gives 2 from its whole part. "0.005e3" finds no significant digit there, takes -2
    // from the two zeros after the point and ends at 1 with the exponent; its value is 5.
    const auto first = whole.find_first_not_of("-+0");
    if (first != std::string_view::npos) {
        magnitude = static_cast<long long>(std::min<std::size_t>(whole.size() - first, Limit));
    } else if (point != std::string_view::npos) {
        const auto fraction = mantissa.substr(point + 1);
        const auto nonZero = fraction.find_first_not_of('0');
        magnitude =
            nonZero == std::string_view::npos ? 0 : -static_cast<long long>(std::min<std::size_t>(nonZero, Limit));
    }
    if (e != std::string_view::npos) {
        auto exponentText = text.substr(e + 1);
        const bool negative = !exponentText.empty() && exponentText.front() == '-';
        if (!exponentText.empty() && (exponentText.front() == '-' || exponentText.front() == '+'))
            exponentText.remove_prefix(1);
        long long exponent = 0;
        const auto [ptr, ec] =
            std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
        // std::from_chars leaves `exponent` at 0 when the digits do not fit, so the limit has to
        // be put in by hand.
        if (ec == std::errc::result_out_of_range || exponent > Limit)
            exponent = Limit;
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

template <typename T> std::optional<T> ParseFloating(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be a number. This test can come before the range test because an
    // out-of-range number is still consumed to its end.
    if (ptr != end)
        return std::nullopt;
    // The result code is the same for both directions and `value` is left untouched, so the text
    // itself has to decide. For a float, "1e39" has magnitude 40 and fails, while "-1e-50" has -49
    // and becomes -0.
    if (ec == std::errc::result_out_of_range) {
        // Too large fails, too small is zero.
        if (DecimalMagnitude(text) > 0)
            return std::nullopt;
        return text.front() == '-' ? -T(0) : T(0);
    }
    if (ec != std::errc())
        return std::nullopt;
    // std::from_chars also accepts "inf" and "nan", which JSON does not have.
    if (value == std::numeric_limits<T>::infinity() || value == -std::numeric_limits<T>::infinity() || value != value)
        return std::nullopt;
    return value;
}

} // namespace

// Formatted as a float, not widened first: 0.1f gives "0.1", where its double value would need
// many more digits.
std::string JsonNumber::FormatSingle(float value)
{
    return FormatShortest(value, 7);
}

std::string JsonNumber::FormatDouble(double value)
{
    return FormatShortest(value, 15);
}

std::optional<float> JsonNumber::ParseSingle(std::string_view text)
{
    return ParseFloating<float>(text);
}

std::optional<double> JsonNumber::ParseDouble(std::string_view text)
{
    return ParseFloating<double>(text);
}

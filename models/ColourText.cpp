/*
 * Turns a colour text into a 32-bit number in one pass over its trimmed characters, and answers
 * with no value instead of an error text when it is malformed.
 */
#include "models/ColourText.h"

namespace {

bool IsNumberWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0D);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::uint32_t> ColourText::Parse(const QString& text)
{
    QString digits = text;
    // Removal comes before trimming, so "# FF" loses the space behind the sign too and gives 255.
    digits.remove(QLatin1Char('#'));
    qsizetype begin = 0;
    qsizetype end = digits.size();
    while (begin < end && IsNumberWhiteSpace(digits.at(begin)))
        ++begin;
    while (end > begin && IsNumberWhiteSpace(digits.at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    std::uint64_t value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const int digit = HexDigit(digits.at(i));
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the 64-bit value can't overflow. Leading zeros don't count:
        // "00000000FF" passes, while "100000000" is refused at its ninth digit.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

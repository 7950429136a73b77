#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Colour texts of the user palette and gradient files.
class ColourText
{
public:
    // Every '#' removed, then a hexadecimal number of at most 8 significant digits with white space
    // around it (no sign, no prefix); none for an empty, null or malformed text.
    static std::optional<std::uint32_t> Parse(const QString& text);
};

/*
 * Converts IARU region values to display texts and to and from plain unsigned numbers; unknown
 * values fall back to None or 0.
 */
#include "engine/IARU.h"

QStringList IARU::AllRegions()
{
    // The order follows the enum values, so index 2 gives "Americas", the text of
    // Region::Americas.
    return {QStringLiteral("None"), ToString(Region::Africa), ToString(Region::Americas), ToString(Region::Australia)};
}

QString IARU::ToString(Region region)
{
    switch (region) {
    case Region::Africa:
        return QStringLiteral("Africa, Europe, Middle East, Northern Asia");
    case Region::Americas:
        return QStringLiteral("Americas");
    case Region::Australia:
        return QStringLiteral("Australia, Southern Asia, Pacific Islands");
    default:
        return QStringLiteral("None");
    }
}

std::uint32_t IARU::ToUint(Region region)
{
    switch (region) {
    case Region::Africa:
    case Region::Americas:
    case Region::Australia:
        return static_cast<std::uint32_t>(region);
    default:
        return 0;
    }
}

IARU::Region IARU::ToRegion(std::uint32_t param)
{
    // The range is tested before the cast: 3 gives Australia, while 0 or 4 gives None.
    return param >= 1 && param <= 3 ? static_cast<Region>(param) : Region::None;
}

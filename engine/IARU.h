#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The IARU regions and their texts.
class IARU
{
public:
    enum class Region : std::int32_t { None = 0, Africa = 1, Americas = 2, Australia = 3 };

    // Index = region value.
    static QStringList AllRegions();
    static QString ToString(Region region);
    static std::uint32_t ToUint(Region region);
    static Region ToRegion(std::uint32_t param);
};

#pragma once

#include "Controls/Thickness.h"

#include <QVariant>

// A one-way converter of a thickness to a thickness that keeps one edge and sets the other three to 0.
class ThicknessConverter
{
public:
    enum class Edge { Left, Top, Right, Bottom };

    explicit constexpr ThicknessConverter(Edge kept) : _kept(kept) {}

    Thickness Convert(const Thickness& value) const;
    // A value that holds no thickness gives an empty variant.
    QVariant Convert(const QVariant& value) const;

private:
    Edge _kept;
};

// The four converters, one per kept edge, each made once.
struct ThicknessConverters
{
    static const ThicknessConverter Left;
    static const ThicknessConverter Top;
    static const ThicknessConverter Right;
    static const ThicknessConverter Bottom;
};

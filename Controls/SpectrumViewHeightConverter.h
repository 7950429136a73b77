#pragma once

#include "Controls/GridLength.h"

#include <QLocale>
#include <QVariant>

// A stored spectrum height to the height of its layout row and back: 0 lets the spectrum take the
// remaining space (one star), any other height fixes it in pixels.
class SpectrumViewHeightConverter
{
public:
    static const SpectrumViewHeightConverter& Instance();

    GridLength Convert(double value) const;
    double ConvertBack(const GridLength& value) const;

    // The value must hold a double (Convert) or a GridLength (ConvertBack), or std::bad_cast is thrown;
    // the other arguments are not used.
    QVariant Convert(const QVariant& value, QMetaType targetType = {}, const QVariant& parameter = {},
                     const QLocale& culture = {}) const;
    QVariant ConvertBack(const QVariant& value, QMetaType targetType = {}, const QVariant& parameter = {},
                         const QLocale& culture = {}) const;
};

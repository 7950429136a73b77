/*
 * Maps a stored height to a row length and back through one shared, stateless instance. The
 * variant overloads check the held type and then forward to the typed ones.
 */
#include "Controls/SpectrumViewHeightConverter.h"

#include <cmath>
#include <stdexcept>
#include <typeinfo>

const SpectrumViewHeightConverter& SpectrumViewHeightConverter::Instance()
{
    static const SpectrumViewHeightConverter instance;
    return instance;
}

GridLength SpectrumViewHeightConverter::Convert(double value) const
{
    // Checked before the zero case, so NaN and infinities throw as well. A value of 0 becomes one
    // star, 120 becomes 120 pixels.
    if (!std::isfinite(value) || value < 0.0)
        throw std::invalid_argument("A grid length must be finite and not negative");
    return value == 0.0 ? GridLength::Stars(1.0) : GridLength::Pixels(value);
}

double SpectrumViewHeightConverter::ConvertBack(const GridLength& value) const
{
    return value.Value;
}

QVariant SpectrumViewHeightConverter::Convert(const QVariant& value, QMetaType, const QVariant&, const QLocale&) const
{
    // The type must match exactly: a variant holding an int throws although it could be converted.
    if (value.metaType() != QMetaType::fromType<double>())
        throw std::bad_cast();
    return QVariant::fromValue(Convert(value.toDouble()));
}

QVariant SpectrumViewHeightConverter::ConvertBack(const QVariant& value, QMetaType, const QVariant&,
                                                  const QLocale&) const
{
    if (value.metaType() != QMetaType::fromType<GridLength>())
        throw std::bad_cast();
    return ConvertBack(value.value<GridLength>());
}

#pragma once

#include <QLatin1StringView>
#include <QString>

// The property-change names of BandControlViewModel. The controller's names it raises again come
// from RadioDevicePropertyNames.h.
namespace BandControlProperty {

inline constexpr QLatin1StringView Started{"Started"};
inline constexpr QLatin1StringView IARURegion{"IARURegion"};
inline constexpr QLatin1StringView ButtonsEnabled{"ButtonsEnabled"};
inline constexpr QLatin1StringView SelectedBandGroupIndex{"SelectedBandGroupIndex"};

// The four names of band button n (0 to 14): "Button3Text", "Button3AltText", "Button3Visable",
// "Button3Checked". The views bind by these names, "Visable" spelt as it stands.
inline QString ButtonText(int n)
{
    return QStringLiteral("Button%1Text").arg(n);
}
inline QString ButtonAltText(int n)
{
    return QStringLiteral("Button%1AltText").arg(n);
}
inline QString ButtonVisable(int n)
{
    return QStringLiteral("Button%1Visable").arg(n);
}
inline QString ButtonChecked(int n)
{
    return QStringLiteral("Button%1Checked").arg(n);
}

} // namespace BandControlProperty

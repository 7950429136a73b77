#pragma once

#include <QLatin1StringView>

// The property-change names of every dockable (panes and docks).
namespace DockableProperty {

inline constexpr QLatin1StringView Id{"Id"};
inline constexpr QLatin1StringView Title{"Title"};
inline constexpr QLatin1StringView CanClose{"CanClose"};
inline constexpr QLatin1StringView CanPin{"CanPin"};
inline constexpr QLatin1StringView CanFloat{"CanFloat"};

} // namespace DockableProperty

/*
 * Names the changes that docks and floating windows raise, so that the setters and their listeners
 * share one spelling of each.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of the docks and floating windows.
namespace DockProperty {

inline constexpr QLatin1StringView VisibleDockables{"VisibleDockables"};
inline constexpr QLatin1StringView HiddenDockables{"HiddenDockables"};
inline constexpr QLatin1StringView Windows{"Windows"};
inline constexpr QLatin1StringView ActiveDockable{"ActiveDockable"};
inline constexpr QLatin1StringView DefaultDockable{"DefaultDockable"};
inline constexpr QLatin1StringView Proportion{"Proportion"};
inline constexpr QLatin1StringView IsCollapsable{"IsCollapsable"};
inline constexpr QLatin1StringView Orientation{"Orientation"};
inline constexpr QLatin1StringView Alignment{"Alignment"};
inline constexpr QLatin1StringView GripMode{"GripMode"};
inline constexpr QLatin1StringView HostState{"HostState"};
// Id and Title here are raised by DockWindow; dockables raise theirs from DockableProperty.
inline constexpr QLatin1StringView Id{"Id"};
inline constexpr QLatin1StringView Title{"Title"};
// One name for four fields: x, y, width and height change together and raise it once.
inline constexpr QLatin1StringView Geometry{"Geometry"};
inline constexpr QLatin1StringView Topmost{"Topmost"};
inline constexpr QLatin1StringView Layout{"Layout"};

} // namespace DockProperty

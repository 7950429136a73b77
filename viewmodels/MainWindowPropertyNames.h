/*
 * Gives the main window's property names one spelling as inline constants, so that the view model
 * and its listeners share them and a mistyped name fails to compile.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of MainWindowViewModel.
namespace MainWindowProperty {

inline constexpr QLatin1StringView Layout{"Layout"};
inline constexpr QLatin1StringView OrvantaTitle{"OrvantaTitle"};
inline constexpr QLatin1StringView IsMuted{"IsMuted"};
inline constexpr QLatin1StringView MuteColumn{"MuteColumn"};
inline constexpr QLatin1StringView CustomTitleBarIsVisible{"CustomTitleBarIsVisible"};
inline constexpr QLatin1StringView OverlayViewModel{"OverlayViewModel"};
inline constexpr QLatin1StringView OverlayViewModelVisible{"OverlayViewModelVisible"};

} // namespace MainWindowProperty

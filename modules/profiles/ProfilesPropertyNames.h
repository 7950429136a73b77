#pragma once

#include <QLatin1StringView>

// The property-change names of ProfilesViewModel.
namespace ProfilesProperty {

inline constexpr QLatin1StringView Profiles{"Profiles"};
inline constexpr QLatin1StringView NameEditEnabled{"NameEditEnabled"};
inline constexpr QLatin1StringView ProfileSelected{"ProfileSelected"};
inline constexpr QLatin1StringView SelectedProfileIndex{"SelectedProfileIndex"};
inline constexpr QLatin1StringView LastSelectedIndex{"LastSelectedIndex"};
inline constexpr QLatin1StringView ProfileSummary{"ProfileSummary"};
inline constexpr QLatin1StringView NameField{"NameField"};
inline constexpr QLatin1StringView Started{"Started"};
inline constexpr QLatin1StringView ActiveSources{"ActiveSources"};
inline constexpr QLatin1StringView ModuleController{"ModuleController"};
// Why the profiles file could not be read or written; empty while all is well.
inline constexpr QLatin1StringView FileError{"FileError"};

// The module option of the last row selected.
inline constexpr QLatin1StringView LastSelectedIndexOption{"Profiles.LastSelectedIndex"};

} // namespace ProfilesProperty

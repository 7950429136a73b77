/*
 * Holds the texts by which a change of one value is announced and awaited, so that the code
 * raising a change and the binding listening for it compare the same string. Nine pair a profile
 * with a field; Started stands alone.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of AudioAgcProfilesViewModel.
namespace AudioAgcProfilesProperty {

inline constexpr QLatin1StringView Started{"Started"};
inline constexpr QLatin1StringView SlowAttack{"SlowAttack"};
inline constexpr QLatin1StringView SlowHold{"SlowHold"};
inline constexpr QLatin1StringView SlowRelease{"SlowRelease"};
inline constexpr QLatin1StringView MediumAttack{"MediumAttack"};
inline constexpr QLatin1StringView MediumHold{"MediumHold"};
inline constexpr QLatin1StringView MediumRelease{"MediumRelease"};
inline constexpr QLatin1StringView FastAttack{"FastAttack"};
inline constexpr QLatin1StringView FastHold{"FastHold"};
inline constexpr QLatin1StringView FastRelease{"FastRelease"};

} // namespace AudioAgcProfilesProperty

/*
 * Names the notifications of the server list editor: the list and its selection, the mirrored edit
 * fields and the state flags.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of ServerListEditorViewModel (the "Remote Devices" window).
namespace ServerListEditorProperty {

inline constexpr QLatin1StringView AvailableServers{"AvailableServers"};
inline constexpr QLatin1StringView SelectedServerIndex{"SelectedServerIndex"};
inline constexpr QLatin1StringView DisplayName{"DisplayName"};
inline constexpr QLatin1StringView HostName{"HostName"};
inline constexpr QLatin1StringView IpAddress{"IpAddress"};
// Derived from the selected entry's IpAddress and HostName, so it is raised along with a change to
// either.
inline constexpr QLatin1StringView IPHostname{"IPHostname"};
inline constexpr QLatin1StringView UserName{"UserName"};
inline constexpr QLatin1StringView Password{"Password"};
inline constexpr QLatin1StringView Port{"Port"};
inline constexpr QLatin1StringView NZeph{"NZeph"};
inline constexpr QLatin1StringView Modified{"Modified"};
inline constexpr QLatin1StringView ServerSelected{"ServerSelected"};
// Raised by each recalculation, even when the result stays the same.
inline constexpr QLatin1StringView CanTestServer{"CanTestServer"};

} // namespace ServerListEditorProperty

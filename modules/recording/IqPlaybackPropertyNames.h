/*
 * Holds the strings by which the pane's bindings and the view-model name a changed property. The
 * view-model forwards a source's names unchanged, so a binding on one of these hears the source
 * only while both are spelled alike.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of IqPlaybackViewModel (the "IQ Playback" pane). The source's own names
// are passed on as they come.
namespace IqPlaybackProperty {

inline constexpr QLatin1StringView IsMainReceiver{"IsMainReceiver"};
inline constexpr QLatin1StringView ShowFileControls{"ShowFileControls"};
inline constexpr QLatin1StringView SupportsStreamSeeking{"SupportsStreamSeeking"};
inline constexpr QLatin1StringView Started{"Started"};
inline constexpr QLatin1StringView StartTimeSpan{"StartTimeSpan"};
inline constexpr QLatin1StringView CurrentTimeSeconds{"CurrentTimeSeconds"};
inline constexpr QLatin1StringView TotalTimeSeconds{"TotalTimeSeconds"};
// The two time texts, raised when the source reports a change of the seconds they are made from.
inline constexpr QLatin1StringView CurrentTime{"CurrentTime"};
inline constexpr QLatin1StringView TotalTime{"TotalTime"};
inline constexpr QLatin1StringView IQFilename{"IQFilename"};
inline constexpr QLatin1StringView IQStartDate{"IQStartDate"};
inline constexpr QLatin1StringView IQStartTime{"IQStartTime"};
inline constexpr QLatin1StringView RepeatEnabled{"RepeatEnabled"};
inline constexpr QLatin1StringView UseRecordedStartTime{"UseRecordedStartTime"};

} // namespace IqPlaybackProperty

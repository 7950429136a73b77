#pragma once

#include <QLatin1StringView>

// The property-change names of ScheduledEventsViewModel (the timed recordings).
namespace ScheduledEventsProperty {

inline constexpr QLatin1StringView Events{"Events"};
inline constexpr QLatin1StringView Override{"Override"};
inline constexpr QLatin1StringView Started{"Started"};
inline constexpr QLatin1StringView ActiveSources{"ActiveSources"};
inline constexpr QLatin1StringView SelectedSourceName{"SelectedSourceName"};
inline constexpr QLatin1StringView SelectedSourceIndex{"SelectedSourceIndex"};
inline constexpr QLatin1StringView ModuleController{"ModuleController"};

// The window's editor.
inline constexpr QLatin1StringView Modified{"Modified"};
inline constexpr QLatin1StringView EventSelected{"EventSelected"};
inline constexpr QLatin1StringView SelectedEventIndex{"SelectedEventIndex"};
inline constexpr QLatin1StringView TitleField{"TitleField"};
inline constexpr QLatin1StringView EventStartDate{"EventStartDate"};
inline constexpr QLatin1StringView EventStartTime{"EventStartTime"};
inline constexpr QLatin1StringView EventDuration{"EventDuration"};
inline constexpr QLatin1StringView StartEventTypeIndex{"StartEventTypeIndex"};
inline constexpr QLatin1StringView EndEventTypeIndex{"EndEventTypeIndex"};
inline constexpr QLatin1StringView ProfilesList{"ProfilesList"};
inline constexpr QLatin1StringView SelectedProfileIndex{"SelectedProfileIndex"};
inline constexpr QLatin1StringView ProfileSummary{"ProfileSummary"};
// Why "events.json" could not be read or written; empty while all is well.
inline constexpr QLatin1StringView FileError{"FileError"};

// The module option of the override switch.
inline constexpr QLatin1StringView OverrideOption{"ScheduledEvents.Override"};

} // namespace ScheduledEventsProperty

/*
 * Holds the names once as compile-time Latin-1 constants, shared by the view model that raises a
 * change and the view whose bindings wait for it. The text is the link between the two sides:
 * raising a change under a different spelling would leave the bound widget showing its old value.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of RecordingViewModel (the "Recording" pane).
namespace RecordingProperty {

inline constexpr QLatin1StringView Started{"Started"};
inline constexpr QLatin1StringView IsRecording{"IsRecording"};
inline constexpr QLatin1StringView RecordingTypes{"RecordingTypes"};
inline constexpr QLatin1StringView SelectedTypeIndex{"SelectedTypeIndex"};
inline constexpr QLatin1StringView RecordingType{"RecordingType"};
inline constexpr QLatin1StringView RecordingTypeName{"RecordingTypeName"};
// Raised together with RecordingType when the type changes, because the squelch switch can only be
// used while this holds.
inline constexpr QLatin1StringView UseSquelchAvailable{"UseSquelchAvailable"};
inline constexpr QLatin1StringView UseAudioPreroll{"UseAudioPreroll"};
inline constexpr QLatin1StringView UseSquelchEnabled{"UseSquelchEnabled"};
inline constexpr QLatin1StringView ActiveSources{"ActiveSources"};
inline constexpr QLatin1StringView SelectedSourceIndex{"SelectedSourceIndex"};
inline constexpr QLatin1StringView SelectedSourceName{"SelectedSourceName"};
inline constexpr QLatin1StringView PathName{"PathName"};
inline constexpr QLatin1StringView OutputFileName{"OutputFileName"};
inline constexpr QLatin1StringView OutputSize{"OutputSize"};
inline constexpr QLatin1StringView Duration{"Duration"};
inline constexpr QLatin1StringView LeftPeak{"LeftPeak"};
inline constexpr QLatin1StringView RightPeak{"RightPeak"};
inline constexpr QLatin1StringView PrerollFillLevel{"PrerollFillLevel"};
inline constexpr QLatin1StringView Overflows{"Overflows"};
inline constexpr QLatin1StringView ErrorMessage{"ErrorMessage"};
inline constexpr QLatin1StringView ModuleController{"ModuleController"};

} // namespace RecordingProperty

/*
 * Gives the property names as typed constants, so that sender and receiver of a notification can
 * share one spelling. A mistyped constant stops the build, where a mistyped literal would compile
 * and match nothing. Each view points at a string literal, which lives as long as the program, so
 * it can be kept without a copy.
 */
#pragma once

#include <QLatin1StringView>

// The notifications of StoredFrequenciesViewModel, each under the property's own name.
namespace StoredFrequenciesProperty {

// Being inline, each constant is one object however many files include the header.
inline constexpr QLatin1StringView CopyMode{"CopyMode"};
inline constexpr QLatin1StringView SelectedList{"SelectedList"};
inline constexpr QLatin1StringView AvailableLists{"AvailableLists"};
inline constexpr QLatin1StringView StoredFrequenciesFiltered{"StoredFrequenciesFiltered"};
inline constexpr QLatin1StringView MultipleRowsSelected{"MultipleRowsSelected"};
inline constexpr QLatin1StringView CanTuneOrReplace{"CanTuneOrReplace"};
inline constexpr QLatin1StringView CanDelete{"CanDelete"};
inline constexpr QLatin1StringView AnyLists{"AnyLists"};
inline constexpr QLatin1StringView FieldEditEnabled{"FieldEditEnabled"};
inline constexpr QLatin1StringView LowerMinimum{"LowerMinimum"};
inline constexpr QLatin1StringView LowerMaximum{"LowerMaximum"};
inline constexpr QLatin1StringView UpperMinimum{"UpperMinimum"};
inline constexpr QLatin1StringView UpperMaximum{"UpperMaximum"};
inline constexpr QLatin1StringView Version{"Version"};
inline constexpr QLatin1StringView StoreReplacesCurrent{"StoreReplacesCurrent"};
inline constexpr QLatin1StringView SelectedFrequency{"SelectedFrequency"};
// SelectedFrequency is the beginning of this name, so names have to be compared whole; a prefix
// test would confuse the two.
inline constexpr QLatin1StringView SelectedFrequencyIndex{"SelectedFrequencyIndex"};
inline constexpr QLatin1StringView SelectedSourceIndex{"SelectedSourceIndex"};
inline constexpr QLatin1StringView SelectedSourceName{"SelectedSourceName"};
inline constexpr QLatin1StringView Started{"Started"};
inline constexpr QLatin1StringView ActiveSources{"ActiveSources"};
inline constexpr QLatin1StringView SecondaryReceiverPresent{"SecondaryReceiverPresent"};
inline constexpr QLatin1StringView DropDownCommandList{"DropDownCommandList"};
// MemoryListNames has a function of the same name, so code using both namespaces needs to qualify
// it.
inline constexpr QLatin1StringView AvailableAntennas{"AvailableAntennas"};
inline constexpr QLatin1StringView ModuleController{"ModuleController"};
// What went wrong with the lists file, for the view to tell the user.
inline constexpr QLatin1StringView Problem{"Problem"};

} // namespace StoredFrequenciesProperty

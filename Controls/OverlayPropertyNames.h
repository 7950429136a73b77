#pragma once

#include <QLatin1StringView>

// The property-change names of MessageBoxViewModel.
namespace MessageBoxProperty {

inline constexpr QLatin1StringView MessageBoxTitle{"MessageBoxTitle"};
inline constexpr QLatin1StringView MessageBoxOkText{"MessageBoxOkText"};
inline constexpr QLatin1StringView TextBeforeUrl{"TextBeforeUrl"};
inline constexpr QLatin1StringView TextAfterUrl{"TextAfterUrl"};
inline constexpr QLatin1StringView UrlText{"UrlText"};
inline constexpr QLatin1StringView Url{"Url"};

} // namespace MessageBoxProperty

// The property-change names of LoginBoxViewModel.
namespace LoginBoxProperty {

inline constexpr QLatin1StringView LoginUsername{"LoginUsername"};
inline constexpr QLatin1StringView LoginPassword{"LoginPassword"};
inline constexpr QLatin1StringView AuthenticationFailure{"AuthenticationFailure"};

} // namespace LoginBoxProperty

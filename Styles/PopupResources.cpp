// The own resource of the pop-up sheet.
#include "Themes/ThemeDictionaries.h"

std::vector<ThemeEntry> ThemeDictionaries::PopupEntries()
{
    return {ThemeEntry::Plain("Thickness/SessionControl.FilterParamsPopup.Padding", Thickness(10))};
}

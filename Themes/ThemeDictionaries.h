#pragma once

#include "Themes/ThemeEntry.h"

#include <vector>

// The entries of each dictionary of the program's theme.
namespace ThemeDictionaries {

std::vector<ThemeEntry> ApplicationEntries();
std::vector<ThemeEntry> PopupEntries();
std::vector<ThemeEntry> DarkColorsEntries();
std::vector<ThemeEntry> BaseEntries();
std::vector<ThemeEntry> BaseDimensionsEntries();
std::vector<ThemeEntry> BaseColorsEntries();
// What the widget kit's own theme would supply, and the keys the program uses but no dictionary defines.
std::vector<ThemeEntry> KitEntries();

} // namespace ThemeDictionaries

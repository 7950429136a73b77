// The application's own resources, and the own entry of the base theme.
#include "Themes/ThemeDictionaries.h"
#include "Themes/ThemeFonts.h"

std::vector<ThemeEntry> ThemeDictionaries::ApplicationEntries()
{
    using E = ThemeEntry;
    std::vector<ThemeEntry> entries = {
        E::ImmutableBrush("DefaultButtonBrush", 0xFF2D2D2D),
        E::ImmutableBrush("DefaultLabelBrush", 0xFF2D2D2D),
        // The docking chrome looks its brushes up under these names.
        E::FollowBrush("DockThemeBorderLowBrush", "Color/Button.Background"),
        E::FollowBrush("DockThemeBackgroundBrush", "Color/Button.Background"),
        E::FixedBrush("DockThemeAccentBrush", 0xFF2D2D2D),
        E::FixedBrush("DockThemeForegroundBrush", 0xFFFFFFFF),
        E::FollowBrush("DockThemeControlBackgroundBrush", "Color/Control.Background"),
    };
    for (const ThemeFonts::EmbeddedFont& font : ThemeFonts::Fonts())
        entries.push_back(E::DeferredValue(font.ResourceKey, ThemeFontFamily{font.Family, font.FontFile}));
    return entries;
}

std::vector<ThemeEntry> ThemeDictionaries::BaseEntries()
{
    return {ThemeEntry::Plain("ExpanderContentPadding", Thickness(5))};
}

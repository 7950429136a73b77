// The dark colours: they replace the base colours of the same keys, and so every brush that follows them.
#include "Themes/ThemeDictionaries.h"

// Collects the colour table first and the derived entries after it, and returns a new list on each
// call.
std::vector<ThemeEntry> ThemeDictionaries::DarkColorsEntries()
{
    using E = ThemeEntry;
    std::vector<ThemeEntry> entries;
    // Each number is alpha, red, green, blue. Control.Border, 0x1EFFFFFF, is white at 30/255,
    // about 12 percent, so it lightens whatever lies below it. The two Transparent window colours
    // repeat the RGB of their opaque partners with alpha 0xB7, about 72 percent; change each pair
    // together.
    const std::pair<const char*, QRgb> colours[] = {
        {"Color/Button.Background", 0xFF2D2D2D},
        {"Color/Button.Background.Disabled", 0xFF373737},
        {"Color/Button.Background.PointerOver", 0xFF404040},
        {"Color/Button.Background.Pressed", 0xFF202020},
        {"Color/Button.Foreground", 0xFFFFFFFF},
        {"Color/Control.Border", 0x1EFFFFFF},
        {"Color/Control.Border.Dark", 0x11FFFFFF},
        {"Color/Control.Border.Light", 0x22FFFFFF},
        {"Color/Dialog.ControlButtonsPanel.Background", 0xFF141414},
        {"Color/Dialog.TextBlock.Background.Header1", 0x4F000000},
        {"Color/Dialog.TextBlock.Background.Header2", 0x4F000000},
        {"Color/Dialog.TextBlock.Border.Header1", 0x10FFFFFF},
        {"Color/Dialog.TextBlock.Border.Header2", 0x10FFFFFF},
        {"Color/Dialog.TextBlock.Foreground.Description", 0x7FFFFFFF},
        {"Color/Menu.Background", 0xFF2C2C2C},
        {"Color/Separator.Background", 0x4FFFFFFF},
        {"Color/TabItem.Header.Background", 0x00000000},
        {"Color/TabItem.Header.Background.PointerOver", 0xFF2C2C2C},
        {"Color/ToolBar.Background", 0xFF2C2C2C},
        {"Color/ToolBar.Button.Background.PointerOver", 0xFF404040},
        {"Color/ToolBar.Button.Background.Pressed", 0xFF171717},
        {"Color/ToolTip.Border", 0xFF1C1C1C},
        {"Color/Window.Background", 0xFF202020},
        {"Color/Window.Background.Tabbed", 0xFF171717},
        {"Color/Window.Background.Tabbed.Transparent", 0xB7171717},
        {"Color/Window.Background.Transparent", 0xB7202020},
        {"Color/WorkingArea.Background", 0xFF101010},
        {"Color/WorkingArea.Panel.Background", 0xFF191919},
    };
    for (const auto& [key, argb] : colours)
        entries.push_back(E::Colour(QString::fromLatin1(key), argb));

    // Built on first lookup; the aliases take this dictionary's own colours.
    entries.push_back(E::AliasOf("ExpanderForeground", "Color/Button.Foreground"));
    // A fixed brush carries its own number and follows no colour key, so editing the table above
    // does not change these four.
    entries.push_back(E::FixedBrush("ExpanderDropDownBackground", 0xFF272727));
    entries.push_back(E::FixedBrush("TextControlBackground", 0xFF1C1C1C));
    entries.push_back(E::FixedBrush("TextControlBackgroundFocused", 0xFF171717));
    entries.push_back(E::FixedBrush("TextControlBackgroundPointerOver", 0xFF303030));
    // Makes a brush from a colour named by key, here white at alpha 0x22, about 13 percent. A
    // plain alias would refer to the colour entry itself.
    entries.push_back(E::BrushOfAliasedColour("TextControlBorderBrushPointerOver", "Color/Control.Border.Light"));
    // Tool tips thus share the button's 0xFF2D2D2D, and a change to that table row changes both.
    entries.push_back(E::AliasOf("Color/ToolTip.Background", "Color/Button.Background"));
    return entries;
}

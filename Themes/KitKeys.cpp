// Keys that the theme uses but does not define: in the original setting the widget kit's dark theme supplied
// them (the accent shades, the "System..." colours, the scroll bar and text control keys), or nothing did
// ("Color/Control.Background", "String/Common.*"). Each gets a value here, searched after every dictionary
// of the theme, so that a reference to one of them never finds nothing.
#include "Themes/ThemeDictionaries.h"

std::vector<ThemeEntry> ThemeDictionaries::KitEntries()
{
    using E = ThemeEntry;
    return {
        // The accent colour that the application gives the kit's palette.
        E::Colour("SystemAccentColor", 0xFF0078D7),
        // The accent's lighter and darker shades: the usual steps of the default blue accent.
        E::Colour("SystemAccentColorLight1", 0xFF429CE3),
        E::Colour("SystemAccentColorLight2", 0xFF76B9ED),
        E::Colour("SystemAccentColorLight3", 0xFFA6D8FF),
        E::Colour("SystemAccentColorDark1", 0xFF005A9E),
        E::Colour("SystemAccentColorDark2", 0xFF004275),
        E::Colour("SystemAccentColorDark3", 0xFF002642),
        // Text strengths of a dark theme: white at falling opacity, so they suit every dark surface.
        E::Colour("SystemBaseHighColor", 0xFFFFFFFF),
        E::Colour("SystemBaseMediumHighColor", 0xCCFFFFFF),
        E::Colour("SystemBaseMediumColor", 0x99FFFFFF),
        E::Colour("SystemBaseMediumLowColor", 0x66FFFFFF), // dimmed, disabled text
        E::Colour("SystemBaseLowColor", 0x33FFFFFF),
        E::Colour("SystemAltMediumColor", 0x99000000),
        // Washes over list rows: faint under the pointer, stronger while pressed.
        E::Colour("SystemListLowColor", 0x19FFFFFF),
        E::Colour("SystemListMediumColor", 0x33FFFFFF),
        E::FollowBrush("SystemControlBackgroundBaseMediumBrush", "SystemBaseMediumColor"),
        // A disabled arrow draws nothing at all.
        E::FixedBrush("SystemControlDisabledTransparentBrush", 0x00000000),
        E::FollowBrush("SystemControlDisabledBaseMediumLowBrush", "SystemBaseMediumLowColor"),
        // Menu separators, which the sheet draws at half opacity on top.
        E::FollowBrush("SystemControlForegroundBaseMediumLowBrush", "SystemBaseMediumLowColor"),
        // The focus visual round a control the keyboard focused: a white line with a dark one inside it.
        E::FollowBrush("SystemControlFocusVisualPrimaryBrush", "SystemBaseHighColor"),
        E::FollowBrush("SystemControlFocusVisualSecondaryBrush", "SystemAltMediumColor"),
        // Text controls: white text, a dimmer watermark, and an accent outline while focused.
        E::FollowBrush("TextControlForeground", "SystemBaseHighColor"),
        E::FollowBrush("TextControlPlaceholderForeground", "SystemBaseMediumColor"),
        E::FollowBrush("TextControlBorderBrushFocused", "SystemAccentColor"),
        // Button text: white, dimmed while pressed and more while disabled.
        E::FollowBrush("ButtonForeground", "SystemBaseHighColor"),
        E::FollowBrush("ButtonForegroundPointerOver", "SystemBaseHighColor"),
        E::FollowBrush("ButtonForegroundPressed", "SystemBaseMediumColor"),
        E::FollowBrush("ButtonForegroundDisabled", "SystemBaseMediumLowColor"),
        E::FollowBrush("RepeatButtonForegroundDisabled", "SystemBaseMediumLowColor"),
        // White on the accent of a checked toggle.
        E::FollowBrush("ToggleButtonForegroundChecked", "SystemBaseHighColor"),
        // Drop-downs and menus share the theme's raised-surface colour, that of its menus and tool bars.
        E::FixedBrush("ComboBoxDropDownBackground", 0xFF2C2C2C),
        E::FollowBrush("MenuFlyoutPresenterBackground", "Color/Menu.Background"),
        E::FollowBrush("MenuFlyoutItemBackgroundPointerOver", "SystemListLowColor"),
        E::FollowBrush("MenuFlyoutItemBackgroundPressed", "SystemListMediumColor"),
        E::FollowBrush("ToolTipForeground", "SystemBaseHighColor"),
        // List rows: a faint wash under the pointer, the accent once selected.
        E::FollowBrush("ListBoxItemBackgroundPointerOver", "SystemListLowColor"),
        E::FollowBrush("ListBoxItemBackgroundSelected", "SystemAccentColor", 0.6),
        E::FollowBrush("ListBoxItemBackgroundSelectedPointerOver", "SystemAccentColor", 0.8),
        E::FollowBrush("TreeViewItemBackgroundSelected", "SystemAccentColor", 0.6),
        // Toggle switches: an outlined track with a grey knob when off, the accent with a white knob when on.
        E::FixedBrush("ToggleSwitchFillOff", 0x00000000),
        E::FollowBrush("ToggleSwitchFillOffPointerOver", "SystemListLowColor"),
        E::FollowBrush("ToggleSwitchStrokeOff", "SystemBaseMediumColor"),
        E::FollowBrush("ToggleSwitchKnobFillOff", "SystemBaseMediumHighColor"),
        E::FollowBrush("ToggleSwitchKnobFillOffPointerOver", "SystemBaseHighColor"),
        E::FollowBrush("ToggleSwitchFillOn", "SystemAccentColor"),
        E::FollowBrush("ToggleSwitchFillOnPointerOver", "SystemAccentColorLight1"),
        E::FollowBrush("ToggleSwitchFillOnPressed", "SystemAccentColorDark1"),
        E::FollowBrush("ToggleSwitchKnobFillOn", "SystemBaseHighColor"),
        // A disabled slider: a grey track where the accent was, and a thumb faded towards its background.
        E::FollowBrush("SliderTrackValueFillDisabled", "SystemBaseLowColor"),
        E::FollowBrush("SliderThumbBackgroundDisabled", "Color/Button.Background", 0.5),
        // An expander's open content sits on the theme's drop-down background.
        E::AliasOf("ExpanderContentBackground", "ExpanderDropDownBackground"),
        E::FollowBrush("ExpanderChevronForeground", "SystemBaseHighColor"),
        // Scroll bars: a grey thumb that brightens under the pointer, line buttons that show only when the
        // bar expands, and a track in the raised-surface colour.
        E::Colour("ScrollBarThumbBackgroundColor", 0x99FFFFFF),
        E::FollowBrush("ScrollBarThumbFillPointerOver", "SystemBaseMediumHighColor"),
        E::FollowBrush("ScrollBarThumbFillPressed", "SystemBaseHighColor"),
        E::FollowBrush("ScrollBarThumbFillDisabled", "SystemBaseLowColor"),
        E::FixedBrush("ScrollBarTrackFill", 0xFF2C2C2C),
        E::FixedBrush("ScrollBarTrackFillPointerOver", 0xFF2C2C2C),
        E::FixedBrush("ScrollBarButtonBackground", 0x00000000),
        E::FollowBrush("ScrollBarButtonBackgroundPointerOver", "SystemListLowColor"),
        E::FollowBrush("ScrollBarButtonBackgroundPressed", "SystemListMediumColor"),
        E::FollowBrush("ScrollBarButtonArrowForeground", "SystemBaseMediumColor"),
        E::FollowBrush("ScrollBarButtonArrowForegroundPointerOver", "SystemBaseHighColor"),
        // The expanded bar needs no background of its own: its track border draws the track, outlined like
        // the theme's other controls.
        E::FixedBrush("ScrollBarBackgroundPointerOver", 0x00000000),
        E::FollowBrush("ScrollBarTrackStroke", "Color/Control.Border"),
        // Arrow glyphs small enough for the 14-pixel bar.
        E::Number("ScrollBarButtonArrowIconFontSize", 9),
        // The keypad's function keys light up under the pointer like every other button.
        E::FollowBrush("Brush/ControlBackgroundPointerOver", "Color/Button.Background.PointerOver"),
        // The docking chrome's control background: the panel colour, so docked panes sit on one surface.
        E::Colour("Color/Control.Background", 0xFF191919),
        // The two entries of the selectable-text context menu.
        E::Plain("String/Common.Copy", QStringLiteral("Copy")),
        E::Plain("String/Common.SelectAll", QStringLiteral("Select All")),
    };
}

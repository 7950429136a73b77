// The base colours, and every brush made from them. Most colours here are replaced by the dark ones;
// the brushes take whichever value of their colour key wins.
#include "Themes/ThemeDictionaries.h"

#include <QStringList>

namespace {

using E = ThemeEntry;

// Adds the "Color/" entries that the brushes below refer to by name. The link is a plain string,
// so renaming a key here means renaming it in AddKitBrushes or AddProgramBrushes too; the compiler
// won't notice a mismatch.
void AddColours(std::vector<ThemeEntry>& entries)
{
    // Values are 0xAARRGGBB, with red above blue, unlike the waterfall palette words. 0xFFFF3232
    // is opaque with red 255, green 50 and blue 50; 0x3FFFFFFF is white at alpha 63 of 255, about
    // a quarter; 0x20000000 is black at about an eighth.
    const std::pair<const char*, QRgb> colours[] = {
        {"Color/Accent", 0xFF0078D7},
        {"Color/Button.Background", 0xFFFFFFFF},
        {"Color/Button.Background.Disabled", 0xFFFFFFFF},
        {"Color/Button.Background.PointerOver", 0xFFFFFFFF},
        {"Color/Button.Background.Pressed", 0xFFFFFFFF},
        {"Color/Control.Border", 0xFF000000},
        {"Color/Control.Border.Dark", 0xFF000000},
        {"Color/Control.Border.Light", 0xFF000000},
        {"Color/Dialog.ControlButtonsPanel.Background", 0xFFFFFFFF},
        {"Color/Dialog.TextBlock.Background.Header1", 0xFF000000},
        {"Color/Dialog.TextBlock.Background.Header2", 0xFF000000},
        {"Color/Dialog.TextBlock.Border.Header1", 0xFFFFFFFF},
        {"Color/Dialog.TextBlock.Border.Header2", 0xFFFFFFFF},
        {"Color/Dialog.TextBlock.Foreground.Description", 0xFF000000},
        {"Color/Dialog.TextBlock.Foreground.Error", 0xFFFF3232},
        {"Color/Dialog.TextBlock.Foreground.Warning", 0xFFFF8432},
        {"Color/InPlaceAction.Background.Checked", 0x20000000},
        {"Color/InPlaceAction.Background.PointerOver", 0x30FFFFFF},
        {"Color/InPlaceAction.Background.Pressed", 0x30000000},
        {"Color/Menu.Background", 0xFFFFFFFF},
        {"Color/Separator.Background", 0xFF000000},
        {"Color/StatusBar.Button.Background.PointerOver", 0x3FFFFFFF},
        {"Color/StatusBar.Button.Background.Pressed", 0x3F000000},
        {"Color/StatusBar.Foreground", 0xFFFFFFFF},
        {"Color/StatusBar.Foreground.Disabled", 0x7FFFFFFF},
        {"Color/StatusBar.ToggleButton.Background.Checked", 0x7F000000},
        {"Color/TabItem.Header.Foreground", 0xFFFFFFFF},
        {"Color/TabItem.Header.Foreground.Selected", 0xFF1D93E5},
        {"Color/TabItem.Header.Background", 0xFF272727},
        {"Color/TabItem.Header.Background.PointerOver", 0xFF272727},
        {"Color/TabItem.Header.Background.NotSelectedPointerOver", 0xFF1C97EA},
        {"Color/ToolBar.Background", 0xFFFFFFFF},
        {"Color/ToolBar.Button.Background.PointerOver", 0xFFFFFFFF},
        {"Color/ToolBar.Button.Background.Pressed", 0xFFFFFFFF},
        {"Color/ToolTip.Background", 0xFFFFFFFF},
        {"Color/ToolTip.Border", 0xFF000000},
        {"Color/Window.Background", 0xFFFFFFFF},
        {"Color/Window.Background.Tabbed", 0xFFFFFFFF},
        {"Color/Window.Background.Tabbed.Transparent", 0xFFFFFFFF},
        {"Color/Window.Background.Transparent", 0xFFFFFFFF},
        {"Color/WorkingArea.Background", 0xFFFFFFFF},
        {"Color/WorkingArea.Panel.Background", 0xFFFFFFFF},
    };
    // Entries are appended without a check for duplicates, so a key should appear once in the
    // table above.
    for (const auto& [key, argb] : colours)
        entries.push_back(E::Colour(QString::fromLatin1(key), argb));
}

// The kit's button family keys: family + suffix is the button's entry of the same suffix, except that
// "BorderBrushPointerOver" is the plain border brush.
void AddButtonFamily(std::vector<ThemeEntry>& entries, const QString& family, const QStringList& suffixes)
{
    // Each suffix passed in needs a "Button" entry of its own, because the target name is put
    // together here without checking that it exists.
    for (const QString& suffix : suffixes) {
        // "ComboBox" with "BackgroundPressed" becomes an alias of "ButtonBackgroundPressed".
        // "BorderBrushDisabled" leads to "ButtonBorderBrushDisabled", itself an alias of
        // "ButtonBorderBrush", so resolving it takes two steps; the pointer-over border goes there
        // in one.
        const QString target = suffix == QLatin1String("BorderBrushPointerOver") ? QStringLiteral("ButtonBorderBrush")
                                                                                 : QStringLiteral("Button") + suffix;
        entries.push_back(E::AliasOf(family + suffix, target));
    }
}

// Fills in the brush names used by the kit's controls. Entries that follow a "Color/" or "System"
// key name a colour, whereas aliases name another brush, so changing the button entries at the top
// also changes the many names that point to them.
void AddKitBrushes(std::vector<ThemeEntry>& entries)
{
    // The four button states have separate colour keys, yet all four base values are opaque white.
    // The states look different once the dark colours replace them.
    entries.push_back(E::FollowBrush("ButtonBackground", "Color/Button.Background"));
    entries.push_back(E::FollowBrush("ButtonBackgroundDisabled", "Color/Button.Background.Disabled"));
    entries.push_back(E::FollowBrush("ButtonBackgroundPointerOver", "Color/Button.Background.PointerOver"));
    entries.push_back(E::FollowBrush("ButtonBackgroundPressed", "Color/Button.Background.Pressed"));
    // Light comes first here and dark first in the pressed brush below, so pressing reverses the
    // gradient. Both base colours are black, so the reversal shows only when the two keys have
    // different values.
    entries.push_back(E::GradientBrush("ButtonBorderBrush", "Color/Control.Border.Light", "Color/Control.Border.Dark"));
    // Disabled and pointer-over buttons keep the normal border; pressed is the one state with a
    // border gradient of its own.
    entries.push_back(E::AliasOf("ButtonBorderBrushDisabled", "ButtonBorderBrush"));
    entries.push_back(E::AliasOf("ButtonBorderBrushPointerOver", "ButtonBorderBrush"));
    entries.push_back(
        E::GradientBrush("ButtonBorderBrushPressed", "Color/Control.Border.Dark", "Color/Control.Border.Light"));
    // Accent buttons name the "SystemAccentColor" keys directly rather than "Color/Accent".
    // Pointer-over takes the Light1 variant and pressed the Dark1 variant.
    entries.push_back(E::FollowBrush("AccentButtonBackground", "SystemAccentColor"));
    // There is no separate disabled key: the normal accent is used again with a factor of 0.5.
    entries.push_back(E::FollowBrush("AccentButtonBackgroundDisabled", "SystemAccentColor", 0.5));
    entries.push_back(E::FollowBrush("AccentButtonBackgroundPointerOver", "SystemAccentColorLight1"));
    entries.push_back(E::FollowBrush("AccentButtonBackgroundPressed", "SystemAccentColorDark1"));

    // All eight suffixes have a "Button" entry above. A suffix added here needs one as well, or
    // three families gain aliases that lead nowhere.
    const QStringList all = {"Background",  "BackgroundDisabled",  "BackgroundPointerOver",  "BackgroundPressed",
                             "BorderBrush", "BorderBrushDisabled", "BorderBrushPointerOver", "BorderBrushPressed"};
    // The picker buttons leave out BackgroundPointerOver, BorderBrushPointerOver and
    // BorderBrushPressed, so no entries are made here for those states.
    const QStringList pickers = {"Background", "BackgroundDisabled", "BackgroundPressed", "BorderBrush",
                                 "BorderBrushDisabled"};
    // The five calls add 34 aliases: eight for each of the first three families and five for each
    // of the two pickers.
    AddButtonFamily(entries, "ComboBox", all);
    AddButtonFamily(entries, "RepeatButton", all);
    AddButtonFamily(entries, "ToggleButton", all);
    AddButtonFamily(entries, "DatePickerButton", pickers);
    AddButtonFamily(entries, "TimePickerButton", pickers);

    // The family call above covers the unchecked toggle button. The checked states repeat the
    // accent button's scheme: accent, accent at 0.5, Light1 and Dark1.
    entries.push_back(E::FollowBrush("ToggleButtonBackgroundChecked", "SystemAccentColor"));
    entries.push_back(E::FollowBrush("ToggleButtonBackgroundCheckedDisabled", "SystemAccentColor", 0.5));
    entries.push_back(E::FollowBrush("ToggleButtonBackgroundCheckedPointerOver", "SystemAccentColorLight1"));
    entries.push_back(E::FollowBrush("ToggleButtonBackgroundCheckedPressed", "SystemAccentColorDark1"));
    // A checked button keeps the pressed border gradient in all four states, including disabled,
    // so it looks held down.
    for (const char* key : {"ToggleButtonBorderBrushChecked", "ToggleButtonBorderBrushCheckedDisabled",
                            "ToggleButtonBorderBrushCheckedPointerOver", "ToggleButtonBorderBrushCheckedPressed"})
        entries.push_back(E::AliasOf(key, "ButtonBorderBrushPressed"));

    // Check boxes and radio buttons: pointer-over states take the lighter accent, pressed ones the darker.
    for (const char* key :
         {"CheckBoxCheckBackgroundStrokeIndeterminatePointerOver", "CheckBoxCheckBackgroundStrokeIndeterminatePressed",
          "CheckBoxCheckBackgroundStrokeCheckedPointerOver", "CheckBoxCheckBackgroundStrokeCheckedPressed",
          "CheckBoxCheckBackgroundFillCheckedPointerOver", "CheckBoxCheckBackgroundFillCheckedPressed",
          "CheckBoxCheckBackgroundFillIndeterminatePointerOver", "CheckBoxCheckBackgroundFillIndeterminatePressed",
          "RadioButtonOuterEllipseCheckedFillPointerOver", "RadioButtonOuterEllipseCheckedFillPressed",
          "RadioButtonOuterEllipseCheckedStrokePointerOver", "RadioButtonOuterEllipseCheckedStrokePressed"}) {
        const QString name = QString::fromLatin1(key);
        // The name's ending chooses the colour: "RadioButtonOuterEllipseCheckedFillPointerOver"
        // gets Light1 and its "Pressed" partner Dark1. Any other ending would silently get Dark1
        // too, so the list must hold just these two kinds.
        entries.push_back(E::FollowBrush(name, name.endsWith(QLatin1String("PointerOver")) ? "SystemAccentColorLight1"
                                                                                           : "SystemAccentColorDark1"));
    }
    // Disabled boxes share the disabled button background whether checked, unchecked or
    // indeterminate, so the fill does not tell these states apart.
    for (const char* key :
         {"CheckBoxCheckBackgroundFillCheckedDisabled", "CheckBoxCheckBackgroundFillIndeterminateDisabled",
          "CheckBoxCheckBackgroundFillUncheckedDisabled"})
        entries.push_back(E::AliasOf(key, "ButtonBackgroundDisabled"));

    entries.push_back(E::AliasOf("TextControlBackgroundDisabled", "ButtonBackgroundDisabled"));
    // Dark comes first, as in the pressed button border, which gives text fields the reverse of a
    // normal button's edge.
    entries.push_back(
        E::GradientBrush("TextControlBorderBrush", "Color/Control.Border.Dark", "Color/Control.Border.Light"));
    // A disabled text field changes its background and text but keeps this border.
    entries.push_back(E::AliasOf("TextControlBorderBrushDisabled", "TextControlBorderBrush"));
    entries.push_back(E::AliasOf("TextControlForegroundDisabled", "SystemControlDisabledBaseMediumLowBrush"));
    entries.push_back(E::FollowBrush("ComboBoxDropDownBorderBrush", "Color/Control.Border"));
    // The target is added later, by AddProgramBrushes. That works because an alias is created from
    // two names and this code needs no existing target at this point.
    entries.push_back(E::AliasOf("MenuFlyoutPresenterBorderBrush", "Brush/Control.Border"));
    // Alpha 0 in all four states: the chevron never gets a visible background of its own, not even
    // under the pointer. These are fixed values, with no colour key to follow.
    for (const char* key : {"ExpanderChevronBackground", "ExpanderChevronBackgroundPointerOver",
                            "ExpanderChevronBackgroundPressed", "ExpanderChevronBackgroundDisabled"})
        entries.push_back(E::FixedBrush(key, 0x00000000));
    entries.push_back(E::AliasOf("ScrollBarButtonArrowForegroundPressed", "SystemControlBackgroundBaseMediumBrush"));
    entries.push_back(E::AliasOf("ScrollBarButtonArrowForegroundDisabled", "SystemControlDisabledTransparentBrush"));
    // Alpha 0 again, so the separator is invisible although its colour channels are white.
    entries.push_back(E::FixedBrush("ScrollViewerScrollBarsSeparatorBackground", 0x00FFFFFF));
    // The marker of the selected tab is fully transparent, which leaves selection to be shown by
    // other means, such as the header's text colour.
    entries.push_back(E::ImmutableBrush("TabItemHeaderSelectedPipeFill", 0x00000000));
    entries.push_back(E::FollowBrush("ToolTipBackground", "Color/ToolTip.Background"));
    entries.push_back(E::FollowBrush("ToolTipBorderBrush", "Color/ToolTip.Border"));
    // Unselected rows use the list colours under the pointer and when pressed, while selected rows
    // use the accent with a factor that rises from 0.8 under the pointer to 0.9 when pressed.
    entries.push_back(E::FollowBrush("TreeViewItemBackgroundPointerOver", "SystemListLowColor"));
    entries.push_back(E::FollowBrush("TreeViewItemBackgroundPressed", "SystemListMediumColor"));
    entries.push_back(E::FollowBrush("TreeViewItemBackgroundSelectedPointerOver", "SystemAccentColor", 0.8));
    entries.push_back(E::FollowBrush("TreeViewItemBackgroundSelectedPressed", "SystemAccentColor", 0.9));
    entries.push_back(E::FollowBrush("TreeViewItemForegroundDisabled", "SystemBaseMediumLowColor"));
    // Pointer, press and selection leave the row's text colour the same; the background alone
    // shows these states.
    for (const char* key : {"TreeViewItemForegroundPointerOver", "TreeViewItemForegroundPressed",
                            "TreeViewItemForegroundSelectedPointerOver", "TreeViewItemForegroundSelectedPressed"})
        entries.push_back(E::FollowBrush(key, "SystemBaseHighColor"));
}

// Adds the program's own "Brush/" names. The eight colours of AddColours with no name in the list
// below are the four button backgrounds, the light and dark control borders and the two tooltip
// colours; AddKitBrushes uses those directly.
void AddProgramBrushes(std::vector<ThemeEntry>& entries)
{
    // "Brush/" + name follows "Color/" + name.
    for (const char* name : {"Accent",
                             "Control.Border",
                             "Dialog.ControlButtonsPanel.Background",
                             "Dialog.TextBlock.Background.Header1",
                             "Dialog.TextBlock.Background.Header2",
                             "Dialog.TextBlock.Border.Header1",
                             "Dialog.TextBlock.Border.Header2",
                             "Dialog.TextBlock.Foreground.Description",
                             "Dialog.TextBlock.Foreground.Error",
                             "Dialog.TextBlock.Foreground.Warning",
                             "InPlaceAction.Background.Checked",
                             "InPlaceAction.Background.PointerOver",
                             "InPlaceAction.Background.Pressed",
                             "Menu.Background",
                             "Separator.Background",
                             "StatusBar.Button.Background.PointerOver",
                             "StatusBar.Button.Background.Pressed",
                             "StatusBar.Foreground",
                             "StatusBar.Foreground.Disabled",
                             "StatusBar.ToggleButton.Background.Checked",
                             "TabItem.Header.Foreground",
                             "TabItem.Header.Foreground.Selected",
                             "TabItem.Header.Background",
                             "TabItem.Header.Background.PointerOver",
                             "TabItem.Header.Background.NotSelectedPointerOver",
                             "ToolBar.Background",
                             "ToolBar.Button.Background.PointerOver",
                             "ToolBar.Button.Background.Pressed",
                             "Window.Background",
                             "Window.Background.Tabbed",
                             "Window.Background.Tabbed.Transparent",
                             "Window.Background.Transparent",
                             "WorkingArea.Background",
                             "WorkingArea.Panel.Background"}) {
        // "Menu.Background" makes "Brush/Menu.Background", which follows "Color/Menu.Background".
        // Every name in the list has its row in AddColours, and a new name needs one too.
        const QString path = QString::fromLatin1(name);
        entries.push_back(E::FollowBrush(QStringLiteral("Brush/") + path, QStringLiteral("Color/") + path));
    }
    // Both caption button brushes are the same light grey, at alpha 63 under the pointer and 79
    // when pressed, so pressing strengthens the tint. They have no colour key, so replacing
    // "Color/" values leaves them unchanged.
    entries.push_back(E::FixedBrush("Brush/CaptionButtons.Button.Background.PointerOver", 0x3FE5E5E5));
    entries.push_back(E::FixedBrush("Brush/CaptionButtons.Button.Background.Pressed", 0x4FE5E5E5));
    // The factor of 0.44 weakens the accent so that it serves as a selection background behind
    // text.
    entries.push_back(E::FollowBrush("Brush/SelectableTextBlock.Selection.Background", "SystemAccentColor", 0.44));
    // Kept out of the loop because AddColours has no "Color/StatusBar.Background"; the bar takes
    // the darker accent instead.
    entries.push_back(E::FollowBrush("Brush/StatusBar.Background", "SystemAccentColorDark1"));
    // An alias of a text brush rather than a colour, so selected text keeps the normal text colour
    // of the field.
    entries.push_back(E::AliasOf("Brush/TextBox.SelectionForeground", "TextControlForeground"));
}

} // namespace

// Each call builds a new list, which the caller owns: colours first, then kit brushes, then
// program brushes. The brushes carry key names instead of colour values copied from the first
// group, which is what lets a replaced colour reach them.
std::vector<ThemeEntry> ThemeDictionaries::BaseColorsEntries()
{
    std::vector<ThemeEntry> entries;
    AddColours(entries);
    AddKitBrushes(entries);
    AddProgramBrushes(entries);
    return entries;
}

// Every size, spacing and rounding of the look, and the kit's dimension keys the theme sets again.
#include "Themes/ThemeDictionaries.h"

// Fills a local list in the order written and returns it by value, so each call hands out a fresh
// copy and no state is kept here. The keys are plain strings that readers look up by exact
// spelling. The compiler cannot catch a changed key: Expander, for example, would quietly use its
// own fallback radius of 4 if "ControlCornerRadiusTop" were missing.
std::vector<ThemeEntry> ThemeDictionaries::BaseDimensionsEntries()
{
    using E = ThemeEntry;
    std::vector<ThemeEntry> entries;
    // The three helpers capture the list by reference, so they may run only inside this function.
    // They also fix the stored type: a brace list passed to t becomes a Thickness and one passed
    // to r a CornerRadius. Readers ask for that type, as Expander does with Get<CornerRadius>, so
    // a value must go through the helper for its kind.
    const auto t = [&entries](const char* key, Thickness value) { entries.push_back(E::Plain(key, value)); };
    const auto r = [&entries](const char* key, CornerRadius value) { entries.push_back(E::Plain(key, value)); };
    const auto n = [&entries](const char* key, double value) { entries.push_back(E::Number(key, value)); };

    t("Thickness/Button.Border", Thickness(1));
    n("Double/ButtonSpinner.Button.Icon.Size", 12);
    r("CornerRadius/ComboBoxItem", CornerRadius(5));
    t("Thickness/ComboBoxItem.Margin", {0, 1, 0, 1});
    t("Thickness/ComboBoxItem.Padding", {6, 6, 15, 6});
    t("Thickness/Control.Border", Thickness(1));
    t("Thickness/Control.Border.Focused", Thickness(2));
    r("CornerRadius/Dialog.TextBlock.Header1", CornerRadius(5));
    r("CornerRadius/Dialog.TextBlock.Header2", CornerRadius(5));
    n("Double/Dialog.ControlButton.MinWidth", 100);
    n("Double/Dialog.Separator.Height.Large", 40);
    n("Double/Dialog.Separator.Height.Small", 6);
    n("Double/Dialog.Separator.Width.Large", 40);
    n("Double/Dialog.Separator.Width.Small", 6);
    n("Double/Dialog.TextBlock.FontSize", 14);
    n("Double/Dialog.TextBlock.FontSize.Header1", 15);
    n("Double/Dialog.TextBlock.FontSize.Header2", 14);
    // The side padding of 22 leaves room for the header boxes, whose margins reach 12 outward, so
    // a box stays 22 - 12 = 10 away from the panel's edge.
    t("Thickness/Dialog.ContentPanel.Padding.WithHeader", {22, 15, 22, 15});
    t("Thickness/Dialog.ControlButton.Margin", {3, 0, 3, 0});
    t("Thickness/Dialog.ControlButton.Padding", {10, 5, 10, 5});
    t("Thickness/Dialog.ControlButtonsPanel.Padding", {22, 15, 22, 15});
    t("Thickness/Dialog.TextBlock.Border.Header1", Thickness(1));
    t("Thickness/Dialog.TextBlock.Border.Header2", Thickness(1));
    t("Thickness/Dialog.TextBlock.Padding.Header1", {12, 10, 12, 10});
    t("Thickness/Dialog.TextBlock.Padding.Header2", {12, 6, 12, 6});
    t("Thickness/Dialog.TextBlock.Margin", {0, 0, 0, 6});
    // The negative sides undo the header's own side padding of 12, so the box sticks out while its
    // text nearly lines up with the text below: -12 + 12 = 0, plus the border of 1. Change this
    // margin together with the padding. The same holds for Header2.
    t("Thickness/Dialog.TextBlock.Margin.Header1", {-12, 0, -12, 10});
    t("Thickness/Dialog.TextBlock.Margin.Header2", {-12, 0, -12, 8});
    n("Double/Expander.Chevron.Size", 10);
    t("Thickness/Expander.Chevron.Margin", Thickness(10));
    t("Thickness/ListBox.Padding", Thickness(3));
    r("CornerRadius/ListBoxItem", CornerRadius(4));
    t("Thickness/ListBoxItem.Margin", {0, 1, 0, 1});
    t("Thickness/ListBoxItem.Padding", {6, 5, 15, 5});
    t("Thickness/Menu.MenuItem.Padding", {10, 5, 10, 5});
    t("Thickness/Menu.Padding", {5, 3, 5, 3});
    t("Thickness/MenuFlyout.Separator.Margin", Thickness(5));
    r("CornerRadius/MenuItem", CornerRadius(5));
    t("Thickness/MenuItem.Padding", {12, 6, 12, 6});
    // A radius of 7 is half of ScrollBarSize, which is 14, so the ends of the bar form half
    // circles. If the bar's size changes, this radius and the four button radii must change with
    // it.
    r("CornerRadius/ScrollBar", CornerRadius(7));
    // Corner values run clockwise from the top left. Each end button rounds just its two outer
    // corners and stays square where it meets the track.
    r("CornerRadius/ScrollBar.Button.Bottom", {0, 0, 7, 7});
    r("CornerRadius/ScrollBar.Button.Left", {7, 0, 0, 7});
    r("CornerRadius/ScrollBar.Button.Right", {0, 7, 7, 0});
    r("CornerRadius/ScrollBar.Button.Top", {7, 7, 0, 0});
    // Half of the thumb size of 8, which gives the thumb fully round ends.
    r("CornerRadius/ScrollBar.Thumb.Expanded", CornerRadius(4));
    n("Double/ScrollBar.Thumb.Size", 8);
    t("Thickness/ScrollBar.Button.Margin.Bottom", {0, 3, 0, 0});
    t("Thickness/ScrollBar.Button.Margin.Left", {0, 0, 3, 0});
    t("Thickness/ScrollBar.Button.Margin.Right", {3, 0, 0, 0});
    t("Thickness/ScrollBar.Button.Margin.Top", {0, 0, 0, 3});
    t("Thickness/ScrollBar.Button.Padding.Horizontal", {5, 0, 5, 0});
    t("Thickness/ScrollBar.Button.Padding.Vertical", {0, 5, 0, 5});
    t("Thickness/ScrollViewer.ScrollBar.Margin.Horizontal", {2, 0, 2, 2});
    t("Thickness/ScrollViewer.ScrollBar.Margin.Vertical", {0, 2, 2, 2});
    n("Double/TabItem.Header.FontSize", 12);
    t("Thickness/TabItem.Header.Button.Padding", Thickness(8));
    n("Double/ToolBar.Button.Size", 32);
    t("Thickness/ToolBar.Button.Margin", Thickness(2));
    t("Thickness/ToolBar.Button.Padding", Thickness(7));
    t("Thickness/ToolBar.Padding", Thickness(3));
    t("Thickness/ToolBar.Separator.Margin", Thickness(3));
    r("CornerRadius/ToolTip", CornerRadius(4));
    t("Thickness/TreeView.Padding", Thickness(3));
    r("CornerRadius/TreeViewItem", CornerRadius(4));
    n("Double/TreeViewItem.Chevron.Width", 10);
    t("Thickness/TreeViewItem.Margin", {0, 1, 0, 1});
    t("Thickness/TreeViewItem.Padding", {0, 5, 15, 5});

    // The kit's own keys, so that the kit's controls take the program's sizes.
    t("ComboBoxDropdownBorderPadding", {4, 3, 4, 3});
    t("ComboBoxDropdownBorderThickness", {1, 2, 1, 2});
    t("ComboBoxDropdownContentMargin", Thickness(0));
    n("ComboBoxMinHeight", 32);
    // Expander uses the whole radius for a closed header and one of the four side variants for
    // each part when open. Keep all five at the same 4, or the corners visibly change size as it
    // opens.
    r("ControlCornerRadius", CornerRadius(4));
    r("ControlCornerRadiusBottom", {0, 0, 4, 4});
    r("ControlCornerRadiusLeft", {4, 0, 0, 4});
    r("ControlCornerRadiusRight", {0, 4, 4, 0});
    r("ControlCornerRadiusTop", {4, 4, 0, 0});
    t("ExpanderContentDownBorderThickness", Thickness(0));
    t("ExpanderContentLeftBorderThickness", Thickness(0));
    t("ExpanderContentRightBorderThickness", Thickness(0));
    t("ExpanderContentUpBorderThickness", Thickness(0));
    t("ExpanderHeaderPadding", Thickness(15));
    // Expander rounds this value and sets it as its minimum height, so 0 lets the header and
    // content alone decide the height.
    n("ExpanderMinHeight", 0);
    t("MenuFlyoutPresenterThemePadding", Thickness(4));
    t("MenuFlyoutScrollerMargin", Thickness(0));
    r("OverlayCornerRadius", CornerRadius(8));
    n("ScrollBarSize", 14);
    n("TextControlThemeMinHeight", 0);
    t("TextControlThemePadding", Thickness(6));
    // None of the three helpers takes a GridLength, so these two entries are added directly.
    entries.push_back(E::Plain("ToggleSwitchPostContentMargin", GridLength::Pixels(1)));
    entries.push_back(E::Plain("ToggleSwitchPreContentMargin", GridLength::Pixels(1)));
    t("ToggleSwitchTopHeaderMargin", Thickness(0));

    // Built on first lookup: the thin scroll thumbs' squeeze across the track, and the focused text border.
    entries.push_back(E::DeferredValue("HorizontalSmallScrollThumbScaleTransform", ScaleTransform{1.0, 0.3}));
    entries.push_back(E::DeferredValue("VerticalSmallScrollThumbScaleTransform", ScaleTransform{0.3, 1.0}));
    // Refers to the other key instead of repeating its value of 2, so the thickness is written
    // once in this list.
    entries.push_back(E::AliasOf("TextControlBorderThemeThicknessFocused", "Thickness/Control.Border.Focused"));
    return entries;
}

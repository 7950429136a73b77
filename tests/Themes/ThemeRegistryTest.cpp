/*
 * Looks theme keys up across several dictionaries and checks the objects, colours and style-sheet
 * text that come back. A lookup follows aliases and colour references to entries that may sit in
 * another dictionary, and where two dictionaries hold the same key the tests pin down which one
 * wins. The tests on lazy building and on broken entries make a registry of their own, so that
 * neither earlier lookups nor the real tables affect them; the others read the shared program
 * instance.
 */
#include "Themes/ThemeRegistry.h"
#include "Themes/ThemeDictionaries.h"

#include <gtest/gtest.h>

namespace {

using D = ThemeDictionary;
using E = ThemeEntry;

const ThemeRegistry& Theme()
{
    return ThemeRegistry::Instance();
}

// The position in this array identifies the dictionary: tables are indexed by the ThemeDictionary
// value, as the test of broken entries does with BaseColors. A table put in another place would be
// searched, and reported by DictionaryOf, as a different dictionary.
std::array<std::vector<ThemeEntry>, ThemeRegistry::DictionaryCount> ProgramTables()
{
    return {ThemeDictionaries::ApplicationEntries(),
            ThemeDictionaries::PopupEntries(),
            ThemeDictionaries::DarkColorsEntries(),
            ThemeDictionaries::BaseEntries(),
            ThemeDictionaries::BaseDimensionsEntries(),
            ThemeDictionaries::BaseColorsEntries(),
            ThemeDictionaries::KitEntries()};
}

} // namespace

TEST(ThemeRegistry, KeysResolveToTheirValues)
{
    // A key may end in a bar and a part name, which picks one field of a compound value:
    // ControlCornerRadiusLeft|TopLeft gives 4px and |TopRight gives 0px. Thickness text has the
    // style-sheet order top, right, bottom, left, so "0px -12px 10px -12px" means 0 above, 10
    // below and -12 on both sides.
    const struct
    {
        const char* Key;
        // Colours are written with the alpha first, as #AARRGGBB: #22FFFFFF is white with an alpha
        // of 0x22, or 34 of 255.
        const char* Qss;
    } cases[] = {
        {"Color/Window.Background", "#FF202020"},
        {"Brush/Window.Background", "#FF202020"},
        {"ButtonBackground", "#FF2D2D2D"},
        {"ButtonBackgroundPointerOver", "#FF404040"},
        {"ButtonBackgroundPressed", "#FF202020"},
        {"ButtonBackgroundDisabled", "#FF373737"},
        {"TextControlBackground", "#FF1C1C1C"},
        {"TextControlBackgroundPointerOver", "#FF303030"},
        {"TextControlBorderBrushPointerOver", "#22FFFFFF"},
        {"ToolTipBackground", "#FF2D2D2D"},
        {"Color/ToolTip.Background", "#FF2D2D2D"},
        {"Brush/Accent", "#FF0078D7"},
        {"ExpanderDropDownBackground", "#FF272727"},
        {"ExpanderForeground", "#FFFFFFFF"},
        {"ComboBoxDropDownBorderBrush", "#1EFFFFFF"},
        {"Brush/Dialog.ControlButtonsPanel.Background", "#FF141414"},
        {"Brush/ToolBar.Background", "#FF2C2C2C"},
        // Opacity folds into the alpha: the accent at 0.5.
        {"AccentButtonBackgroundDisabled", "#800078D7"},
        {"TabItemHeaderSelectedPipeFill", "#00000000"},
        {"DefaultLabelBrush", "#FF2D2D2D"},
        {"ExpanderContentPadding", "5px 5px 5px 5px"},
        {"TextControlBorderThemeThicknessFocused", "2px 2px 2px 2px"},
        {"Thickness/ComboBoxItem.Padding", "6px 15px 6px 6px"},
        {"Thickness/Dialog.TextBlock.Margin.Header1", "0px -12px 10px -12px"},
        {"Thickness/SessionControl.FilterParamsPopup.Padding", "10px 10px 10px 10px"},
        {"OverlayCornerRadius", "8px"},
        {"ControlCornerRadiusLeft|TopLeft", "4px"},
        {"ControlCornerRadiusLeft|TopRight", "0px"},
        {"ScrollBarSize", "14"},
        {"Double/ToolBar.Button.Size", "32"},
        {"HorizontalSmallScrollThumbScaleTransform|ScaleY", "0.3"},
        {"HorizontalSmallScrollThumbScaleTransform|ScaleX", "1"},
        {"VerticalSmallScrollThumbScaleTransform|ScaleX", "0.3"},
        {"ToggleSwitchPreContentMargin", "1px"},
        {"SourceCodePro", "\"Source Code Pro\""},
        {"ButtonBorderBrush", "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #22FFFFFF, stop: 1 #11FFFFFF)"},
        {"ButtonBorderBrushPressed",
         "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #11FFFFFF, stop: 1 #22FFFFFF)"},
        {"TextControlBorderBrush", "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #11FFFFFF, stop: 1 #22FFFFFF)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Key);
        EXPECT_EQ(Theme().Qss(test.Key), QString::fromUtf8(test.Qss));
    }

    const auto thumb = Theme().Get<ScaleTransform>("HorizontalSmallScrollThumbScaleTransform");
    // An ASSERT and not an EXPECT, because the next lines dereference the result and must not run
    // on an empty one.
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->ScaleX, 1.0);
    EXPECT_EQ(thumb->ScaleY, 0.3);
    EXPECT_EQ(Theme().Get<GridLength>("ToggleSwitchPostContentMargin"), GridLength::Pixels(1));
    // A colour entry stands for an opaque solid brush where a brush is asked for.
    const auto expander = Theme().Brush("ExpanderForeground");
    ASSERT_TRUE(expander);
    EXPECT_EQ(expander->ToBrush().color(), QColor(0xFF, 0xFF, 0xFF));
    const auto disabledAccent = Theme().Brush("AccentButtonBackgroundDisabled");
    ASSERT_TRUE(disabledAccent);
    EXPECT_EQ(disabledAccent->Colour, QColor(0x00, 0x78, 0xD7));
    // The brush object keeps colour and opacity apart; they are combined only in the sheet text.
    // 0.5 of 255 is 127.5, rounded up to 128 or 0x80, which gives the #800078D7 expected in the
    // table above.
    EXPECT_EQ(disabledAccent->Opacity, 0.5);
}

TEST(ThemeRegistry, AliasFamiliesShareOneEntry)
{
    // Each row lists keys that must lead to one and the same object, not merely to equal values.
    // The last row names a single key twice, so it checks that a repeated lookup returns the
    // object built the first time.
    const std::vector<std::vector<const char*>> families = {
        {"ButtonBackground", "ComboBoxBackground", "RepeatButtonBackground", "ToggleButtonBackground",
         "DatePickerButtonBackground", "TimePickerButtonBackground"},
        {"ButtonBorderBrushPressed", "ToggleButtonBorderBrushChecked", "ComboBoxBorderBrushPressed",
         "ToggleButtonBorderBrushCheckedPressed"},
        {"ButtonBorderBrush", "ComboBoxBorderBrushDisabled", "ButtonBorderBrushPointerOver",
         "RepeatButtonBorderBrushPointerOver"},
        {"TextControlBorderBrush", "TextControlBorderBrushDisabled"},
        {"ButtonBackgroundDisabled", "TextControlBackgroundDisabled", "CheckBoxCheckBackgroundFillUncheckedDisabled"},
        {"Thickness/Control.Border.Focused", "TextControlBorderThemeThicknessFocused"},
        {"Brush/Control.Border", "MenuFlyoutPresenterBorderBrush"},
        {"HorizontalSmallScrollThumbScaleTransform", "HorizontalSmallScrollThumbScaleTransform"},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.front());
        const ThemeRegistry::Resource first = Theme().Find(family.front());
        // Without this check a family whose keys are all missing would pass, since null equals
        // null.
        ASSERT_NE(first, nullptr);
        for (const char* member : family)
            EXPECT_EQ(Theme().Find(member), first) << member;
    }
    // Distinct entries of equal value stay distinct objects.
    EXPECT_NE(Theme().Find("ButtonBorderBrush"), Theme().Find("TextControlBorderBrush"));
}

TEST(ThemeRegistry, DarkColoursWinOverTheirBaseTwins)
{
    for (const char* key : {"Color/Window.Background", "Color/Button.Background", "Color/ToolTip.Background"}) {
        SCOPED_TRACE(key);
        // Holds asks one dictionary whether it has the key, while DictionaryOf names the one whose
        // entry wins. Both are needed to show that the base entry exists and is hidden, not
        // absent.
        EXPECT_TRUE(Theme().Holds(D::BaseColors, key));
        EXPECT_EQ(Theme().DictionaryOf(key), D::DarkColors);
        const auto base = Theme().FindIn(D::BaseColors, key);
        ASSERT_NE(base, nullptr);
        // The base twins are white, far from the dark values, so a lookup in the wrong order
        // cannot pass by chance.
        EXPECT_EQ(std::get<QColor>(*base), QColor(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(Theme().Find(key), Theme().FindIn(D::DarkColors, key));
    }
    // A base brush follows the winning colour; a colour the dark dictionary lacks keeps its base value.
    EXPECT_EQ(Theme().DictionaryOf("ButtonBackground"), D::BaseColors);
    // The brush is defined among the base colours, where Color/Button.Background is white. The
    // grey 0x2D shows that the colour it refers to is looked up through the whole registry and not
    // just in the brush's own dictionary.
    EXPECT_EQ(Theme().Colour("ButtonBackground"), QColor(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(Theme().DictionaryOf("Color/Accent"), D::BaseColors);
    EXPECT_EQ(Theme().Colour("Brush/Accent"), QColor(0x00, 0x78, 0xD7));
    // The own entry of the base theme is searched before the merged dictionaries.
    EXPECT_EQ(Theme().DictionaryOf("ExpanderContentPadding"), D::Base);
}

TEST(ThemeRegistry, EveryKeyBuildsAndBrushesWaitForTheirFirstLookup)
{
    // A fresh registry, because the shared instance may already have built these brushes for
    // another test.
    ThemeRegistry registry(ProgramTables());
    EXPECT_FALSE(registry.IsBuilt(D::BaseColors, "ButtonBackground"));
    EXPECT_FALSE(registry.IsBuilt(D::BaseColors, "ComboBoxBackground"));
    // Plain colours need no other entry and are ready from construction. Brushes refer to other
    // keys, so they are built on demand.
    EXPECT_TRUE(registry.IsBuilt(D::DarkColors, "Color/Button.Background"));
    ASSERT_NE(registry.Find("ComboBoxBackground"), nullptr);
    // Building an alias builds its target.
    EXPECT_TRUE(registry.IsBuilt(D::BaseColors, "ButtonBackground"));
    // A lookup builds what the key needs and leaves its neighbours alone.
    EXPECT_FALSE(registry.IsBuilt(D::BaseColors, "ButtonBackgroundPressed"));

    // Every key of every dictionary resolves, with all the keys its recipe names: none is left undefined.
    const QStringList keys = registry.Keys();
    // Guards the loop below, which would pass without checking anything if Keys returned an empty
    // list.
    EXPECT_GT(keys.size(), 300);
    for (const QString& key : keys)
        EXPECT_NE(registry.Find(key), nullptr) << key.toStdString();
}

TEST(ThemeRegistry, KeysNoDictionaryDefinesGetTheirDocumentedValues)
{
    EXPECT_EQ(Theme().DictionaryOf("Color/Control.Background"), D::Kit);
    EXPECT_EQ(Theme().Colour("DockThemeControlBackgroundBrush"), QColor(0x19, 0x19, 0x19));
    EXPECT_EQ(Theme().Get<QString>("String/Common.Copy"), QStringLiteral("Copy"));
    EXPECT_EQ(Theme().Get<QString>("String/Common.SelectAll"), QStringLiteral("Select All"));
    EXPECT_EQ(Theme().Colour("SystemAccentColor"), QColor(0x00, 0x78, 0xD7));
    EXPECT_EQ(Theme().Colour("ToggleButtonBackgroundChecked"), QColor(0x00, 0x78, 0xD7));
    // The last argument is the alpha: 0x66 is 102 of 255, so white at 40 percent.
    EXPECT_EQ(Theme().Colour("TextControlForegroundDisabled"), QColor(0xFF, 0xFF, 0xFF, 0x66));
}

TEST(ThemeRegistry, BrokenEntriesResolveToNothing)
{
    // The other dictionaries stay empty, so a key missing from the table below cannot be found
    // elsewhere.
    std::array<std::vector<ThemeEntry>, ThemeRegistry::DictionaryCount> tables;
    tables[static_cast<std::size_t>(D::BaseColors)] = {
        E::AliasOf("Loop.A", "Loop.B"),
        E::AliasOf("Loop.B", "Loop.A"),
        E::AliasOf("Dangling", "No.Such.Key"),
        E::FollowBrush("Brush/Nowhere", "Color/Nowhere"),
        E::GradientBrush("HalfGradient", "Color/Here", "Color/Nowhere"),
        E::Colour("Color/Here", 0xFF112233),
        E::Colour("Color/Here", 0xFF445566),
        E::Plain("CornerRadius/Uneven", CornerRadius(1, 2, 3, 4)),
    };
    const ThemeRegistry registry(std::move(tables));
    // Loop.A leads to Loop.B and back, so the lookup has to notice the cycle and end with null
    // instead of recursing for ever. HalfGradient has one valid stop, Color/Here, but a single
    // missing stop is enough to make the whole brush resolve to nothing.
    for (const char* key : {"Loop.A", "Dangling", "Brush/Nowhere", "HalfGradient", "No.Such.Key"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(registry.Find(key), nullptr);
        EXPECT_EQ(registry.Qss(key), std::nullopt);
    }
    // A key listed twice keeps its first value.
    EXPECT_EQ(registry.Qss("Color/Here"), QStringLiteral("#FF112233"));
    // Values the sheet cannot write, and unknown parts, have no sheet text.
    EXPECT_EQ(registry.Qss("CornerRadius/Uneven"), std::nullopt);
    // The four radii differ, so the part name must pick the right one. They run clockwise from the
    // top left: 1 top left, 2 top right, 3 bottom right, 4 bottom left.
    EXPECT_EQ(registry.Qss("CornerRadius/Uneven|BottomRight"), QStringLiteral("3px"));
    EXPECT_EQ(registry.Qss("CornerRadius/Uneven|Middle"), std::nullopt);
    // Alpha is given as a fraction: 0xFF of 255 is 1.
    EXPECT_EQ(registry.Qss("Color/Here|Alpha"), QStringLiteral("1"));
}

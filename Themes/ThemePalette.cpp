/*
 * Looks theme colours up by key in a ThemeRegistry and puts them on the roles of a QPalette, with
 * a built-in colour where the registry gives none. One loop fills the active, inactive and
 * disabled groups alike, then the lines after it replace some disabled colours, so the loop has to
 * run first. Text and highlight colours whose fallbacks are translucent are blended over their
 * background before they go in.
 */
#include "Themes/ThemePalette.h"

#include "Themes/ThemeRegistry.h"

namespace {

// The colour a translucent one gives over an opaque background; palette roles are drawn as they are.
QColor Over(const QColor& colour, const QColor& background)
{
    // Each channel is a weighted mean of the two colours, and fromRgbF leaves the result opaque.
    // For 0x66FFFFFF over 0xFF202020 alpha is 0.4, so a channel becomes 255 * 0.4 + 32 * 0.6 =
    // 121, which is 0xFF797979.
    const double alpha = colour.alphaF();
    return QColor::fromRgbF(static_cast<float>(colour.redF() * alpha + background.redF() * (1.0 - alpha)),
                            static_cast<float>(colour.greenF() * alpha + background.greenF() * (1.0 - alpha)),
                            static_cast<float>(colour.blueF() * alpha + background.blueF() * (1.0 - alpha)));
}

} // namespace

QPalette ThemePalette::Create(const ThemeRegistry& registry)
{
    // The fallback also serves a key whose value has no single colour, such as a gradient. It is
    // read with fromRgba because the QColor constructor for a QRgb ignores the alpha, which would
    // turn 0x66FFFFFF into plain white.
    const auto colour = [&registry](const char* key, QRgb fallback) {
        return registry.Colour(QString::fromLatin1(key)).value_or(QColor::fromRgba(fallback));
    };
    const QColor window = colour("Color/Window.Background", 0xFF202020);
    const QColor text = colour("TextControlForeground", 0xFFFFFFFF);
    const QColor base = colour("TextControlBackground", 0xFF1C1C1C);
    const QColor button = colour("ButtonBackground", 0xFF2D2D2D);
    const QColor accent = colour("SystemAccentColor", 0xFF0078D7);
    const QColor disabledText = Over(colour("SystemBaseMediumLowColor", 0x66FFFFFF), window);

    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, colour("Color/WorkingArea.Panel.Background", 0xFF191919));
        palette.setColor(group, QPalette::ToolTipBase, colour("ToolTipBackground", 0xFF2D2D2D));
        palette.setColor(group, QPalette::ToolTipText, colour("ToolTipForeground", 0xFFFFFFFF));
        // Blended over the field's own background, not the window's, since that is what a
        // placeholder is drawn on.
        palette.setColor(group, QPalette::PlaceholderText,
                         Over(colour("TextControlPlaceholderForeground", 0x99FFFFFF), base));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, colour("ButtonForeground", 0xFFFFFFFF));
        palette.setColor(group, QPalette::BrightText, colour("SystemBaseHighColor", 0xFFFFFFFF));
        // Fusion draws its bevels and outlines from these.
        palette.setColor(group, QPalette::Light, colour("ButtonBackgroundPointerOver", 0xFF404040));
        palette.setColor(group, QPalette::Midlight, colour("ButtonBackgroundDisabled", 0xFF373737));
        palette.setColor(group, QPalette::Mid, colour("ButtonBackgroundPressed", 0xFF202020));
        palette.setColor(group, QPalette::Dark, colour("Color/WorkingArea.Background", 0xFF101010));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, colour("SystemBaseHighColor", 0xFFFFFFFF));
        palette.setColor(group, QPalette::Link, colour("SystemAccentColorLight1", 0xFF429CE3));
        palette.setColor(group, QPalette::LinkVisited, colour("SystemAccentColorLight2", 0xFF76B9ED));
    }
    // The group must be named here: setColor without one would change all three groups. Other
    // disabled roles, such as PlaceholderText, keep what the loop gave them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Button, colour("ButtonBackgroundDisabled", 0xFF373737));
    palette.setColor(QPalette::Disabled, QPalette::Base, colour("TextControlBackgroundDisabled", 0xFF373737));
    palette.setColor(QPalette::Disabled, QPalette::Highlight,
                     Over(colour("AccentButtonBackgroundDisabled", 0x800078D7), window));
    return palette;
}

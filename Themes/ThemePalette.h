#pragma once

#include <QPalette>

class ThemeRegistry;

// The palette of the Fusion style in the theme's colours, for what the style sheet does not draw itself.
class ThemePalette
{
public:
    static QPalette Create(const ThemeRegistry& registry);
};

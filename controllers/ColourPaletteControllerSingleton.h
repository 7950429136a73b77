#pragma once

#include "controllers/ColourPaletteController.h"

// The process's one ColourPaletteController, built on first use and never replaced.
class ColourPaletteControllerSingleton
{
public:
    static ColourPaletteController& Instance();
};

#include "controllers/ColourPaletteControllerSingleton.h"

ColourPaletteController& ColourPaletteControllerSingleton::Instance()
{
    // Built once, also under concurrent first reads, and kept until the process ends.
    static ColourPaletteController* const instance = new ColourPaletteController();
    return *instance;
}

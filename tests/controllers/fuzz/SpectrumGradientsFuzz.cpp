// The user's "gradients.json" as the palette controller reads it: any file gives the built-in
// gradients and the readable user entries, each name once, with a stop for every colour.

#include "FuzzSettingsFolder.h"
#include "controllers/ColourPaletteController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSettingsFolder settings;
    settings.Put(ColourPaletteController::SpectrumGradientFile, FuzzSupport::Bytes(data, size));
    const ColourPaletteController palettes(&settings);
    FUZZ_CHECK(palettes.SpectrumGradients().size() >= 5, "a built-in gradient is gone");
    FUZZ_CHECK(palettes.WaterfallPalettes().size() == 7, "the palettes changed without their file");
    FuzzSettingsFolder::CheckUniqueKeys(palettes.SpectrumGradients());
    return 0;
}

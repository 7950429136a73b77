// The user's "palettes.json" as the palette controller reads it: any file gives the built-in
// palettes and the readable user entries, each name once, or a reason for what was left out.

#include "FuzzSettingsFolder.h"
#include "controllers/ColourPaletteController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSettingsFolder settings;
    settings.Put(ColourPaletteController::WaterfallPalleteFile, FuzzSupport::Bytes(data, size));
    const ColourPaletteController palettes(&settings);
    FUZZ_CHECK(palettes.WaterfallPalettes().size() >= 7, "a built-in palette is gone");
    FUZZ_CHECK(palettes.SpectrumGradients().size() == 5, "the gradients changed without their file");
    FuzzSettingsFolder::CheckUniqueKeys(palettes.WaterfallPalettes());
    return 0;
}

#pragma once

#include "engine/IColourPaletteController.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <optional>

class IGlobalSettingsProvider;

// The waterfall palettes and spectrum gradients by name: the built-in ones first, then those of
// the user's optional files in the settings folder, read once at construction. A user entry with
// the name of an earlier one replaces it in its place. An entry that cannot be used is left out,
// the other entries of its file are still read.
class ColourPaletteController : public IColourPaletteController
{
public:
    static constexpr QLatin1StringView WaterfallPalleteFile{"palettes.json"};
    static constexpr QLatin1StringView SpectrumGradientFile{"gradients.json"};

    // Without a provider, the global settings single instance.
    explicit ColourPaletteController(IGlobalSettingsProvider* globalSettings = nullptr);

    const PaletteMap& WaterfallPalettes() const override { return _waterfallPalettes; }
    const GradientMap& SpectrumGradients() const override { return _spectrumGradients; }
    QString DefaultWaterfallPaletteKey() const override;
    QString DefaultSpectrumGradientKey() const override;

    void LoadWaterfallPalettes();
    void LoadSpectrumGradients();

    // What could not be read from the user files, one line each; empty when nothing was left out.
    QStringList LoadErrors() const { return _loadErrors; }

private:
    // The file in the settings folder; a missing or unreadable file gives none.
    std::optional<QString> ReadSettingsFile(QLatin1StringView fileName);

    IGlobalSettingsProvider* _globalSettings;
    PaletteMap _waterfallPalettes;
    GradientMap _spectrumGradients;
    QStringList _loadErrors;
};

/*
 * Builds two ordered lists of named colour sets, one for the waterfall and one for the spectrum.
 * The constructor fills in the built-in sets first, then lays the user's files from the settings
 * folder over them: an entry with a known name replaces that set, one with a new name is added.
 * Trouble with a file or an entry is noted as text in _loadErrors and loading carries on, so the
 * built-in sets remain when a file is missing or unreadable.
 */
#include "controllers/ColourPaletteController.h"

#include "Controls/WaterfallPalette.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "models/ColourPaletteDefaults.h"
#include "models/ColourText.h"
#include "models/JsonReader.h"
#include "models/SpectrumGradientModel.h"
#include "models/WaterfallPaletteModel.h"

#include <QFile>
#include <algorithm>

using PaletteType = IRadioDeviceController::WaterfallPaletteType;
using Stop = SpectrumGradient::SpectrumGradientStop;

namespace {

// Adds `key` at the end, or replaces the value of an entry of that name in its place.
template <typename Value> void Store(QList<std::pair<QString, Value>>& map, const QString& key, Value value)
{
    // The match is exact, including case. Names stay unique in the list, and of two file entries
    // with the same name the later one wins.
    const auto found = std::find_if(map.begin(), map.end(), [&key](const auto& entry) { return entry.first == key; });
    if (found == map.end())
        map.append({key, std::move(value)});
    else
        found->second = std::move(value);
}

SpectrumGradient Gradient(std::initializer_list<Stop> stops, std::uint32_t outline)
{
    SpectrumGradient gradient;
    gradient.Stops = stops;
    gradient.OutlineColour = outline;
    return gradient;
}

// Gives the start of an error message, counting entries from 1: index 0 with the name Green
// becomes the file name followed by: , entry 1 "Green". A null name leaves the quoted part out.
// The name is filled in last, so a percent sign in it is not taken for a placeholder.
QString Entry(QLatin1StringView fileName, qsizetype index, const QString& name)
{
    return QStringLiteral("%1, entry %2%3")
        .arg(fileName)
        .arg(index + 1)
        .arg(name.isNull() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

} // namespace

ColourPaletteController::ColourPaletteController(IGlobalSettingsProvider* globalSettings)
    : _globalSettings(globalSettings ? globalSettings : &GlobalSettingsProviderSingleton::Instance())
{
    // These keys are what a file entry must spell exactly to replace a built-in palette, for
    // instance "RGB", not "Rgb".
    const std::pair<PaletteType, const char*> palettes[] = {
        {PaletteType::Spectran, "Spectran"},   {PaletteType::Cinder, "Cinder"}, {PaletteType::SpecExt, "SpecExt"},
        {PaletteType::Winrad, "Winrad"},       {PaletteType::Rgb, "RGB"},       {PaletteType::BlackWhite, "BlackWhite"},
        {PaletteType::Specticle, "Specticle"},
    };
    for (const auto& [type, key] : palettes)
        _waterfallPalettes.append({QString::fromLatin1(key), WaterfallPalette::GetPalette(type)});

    // Stops as alpha, red, green, blue at a position; outlines as 0xRRGGBBAA.
    _spectrumGradients.append(
        {QStringLiteral("Default"),
         Gradient({Stop(255, 124, 101, 169, 0.0), Stop(200, 124, 101, 169, 0.2), Stop(180, 124, 101, 169, 0.3),
                   Stop(160, 124, 101, 169, 0.4), Stop(140, 124, 101, 169, 0.85), Stop(128, 0, 0, 0, 1.0)},
                  0x9370DBFFu)});
    // Opacity falls from 255 at position 0 to 16 at position 1, and the outline's last byte, 0xC0,
    // gives it an alpha of 192. The next three gradients follow the same pattern.
    _spectrumGradients.append(
        {QStringLiteral("Green"), Gradient({Stop(255, 0, 48, 0, 0.0), Stop(16, 0, 255, 0, 1.0)}, 0x00FF00C0u)});
    _spectrumGradients.append(
        {QStringLiteral("Red"), Gradient({Stop(255, 48, 0, 0, 0.0), Stop(16, 255, 0, 0, 1.0)}, 0xFF0000C0u)});
    _spectrumGradients.append(
        {QStringLiteral("Blue"), Gradient({Stop(255, 0, 0, 48, 0.0), Stop(16, 0, 0, 255, 1.0)}, 0x0000FFC0u)});
    _spectrumGradients.append(
        {QStringLiteral("Orange"), Gradient({Stop(255, 255, 164, 72, 0.0), Stop(16, 230, 115, 0, 1.0)}, 0xFFA000C0u)});

    // Must follow the built-in sets: Store then replaces them in place, so they keep their
    // position in the list and new names come after them.
    LoadWaterfallPalettes();
    LoadSpectrumGradients();
}

QString ColourPaletteController::DefaultWaterfallPaletteKey() const
{
    return ColourPaletteDefaults::WaterfallPaletteKey;
}

QString ColourPaletteController::DefaultSpectrumGradientKey() const
{
    return ColourPaletteDefaults::SpectrumGradientKey;
}

// Returns nothing both when the file is absent and when it cannot be opened, and the callers stop
// in either case. Only the second is recorded as an error, as the files are optional.
std::optional<QString> ColourPaletteController::ReadSettingsFile(QLatin1StringView fileName)
{
    QString path = _globalSettings->GetSettingsPath();
    // An empty settings path gets no slash, which would turn the file name into one at the root;
    // it stays relative to the working directory instead.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += fileName;

    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        _loadErrors.append(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
        return std::nullopt;
    }
    return JsonReader::DecodeFileText(file.readAll());
}

void ColourPaletteController::LoadWaterfallPalettes()
{
    const auto text = ReadSettingsFile(WaterfallPalleteFile);
    if (!text)
        return;
    QString error;
    const auto model = WaterfallPaletteModel::FromJson(*text, &error);
    if (!model) {
        // A failed parse without an error text is passed over silently; the built-in palettes stay
        // as they are.
        if (!error.isEmpty())
            _loadErrors.append(QStringLiteral("%1: %2").arg(WaterfallPalleteFile, error));
        return;
    }
    // Only a missing list is an error. An empty one passes and the loop below does nothing.
    if (!model->Palettes) {
        _loadErrors.append(QStringLiteral("%1: no \"Palettes\" list").arg(WaterfallPalleteFile));
        return;
    }

    for (qsizetype index = 0; index < model->Palettes->size(); ++index) {
        const auto& entry = model->Palettes->at(index);
        const QString where = Entry(WaterfallPalleteFile, index, entry.Name);
        // Tests for null, not for empty, so an entry whose name is an empty but non-null string is
        // accepted.
        if (entry.Name.isNull() || !entry.Colours) {
            _loadErrors.append(where + QStringLiteral(": needs a \"Name\" and a \"Colours\" list"));
            continue;
        }
        // Rows are collected apart from the stored palettes, so an entry with a bad colour leaves
        // an earlier palette of the same name untouched.
        std::vector<WaterfallPalette::Rgb> rows;
        rows.reserve(static_cast<std::size_t>(entry.Colours->size()));
        bool readable = true;
        for (const QString& colour : *entry.Colours) {
            // Each channel is cut out by a shift and a cast that keeps the low eight bits:
            // 0x00FF8000 gives red 255, green 128, blue 0.
            const auto value = ColourText::Parse(colour);
            if (!value) {
                _loadErrors.append(where + QStringLiteral(": \"%1\" is not a colour").arg(colour));
                readable = false;
                // Leaves only the colour loop, with one message for the entry; the flag then keeps
                // the partial rows from being stored, and the next entry is still read.
                break;
            }
            // RRGGBB; a top byte is ignored.
            rows.push_back({static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 8),
                            static_cast<std::uint8_t>(*value)});
        }
        if (readable)
            Store(_waterfallPalettes, entry.Name, WaterfallPalette::GenerateGradient(rows));
    }
}

// Takes the same steps as LoadWaterfallPalettes, but colours here carry alpha in the lowest byte,
// so the shifts differ and the two loops cannot share their unpacking.
void ColourPaletteController::LoadSpectrumGradients()
{
    const auto text = ReadSettingsFile(SpectrumGradientFile);
    if (!text)
        return;
    QString error;
    const auto model = SpectrumGradientModel::FromJson(*text, &error);
    if (!model) {
        if (!error.isEmpty())
            _loadErrors.append(QStringLiteral("%1: %2").arg(SpectrumGradientFile, error));
        return;
    }
    if (!model->SpectrumGradients) {
        _loadErrors.append(QStringLiteral("%1: no \"SpectrumGradients\" list").arg(SpectrumGradientFile));
        return;
    }

    for (qsizetype index = 0; index < model->SpectrumGradients->size(); ++index) {
        const auto& entry = model->SpectrumGradients->at(index);
        const QString where = Entry(SpectrumGradientFile, index, entry.Name);
        if (entry.Name.isNull() || !entry.GradientColours || !entry.GradientStops) {
            _loadErrors.append(where + QStringLiteral(": needs a \"Name\", \"GradientColours\" and \"GradientStops\""));
            continue;
        }
        // The loop below reads both lists with one index, so a shorter list of stops would be read
        // past its end.
        if (entry.GradientColours->size() != entry.GradientStops->size()) {
            _loadErrors.append(where + QStringLiteral(": as many \"GradientStops\" as \"GradientColours\" needed"));
            continue;
        }

        SpectrumGradient gradient;
        // The outline is required only when there are colours. An entry with two empty lists is
        // stored as a gradient without stops, its OutlineColour left as the type initialises it.
        if (!entry.GradientColours->isEmpty()) {
            const auto outline = ColourText::Parse(entry.OutlineColour);
            if (!outline) {
                _loadErrors.append(where + QStringLiteral(": \"OutlineColour\" is not a colour"));
                continue;
            }
            gradient.OutlineColour = *outline;
        }
        bool readable = true;
        for (qsizetype j = 0; j < entry.GradientColours->size(); ++j) {
            // For example 0xFF0000C0 becomes a stop with alpha 192, red 255, green 0 and blue 0.
            const auto value = ColourText::Parse(entry.GradientColours->at(j));
            if (!value) {
                _loadErrors.append(where +
                                   QStringLiteral(": \"%1\" is not a colour").arg(entry.GradientColours->at(j)));
                readable = false;
                break;
            }
            // RRGGBBAA; the position is taken as it is, also outside 0..1.
            gradient.Stops.append(Stop(static_cast<std::uint8_t>(*value), static_cast<std::uint8_t>(*value >> 24),
                                       static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 8),
                                       entry.GradientStops->at(j)));
        }
        // Stored only when every colour was read; otherwise a gradient already held under this
        // name stays in use.
        if (readable)
            Store(_spectrumGradients, entry.Name, std::move(gradient));
    }
}

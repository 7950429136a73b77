#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

template <typename Record> class JsonFieldTable;

// One user gradient of "gradients.json": key, outline colour text, fill colour texts and the
// position of each fill colour (entry i belongs to colour i).
class SpectrumGradientItemModel
{
public:
    QString Name;
    QString OutlineColour;
    std::optional<QStringList> GradientColours;
    std::optional<QList<double>> GradientStops;

    static const JsonFieldTable<SpectrumGradientItemModel>& JsonFields();

    bool operator==(const SpectrumGradientItemModel&) const = default;
};

// The user's spectrum gradients, in file order; absent members as in WaterfallPaletteModel.
class SpectrumGradientModel
{
public:
    std::optional<QList<SpectrumGradientItemModel>> SpectrumGradients;

    // None for the text "null" (empty `error`) and for anything that is not such a document.
    static std::optional<SpectrumGradientModel> FromJson(const QString& json, QString* error = nullptr);

    static const JsonFieldTable<SpectrumGradientModel>& JsonFields();

    bool operator==(const SpectrumGradientModel&) const = default;
};

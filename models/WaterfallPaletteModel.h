#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

template <typename Record> class JsonFieldTable;

// One user palette of "palettes.json": its key and its colour texts, weakest level first.
class WaterfallPaletteItemModel
{
public:
    QString Name;
    std::optional<QStringList> Colours;

    static const JsonFieldTable<WaterfallPaletteItemModel>& JsonFields();

    bool operator==(const WaterfallPaletteItemModel&) const = default;
};

// The user's waterfall palettes, in file order. Every member of a new record is absent; so is a
// member the file does not give, and a null entry reads as an entry with nothing in it.
class WaterfallPaletteModel
{
public:
    std::optional<QList<WaterfallPaletteItemModel>> Palettes;

    // None for the text "null" (empty `error`) and for anything that is not such a document.
    static std::optional<WaterfallPaletteModel> FromJson(const QString& json, QString* error = nullptr);

    static const JsonFieldTable<WaterfallPaletteModel>& JsonFields();

    bool operator==(const WaterfallPaletteModel&) const = default;
};

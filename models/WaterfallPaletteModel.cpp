/*
 * Ties the palette records to their JSON member names through one field table per record, and
 * reads a document through JsonDocument.
 */
#include "models/WaterfallPaletteModel.h"

#include "models/JsonFields.h"

const JsonFieldTable<WaterfallPaletteItemModel>& WaterfallPaletteItemModel::JsonFields()
{
    using M = WaterfallPaletteItemModel;
    // Built on the first call and then shared; being static, it outlives the returned reference.
    static const auto fields = JsonFieldTable<M>().Member("Name", &M::Name).Member("Colours", &M::Colours);
    return fields;
}

const JsonFieldTable<WaterfallPaletteModel>& WaterfallPaletteModel::JsonFields()
{
    using M = WaterfallPaletteModel;
    static const auto fields = JsonFieldTable<M>().Member("Palettes", &M::Palettes);
    return fields;
}

std::optional<WaterfallPaletteModel> WaterfallPaletteModel::FromJson(const QString& json, QString* error)
{
    return JsonDocument::Read<WaterfallPaletteModel>(json, error);
}

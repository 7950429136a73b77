/*
 * Lists the document names of the members of a gradient and of the gradient list, and reads that
 * list from JSON text. Both tables are built on first use and then shared.
 */
#include "models/SpectrumGradientModel.h"

#include "models/JsonFields.h"

const JsonFieldTable<SpectrumGradientItemModel>& SpectrumGradientItemModel::JsonFields()
{
    using M = SpectrumGradientItemModel;
    static const auto fields = JsonFieldTable<M>()
                                   .Member("Name", &M::Name)
                                   .Member("OutlineColour", &M::OutlineColour)
                                   .Member("GradientColours", &M::GradientColours)
                                   .Member("GradientStops", &M::GradientStops);
    return fields;
}

const JsonFieldTable<SpectrumGradientModel>& SpectrumGradientModel::JsonFields()
{
    using M = SpectrumGradientModel;
    static const auto fields = JsonFieldTable<M>().Member("SpectrumGradients", &M::SpectrumGradients);
    return fields;
}

std::optional<SpectrumGradientModel> SpectrumGradientModel::FromJson(const QString& json, QString* error)
{
    // Passes no JsonRepairs, unlike RadioDeviceModel, so the caller gets no list of repairs, only
    // `error`.
    return JsonDocument::Read<SpectrumGradientModel>(json, error);
}

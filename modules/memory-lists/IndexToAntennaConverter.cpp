/*
 * Turns an antenna index into display text by looking it up in the shared name list, which is read
 * afresh on each call.
 */
#include "modules/memory-lists/IndexToAntennaConverter.h"

#include "modules/memory-lists/MemoryListNames.h"

#include <stdexcept>

QString IndexToAntennaConverter::Convert(const QVariant& value)
{
    const auto& names = AvailableAntennas();
    if (value.typeId() == QMetaType::Int && names) {
        const int index = value.toInt();
        if (index >= 0 && index < names->size())
            return names->at(index);
    }
    // With three names, index 7 comes out as "7"; so does any index while the list is absent.
    return value.toString();
}

QVariant IndexToAntennaConverter::ConvertBack(const QString&)
{
    throw std::logic_error("not implemented");
}

const std::optional<QStringList>& IndexToAntennaConverter::AvailableAntennas()
{
    return MemoryListNames::AvailableAntennas();
}

/*
 * Turns a demodulator index into display text through the shared name list, which is read afresh
 * on each call.
 */
#include "modules/memory-lists/IndexToDemodulatorConverter.h"

#include "modules/memory-lists/MemoryListNames.h"

#include <stdexcept>

QString IndexToDemodulatorConverter::Convert(const QVariant& value)
{
    const auto& names = AvailableDemodulators();
    if (value.typeId() == QMetaType::Int && names) {
        const int index = value.toInt();
        // Tested before at(), which needs a valid position: with four names 0 to 3 pass, -1 and 4
        // do not.
        if (index >= 0 && index < names->size())
            return names->at(index);
    }
    return QStringLiteral("");
}

QVariant IndexToDemodulatorConverter::ConvertBack(const QString&)
{
    throw std::logic_error("not implemented");
}

const std::optional<QStringList>& IndexToDemodulatorConverter::AvailableDemodulators()
{
    return MemoryListNames::AvailableDemodulators();
}

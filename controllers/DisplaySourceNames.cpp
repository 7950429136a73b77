/*
 * Builds the names under which sources are shown, from the device and, for an additional receiver,
 * its number.
 */
#include "controllers/DisplaySourceNames.h"

#include <QLocale>
#include <cmath>

namespace DisplaySourceNames {

QString DeviceDisplayName(DeviceIdentifier deviceId)
{
    return deviceId == DeviceIdentifier::Primary ? QStringLiteral("Primary SP") : QStringLiteral("Secondary SP");
}

QString VrxIdentifierDisplayName(VrxIdentifier vrxId)
{
    // The identifier is a single bit, so 8 gives 3.0, which the shortest number format writes as
    // 3, making VRX3.
    const double bit = std::log2(static_cast<double>(static_cast<std::int32_t>(vrxId)));
    return QStringLiteral("VRX") + QString::number(bit, 'g', QLocale::FloatingPointShortest);
}

QString SourceDisplayName(DeviceIdentifier deviceId, VrxIdentifier vrxId)
{
    if (vrxId == VrxIdentifier::None)
        return DeviceDisplayName(deviceId);
    return DeviceDisplayName(deviceId) + QLatin1Char('-') + VrxIdentifierDisplayName(vrxId);
}

} // namespace DisplaySourceNames

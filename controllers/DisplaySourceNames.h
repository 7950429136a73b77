#pragma once

#include "engine/Identifiers.h"

#include <QString>

// The display-source names of the receiver panes.
namespace DisplaySourceNames {

// "Primary SP" for the primary device, "Secondary SP" for any other identifier.
QString DeviceDisplayName(DeviceIdentifier deviceId);
// "VRX<n>" with n the base-2 logarithm of the identifier: VRX0 ... VRX8.
QString VrxIdentifierDisplayName(VrxIdentifier vrxId);
// The device's name for its main receiver (None), else "<device>-VRX<n>".
QString SourceDisplayName(DeviceIdentifier deviceId, VrxIdentifier vrxId);

} // namespace DisplaySourceNames

#pragma once

#include "engine/ITessaroBackend.h"
#include "models/CustomFilterBandwidthMapJson.h"

#include <QString>

// The enumerator name of a demodulator ("AM", "USB", ...), which the views show as it stands.
inline QString DemodulatorText(ITessaroBackend::Demodulator demodulator)
{
    return QString::fromStdString(JsonCodec<CustomFilterBandwidthMap>::KeyName(demodulator));
}

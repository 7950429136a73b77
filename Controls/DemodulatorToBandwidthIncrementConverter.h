#pragma once

#include "engine/ITessaroBackend.h"

#include <QVariant>
#include <cstdint>
#include <optional>

// The bandwidth step of the waterfall's touch buttons for a demodulator: 1000 Hz for WFM, 10 Hz for CW and
// 100 Hz for every other demodulator or none. Converting back always gives AM.
class DemodulatorToBandwidthIncrementConverter
{
public:
    using Demodulator = ITessaroBackend::Demodulator;

    static const DemodulatorToBandwidthIncrementConverter& Instance();

    std::int32_t Convert(std::optional<Demodulator> value) const;
    Demodulator ConvertBack(std::int32_t value) const;

    // A variant without a demodulator counts as none.
    QVariant Convert(const QVariant& value) const;
    QVariant ConvertBack(const QVariant& value) const;
};

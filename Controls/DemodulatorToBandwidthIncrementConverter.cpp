/*
 * Maps a demodulator to its step through one stateless shared instance; the variant overloads wrap
 * the typed conversions for callers that work with QVariant.
 */
#include "Controls/DemodulatorToBandwidthIncrementConverter.h"

const DemodulatorToBandwidthIncrementConverter& DemodulatorToBandwidthIncrementConverter::Instance()
{
    static const DemodulatorToBandwidthIncrementConverter instance;
    return instance;
}

std::int32_t DemodulatorToBandwidthIncrementConverter::Convert(std::optional<Demodulator> value) const
{
    // An empty optional equals no demodulator, so it passes both tests and gets 100.
    if (value == Demodulator::WFM)
        return 1000;
    if (value == Demodulator::CW)
        return 10;
    return 100;
}

ITessaroBackend::Demodulator DemodulatorToBandwidthIncrementConverter::ConvertBack(std::int32_t) const
{
    return Demodulator::AM;
}

QVariant DemodulatorToBandwidthIncrementConverter::Convert(const QVariant& value) const
{
    std::optional<Demodulator> demodulator;
    // Any other content leaves the optional empty, which the typed overload turns into the default
    // step.
    if (value.metaType() == QMetaType::fromType<Demodulator>())
        demodulator = value.value<Demodulator>();
    return Convert(demodulator);
}

QVariant DemodulatorToBandwidthIncrementConverter::ConvertBack(const QVariant&) const
{
    return QVariant::fromValue(Demodulator::AM);
}

#pragma once

#include "engine/ITessaroBackend.h"

#include <QString>
#include <cstdint>

// Between the demodulators and the list index an entry stores: AM 0, USB 1, LSB 2, NFM 3, WFM 4,
// CW 5, SAM 6. Whatever has no place there (RAW, an index out of range) is AM.
namespace DemodulatorConverters {

using Demodulator = ITessaroBackend::Demodulator;

std::int32_t DemodulatorToIndex(Demodulator demodulator);
Demodulator IndexToDemodulator(std::int32_t index);
QString DemodulatorToString(Demodulator demodulator);
// Exact and case-sensitive; a null text is AM.
Demodulator StringToDemodulator(const QString& text);

} // namespace DemodulatorConverters

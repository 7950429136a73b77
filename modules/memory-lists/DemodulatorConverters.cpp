/*
 * Translates demodulators to indexes and names and back through two parallel arrays, where a
 * position means the same mode in both.
 */
#include "modules/memory-lists/DemodulatorConverters.h"

#include <array>

namespace DemodulatorConverters {

namespace {

// The position is the stored index, so reordering or inserting would change what saved indexes
// mean; extend both arrays at the end.
constexpr std::array<Demodulator, 7> InIndexOrder = {Demodulator::AM,  Demodulator::USB, Demodulator::LSB,
                                                     Demodulator::NFM, Demodulator::WFM, Demodulator::CW,
                                                     Demodulator::SAM};
constexpr std::array<const char*, 7> Names = {"AM", "USB", "LSB", "NFM", "WFM", "CW", "SAM"};

} // namespace

std::int32_t DemodulatorToIndex(Demodulator demodulator)
{
    for (std::size_t i = 0; i < InIndexOrder.size(); ++i) {
        if (InIndexOrder[i] == demodulator)
            return static_cast<std::int32_t>(i);
    }
    return 0;
}

Demodulator IndexToDemodulator(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(InIndexOrder.size()))
        return Demodulator::AM;
    return InIndexOrder[static_cast<std::size_t>(index)];
}

QString DemodulatorToString(Demodulator demodulator)
{
    // The index is within 0 to 6 for any input, so the lookup stays in bounds.
    return QString::fromLatin1(Names[static_cast<std::size_t>(DemodulatorToIndex(demodulator))]);
}

Demodulator StringToDemodulator(const QString& text)
{
    // Starts at 1 because AM, at 0, is the fallback anyway.
    for (std::size_t i = 1; i < Names.size(); ++i) {
        if (text == QLatin1StringView(Names[i]))
            return InIndexOrder[i];
    }
    return Demodulator::AM;
}

} // namespace DemodulatorConverters

#pragma once

#include <QStringList>
#include <optional>

// The two name lists of the whole module, shared by every view model and converter: the demodulator
// names shown for an entry's DemodulatorIndex and the antenna names shown for its AntennaIndex. Both
// start absent and are only ever replaced whole.
namespace MemoryListNames {

const std::optional<QStringList>& AvailableDemodulators();
void SetAvailableDemodulators(std::optional<QStringList> names);
const std::optional<QStringList>& AvailableAntennas();
void SetAvailableAntennas(std::optional<QStringList> names);

} // namespace MemoryListNames

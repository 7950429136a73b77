/*
 * Holds the two name lists in function-local statics, so each exists before its first use,
 * whatever the order in which other files' statics start.
 */
#include "modules/memory-lists/MemoryListNames.h"

#include <utility>

namespace MemoryListNames {

namespace {

std::optional<QStringList>& Demodulators()
{
    static std::optional<QStringList> names;
    return names;
}

std::optional<QStringList>& Antennas()
{
    static std::optional<QStringList> names;
    return names;
}

} // namespace

const std::optional<QStringList>& AvailableDemodulators()
{
    return Demodulators();
}

void SetAvailableDemodulators(std::optional<QStringList> names)
{
    // References handed out earlier stay valid but now see the new names.
    Demodulators() = std::move(names);
}

const std::optional<QStringList>& AvailableAntennas()
{
    return Antennas();
}

void SetAvailableAntennas(std::optional<QStringList> names)
{
    Antennas() = std::move(names);
}

} // namespace MemoryListNames

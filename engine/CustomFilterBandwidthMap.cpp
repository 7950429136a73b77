/*
 * Searches the entries linearly by key; a list rather than a sorted or hashed map is what
 * preserves the order of insertion.
 */
#include "engine/CustomFilterBandwidthMap.h"

#include <algorithm>

void CustomFilterBandwidthMap::Insert(Demodulator key, std::uint32_t bandwidth)
{
    for (auto& entry : _entries) {
        if (entry.first == key) {
            // Returning here keeps each key unique, which Value relies on when it stops at the
            // first match.
            entry.second = bandwidth;
            return;
        }
    }
    _entries.append({key, bandwidth});
}

bool CustomFilterBandwidthMap::Remove(Demodulator key)
{
    // removeIf gives the number of entries removed, so an unknown key yields false.
    return _entries.removeIf([key](const Entry& entry) { return entry.first == key; }) > 0;
}

bool CustomFilterBandwidthMap::Contains(Demodulator key) const
{
    return Value(key).has_value();
}

std::optional<std::uint32_t> CustomFilterBandwidthMap::Value(Demodulator key) const
{
    const auto found =
        std::find_if(_entries.cbegin(), _entries.cend(), [key](const Entry& entry) { return entry.first == key; });
    if (found == _entries.cend())
        return std::nullopt;
    return found->second;
}

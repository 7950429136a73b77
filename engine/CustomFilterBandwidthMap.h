#pragma once

#include "engine/ITessaroBackend.h"

#include <QList>
#include <cstdint>
#include <optional>
#include <utility>

// The filter bandwidth last chosen per demodulator, in the order in which the demodulators were
// first added; replacing a bandwidth keeps its place.
class CustomFilterBandwidthMap
{
public:
    using Demodulator = ITessaroBackend::Demodulator;
    using Entry = std::pair<Demodulator, std::uint32_t>;

    // Adds a new key at the end or replaces the bandwidth of a known one.
    void Insert(Demodulator key, std::uint32_t bandwidth);
    bool Remove(Demodulator key);
    bool Contains(Demodulator key) const;
    std::optional<std::uint32_t> Value(Demodulator key) const;

    qsizetype Size() const { return _entries.size(); }
    bool IsEmpty() const { return _entries.isEmpty(); }
    QList<Entry>::const_iterator begin() const { return _entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return _entries.cend(); }

    bool operator==(const CustomFilterBandwidthMap&) const = default;

private:
    QList<Entry> _entries;
};

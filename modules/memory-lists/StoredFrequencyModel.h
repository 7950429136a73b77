#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <memory>

// One stored tuning. Plain data; an entry is known by its object, not by its values.
struct StoredFrequencyModel
{
    StoredFrequencyModel() = default;
    StoredFrequencyModel(std::uint64_t frequencyHz, const QUuid& listId, const QString& description,
                         std::int32_t demodulatorIndex, std::int32_t filterBandwidthLower,
                         std::int32_t filterBandwidthUpper, std::int32_t antennaIndex)
        : FrequencyHz(frequencyHz), ListId(listId), Description(description), DemodulatorIndex(demodulatorIndex),
          FilterBandwidthLower(filterBandwidthLower), FilterBandwidthUpper(filterBandwidthUpper),
          AntennaIndex(antennaIndex)
    {}

    std::uint64_t FrequencyHz = 0;
    QUuid ListId;
    // A null text is a missing one (written as null); a new entry has the empty text.
    QString Description = QStringLiteral("");
    std::int32_t DemodulatorIndex = 0;
    std::int32_t FilterBandwidthLower = 0; // Hz relative to the tuned frequency
    std::int32_t FilterBandwidthUpper = 0;
    std::int32_t AntennaIndex = 0;
};

// One memory list, or the adder "+" that stands last and adds a list.
struct ListModel
{
    ListModel() = default;
    ListModel(const QUuid& id, const QString& title, bool isCloseable, bool isAdder)
        : Id(id), Title(title), IsCloseable(isCloseable), IsAdder(isAdder)
    {}

    QUuid Id;
    QString Title = QStringLiteral("");
    bool IsCloseable = false;
    bool IsAdder = false;
};

using StoredFrequencyPtr = std::shared_ptr<StoredFrequencyModel>;
using ListPtr = std::shared_ptr<ListModel>;

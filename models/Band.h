#pragma once

#include "engine/IARU.h"
#include "engine/ITessaroBackend.h"

#include <QString>
#include <cstdint>
#include <utility>

// One row of the band table. Plain data.
class Band
{
public:
    enum class Groups : std::int32_t { HamLower = 0, HamUpper = 1, Broadcast = 2, Other = 3 };

    Band() = default;
    Band(Groups group, QString name, std::uint64_t startFrequencyHz, double sampleRateHz, double bandwidthHz,
         std::uint64_t hdrCenterFrequency, ITessaroBackend::Demodulator demodulator, IARU::Region iaruRegion,
         bool inUse)
        : Group(group), Name(std::move(name)), StartFrequencyHz(startFrequencyHz), SampleRateHz(sampleRateHz),
          BandwidthHz(bandwidthHz), HdrCenterFrequency(hdrCenterFrequency), InUse(inUse), Demodulator(demodulator),
          IARURegion(iaruRegion)
    {}

    Groups Group{};
    QString Name;
    std::uint64_t StartFrequencyHz = 0;
    double SampleRateHz = 0.0;
    double BandwidthHz = 0.0;
    // Device centre used when the band is framed in HDR mode; 0 when the row has none.
    std::uint64_t HdrCenterFrequency = 0;
    // The row is the band currently framed.
    bool InUse = false;
    ITessaroBackend::Demodulator Demodulator{};
    // None for rows that hold in every region.
    IARU::Region IARURegion = IARU::Region::None;

    bool operator==(const Band&) const = default;
};

#pragma once

#include "engine/ITessaroBackend.h"

#include <QString>
#include <cstdint>
#include <vector>

// The listeners behind the engine's callback objects. Array arguments are valid only during the call:
// a spectrum row is the callback object's reusable array, and "under the lock" means the callback
// object holds its own lock while the listener runs; a posted block is that delivery's own, reused once
// the call returns (copy it to keep it or to pass it to a later action).

// Engine thread, under the lock.
class IMainDisplayFftListener
{
public:
    virtual ~IMainDisplayFftListener() = default;
    virtual void OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins) = 0;
};

// Engine thread, under the lock.
class IAuxDisplayFftListener
{
public:
    virtual ~IAuxDisplayFftListener() = default;
    virtual void OnAuxDisplayFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) = 0;
};

// Engine thread, under the lock.
class IReceiverAudioFftListener
{
public:
    virtual ~IReceiverAudioFftListener() = default;
    virtual void OnReceiverAudioFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) = 0;
};

// Engine thread, under the lock.
class IReceiverMpxFftListener
{
public:
    virtual ~IReceiverMpxFftListener() = default;
    virtual void OnReceiverMpxFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) = 0;
};

// UI thread. I and Q of each sample in turn; the length counts floats.
class IDeviceIqListener
{
public:
    virtual ~IDeviceIqListener() = default;
    virtual void OnDeviceIqReady(const std::vector<float>& samples) = 0;
};

// UI thread. Interleaved two-channel frames at 48 000 frames per second.
class IReceiverAudioListener
{
public:
    virtual ~IReceiverAudioListener() = default;
    virtual void OnReceiverAudioReady(std::uint64_t id, const std::vector<float>& audio, bool squelchMuted) = 0;
};

// UI thread. I and Q of each point in turn.
class IReceiverRdsConstellationListener
{
public:
    virtual ~IReceiverRdsConstellationListener() = default;
    virtual void OnReceiverRdsConstellationReady(std::uint64_t id, const std::vector<float>& points) = 0;
};

// UI thread. Absent texts arrive as null strings.
class IReceiverRdsUpdateListener
{
public:
    virtual ~IReceiverRdsUpdateListener() = default;
    virtual void OnReceiverRdsUpdateReady(std::uint64_t id, ITessaroBackend::RdsUpdateType updateType,
                                          std::uint16_t piCode, const QString& ps, const QString& radioText,
                                          const QString& pty, bool isAText) = 0;
};

// UI thread.
class IReceiverSamOffsetListener
{
public:
    virtual ~IReceiverSamOffsetListener() = default;
    virtual void OnReceiverSamOffsetReady(std::uint64_t id, float offset) = 0;
};

// UI thread.
class IDeviceDisconnectedListener
{
public:
    virtual ~IDeviceDisconnectedListener() = default;
    virtual void OnDeviceDisconnectedReady(std::uint32_t reason) = 0;
};

// Engine thread.
class IPowerMeasurementListener
{
public:
    virtual ~IPowerMeasurementListener() = default;
    virtual void OnPowerMeasurementReady(std::uint64_t id, float smeterValue, float powerMeasurement, float snr) = 0;
};

// Engine thread.
class IGainListener
{
public:
    virtual ~IGainListener() = default;
    virtual void OnGainReady(std::uint64_t id, float gain, std::uint32_t ifgr) = 0;
};

// Engine thread.
class IOverloadListener
{
public:
    virtual ~IOverloadListener() = default;
    virtual void OnOverloadReady(std::uint64_t id, bool overload) = 0;
};

// Engine thread.
class IHdrModeListener
{
public:
    virtual ~IHdrModeListener() = default;
    virtual void OnHdrModeReady(std::uint64_t id, bool hdrMode) = 0;
};

// Engine thread.
class IWfmStereoListener
{
public:
    virtual ~IWfmStereoListener() = default;
    virtual void OnWfmStereoChange(std::uint64_t id, bool stereoPllStatus) = 0;
};

// Engine thread.
class IPlaybackStatsListener
{
public:
    virtual ~IPlaybackStatsListener() = default;
    virtual void OnPlaybackStatsReady(std::uint64_t id, std::uint64_t totalTimeSeconds,
                                      std::uint64_t currentTimeSeconds, bool stopPlayback) = 0;
};

// Engine thread. The value may name no enumerator; it arrives unchanged.
class IDeviceParamsChangedListener
{
public:
    virtual ~IDeviceParamsChangedListener() = default;
    virtual void OnDeviceParamsChanged(ITessaroBackend::DeviceParamsChangedType type) = 0;
};

// Engine thread.
class IDeviceRemoteInformationListener
{
public:
    virtual ~IDeviceRemoteInformationListener() = default;
    virtual void OnDeviceRemoteInformationReady(std::uint32_t currentUsersCount, std::uint32_t currentUserQueuePosition,
                                                std::uint32_t ethernetLinkSpeed, std::int32_t wifiRssi) = 0;
};

// Engine thread. Bit rate in kbit/s.
class IDeviceNetworkStatisticsListener
{
public:
    virtual ~IDeviceNetworkStatisticsListener() = default;
    virtual void OnDeviceNetworkStatisticsReady(std::uint64_t bitrate, std::uint32_t rtt) = 0;
};

#pragma once

#include "engine/ITessaroBackend.h"

#include <QString>
#include <cstdint>

template <typename Record> class JsonFieldTable;

// One stored receiver profile: the device it was taken from, the device's hardware settings and the
// receiver's settings. Plain data, members in their stored order; a capture fills it in that order
// with designated initialisers. A null text is an absent one.
class ProfilesModel
{
public:
    QString Name = QStringLiteral("");
    QString DisplayName = QStringLiteral("");
    QString Id = QStringLiteral("");
    ITessaroBackend::DeviceType Type = static_cast<ITessaroBackend::DeviceType>(0);
    QString Source = QStringLiteral("Primary SP");
    std::uint64_t LOFrequency = 0;
    std::uint64_t VFOFrequency = 0;
    double SampleRate = 0.0;
    // Recorded, never applied.
    bool SupportsZeroIFMode = false;
    bool MultipleAntennaSupport = false;
    std::uint32_t Antenna = 0;
    QString AntennaName = QStringLiteral("");
    bool IFAGC = false;
    std::int32_t IfAgcSetPoint = 0;
    std::uint32_t IfAgcAttack = 0;
    std::uint32_t IfAgcDecay = 0;
    std::uint32_t IfAgcDecayDelay = 0;
    std::uint32_t IfAgcDecayThreshold = 0;
    std::uint32_t IfGr = 0;
    std::uint32_t LnaState = 0;
    bool BiasT = false;
    bool DabNotch = false;
    bool RfNotch = false;
    bool RefClkOut = false;
    bool Diversity = false;
    // A band of the band table is framed; never for a virtual receiver.
    bool Band = false;
    QString BandLabel = QStringLiteral("");
    ITessaroBackend::Demodulator Demodulator = static_cast<ITessaroBackend::Demodulator>(0);
    std::uint32_t FilterBandwidth = 0;
    bool AgcEnabled = false;
    float AgcRefLevel = 0.0f;
    bool SquelchEnabled = false;
    float SquelchThreshold = 0.0f;
    std::uint32_t AmLowCutFrequency = 0;
    std::uint32_t SsbLowCutFrequency = 0;
    bool WfmStereoEnable = false;
    ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode =
        ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstantDisabled;
    std::uint32_t WfmLowCutFrequency = 0;
    std::uint32_t WfmHighCutFrequency = 0;
    // 0: no step is applied.
    double TuningStep = 0.0;
    bool TuningStepEnabled = false;
    bool TuningStepSnapEnabled = false;

    static const JsonFieldTable<ProfilesModel>& JsonFields();

    bool operator==(const ProfilesModel&) const = default;
};

/*
 * Forwards the receiver calls of the backend interface to the engine. Each call looks its target
 * up afresh from the ids and keeps no device or receiver object afterwards, so ids are the only
 * state a caller holds between calls. Most settings go to the device together with the receiver
 * id, while a few go to the receiver object itself. Enums pass through ConvertToNative() or
 * ConvertFromNative(); numbers and flags go on without range checks or unit changes. Exceptions
 * reach the caller, except in SetReceiverAudioOutputDevice().
 */
#include "engine/TessaroNativeBackendImpl.h"

#include "engine/EngineError.h"

// Receivers.

bool TessaroNativeBackendImpl::AddReceiver(std::uint64_t deviceId, std::uint64_t& outReceiverId)
{
    // outReceiverId is handed straight to the device call, which fills it in. The other receiver
    // methods take that id together with the same deviceId.
    return LookUpDevice(deviceId).AddReceiver(outReceiverId);
}

bool TessaroNativeBackendImpl::RemoveReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    return LookUpDevice(deviceId).RemoveReceiver(receiverId);
}

void TessaroNativeBackendImpl::StartReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    // There is no result to test: a failure shows only if the device call throws.
    LookUpDevice(deviceId).StartReceiver(receiverId);
}

void TessaroNativeBackendImpl::StopReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    LookUpDevice(deviceId).StopReceiver(receiverId);
}

double TessaroNativeBackendImpl::GetReceiverMaxDemodBandwidth(std::uint64_t deviceId, std::uint64_t receiverId)
{
    // Read from the receiver on every call, not remembered here, so a caller that wants the
    // current limit has to ask again.
    return LookUpReceiver(deviceId, receiverId).GetMaxDemodBandwidth();
}

ITessaroBackend::AudioOutputCounts TessaroNativeBackendImpl::GetReceiverAudioOutputCounts(std::uint64_t deviceId,
                                                                                          std::uint64_t receiverId)
{
    // One lookup serves both counts. They are still two reads, underruns first, so a running
    // receiver may move on between them. The braces fill AudioOutputCounts by position: 3
    // underruns and 7 dropped frames give {3, 7}, and reordering the members of that struct would
    // swap them silently.
    ITessaroReceiver receiver = LookUpReceiver(deviceId, receiverId);
    return {receiver.GetAudioUnderruns(), receiver.GetAudioDroppedFrames()};
}

// Receiver settings: through the device with the receiver id, unless marked.

void TessaroNativeBackendImpl::SetReceiverTuneOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                     std::int64_t frequency)
{
    // The parameter called frequency is the tune offset. It is signed and 64 bits wide all the
    // way, so negative offsets arrive unchanged.
    LookUpDevice(deviceId).SetReceiverTuneOffset(receiverId, frequency);
}

void TessaroNativeBackendImpl::SetReceiverSelectionFilterLower(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               std::int32_t lower)
{
    // Goes to the receiver object, not through the device. The two filter edges travel in separate
    // calls, so changing both passes through a mixed state: going from -5000..5000 to 100..3000
    // with the lower edge first gives 100..5000 until SetReceiverSelectionFilterUpper() runs.
    LookUpReceiver(deviceId, receiverId).SetSelectionFilterLower(lower);
}

void TessaroNativeBackendImpl::SetReceiverSelectionFilterUpper(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               std::int32_t upper)
{
    LookUpReceiver(deviceId, receiverId).SetSelectionFilterUpper(upper);
}

ITessaroBackend::Demodulator TessaroNativeBackendImpl::GetReceiverDemodulator(std::uint64_t deviceId,
                                                                              std::uint64_t receiverId)
{
    // Reads from the receiver, although the setter writes through the device. The two enum
    // conversions have to stay inverses of each other, or a demodulator that was set reads back as
    // a different one.
    return ConvertFromNative(LookUpReceiver(deviceId, receiverId).GetDemodulator());
}

void TessaroNativeBackendImpl::SetReceiverDemodulator(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      Demodulator demodulator)
{
    LookUpDevice(deviceId).SetReceiverDemodulator(receiverId, ConvertToNative(demodulator));
}

void TessaroNativeBackendImpl::SetReceiverBandwidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                    std::uint32_t bandwidth)
{
    // The value is not compared with GetReceiverMaxDemodBandwidth() here; a caller that wants to
    // respect that limit reads it first.
    LookUpDevice(deviceId).SetReceiverBandwidth(receiverId, bandwidth);
}

void TessaroNativeBackendImpl::SetReceiverPowerMeasurementMode(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               PowerMeasurementMode measurementMode)
{
    // The interface enum and the engine enum are separate types, so a new measurement mode also
    // needs a case in ConvertToNative().
    LookUpDevice(deviceId).SetReceiverPowerMeasurementMode(receiverId, ConvertToNative(measurementMode));
}

void TessaroNativeBackendImpl::SetReceiverAgcAttack(std::uint64_t deviceId, std::uint64_t receiverId, float attack)
{
    // Attack, release and hold are sent by three independent calls, each as the float it came in,
    // so the caller has to use the engine's unit.
    LookUpDevice(deviceId).SetReceiverAgcAttack(receiverId, attack);
}

void TessaroNativeBackendImpl::SetReceiverAgcRelease(std::uint64_t deviceId, std::uint64_t receiverId, float release)
{
    LookUpDevice(deviceId).SetReceiverAgcRelease(receiverId, release);
}

void TessaroNativeBackendImpl::SetReceiverAgcHold(std::uint64_t deviceId, std::uint64_t receiverId, float hold)
{
    LookUpDevice(deviceId).SetReceiverAgcHold(receiverId, hold);
}

void TessaroNativeBackendImpl::SetReceiverAgcMaxGain(std::uint64_t deviceId, std::uint64_t receiverId, float maxGain)
{
    // The one AGC setting here that goes to the receiver object instead of the device.
    LookUpReceiver(deviceId, receiverId).SetAgcMaxGain(maxGain);
}

void TessaroNativeBackendImpl::SetReceiverAgcRefLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      std::uint32_t refLevel)
{
    // The reference level is what the engine calls the AGC threshold. It is unsigned, so a
    // negative level cannot be expressed: -10 would arrive as 4294967286.
    LookUpDevice(deviceId).SetReceiverAgcThreshold(receiverId, refLevel);
}

void TessaroNativeBackendImpl::SetReceiverAgcEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpDevice(deviceId).SetReceiverAgcEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverAudioFilterEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            bool enable)
{
    LookUpDevice(deviceId).SetReceiverAudioFilterEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverAudioLimitersEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              bool enable)
{
    LookUpDevice(deviceId).SetReceiverAudioLimitersEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverWfmStereoEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    // The engine's name for this setting has an extra "Audio" in it; the flag itself passes
    // unchanged.
    LookUpDevice(deviceId).SetReceiverAudioWfmStereoEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverAudioWfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioWfmLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioWfmHighCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          std::uint32_t highCut)
{
    // Among the audio cuts set in these methods, only WFM has an upper one; AM, SSB and NFM have
    // just a low cut. Each mode has its own setter, so changing one cut sends nothing for the
    // other modes.
    LookUpDevice(deviceId).SetReceiverAudioWfmHighCut(receiverId, highCut);
}

// Converts twice: first to the engine's enum, then to that enum's numeric value. An enumerator
// worth 50 is sent as 50 wherever it stands in the list, so the engine enum's values must not be
// renumbered.
void TessaroNativeBackendImpl::SetReceiverAudioWfmDeemphasisIndex(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                  WfmDeemphasisTimeConstant timeConstant)
{
    // The engine's "index" is the time constant in microseconds, not a list position.
    LookUpDevice(deviceId).SetReceiverAudioWfmDeemphasisIndex(
        receiverId, static_cast<std::uint32_t>(ConvertToNative(timeConstant)));
}

void TessaroNativeBackendImpl::SetReceiverAudioAmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioAmLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioSsbLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioSsbLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioNfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioNfmLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioRouting(std::uint64_t deviceId, std::uint64_t receiverId,
                                                       AudioRoutingMode routing)
{
    // Like the other enum settings, a new routing mode has to be known to ConvertToNative() before
    // it can be sent.
    LookUpDevice(deviceId).SetReceiverAudioRouting(receiverId, ConvertToNative(routing));
}

void TessaroNativeBackendImpl::SetReceiverAudioOutputDevice(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::int32_t audioDevice)
{
    // The try block covers the lookup as well, so an EngineError thrown while finding the device
    // is dropped too. The caller gets no sign of a refusal.
    try {
        LookUpDevice(deviceId).SetReceiverAudioOutputDevice(receiverId, audioDevice);
    } catch (const EngineError&) {
        // A refused index leaves the receiver on its output, as a false result would.
    }
}

void TessaroNativeBackendImpl::SetReceiverSquelchEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpDevice(deviceId).SetReceiverSquelchEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverSquelchThreshold(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           float threshold)
{
    // Threshold and enable are separate engine settings: this call does not switch the squelch on.
    // The threshold is a float here, unlike the unsigned noise blanker thresholds.
    LookUpDevice(deviceId).SetReceiverSquelchThreshold(receiverId, threshold);
}

void TessaroNativeBackendImpl::SetReceiverAudioVolume(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      std::uint32_t volume)
{
    LookUpDevice(deviceId).SetReceiverAudioVolume(receiverId, volume);
}

void TessaroNativeBackendImpl::SetReceiverAudioMute(std::uint64_t deviceId, std::uint64_t receiverId, bool mute)
{
    // Mute is a flag of its own; no volume is sent with it.
    LookUpDevice(deviceId).SetReceiverAudioMute(receiverId, mute);
}

bool TessaroNativeBackendImpl::AddReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId,
                                                std::uint32_t& notchId, std::uint32_t bandwidth, std::int32_t offset)
{
    // notchId is an output here and an input in the other notch methods, where it is used together
    // with the same device and receiver ids. Bandwidth comes before offset, and the first is
    // unsigned while the second is signed. Swapped arguments would still compile through implicit
    // conversion.
    return LookUpDevice(deviceId).AddReceiverNotch(receiverId, notchId, bandwidth, offset);
}

bool TessaroNativeBackendImpl::RemoveReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId,
                                                   std::uint32_t notchId)
{
    return LookUpDevice(deviceId).RemoveReceiverNotch(receiverId, notchId);
}

bool TessaroNativeBackendImpl::SetReceiverNotchOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      std::uint32_t notchId, std::int32_t offset)
{
    // Changes the notch under its existing id. Offset and bandwidth have a call each, so moving
    // and widening a notch takes two steps, each with its own result.
    return LookUpDevice(deviceId).SetReceiverNotchOffset(receiverId, notchId, offset);
}

bool TessaroNativeBackendImpl::SetReceiverNotchBandwidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t notchId, std::uint32_t bandwidth)
{
    return LookUpDevice(deviceId).SetReceiverNotchBandwidth(receiverId, notchId, bandwidth);
}

void TessaroNativeBackendImpl::ResetReceiverRdsDecoder(std::uint64_t deviceId, std::uint64_t receiverId)
{
    // Only resets; the enable flag and the RBDS choice are not sent again.
    LookUpDevice(deviceId).ResetReceiverRdsDecoder(receiverId);
}

void TessaroNativeBackendImpl::SetReceiverRdsDecoderEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           bool enable)
{
    LookUpDevice(deviceId).SetReceiverRdsDecoderEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverIsRdsbStandard(std::uint64_t deviceId, std::uint64_t receiverId, bool isRbds)
{
    // The setting is spelled Rdsb in this interface and Rbds in the engine, so a text search for
    // one name misses the other.
    LookUpDevice(deviceId).SetReceiverIsRbdsStandard(receiverId, isRbds);
}

void TessaroNativeBackendImpl::SetReceiverCwShiftFrequencyOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 std::int32_t offset)
{
    // The offset is signed and reaches the engine as its CW shift frequency.
    LookUpDevice(deviceId).SetReceiverCwShiftFrequency(receiverId, offset);
}

void TessaroNativeBackendImpl::SetReceiverSamReportOffsetEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                bool enable)
{
    // Goes to the receiver object rather than through the device.
    LookUpReceiver(deviceId, receiverId).SetSamReportOffsetEnable(enable);
}

void TessaroNativeBackendImpl::SetReceiverNarrowbandNoiseBlankerEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                       bool enable)
{
    LookUpDevice(deviceId).SetReceiverNarrowbandNoiseBlankerEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverNarrowbandNoiseBlankerThreshold(std::uint64_t deviceId,
                                                                          std::uint64_t receiverId,
                                                                          std::uint32_t threshold)
{
    LookUpDevice(deviceId).SetReceiverNarrowbandNoiseBlankerThreshold(receiverId, threshold);
}

void TessaroNativeBackendImpl::SetReceiverNoiseReductionEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               bool enable)
{
    LookUpDevice(deviceId).SetReceiverNoiseReductionEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetWidebandNoiseBlankerEnable(std::uint64_t deviceId, bool enable)
{
    // Takes no receiver id: the wideband blanker is set on the device as a whole, unlike the
    // narrowband one, which is set per receiver. The engine's name says Blank, not Blanker.
    LookUpDevice(deviceId).SetWidebandNoiseBlankEnable(enable);
}

void TessaroNativeBackendImpl::SetWidebandNoiseBlankerThreshold(std::uint64_t deviceId, std::uint32_t threshold)
{
    LookUpDevice(deviceId).SetWidebandNoiseBlankThreshold(threshold);
}

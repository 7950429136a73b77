/*
 * Forwards C++ calls on a radio device and its receivers to the engine's flat C-style functions,
 * passing the object's cPtr as the first argument each time. On the way in, bools become 1 or 0,
 * enums become 32-bit integers and callback objects become raw engine pointers; on the way out,
 * integer flags become bool again. The methods store nothing themselves, so the settings they send
 * and the values they read live behind cPtr. A device hands out receiver ids through AddReceiver,
 * and most receiver tuning, audio and gain settings go through the device with such an id. The
 * rest, mainly callbacks and auxiliary, audio and MPX spectrum options, are set on the
 * ITessaroReceiver that GetReceiver returns.
 */
#include "engine/ITessaroDevice.h"

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

// The engine reports the mode as a plain integer, and the cast turns it into the enum without
// checking that it matches a known enumerator. The enum's numbers must therefore stay equal to the
// engine's. The matching setter is not on this class: it is SetReceiverDemodulator on the device,
// which casts the other way.
ITessaroReceiver::Demodulator ITessaroReceiver::GetDemodulator()
{
    return static_cast<Demodulator>(TESSARO_CALL(tessaro_ITessaroReceiver_GetDemodulator, cPtr));
}

double ITessaroReceiver::GetMaxDemodBandwidth()
{
    return TESSARO_CALL(tessaro_ITessaroReceiver_GetMaxDemodBandwidth, cPtr);
}

// The count is unsigned, so when two readings are compared, subtract the smaller from the larger.
// Taking 12 from 10 in this type wraps round to 18446744073709551614 instead of giving -2.
std::uint64_t ITessaroReceiver::GetAudioUnderruns()
{
    return TESSARO_CALL(tessaro_ITessaroReceiver_GetAudioUnderruns, cPtr);
}

std::uint64_t ITessaroReceiver::GetAudioDroppedFrames()
{
    return TESSARO_CALL(tessaro_ITessaroReceiver_GetAudioDroppedFrames, cPtr);
}

// Lower and upper edges are sent by separate calls, and this layer does not compare them. Both are
// signed, so an edge such as -5000 passes through unchanged.
void ITessaroReceiver::SetSelectionFilterLower(std::int32_t lower)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetSelectionFilterLower, cPtr, lower);
}

void ITessaroReceiver::SetSelectionFilterUpper(std::int32_t upper)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetSelectionFilterUpper, cPtr, upper);
}

// Unlike the other receiver AGC settings in this file, which go through the device with an id and
// return a bool, this one is set on the receiver object and returns nothing, so the caller gets no
// success flag to test.
void ITessaroReceiver::SetAgcMaxGain(float maxGain)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAgcMaxGain, cPtr, maxGain);
}

// The import takes an integer flag, so the bool is turned into exactly 1 or 0. The other on/off
// setters here use the same conversion, and a new one should follow it.
void ITessaroReceiver::SetAuxDisplayFftEnabled(bool enable)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayFftEnabled, cPtr, enable ? 1 : 0);
}

void ITessaroReceiver::SetAuxDisplayFftOutputWidth(std::uint32_t outputWidth)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayFftOutputWidth, cPtr, outputWidth);
}

// Top and bottom levels arrive in two separate calls, so the engine briefly has one new bound and
// one old one. Moving from -20/-120 to -130/-160 by setting the top first passes through
// -130/-120, where the top lies below the bottom; setting the bottom first passes through -20/-160
// and keeps the order.
void ITessaroReceiver::SetAuxDisplayFftTopLevel(std::int32_t topLevel)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayFftTopLevel, cPtr, topLevel);
}

void ITessaroReceiver::SetAuxDisplayFftBottomLevel(std::int32_t bottomLevel)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayFftBottomLevel, cPtr, bottomLevel);
}

void ITessaroReceiver::SetAuxDisplayFftPerSecond(std::uint32_t fftPerSecond)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayFftPerSecond, cPtr, fftPerSecond);
}

void ITessaroReceiver::SetAuxDisplayFftSize(std::uint32_t fftSize)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayFftSize, cPtr, fftSize);
}

// The window type crosses the boundary as its 32-bit enum number. Renumbering the enumerators
// would select a different window in the engine without any compile error here.
void ITessaroReceiver::SetAuxDisplayFftWindow(TessaroFftWindow::WindowType type)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayFftWindow, cPtr, static_cast<int32_t>(type));
}

void ITessaroReceiver::SetAuxDisplayPreFilterEnable(bool enable)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayPreFilterEnable, cPtr, enable ? 1 : 0);
}

// Switching the audio spectrum on is separate from giving it a receiver of results:
// SetAudioFftCallback registers the callback and SetAudioFftOutputWidth sends the width. None of
// the three calls triggers another in this layer.
void ITessaroReceiver::SetAudioFftEnabled(bool enable)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAudioFftEnabled, cPtr, enable ? 1 : 0);
}

// The MPX spectrum has its own switch, width and callback, independent of the audio ones, so
// changing one group here sends nothing for the other.
void ITessaroReceiver::SetMpxFftEnabled(bool enable)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetMpxFftEnabled, cPtr, enable ? 1 : 0);
}

void ITessaroReceiver::SetAudioFftOutputWidth(std::uint32_t outputWidth)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAudioFftOutputWidth, cPtr, outputWidth);
}

void ITessaroReceiver::SetMpxFftOutputWidth(std::uint32_t outputWidth)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetMpxFftOutputWidth, cPtr, outputWidth);
}

void ITessaroReceiver::SetSamReportOffsetEnable(bool enable)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetSamReportOffsetEnable, cPtr, enable ? 1 : 0);
}

// Offset and zoom level travel together in one call, so the engine gets both at once and never a
// new offset paired with an old zoom from this method. The offset is a signed 64-bit value, so
// positions on either side of zero can be given.
void ITessaroReceiver::SetAuxDisplayCenterOffset(std::int64_t offset, std::uint32_t zoomLevel)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAuxDisplayCenterOffset, cPtr, offset, zoomLevel);
}

// getCPtr extracts the engine-side pointer from the C++ callback object, and only that pointer is
// passed on. This method keeps no reference to cb, so it does nothing to extend the object's
// lifetime. The other callback setters in both classes work the same way.
void ITessaroReceiver::SetGainCallback(const ITessaroReceiverGainCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetGainCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetHdrModeCallback(const ITessaroReceiverHdrModeCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetHdrModeCallback, cPtr, EngineCallback::getCPtr(cb));
}

// The main display has its own callback type, distinct from the ITessaroReceiverFftCallback that
// SetDisplayFftCallback takes, so the compiler rejects an object of one type handed to the other
// setter unless the types are related.
void ITessaroReceiver::SetMainDisplayFftCallback(const ITessaroReceiverMainDisplayFftCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetMainDisplayFftCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetDisplayFftCallback(const ITessaroReceiverFftCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetDisplayFftCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetAudioFftCallback(const ITessaroReceiverAudioFftCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAudioFftCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetPowerMeasurementCallback(const ITessaroReceiverPowerMeasurementCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetPowerMeasurementCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetOverloadCallback(const ITessaroReceiverOverloadCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetOverloadCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetWfmStereoCallback(const ITessaroReceiverWfmStereoCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetWfmStereoCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetAudioCallback(const ITessaroReceiverAudioCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetAudioCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetPlaybackStatsCallback(const ITessaroReceiverPlaybackStatsCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetPlaybackStatsCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetMpxFftCallback(const ITessaroReceiverMpxFftCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetMpxFftCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetRdsConstellationCallback(const ITessaroReceiverRdsConstellationCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetRdsConstellationCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroReceiver::SetRdsUpdateCallback(const ITessaroReceiverRdsUpdateCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetRdsUpdateCallback, cPtr, EngineCallback::getCPtr(cb));
}

// Registering the callback and asking for offset reports are two steps: SetSamReportOffsetEnable
// carries the switch, and this call carries only the callback.
void ITessaroReceiver::SetSamOffsetCallback(const ITessaroReceiverSamOffsetCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroReceiver_SetSamOffsetCallback, cPtr, EngineCallback::getCPtr(cb));
}

// The engine answers with an integer, and the comparison makes any nonzero value true, so 1 and -1
// both come back as true. The exact number is lost here, and callers can tell only zero from
// nonzero.
bool ITessaroDevice::Start()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_Start, cPtr) != 0;
}

bool ITessaroDevice::Stop()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_Stop, cPtr) != 0;
}

// The engine gets the address of the caller's variable and writes the new id straight into it.
// This wrapper neither sets nor clears outId, so after a false result its content should not be
// used as an id. On success, keep the value: it is what the other receiver methods of this class
// expect.
bool ITessaroDevice::AddReceiver(std::uint64_t& outId)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_AddReceiver, cPtr, &outId) != 0;
}

bool ITessaroDevice::RemoveReceiver(std::uint64_t id)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_RemoveReceiver, cPtr, id) != 0;
}

// Starting and stopping a receiver return nothing, unlike adding and removing one, so the caller
// gets no bool from these calls. This is also a different operation from Start, which takes no id
// and acts on the device.
void ITessaroDevice::StartReceiver(std::uint64_t id)
{
    TESSARO_CALL(tessaro_ITessaroDevice_StartReceiver, cPtr, id);
}

void ITessaroDevice::StopReceiver(std::uint64_t id)
{
    TESSARO_CALL(tessaro_ITessaroDevice_StopReceiver, cPtr, id);
}

// Returns a small wrapper by value around the pointer the engine gives for this id; no receiver is
// created here, so AddReceiver has to come first. The wrapper is built with false as its second
// argument, whereas GetAvailableAntennas passes true for its list. Keep that difference when
// adding methods that wrap engine pointers.
ITessaroReceiver ITessaroDevice::GetReceiver(std::uint64_t id)
{
    return ITessaroReceiver(TESSARO_CALL(tessaro_ITessaroDevice_GetReceiver, cPtr, id), false);
}

// The frequency parameter is signed, unlike the unsigned one of SetDeviceCenterFrequency, because
// it is an offset and may be negative. An argument such as -25000 reaches the engine as it is.
bool ITessaroDevice::SetReceiverTuneOffset(std::uint64_t id, std::int64_t frequency)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverTuneOffset, cPtr, id, frequency) != 0;
}

bool ITessaroDevice::SetReceiverBandwidth(std::uint64_t id, std::uint32_t bandwidth)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverBandwidth, cPtr, id, bandwidth) != 0;
}

// The mode is sent as its enum number, and the bool reports the engine's answer. To read the mode
// back, use GetDemodulator on the receiver object, since this class has no getter for it.
bool ITessaroDevice::SetReceiverDemodulator(std::uint64_t id, ITessaroReceiver::Demodulator demod)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverDemodulator, cPtr, id, static_cast<int32_t>(demod)) != 0;
}

// The percentage is unsigned and is not clamped here. A negative int passed by mistake would
// convert to a huge number, for example -1 to 4294967295, before the engine saw it.
bool ITessaroDevice::SetReceiverAudioVolume(std::uint64_t id, std::uint32_t percent)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioVolume, cPtr, id, percent) != 0;
}

// Mute and volume are separate engine settings with separate calls, so muting from here does not
// send a volume of 0, and callers need not save the volume to restore it by hand.
bool ITessaroDevice::SetReceiverAudioMute(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioMute, cPtr, id, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetReceiverAudioRouting(std::uint64_t id, TessaroAudioRoutingProcessor::RoutingMode mode)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioRouting, cPtr, id, static_cast<int32_t>(mode)) != 0;
}

bool ITessaroDevice::SetReceiverAudioOutputDevice(std::uint64_t id, std::int32_t audioDeviceIndex)
{
    // Guarded: an index outside the engine's list is refused with an error, which belongs to this
    // call and must not surface from a later one.
    const bool set = TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioOutputDevice, cPtr, id, audioDeviceIndex) != 0;
    // The result is held in a local so that this check can run after the engine call and before
    // the return. Returning the call's result directly would skip the check and leave the error
    // pending.
    tessarobackendImports::RaiseIfPending();
    return set;
}

bool ITessaroDevice::SetReceiverAudioFilterEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioFilterEnable, cPtr, id, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetReceiverAudioLimitersEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioLimitersEnable, cPtr, id, enable ? 1 : 0) != 0;
}

// Low cuts are kept per demodulation family, with one setter each for AM, SSB, NFM and WFM.
// Changing the demodulator in this layer does not carry a cut from one family to another, so each
// has to be set on its own.
bool ITessaroDevice::SetReceiverAudioAmLowCut(std::uint64_t id, std::uint32_t lowCut)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioAmLowCut, cPtr, id, lowCut) != 0;
}

bool ITessaroDevice::SetReceiverAudioSsbLowCut(std::uint64_t id, std::uint32_t lowCut)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioSsbLowCut, cPtr, id, lowCut) != 0;
}

bool ITessaroDevice::SetReceiverAudioNfmLowCut(std::uint64_t id, std::uint32_t lowCut)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioNfmLowCut, cPtr, id, lowCut) != 0;
}

bool ITessaroDevice::SetReceiverAudioWfmLowCut(std::uint64_t id, std::uint32_t lowCut)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioWfmLowCut, cPtr, id, lowCut) != 0;
}

// WFM is the one family here with a high cut as well as a low cut. The two are sent separately and
// not compared with each other in this method.
bool ITessaroDevice::SetReceiverAudioWfmHighCut(std::uint64_t id, std::uint32_t highCut)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioWfmHighCut, cPtr, id, highCut) != 0;
}

bool ITessaroDevice::SetReceiverAudioWfmStereoEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioWfmStereoEnable, cPtr, id, enable ? 1 : 0) != 0;
}

// Takes an index, not a time constant, so a value in microseconds must not be passed here.
bool ITessaroDevice::SetReceiverAudioWfmDeemphasisIndex(std::uint64_t id, std::uint32_t index)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAudioWfmDeemphasisIndex, cPtr, id, index) != 0;
}

bool ITessaroDevice::SetReceiverAgcEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAgcEnable, cPtr, id, enable ? 1 : 0) != 0;
}

// The threshold is an unsigned integer, while attack, release and hold are floats. A negative
// level would wrap to a large positive number during the conversion, and a fractional one would
// lose its fraction.
bool ITessaroDevice::SetReceiverAgcThreshold(std::uint64_t id, std::uint32_t threshold)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAgcThreshold, cPtr, id, threshold) != 0;
}

bool ITessaroDevice::SetReceiverAgcAttack(std::uint64_t id, float attack)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAgcAttack, cPtr, id, attack) != 0;
}

bool ITessaroDevice::SetReceiverAgcRelease(std::uint64_t id, float release)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAgcRelease, cPtr, id, release) != 0;
}

bool ITessaroDevice::SetReceiverAgcHold(std::uint64_t id, float hold)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverAgcHold, cPtr, id, hold) != 0;
}

bool ITessaroDevice::SetReceiverPowerMeasurementMode(std::uint64_t id, ITessaroReceiver::PowerMeasurementMode mode)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverPowerMeasurementMode, cPtr, id, static_cast<int32_t>(mode)) !=
           0;
}

bool ITessaroDevice::SetReceiverSquelchEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverSquelchEnable, cPtr, id, enable ? 1 : 0) != 0;
}

// The squelch threshold is a float, so negative and fractional levels reach the engine intact,
// unlike the unsigned AGC threshold above. Enabling squelch is a separate call, and neither one
// implies the other here.
bool ITessaroDevice::SetReceiverSquelchThreshold(std::uint64_t id, float threshold)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverSquelchThreshold, cPtr, id, threshold) != 0;
}

bool ITessaroDevice::SetReceiverRdsDecoderEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverRdsDecoderEnable, cPtr, id, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetReceiverIsRbdsStandard(std::uint64_t id, bool isRbds)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverIsRbdsStandard, cPtr, id, isRbds ? 1 : 0) != 0;
}

bool ITessaroDevice::SetReceiverCwShiftFrequency(std::uint64_t id, std::int32_t offset)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverCwShiftFrequency, cPtr, id, offset) != 0;
}

// This blanker belongs to one receiver and reports success. SetWidebandNoiseBlankEnable is the
// device-wide counterpart: it takes no id and returns nothing.
bool ITessaroDevice::SetReceiverNarrowbandNoiseBlankerEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverNarrowbandNoiseBlankerEnable, cPtr, id, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetReceiverNarrowbandNoiseBlankerThreshold(std::uint64_t id, std::uint32_t threshold)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverNarrowbandNoiseBlankerThreshold, cPtr, id, threshold) != 0;
}

bool ITessaroDevice::SetReceiverNoiseReductionEnable(std::uint64_t id, bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverNoiseReductionEnable, cPtr, id, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::ResetReceiverRdsDecoder(std::uint64_t id)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_ResetReceiverRdsDecoder, cPtr, id) != 0;
}

// The notch id is written through the reference, as AddReceiver does with its id, so use it only
// after a true result. Later calls need both numbers: the receiver id first, then the notch id.
// Both are unsigned integers, so swapping them would still compile.
bool ITessaroDevice::AddReceiverNotch(std::uint64_t id, std::uint32_t& outNotchId, std::uint32_t bandwidth,
                                      std::int32_t offset)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_AddReceiverNotch, cPtr, id, &outNotchId, bandwidth, offset) != 0;
}

bool ITessaroDevice::RemoveReceiverNotch(std::uint64_t id, std::uint32_t notchId)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_RemoveReceiverNotch, cPtr, id, notchId) != 0;
}

bool ITessaroDevice::SetReceiverNotchBandwidth(std::uint64_t id, std::uint32_t notchId, std::uint32_t bandwidth)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverNotchBandwidth, cPtr, id, notchId, bandwidth) != 0;
}

// The notch offset is a signed 32-bit value, narrower than the 64-bit tune offset of the receiver.
// Anything beyond about plus or minus 2147483647 would not survive the conversion to this
// parameter.
bool ITessaroDevice::SetReceiverNotchOffset(std::uint64_t id, std::uint32_t notchId, std::int32_t offset)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetReceiverNotchOffset, cPtr, id, notchId, offset) != 0;
}

// Size, rate and window of the main display FFT take no receiver id and so apply to the device as
// a whole, while the level, width and offset setters that follow take one. GetCanSetDisplayFftSize
// is the related capability query, but it is not consulted here.
void ITessaroDevice::SetMainDisplayFftSize(std::uint32_t fftSize)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayFftSize, cPtr, fftSize);
}

void ITessaroDevice::SetMainDisplayFftPerSecond(std::uint32_t fftPerSecond)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayFftPerSecond, cPtr, fftPerSecond);
}

void ITessaroDevice::SetMainDisplayFftWindow(TessaroFftWindow::WindowType type)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayFftWindow, cPtr, static_cast<int32_t>(type));
}

void ITessaroDevice::SetMainDisplayTopLevel(std::uint64_t id, std::int32_t topLevel)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayTopLevel, cPtr, id, topLevel);
}

void ITessaroDevice::SetMainDisplayBottomLevel(std::uint64_t id, std::int32_t bottomLevel)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayBottomLevel, cPtr, id, bottomLevel);
}

void ITessaroDevice::SetMainDisplayOutputWidth(std::uint64_t id, std::uint32_t outputWidth)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayOutputWidth, cPtr, id, outputWidth);
}

void ITessaroDevice::SetMainDisplayCenterOffset(std::uint64_t id, std::int64_t offset, std::uint32_t zoomLevel)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayCenterOffset, cPtr, id, offset, zoomLevel);
}

// Sends only an offset, with no zoom level, and goes to a different engine function from
// SetMainDisplayCenterOffset. The two are not interchangeable, although the first two parameters
// have the same types.
void ITessaroDevice::SetMainDisplayOffset(std::uint64_t id, std::int64_t offset)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayOffset, cPtr, id, offset);
}

// Returns the engine's double unchanged instead of a success flag, so do not treat it as a yes or
// no. The bandwidth argument is a request, and the returned number is what the caller should look
// at afterwards. SetMainDisplayPrescaleDisable undoes the request for the same id and returns
// nothing.
double ITessaroDevice::SetMainDisplayPrescaleEnable(std::uint64_t id, std::int64_t centerOffset,
                                                    double desiredBandwdith)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayPrescaleEnable, cPtr, id, centerOffset, desiredBandwdith);
}

void ITessaroDevice::SetMainDisplayPrescaleDisable(std::uint64_t id)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetMainDisplayPrescaleDisable, cPtr, id);
}

void ITessaroDevice::SetWidebandNoiseBlankEnable(bool enable)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetWidebandNoiseBlankEnable, cPtr, enable ? 1 : 0);
}

void ITessaroDevice::SetWidebandNoiseBlankThreshold(std::uint32_t threshold)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetWidebandNoiseBlankThreshold, cPtr, threshold);
}

// The frequency is 64 bits wide, so values above 4294967295 pass without being cut off. No limit
// is checked here; GetDeviceMaxCenterFrequency gives the engine's upper bound for callers that
// want to check first.
bool ITessaroDevice::SetDeviceCenterFrequency(std::uint64_t centerFrequency)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceCenterFrequency, cPtr, centerFrequency) != 0;
}

bool ITessaroDevice::SetDeviceSampleRate(double sampleRate)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceSampleRate, cPtr, sampleRate) != 0;
}

bool ITessaroDevice::SetDeviceAntennaInput(std::uint32_t antennaInput)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceAntennaInput, cPtr, antennaInput) != 0;
}

bool ITessaroDevice::SetDeviceLnaState(std::uint32_t lnaState)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceLnaState, cPtr, lnaState) != 0;
}

// The set point is signed, so negative levels are passed as they are. Its bounds come from
// GetDeviceSetPointMin and GetDeviceSetPointMax, and this method does not apply them.
bool ITessaroDevice::SetDeviceSetPoint(std::int32_t setPoint)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceSetPoint, cPtr, setPoint) != 0;
}

bool ITessaroDevice::SetDeviceIfAgcAttack(std::uint32_t agcAttack)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceIfAgcAttack, cPtr, agcAttack) != 0;
}

bool ITessaroDevice::SetDeviceIfAgcDecay(std::uint32_t agcDecay)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceIfAgcDecay, cPtr, agcDecay) != 0;
}

bool ITessaroDevice::SetDeviceIfAgcDecayDelay(std::uint32_t agcDecayDelay)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceIfAgcDecayDelay, cPtr, agcDecayDelay) != 0;
}

bool ITessaroDevice::SetDeviceIfAgcDecayThreshold(std::uint32_t agcDecayThreshold)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceIfAgcDecayThreshold, cPtr, agcDecayThreshold) != 0;
}

// Gain reduction and the automatic gain switch are independent calls in this layer: setting a
// reduction does not turn the AGC off, so a caller wanting manual gain must also decide what to
// send to SetDeviceAgcEnable.
bool ITessaroDevice::SetDeviceIfGainReduction(std::uint32_t ifGr)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceIfGainReduction, cPtr, ifGr) != 0;
}

bool ITessaroDevice::SetDeviceAgcEnable(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceAgcEnable, cPtr, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetDeviceDabNotch(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceDabNotch, cPtr, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetDeviceRfNotch(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceRfNotch, cPtr, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetDeviceBiasTEnable(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceBiasTEnable, cPtr, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetDeviceRefClkOutput(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceRefClkOutput, cPtr, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetDeviceHdrEnable(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceHdrEnable, cPtr, enable ? 1 : 0) != 0;
}

// Enable, amplitude and phase are three separate settings, and this class has no getters for them.
// A caller that needs the current values must remember what it sent.
bool ITessaroDevice::SetDeviceDiversityEnable(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceDiversityEnable, cPtr, enable ? 1 : 0) != 0;
}

bool ITessaroDevice::SetDeviceDiversityAmplitude(float amplitude)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceDiversityAmplitude, cPtr, amplitude) != 0;
}

bool ITessaroDevice::SetDeviceDiversityPhase(float phase)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceDiversityPhase, cPtr, phase) != 0;
}

bool ITessaroDevice::SetDeviceRepeatEnable(bool enable)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceRepeatEnable, cPtr, enable ? 1 : 0) != 0;
}

// The position is a whole number of seconds, so finer steps cannot be expressed.
// SupportsStreamSeeking tells whether seeking is available, but it is not called from here.
bool ITessaroDevice::SetDeviceSeek(std::uint32_t timesecs)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDeviceSeek, cPtr, timesecs) != 0;
}

bool ITessaroDevice::SetDevicePpmCorrection(double correction)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SetDevicePpmCorrection, cPtr, correction) != 0;
}

std::uint64_t ITessaroDevice::GetDeviceCenterFrequency()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceCenterFrequency, cPtr);
}

double ITessaroDevice::GetDeviceSampleRate()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceSampleRate, cPtr);
}

double ITessaroDevice::GetDevicePpmCorrection()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDevicePpmCorrection, cPtr);
}

std::uint32_t ITessaroDevice::GetDeviceAntennaInput()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceAntennaInput, cPtr);
}

std::uint32_t ITessaroDevice::GetDeviceLnaState()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceLnaState, cPtr);
}

std::int32_t ITessaroDevice::GetDeviceSetPoint()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceSetPoint, cPtr);
}

// The upper bound takes no argument, whereas GetDeviceSetPointMin needs a sample rate. A caller
// that caches the range should therefore refresh the lower bound when the rate changes.
std::int32_t ITessaroDevice::GetDeviceSetPointMax()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceSetPointMax, cPtr);
}

std::uint32_t ITessaroDevice::GetDeviceIfAgcAttack()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceIfAgcAttack, cPtr);
}

std::uint32_t ITessaroDevice::GetDeviceIfAgcDecay()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceIfAgcDecay, cPtr);
}

std::uint32_t ITessaroDevice::GetDeviceIfAgcDecayDelay()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceIfAgcDecayDelay, cPtr);
}

std::uint32_t ITessaroDevice::GetDeviceIfAgcDecayThreshold()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceIfAgcDecayThreshold, cPtr);
}

std::uint32_t ITessaroDevice::GetDeviceIfGainReduction()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceIfGainReduction, cPtr);
}

bool ITessaroDevice::GetDeviceAgcEnable()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceAgcEnable, cPtr) != 0;
}

bool ITessaroDevice::GetDeviceRfNotchEnabled()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceRfNotchEnabled, cPtr) != 0;
}

bool ITessaroDevice::GetDeviceDabNotchEnabled()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceDabNotchEnabled, cPtr) != 0;
}

bool ITessaroDevice::GetDeviceBiasTEnabled()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceBiasTEnabled, cPtr) != 0;
}

bool ITessaroDevice::GetDeviceRefClkOutputEnabled()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceRefClkOutputEnabled, cPtr) != 0;
}

bool ITessaroDevice::GetDeviceHdrModeEnabled()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceHdrModeEnabled, cPtr) != 0;
}

bool ITessaroDevice::GetDeviceRepeatEnabled()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceRepeatEnabled, cPtr) != 0;
}

double ITessaroDevice::GetDeviceMaxSampleRate()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceMaxSampleRate, cPtr);
}

std::uint64_t ITessaroDevice::GetDeviceMaxCenterFrequency()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceMaxCenterFrequency, cPtr);
}

// This and the capability queries below ask the engine anew on each call, since nothing is cached
// in this layer. The setters in this file do not consult them, so the caller has to check before
// using an optional feature.
bool ITessaroDevice::GetHaveExclusiveControl()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetHaveExclusiveControl, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsHdr()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsHdr, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsFullIQ()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsFullIQ, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsDiversity()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsDiversity, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsMultipleVrx()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsMultipleVrx, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsAuxDisplayFft()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsAuxDisplayFft, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsAudioFft()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsAudioFft, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsMpxFft()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsMpxFft, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsZeroIfMode()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsZeroIfMode, cPtr) != 0;
}

bool ITessaroDevice::SupportsStreamSeeking()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_SupportsStreamSeeking, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsPpmCorrection()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsPpmCorrection, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsWidebandNoiseBlanker()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsWidebandNoiseBlanker, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsNetworkStatistics()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsNetworkStatistics, cPtr) != 0;
}

bool ITessaroDevice::GetSupportsRemoteInformation()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetSupportsRemoteInformation, cPtr) != 0;
}

bool ITessaroDevice::GetCanSetDisplayFftSize()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetCanSetDisplayFftSize, cPtr) != 0;
}

bool ITessaroDevice::GetHasMultipleAntennas()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetHasMultipleAntennas, cPtr) != 0;
}

bool ITessaroDevice::GetHasBiasT()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetHasBiasT, cPtr) != 0;
}

bool ITessaroDevice::GetHasRfNotch()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetHasRfNotch, cPtr) != 0;
}

bool ITessaroDevice::GetHasDabNotch()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetHasDabNotch, cPtr) != 0;
}

bool ITessaroDevice::GetHasRefClkOutput()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetHasRefClkOutput, cPtr) != 0;
}

// Minimum, maximum and default display rates are read separately. SetMainDisplayFftPerSecond
// forwards its value without clamping it to this range.
std::uint32_t ITessaroDevice::GetDisplayFftRateMin()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDisplayFftRateMin, cPtr);
}

std::uint32_t ITessaroDevice::GetDisplayFftRateMax()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDisplayFftRateMax, cPtr);
}

std::uint32_t ITessaroDevice::GetDisplayFftRateDefault()
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDisplayFftRateDefault, cPtr);
}

// The limit is asked for a frequency the caller supplies, so it can be queried before retuning.
// The result is an 8-bit type, which C++ streams print as a character: convert it to a wider
// integer before logging it or showing it as a number.
std::uint8_t ITessaroDevice::GetDeviceAntennaMax(std::uint64_t centerFrequency)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceAntennaMax, cPtr, centerFrequency);
}

// As with the antenna limit, the highest LNA state depends on the frequency passed in. After a
// move to another frequency, a previously valid state may exceed the new limit, and
// SetDeviceLnaState does not clamp it.
std::uint32_t ITessaroDevice::GetDeviceLnaStateMax(std::uint64_t centerFrequency)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceLnaStateMax, cPtr, centerFrequency);
}

std::int32_t ITessaroDevice::GetDeviceSetPointMin(double sampleRate)
{
    return TESSARO_CALL(tessaro_ITessaroDevice_GetDeviceSetPointMin, cPtr, sampleRate);
}

// The engine returns a pointer to a list, which is wrapped with true as the second argument, the
// opposite of GetReceiver. Each call asks the engine again and builds a new wrapper, so keep the
// result when looping over the names.
TessaroStringList ITessaroDevice::GetAvailableAntennas()
{
    return TessaroStringList(TESSARO_CALL(tessaro_ITessaroDevice_GetAvailableAntennas, cPtr), true);
}

void ITessaroDevice::SetParamsChangedCallback(const ITessaroDeviceParamsChangedCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetParamsChangedCallback, cPtr, EngineCallback::getCPtr(cb));
}

// Registers the callback only. Delivery has its own switch in SetIqCallbackEnabled, so callers
// need to consider both calls.
void ITessaroDevice::SetIqCallback(const ITessaroDeviceIqCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetIqCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroDevice::SetRemoteInformationCallback(const ITessaroDeviceRemoteInformationCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetRemoteInformationCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroDevice::SetNetworkStatisticsCallback(const ITessaroDeviceNetworkStatisticsCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetNetworkStatisticsCallback, cPtr, EngineCallback::getCPtr(cb));
}

void ITessaroDevice::SetDisconnectedCallback(const ITessaroDeviceDisconnectedCallback* cb)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetDisconnectedCallback, cPtr, EngineCallback::getCPtr(cb));
}

// Sends just the flag and leaves the registered callback untouched in this layer, so callers can
// switch it off and on without passing the callback object again.
void ITessaroDevice::SetIqCallbackEnabled(bool enable)
{
    TESSARO_CALL(tessaro_ITessaroDevice_SetIqCallbackEnabled, cPtr, enable ? 1 : 0);
}

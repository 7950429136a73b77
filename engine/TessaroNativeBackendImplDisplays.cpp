/*
 * Forwards display and spectrum settings from the id-based backend interface to the engine
 * objects. Main display settings go to the device, which receives the receiver id as an argument
 * when the setting concerns one receiver. Auxiliary display, audio FFT and MPX FFT settings go to
 * the receiver found by both ids. Sizes, rates, levels and widths pass through unchanged, with no
 * range check in this layer, and only the window type is converted on the way.
 */
#include "engine/TessaroNativeBackendImpl.h"

// Display settings: through the device with the receiver id, unless marked.

void TessaroNativeBackendImpl::SetReceiverMainDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                  std::int64_t offset, std::uint32_t zoom)
{
    LookUpDevice(deviceId).SetMainDisplayCenterOffset(receiverId, offset, zoom);
}

void TessaroNativeBackendImpl::SetReceiverMainDisplayOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::int64_t offset)
{
    LookUpDevice(deviceId).SetMainDisplayOffset(receiverId, offset);
}

// The one method here with a result: the device's `double` is returned to the caller unchanged.
double TessaroNativeBackendImpl::SetReceiverMainDisplayPrescaleEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                      std::int64_t offset, double desiredBandwidth)
{
    return LookUpDevice(deviceId).SetMainDisplayPrescaleEnable(receiverId, offset, desiredBandwidth);
}

// Takes no offset or bandwidth; the receiver id alone tells the device whose prescaling to turn
// off.
void TessaroNativeBackendImpl::SetReceiverMainDisplayPrescaleDisable(std::uint64_t deviceId, std::uint64_t receiverId)
{
    LookUpDevice(deviceId).SetMainDisplayPrescaleDisable(receiverId);
}

// Takes the same offset and zoom as the main display's version, but calls the receiver directly,
// so the id is used up by the lookup and not passed on.
void TessaroNativeBackendImpl::SetReceiverAuxDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 std::int64_t offset, std::uint32_t zoom)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayCenterOffset(offset, zoom);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayPrefilterEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                    bool enable)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayPreFilterEnable(enable);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftSize(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::uint32_t fftSize)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftSize(fftSize);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftRate(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::uint32_t fftRate)
{
    // The rate is a count of FFTs per second: an `fftRate` of 25 reaches the receiver as 25, with
    // no conversion to an interval.
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftPerSecond(fftRate);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftWindow(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              FftWindowType fftWindow)
{
    // `FftWindowType` belongs to the backend interface, so it is translated before the engine sees
    // it. The main display's window setter uses the same conversion, which keeps both displays on
    // one mapping.
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftWindow(ConvertToNative(fftWindow));
}

// Top and bottom levels are signed and set by separate calls. Nothing here compares them, so a
// caller that changes both is responsible for keeping them in order.
void TessaroNativeBackendImpl::SetReceiverAuxDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             std::int32_t topLevel)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftTopLevel(topLevel);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                std::int32_t bottomLevel)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftBottomLevel(bottomLevel);
}

// No receiver id: size, window and rate of the main display's FFT are set for the device as a
// whole. The auxiliary display's counterparts are set per receiver.
void TessaroNativeBackendImpl::SetMainDisplayFftSize(std::uint64_t deviceId, std::uint32_t fftSize)
{
    LookUpDevice(deviceId).SetMainDisplayFftSize(fftSize);
}

void TessaroNativeBackendImpl::SetMainDisplayFftWindow(std::uint64_t deviceId, FftWindowType fftWindow)
{
    LookUpDevice(deviceId).SetMainDisplayFftWindow(ConvertToNative(fftWindow));
}

void TessaroNativeBackendImpl::SetMainDisplayFftRate(std::uint64_t deviceId, std::uint32_t fftRate)
{
    LookUpDevice(deviceId).SetMainDisplayFftPerSecond(fftRate);
}

// "Display" without "Aux" means the main display here, so the call goes to the device with the
// receiver id.
void TessaroNativeBackendImpl::SetReceiverDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          std::int32_t topLevel)
{
    LookUpDevice(deviceId).SetMainDisplayTopLevel(receiverId, topLevel);
}

void TessaroNativeBackendImpl::SetReceiverDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             std::int32_t bottomLevel)
{
    LookUpDevice(deviceId).SetMainDisplayBottomLevel(receiverId, bottomLevel);
}

void TessaroNativeBackendImpl::SetReceiverMainDisplayOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 std::uint32_t outputWidth)
{
    LookUpDevice(deviceId).SetMainDisplayOutputWidth(receiverId, outputWidth);
}

// Each spectrum has its own output width. This one, the audio width and the MPX width are set on
// the receiver, while the main display's width goes through the device.
void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                   std::uint32_t outputWidth)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftOutputWidth(outputWidth);
}

void TessaroNativeBackendImpl::SetReceiverAudioFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              std::uint32_t outputWidth)
{
    LookUpReceiver(deviceId, receiverId).SetAudioFftOutputWidth(outputWidth);
}

void TessaroNativeBackendImpl::SetReceiverMpxFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::uint32_t outputWidth)
{
    LookUpReceiver(deviceId, receiverId).SetMpxFftOutputWidth(outputWidth);
}

// The flag is passed alone; a width set through `SetReceiverAudioFftOutputWidth` is a separate
// call and is not sent again here.
void TessaroNativeBackendImpl::SetReceiverAudioFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpReceiver(deviceId, receiverId).SetAudioFftEnabled(enable);
}

void TessaroNativeBackendImpl::SetReceiverMpxFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpReceiver(deviceId, receiverId).SetMpxFftEnabled(enable);
}

// Switches only the auxiliary display's FFT; the prefilter has its own switch and is not touched
// by this method.
void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              bool enable)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftEnabled(enable);
}

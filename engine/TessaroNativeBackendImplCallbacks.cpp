/*
 * Wraps client listeners in engine callback objects and later attaches those objects to a device
 * or a receiver. A factory builds one concrete callback class around the listener and returns it
 * inside a type-erased `Callback` handle. The matching setter recovers the concrete pointer from
 * the handle, finds the target by id and passes the pointer on. The two halves are tied only by
 * the class named in `Make` and `RequireCallback`, so changing it on one side alone makes the
 * setter reject every handle from its own factory.
 */
#include "engine/TessaroNativeBackendImpl.h"

#include "engine/DeviceDisconnectedCallback.h"
#include "engine/DeviceIqCallback.h"
#include "engine/DeviceNetworkStatisticsCallback.h"
#include "engine/DeviceParamsChangedCallback.h"
#include "engine/DeviceRemoteInformationCallback.h"
#include "engine/ReceiverAudioCallback.h"
#include "engine/ReceiverAudioFftCallback.h"
#include "engine/ReceiverFftCallback.h"
#include "engine/ReceiverGainCallback.h"
#include "engine/ReceiverHdrModeCallback.h"
#include "engine/ReceiverMainDisplayFftCallback.h"
#include "engine/ReceiverMpxFftCallback.h"
#include "engine/ReceiverOverloadCallback.h"
#include "engine/ReceiverPlaybackStatsCallback.h"
#include "engine/ReceiverPowerMeasurementCallback.h"
#include "engine/ReceiverRdsConstellationCallback.h"
#include "engine/ReceiverRdsUpdateCallback.h"
#include "engine/ReceiverSamOffsetCallback.h"
#include "engine/RecieverWfmStereoCallback.h"

#include <stdexcept>
#include <typeinfo>

namespace {

// The object of `callback` when it is exactly a `Required`; a derived class does not pass.
template <typename Required> const Required* RequireCallback(const ITessaroBackend::Callback& callback)
{
    // Borrowed from the handle: `get()` transfers no ownership, so the result is good only while
    // something else keeps the object alive.
    const EngineCallback* object = callback.NativeObject.get();
    // The null test has to come first. For a polymorphic class, `typeid` on a dereferenced null
    // pointer throws `std::bad_typeid`, whereas here an empty handle ends in the same
    // `std::invalid_argument` as a wrong class. The comparison also relies on `EngineCallback`
    // having a virtual function; without one, `typeid` would report the static type and no derived
    // callback could match.
    if (!object || typeid(*object) != typeid(Required))
        throw std::invalid_argument(ITessaroBackend::InvalidCallbackTypeText);
    // A static cast is enough because the dynamic type was just proved equal to `Required`.
    return static_cast<const Required*>(object);
}

// `Class` must be spelled out by the caller, while `Listener` is deduced from the argument. A
// factory therefore names only the callback class, and the listener interface follows from its own
// parameter type.
template <typename Class, typename Listener> ITessaroBackend::Callback Make(Listener* listener)
{
    // The listener pointer is forwarded as given, with no null test at this level.
    return ITessaroBackend::Callback{MakeEngineCallback<Class>(listener)};
}

} // namespace

// Callback factories.

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateMainDisplayFftCallback(IMainDisplayFftListener* listener)
{
    return Make<ReceiverMainDisplayFftCallback>(listener);
}

// The auxiliary display is served by the plain `ReceiverFftCallback`, a different class from the
// main display's, so handles for the two displays cannot be swapped.
ITessaroBackend::Callback TessaroNativeBackendImpl::CreateAuxDisplayFftCallback(IAuxDisplayFftListener* listener)
{
    return Make<ReceiverFftCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateAudioDisplayFftCallback(IReceiverAudioFftListener* listener)
{
    return Make<ReceiverAudioFftCallback>(listener);
}

// This is a device-level callback: its setter takes a device id and no receiver id, as do those
// for IQ, remote information, network statistics and disconnection.
ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceParamsChangedCallback(IDeviceParamsChangedListener* listener)
{
    return Make<DeviceParamsChangedCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateDeviceIqCallback(IDeviceIqListener* listener)
{
    return Make<DeviceIqCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceRemoteInformationCallback(IDeviceRemoteInformationListener* listener)
{
    return Make<DeviceRemoteInformationCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceNetworkStatisticsCallback(IDeviceNetworkStatisticsListener* listener)
{
    return Make<DeviceNetworkStatisticsCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceDisconnectedCallback(IDeviceDisconnectedListener* listener)
{
    return Make<DeviceDisconnectedCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreatePowerMeasurementCallback(IPowerMeasurementListener* listener)
{
    return Make<ReceiverPowerMeasurementCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateOverloadStatusCallback(IOverloadListener* listener)
{
    return Make<ReceiverOverloadCallback>(listener);
}

// Despite "Device" in the name, this builds a receiver callback, and registering it needs a
// receiver id as well.
ITessaroBackend::Callback TessaroNativeBackendImpl::CreateDeviceGainChangedCallback(IGainListener* listener)
{
    return Make<ReceiverGainCallback>(listener);
}

// Receiver-level too, like the gain callback: the handle is attached to one receiver of a device.
ITessaroBackend::Callback TessaroNativeBackendImpl::CreateDeviceHdrStatusCallback(IHdrModeListener* listener)
{
    return Make<ReceiverHdrModeCallback>(listener);
}

// The handle made here is the one `SetReceiverWfmStereoCallback` accepts; the two names differ,
// but both use the same callback class.
ITessaroBackend::Callback TessaroNativeBackendImpl::CreateWfmStereoStatusCallback(IWfmStereoListener* listener)
{
    return Make<RecieverWfmStereoCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateReceiverAudioCallback(IReceiverAudioListener* listener)
{
    return Make<ReceiverAudioCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreatePlaybackStatusCallback(IPlaybackStatsListener* listener)
{
    return Make<ReceiverPlaybackStatsCallback>(listener);
}

// The MPX and audio FFT callbacks are separate classes. A handle from here given to
// `SetAudioDisplayFftCallback` fails the exact type comparison and throws.
ITessaroBackend::Callback TessaroNativeBackendImpl::CreateMpxFftCallback(IReceiverMpxFftListener* listener)
{
    return Make<ReceiverMpxFftCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateRdsUpdateCallback(IReceiverRdsUpdateListener* listener)
{
    return Make<ReceiverRdsUpdateCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateRdsConstellationCallback(IReceiverRdsConstellationListener* listener)
{
    return Make<ReceiverRdsConstellationCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateReceiverSamOffsetCallback(IReceiverSamOffsetListener* listener)
{
    return Make<ReceiverSamOffsetCallback>(listener);
}

// Callback registrations: the type test comes before any lookup.

void TessaroNativeBackendImpl::SetMainDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    // With both a mismatched handle and an unknown receiver id, the caller sees the
    // `std::invalid_argument` from this line, because the ids have not been used yet. An empty
    // handle throws as well, so the pointer passed below is never null and an empty handle cannot
    // serve to clear a registration.
    const auto* object = RequireCallback<ReceiverMainDisplayFftCallback>(callback);
    // The receiver gets a raw pointer, while the `callback` parameter ends when this method
    // returns. Nothing in this method extends the life of the callback object.
    LookUpReceiver(deviceId, receiverId).SetMainDisplayFftCallback(object);
}

void TessaroNativeBackendImpl::SetAuxDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        Callback callback)
{
    const auto* object = RequireCallback<ReceiverFftCallback>(callback);
    // On the receiver the auxiliary display's callback is simply the "display" one; the main
    // display has its own setter there.
    LookUpReceiver(deviceId, receiverId).SetDisplayFftCallback(object);
}

void TessaroNativeBackendImpl::SetAudioDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          Callback callback)
{
    const auto* object = RequireCallback<ReceiverAudioFftCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetAudioFftCallback(object);
}

// Registers on the device itself, so no receiver has to be named. The type rule is the same as for
// receiver callbacks.
void TessaroNativeBackendImpl::SetDeviceParamsChangedCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceParamsChangedCallback>(callback);
    LookUpDevice(deviceId).SetParamsChangedCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceRemoteInformationCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceRemoteInformationCallback>(callback);
    LookUpDevice(deviceId).SetRemoteInformationCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceNetworkStatisticsCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceNetworkStatisticsCallback>(callback);
    LookUpDevice(deviceId).SetNetworkStatisticsCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceIqCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceIqCallback>(callback);
    // IQ data is registered per device, unlike the audio callback, which belongs to a receiver.
    LookUpDevice(deviceId).SetIqCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceDisconnectedCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceDisconnectedCallback>(callback);
    // Goes through the device lookup, so the device must be known by its id when the callback is
    // registered.
    LookUpDevice(deviceId).SetDisconnectedCallback(object);
}

void TessaroNativeBackendImpl::SetPowerMeasurementCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           Callback callback)
{
    const auto* object = RequireCallback<ReceiverPowerMeasurementCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetPowerMeasurementCallback(object);
}

void TessaroNativeBackendImpl::SetOverloadStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    const auto* object = RequireCallback<ReceiverOverloadCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetOverloadCallback(object);
}

// Needs both ids although the name speaks of the device, since the callback is stored through the
// receiver.
void TessaroNativeBackendImpl::SetDeviceGainChangedCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            Callback callback)
{
    const auto* object = RequireCallback<ReceiverGainCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetGainCallback(object);
}

// Same scope as the gain callback: the HDR mode callback is set on the receiver found by both ids.
void TessaroNativeBackendImpl::SetDeviceHdrStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          Callback callback)
{
    const auto* object = RequireCallback<ReceiverHdrModeCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetHdrModeCallback(object);
}

void TessaroNativeBackendImpl::SetReceiverWfmStereoCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            Callback callback)
{
    const auto* object = RequireCallback<RecieverWfmStereoCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetWfmStereoCallback(object);
}

void TessaroNativeBackendImpl::SetReceiverAudioCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        Callback callback)
{
    const auto* object = RequireCallback<ReceiverAudioCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetAudioCallback(object);
}

// Accepts handles from `CreatePlaybackStatusCallback`; "status" in these names corresponds to
// "stats" in the callback class and in the receiver's method.
void TessaroNativeBackendImpl::SetPlaybackStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    const auto* object = RequireCallback<ReceiverPlaybackStatsCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetPlaybackStatsCallback(object);
}

void TessaroNativeBackendImpl::SetMpxFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback)
{
    const auto* object = RequireCallback<ReceiverMpxFftCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetMpxFftCallback(object);
}

// RDS updates and the RDS constellation are registered independently, each with its own class, so
// setting one makes no call for the other.
void TessaroNativeBackendImpl::SetRdsUpdateCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback)
{
    const auto* object = RequireCallback<ReceiverRdsUpdateCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetRdsUpdateCallback(object);
}

void TessaroNativeBackendImpl::SetRdsConstellationCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           Callback callback)
{
    const auto* object = RequireCallback<ReceiverRdsConstellationCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetRdsConstellationCallback(object);
}

void TessaroNativeBackendImpl::SetReceiverSamOffsetCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            Callback callback)
{
    const auto* object = RequireCallback<ReceiverSamOffsetCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetSamOffsetCallback(object);
}

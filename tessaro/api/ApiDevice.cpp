/*
 * Turns flat C calls into calls on the Device and Receiver objects behind the opaque `self`
 * pointers. A setter usually packs one assignment into a lambda and hands it to the object that
 * holds the settings; a getter reads the state or the capabilities. Calls that go through DeviceOf
 * do nothing once the device is closed, while ReadState and ReadCapability still answer then. A
 * receiver is reached by id through its device, or directly by the pointer from GetReceiver.
 * Macros stamp out functions that differ only in name, type and field. An option the device lacks
 * cannot be switched on, but switching it off is let through.
 */
#include "tessaro/api/ApiSupport.h"
#include "tessaro/api/TessaroApi.h"
#include "tessaro/audio/AudioHost.h"

#include <algorithm>
#include <cmath>

using namespace tessaro;
using namespace tessaro::api;

namespace {

// Null and a closed device look the same to the callers, which then answer 0, null or nothing. The
// cast checks nothing: `self` must be a pointer that was a Device* when it became void*, and the
// object must still exist, since Closed() is called on it.
Device* DeviceOf(void* self)
{
    auto* device = static_cast<Device*>(self);
    return device && !device->Closed() ? device : nullptr;
}

// Receiver settings stored by receiver id; false when the device or the receiver does not exist.
template <typename Change> int32_t UpdateReceiver(void* self, uint64_t id, Change&& change)
{
    // The change must have run by the time this returns: the notch functions capture local
    // variables by reference and read them afterwards. A change that is kept and run later would
    // write to a dead stack frame.
    return Guard(0, [&] {
        Device* device = DeviceOf(self);
        return device ? AbiBool(device->UpdateReceiver(id, std::forward<Change>(change))) : 0;
    });
}

// The counterpart for settings of the whole device, so no id is needed. The answer is what
// UpdateState reports, or 0 for a null or closed device, in which case the change is not run.
template <typename Change> int32_t UpdateDevice(void* self, Change&& change)
{
    return Guard(0, [&] {
        Device* device = DeviceOf(self);
        return device ? AbiBool(device->UpdateState(std::forward<Change>(change))) : 0;
    });
}

// The return type is whatever `read` returns for a DeviceState, so one template serves integers,
// doubles and flags. A null device gives R{}, which is zero for these types. Closed() is not asked
// here, so the last stored state can still be read after closing.
template <typename Read> auto ReadState(void* self, Read&& read) -> decltype(read(std::declval<const DeviceState&>()))
{
    auto* device = static_cast<Device*>(self);
    using R = decltype(read(std::declval<const DeviceState&>()));
    return device ? read(device->State()) : R{};
}

// Works like ReadState, but on what the device can do rather than on how it is set.
template <typename Read>
auto ReadCapability(void* self, Read&& read) -> decltype(read(std::declval<const DeviceCapabilities&>()))
{
    auto* device = static_cast<Device*>(self);
    using R = decltype(read(std::declval<const DeviceCapabilities&>()));
    return device ? read(device->Capabilities()) : R{};
}

// Peer is deduced from the slot, so the slot alone decides which kind of callback object is
// accepted.
template <typename Peer> void Register(CallbackSlot<Peer>& slot, void* cb)
{
    // A callback object of another interface is refused; null withdraws the registration.
    auto* handle = static_cast<CallbackHandle*>(cb);
    // There are three outcomes: null empties the slot, a fitting object replaces its content, and
    // an object of another kind leaves the earlier registration in place. The slot receives the
    // peer and not the handle, so the program may delete its handle while still registered.
    if (!handle)
        slot.Set(nullptr);
    else if (auto peer = PeerOf<Peer>(handle))
        slot.Set(std::move(peer));
}

// Unlike DeviceOf this tests nothing beyond what the caller does with null, so `self` must be a
// live receiver obtained from GetReceiver.
Receiver* ReceiverOf(void* self)
{
    return static_cast<Receiver*>(self);
}

// Changes the settings without going through the device or an id. The exported functions built on
// it return void, so a null receiver is passed over silently.
template <typename Change> void UpdateSelf(void* self, Change&& change)
{
    GuardVoid([&] {
        if (Receiver* receiver = ReceiverOf(self))
            receiver->Update(std::forward<Change>(change));
    });
}

} // namespace

extern "C" {

// The 0 given to Guard is the same answer as for a null or closed device, so the caller cannot
// tell these cases apart from the number alone.
int32_t tessaro_ITessaroDevice_Start(void* self)
{
    return Guard(0, [&] {
        Device* device = DeviceOf(self);
        return device ? AbiBool(device->Start()) : 0;
    });
}

int32_t tessaro_ITessaroDevice_Stop(void* self)
{
    return Guard(0, [&] {
        Device* device = DeviceOf(self);
        return device ? AbiBool(device->Stop()) : 0;
    });
}

// `outId` is tested before the receiver is added: without a place for the id, the caller would own
// a receiver it could not name.
int32_t tessaro_ITessaroDevice_AddReceiver(void* self, uint64_t* outId)
{
    return Guard(0, [&] {
        Device* device = DeviceOf(self);
        return device && outId ? AbiBool(device->AddReceiver(outId)) : 0;
    });
}

int32_t tessaro_ITessaroDevice_RemoveReceiver(void* self, uint64_t id)
{
    return Guard(0, [&] {
        Device* device = DeviceOf(self);
        return device ? AbiBool(device->RemoveReceiver(id)) : 0;
    });
}

// Returns nothing, so an id that does not exist is not reported to the caller through this
// function.
void tessaro_ITessaroDevice_StartReceiver(void* self, uint64_t id)
{
    GuardVoid([&] {
        if (Device* device = DeviceOf(self))
            device->StartReceiver(id);
    });
}

void tessaro_ITessaroDevice_StopReceiver(void* self, uint64_t id)
{
    GuardVoid([&] {
        if (Device* device = DeviceOf(self))
            device->StopReceiver(id);
    });
}

// The pointer is the `self` for the ITessaroReceiver functions further down. The lambda's return
// type is written out so that both branches become void*, the type Guard is asked for.
void* tessaro_ITessaroDevice_GetReceiver(void* self, uint64_t id)
{
    return Guard<void*>(nullptr, [&]() -> void* {
        Device* device = DeviceOf(self);
        return device ? device->GetReceiver(id) : nullptr;
    });
}

// `Convert` is an expression over the parameter `value`, pasted into the lambda; the arguments
// below therefore rely on that exact parameter name. `Field` is pasted as a member of
// ReceiverSettings.
#define RECEIVER_SETTER(Name, Type, Field, Convert)                                                                    \
    int32_t tessaro_ITessaroDevice_##Name(void* self, uint64_t id, Type value)                                         \
    {                                                                                                                  \
        return UpdateReceiver(self, id, [&](ReceiverSettings& s) { s.Field = Convert; });                              \
    }
// Switches arrive as int32_t, and `value != 0` makes 1, 2 and -1 all mean on. Numbers are stored
// as given, with no range check at this level. Each function answers 1 only if the device accepted
// the change for that id.
RECEIVER_SETTER(SetReceiverTuneOffset, int64_t, tuneFrequency, value)
RECEIVER_SETTER(SetReceiverBandwidth, uint32_t, bandwidth, value)
RECEIVER_SETTER(SetReceiverDemodulator, int32_t, demodulator, value)
RECEIVER_SETTER(SetReceiverAudioVolume, uint32_t, volume, value)
RECEIVER_SETTER(SetReceiverAudioMute, int32_t, mute, value != 0)
RECEIVER_SETTER(SetReceiverAudioRouting, int32_t, routing, value)
RECEIVER_SETTER(SetReceiverAudioFilterEnable, int32_t, audioFilterEnable, value != 0)
RECEIVER_SETTER(SetReceiverAudioLimitersEnable, int32_t, audioLimitersEnable, value != 0)
RECEIVER_SETTER(SetReceiverAudioAmLowCut, uint32_t, amLowCut, value)
RECEIVER_SETTER(SetReceiverAudioSsbLowCut, uint32_t, ssbLowCut, value)
RECEIVER_SETTER(SetReceiverAudioNfmLowCut, uint32_t, nfmLowCut, value)
RECEIVER_SETTER(SetReceiverAudioWfmLowCut, uint32_t, wfmLowCut, value)
RECEIVER_SETTER(SetReceiverAudioWfmHighCut, uint32_t, wfmHighCut, value)
RECEIVER_SETTER(SetReceiverAudioWfmStereoEnable, int32_t, wfmStereo, value != 0)
RECEIVER_SETTER(SetReceiverAudioWfmDeemphasisIndex, uint32_t, wfmDeemphasis, value)
RECEIVER_SETTER(SetReceiverAgcEnable, int32_t, agcEnable, value != 0)
RECEIVER_SETTER(SetReceiverAgcThreshold, uint32_t, agcThreshold, value)
RECEIVER_SETTER(SetReceiverAgcAttack, float, agcAttack, value)
RECEIVER_SETTER(SetReceiverAgcRelease, float, agcRelease, value)
RECEIVER_SETTER(SetReceiverAgcHold, float, agcHold, value)
RECEIVER_SETTER(SetReceiverPowerMeasurementMode, int32_t, powerMeasurementMode, value)
RECEIVER_SETTER(SetReceiverSquelchEnable, int32_t, squelchEnable, value != 0)
RECEIVER_SETTER(SetReceiverSquelchThreshold, float, squelchThreshold, value)
RECEIVER_SETTER(SetReceiverRdsDecoderEnable, int32_t, rdsEnable, value != 0)
RECEIVER_SETTER(SetReceiverIsRbdsStandard, int32_t, rbdsStandard, value != 0)
RECEIVER_SETTER(SetReceiverCwShiftFrequency, int32_t, cwShift, value)
RECEIVER_SETTER(SetReceiverNarrowbandNoiseBlankerEnable, int32_t, narrowbandNoiseBlanker, value != 0)
RECEIVER_SETTER(SetReceiverNarrowbandNoiseBlankerThreshold, uint32_t, narrowbandNoiseBlankerThreshold, value)
RECEIVER_SETTER(SetReceiverNoiseReductionEnable, int32_t, noiseReduction, value != 0)
#undef RECEIVER_SETTER

int32_t tessaro_ITessaroDevice_SetReceiverAudioOutputDevice(void* self, uint64_t id, int32_t audioDeviceIndex)
{
    // Has its own body instead of a RECEIVER_SETTER line because the index must be checked against
    // the list of devices first.
    return Guard(0, [&] {
        Device* device = DeviceOf(self);
        // The receiver is looked up first, so an unknown id answers 0 and raises no error about
        // the index.
        if (!device || !device->FindReceiver(id))
            return 0;
        // A position in the list the engine last answered, or -1 for none.
        const std::size_t count = AudioHost::System().KnownOutputDevices().names.size();
        // The sign is tested before the cast, because a negative number turned into std::size_t
        // becomes huge. With three known devices -1, 0, 1 and 2 pass, while 3 and -2 are reported
        // and answered with 0. With an empty list only -1 passes.
        if (audioDeviceIndex < -1 || (audioDeviceIndex >= 0 && static_cast<std::size_t>(audioDeviceIndex) >= count)) {
            ReportError(ErrorKind::ArgumentOutOfRange,
                        "The audio output device index " + std::to_string(audioDeviceIndex) + " is not one of the " +
                            std::to_string(count) + " audio output devices",
                        "audioDeviceIndex");
            return 0;
        }
        return AbiBool(
            device->UpdateReceiver(id, [&](ReceiverSettings& s) { s.audioOutputDevice = audioDeviceIndex; }));
    });
}

int32_t tessaro_ITessaroDevice_ResetReceiverRdsDecoder(void* self, uint64_t id)
{
    // The request is stored as a count and not as a flag: every call changes the value, say from 4
    // to 5 and then to 6, so repeated requests stay distinguishable and nothing has to be cleared
    // afterwards.
    return UpdateReceiver(self, id, [](ReceiverSettings& s) { ++s.rdsResets; });
}

int32_t tessaro_ITessaroDevice_AddReceiverNotch(void* self, uint64_t id, uint32_t* outNotchId, uint32_t bandwidth,
                                                int32_t offset)
{
    // The output is set to 0 before anything else can fail, so after a failed call the caller
    // finds 0 and not an old id. As 0 is never handed out below, it can serve as "no notch".
    if (!outNotchId)
        return 0;
    *outNotchId = 0;
    // Needed because UpdateReceiver's own answer does not tell whether a notch was made: the
    // change below can return early without adding one.
    bool added = false;
    UpdateReceiver(self, id, [&](ReceiverSettings& s) {
        // Ids only grow, so that a removed notch's id never names another one.
        if (s.nextNotchId == 0)
            return;
        // The old value becomes the id and the counter moves on: at 7, the notch gets id 7 and the
        // next one 8. A counter standing at 0 has no id to give, which ends in the early return
        // above.
        const std::uint32_t notchId = s.nextNotchId++;
        s.notches[notchId] = Notch{offset, bandwidth};
        *outNotchId = notchId;
        added = true;
    });
    // This is 1 only if the lambda ran to its end; a missing device or receiver leaves `added`
    // false.
    return AbiBool(added);
}

int32_t tessaro_ITessaroDevice_RemoveReceiverNotch(void* self, uint64_t id, uint32_t notchId)
{
    bool found = false;
    // erase by key returns the number of entries removed, 0 or 1 here, so removing the same notch
    // twice answers 1 and then 0.
    UpdateReceiver(self, id, [&](ReceiverSettings& s) { found = s.notches.erase(notchId) > 0; });
    return AbiBool(found);
}

// Changes the entry in place and leaves its offset alone. The map is searched with find, since
// indexing with an unknown id would create a new notch.
int32_t tessaro_ITessaroDevice_SetReceiverNotchBandwidth(void* self, uint64_t id, uint32_t notchId, uint32_t bandwidth)
{
    bool found = false;
    UpdateReceiver(self, id, [&](ReceiverSettings& s) {
        auto notch = s.notches.find(notchId);
        // The comparison binds tighter than the assignment, so `found` receives the result of the
        // test and then decides the branch. It is read after the update to tell an unknown notch
        // from a changed one.
        if ((found = notch != s.notches.end()))
            notch->second.bandwidth = bandwidth;
    });
    return AbiBool(found);
}

int32_t tessaro_ITessaroDevice_SetReceiverNotchOffset(void* self, uint64_t id, uint32_t notchId, int32_t offset)
{
    // Stays false if the receiver does not exist, because the lambda then has nothing to run on;
    // an unknown receiver and an unknown notch both answer 0.
    bool found = false;
    UpdateReceiver(self, id, [&](ReceiverSettings& s) {
        auto notch = s.notches.find(notchId);
        if ((found = notch != s.notches.end()))
            notch->second.offset = offset;
    });
    return AbiBool(found);
}

void tessaro_ITessaroDevice_SetMainDisplayFftSize(void* self, uint32_t fftSize)
{
    // The size is held between 16 and 1048576: 8 becomes 16, and 2000000 becomes 1048576. Values
    // between the limits pass unchanged, and no rounding to a power of two happens here.
    if (Device* device = DeviceOf(self))
        device->Display().SetFftSize(std::clamp<uint32_t>(fftSize, 16, 1u << 20));
}

void tessaro_ITessaroDevice_SetMainDisplayFftPerSecond(void* self, uint32_t fftPerSecond)
{
    if (Device* device = DeviceOf(self)) {
        const auto& c = device->Capabilities();
        // The limits come from the device itself, and std::clamp requires that the minimum is not
        // above the maximum. With limits of 5 and 30, a request for 60 sets 30.
        device->Display().SetRate(std::clamp(fftPerSecond, c.displayFftRateMin, c.displayFftRateMax));
    }
}

void tessaro_ITessaroDevice_SetMainDisplayFftWindow(void* self, int32_t type)
{
    // The window belongs to the device's one display object, so it is not set per receiver; the
    // number is passed on unchecked.
    if (Device* device = DeviceOf(self))
        device->Display().SetWindow(type);
}

void tessaro_ITessaroDevice_SetMainDisplayTopLevel(void* self, uint64_t id, int32_t topLevel)
{
    // The levels are kept per receiver, unlike size, rate and window above. UpdateReceiver's
    // answer is dropped since the function returns void.
    UpdateReceiver(self, id, [&](ReceiverSettings& s) { s.mainTopLevel = topLevel; });
}

void tessaro_ITessaroDevice_SetMainDisplayBottomLevel(void* self, uint64_t id, int32_t bottomLevel)
{
    UpdateReceiver(self, id, [&](ReceiverSettings& s) { s.mainBottomLevel = bottomLevel; });
}

void tessaro_ITessaroDevice_SetMainDisplayOutputWidth(void* self, uint64_t id, uint32_t outputWidth)
{
    // Rows wider than any screen are not made: the cap keeps a wild value from exhausting memory.
    UpdateReceiver(self, id,
                   [&](ReceiverSettings& s) { s.mainOutputWidth = std::min<uint32_t>(outputWidth, 1u << 16); });
}

void tessaro_ITessaroDevice_SetMainDisplayCenterOffset(void* self, uint64_t id, int64_t offset, uint32_t zoomLevel)
{
    // Offset and zoom go into one change, so the new offset is not stored apart from the zoom
    // level that belongs to it.
    UpdateReceiver(self, id, [&](ReceiverSettings& s) {
        s.mainViewOffset = offset;
        s.mainViewZoom = zoomLevel;
    });
}

void tessaro_ITessaroDevice_SetMainDisplayOffset(void* self, uint64_t id, int64_t offset)
{
    // Moves the view and keeps the zoom level stored earlier.
    UpdateReceiver(self, id, [&](ReceiverSettings& s) { s.mainViewOffset = offset; });
}

// Answers the width actually framed, which may be less than asked for, so the caller has to go by
// the returned value. 0.0 means that no span is framed.
double tessaro_ITessaroDevice_SetMainDisplayPrescaleEnable(void* self, uint64_t id, int64_t centerOffset,
                                                           double desiredBandwdith)
{
    return Guard(0.0, [&] {
        Device* device = DeviceOf(self);
        // NaN would pass through std::clamp unchanged and end up in the settings, so values that
        // are not finite are refused. A refused call leaves the stored settings as they were.
        if (!device || !std::isfinite(desiredBandwdith) || desiredBandwdith <= 0.0)
            return 0.0;
        // The framed span ends at the upper edge of the device span at the latest.
        const double rate = device->State().sampleRate;
        // At a sample rate of 2000000 the upper edge is 1000000; with an offset of 900000 a wish
        // for 300000 is cut to 100000. With an offset of 1200000 the difference is negative, and
        // std::max turns it into 0, which also keeps the upper limit from falling below the lower
        // one.
        const double shown = std::clamp(desiredBandwdith, 0.0, std::max(0.0, rate / 2.0 - centerOffset));
        if (!device->UpdateReceiver(id, [&](ReceiverSettings& s) {
                // An offset at or beyond the upper edge leaves a width of 0, so the call then
                // switches the framing off instead of storing an empty span as active.
                s.prescale = shown > 0.0;
                s.prescaleOffset = centerOffset;
                s.prescaleSpan = shown;
            }))
            return 0.0;
        return shown;
    });
}

void tessaro_ITessaroDevice_SetMainDisplayPrescaleDisable(void* self, uint64_t id)
{
    // Only the switch is cleared; offset and span keep their values until the next enabling call
    // overwrites them.
    UpdateReceiver(self, id, [](ReceiverSettings& s) { s.prescale = false; });
}

void tessaro_ITessaroDevice_SetWidebandNoiseBlankEnable(void* self, int32_t enable)
{
    // Set on the device as a whole, so it takes no receiver id.
    UpdateDevice(self, [&](DeviceState& s) { s.widebandNoiseBlanker = enable != 0; });
}

void tessaro_ITessaroDevice_SetWidebandNoiseBlankThreshold(void* self, uint32_t threshold)
{
    UpdateDevice(self, [&](DeviceState& s) { s.widebandNoiseBlankerThreshold = threshold; });
}

// For settings where the device has a method of its own. `Call` is pasted after `device->` and
// uses the parameter `value`, so the device decides what to accept and its answer is returned.
#define DEVICE_CALL(Name, Type, Call)                                                                                  \
    int32_t tessaro_ITessaroDevice_##Name(void* self, Type value)                                                      \
    {                                                                                                                  \
        return Guard(0, [&] {                                                                                          \
            Device* device = DeviceOf(self);                                                                           \
            return device ? AbiBool(device->Call) : 0;                                                                 \
        });                                                                                                            \
    }
// For settings that are simply written into DeviceState. Choose DEVICE_CALL instead when a Device
// method exists for the setting, since this way bypasses it.
#define DEVICE_STORE(Name, Type, Field, Convert)                                                                       \
    int32_t tessaro_ITessaroDevice_##Name(void* self, Type value)                                                      \
    {                                                                                                                  \
        return UpdateDevice(self, [&](DeviceState& s) { s.Field = Convert; });                                         \
    }
// Switches are turned into bool before the call, while numbers reach the device as they came. The
// entries from SetDeviceIfAgcAttack on are plain stores.
DEVICE_CALL(SetDeviceCenterFrequency, uint64_t, SetCenterFrequency(value))
DEVICE_CALL(SetDeviceSampleRate, double, SetSampleRate(value))
DEVICE_CALL(SetDeviceAntennaInput, uint32_t, SetAntennaInput(value))
DEVICE_CALL(SetDeviceLnaState, uint32_t, SetLnaState(value))
DEVICE_CALL(SetDeviceSetPoint, int32_t, SetSetPoint(value))
DEVICE_CALL(SetDeviceIfGainReduction, uint32_t, SetIfGainReduction(value))
DEVICE_CALL(SetDeviceAgcEnable, int32_t, SetAgcEnable(value != 0))
DEVICE_CALL(SetDeviceHdrEnable, int32_t, SetHdrEnable(value != 0))
DEVICE_CALL(SetDeviceDiversityEnable, int32_t, SetDiversityEnable(value != 0))
DEVICE_CALL(SetDeviceDiversityAmplitude, float, SetDiversityAmplitude(value))
DEVICE_CALL(SetDeviceDiversityPhase, float, SetDiversityPhase(value))
DEVICE_CALL(SetDeviceSeek, uint32_t, SetSeek(value))
DEVICE_CALL(SetDevicePpmCorrection, double, SetPpmCorrection(value))
DEVICE_STORE(SetDeviceIfAgcAttack, uint32_t, ifAgcAttack, value)
DEVICE_STORE(SetDeviceIfAgcDecay, uint32_t, ifAgcDecay, value)
DEVICE_STORE(SetDeviceIfAgcDecayDelay, uint32_t, ifAgcDecayDelay, value)
DEVICE_STORE(SetDeviceIfAgcDecayThreshold, uint32_t, ifAgcDecayThreshold, value)
DEVICE_STORE(SetDeviceRepeatEnable, int32_t, repeat, value != 0)
#undef DEVICE_CALL
#undef DEVICE_STORE

#define DEVICE_OPTION(Name, Capability, Field)                                                                         \
    int32_t tessaro_ITessaroDevice_##Name(void* self, int32_t enable)                                                  \
    {                                                                                                                  \
        Device* device = DeviceOf(self);                                                                               \
        if (!device || (enable && !device->Capabilities().Capability))                                                 \
            return 0;                                                                                                  \
        return UpdateDevice(self, [&](DeviceState& s) { s.Field = enable != 0; });                                     \
    }
DEVICE_OPTION(SetDeviceDabNotch, dabNotch, dabNotch)
DEVICE_OPTION(SetDeviceRfNotch, rfNotch, rfNotch)
DEVICE_OPTION(SetDeviceBiasTEnable, biasT, biasT)
DEVICE_OPTION(SetDeviceRefClkOutput, refClkOutput, refClkOutput)
#undef DEVICE_OPTION

uint64_t tessaro_ITessaroDevice_GetDeviceCenterFrequency(void* self)
{
    return ReadState(self, [](const DeviceState& s) { return s.centerFrequency; });
}

double tessaro_ITessaroDevice_GetDeviceSampleRate(void* self)
{
    // The value comes from the stored state; no request to the hardware is made at this level.
    return ReadState(self, [](const DeviceState& s) { return s.sampleRate; });
}

double tessaro_ITessaroDevice_GetDevicePpmCorrection(void* self)
{
    return ReadState(self, [](const DeviceState& s) { return s.ppmCorrection; });
}

uint32_t tessaro_ITessaroDevice_GetDeviceAntennaInput(void* self)
{
    return ReadState(self, [](const DeviceState& s) { return s.antennaInput; });
}

uint8_t tessaro_ITessaroDevice_GetDeviceAntennaMax(void* self, uint64_t centerFrequency)
{
    // The limit depends on the frequency passed in, which need not be the one currently tuned. It
    // goes through DeviceOf, so a closed device answers 0, unlike the getters that use ReadState.
    Device* device = DeviceOf(self);
    return device ? device->AntennaMax(centerFrequency) : 0;
}

void* tessaro_ITessaroDevice_GetAvailableAntennas(void* self)
{
    return Guard<void*>(nullptr, [&]() -> void* {
        // A new list is made for every call and no pointer to it is kept here, so it passes to the
        // caller. A null device gives an empty list and not null.
        auto* list = new StringList;
        // The plain cast without the Closed() test means that the names can still be listed after
        // closing.
        if (auto* device = static_cast<Device*>(self))
            for (const auto& name : device->Capabilities().antennas)
                list->AddLast(name);
        return list;
    });
}

uint32_t tessaro_ITessaroDevice_GetDeviceLnaState(void* self)
{
    return ReadState(self, [](const DeviceState& s) { return s.lnaState; });
}

uint32_t tessaro_ITessaroDevice_GetDeviceLnaStateMax(void* self, uint64_t centerFrequency)
{
    // Asks for the limit at the given frequency, which lets a caller learn it before tuning there.
    Device* device = DeviceOf(self);
    return device ? device->LnaStateMax(centerFrequency) : 0;
}

int32_t tessaro_ITessaroDevice_GetDeviceSetPoint(void* self)
{
    return ReadState(self, [](const DeviceState& s) { return s.setPoint; });
}

int32_t tessaro_ITessaroDevice_GetDeviceSetPointMin(void* self, double sampleRate)
{
    // The lower limit depends on the sample rate passed in, whereas the upper limit below takes
    // none.
    Device* device = DeviceOf(self);
    return device ? device->SetPointMin(sampleRate) : 0;
}

int32_t tessaro_ITessaroDevice_GetDeviceSetPointMax(void* self)
{
    Device* device = DeviceOf(self);
    return device ? device->SetPointMax() : 0;
}

// The cast fixes the lambda's return type to that of the C function, so a bool field leaves as 0
// or 1 in an int32_t, and a null device gives a zero of that same type.
#define STATE_GETTER(Name, Type, Expression)                                                                           \
    Type tessaro_ITessaroDevice_##Name(void* self)                                                                     \
    {                                                                                                                  \
        return ReadState(self, [](const DeviceState& s) { return static_cast<Type>(Expression); });                    \
    }
// The gain reduction is the exception among these: it is computed by EffectiveIfGainReduction from
// the whole state, so it need not equal the value last set.
STATE_GETTER(GetDeviceIfAgcAttack, uint32_t, s.ifAgcAttack)
STATE_GETTER(GetDeviceIfAgcDecay, uint32_t, s.ifAgcDecay)
STATE_GETTER(GetDeviceIfAgcDecayDelay, uint32_t, s.ifAgcDecayDelay)
STATE_GETTER(GetDeviceIfAgcDecayThreshold, uint32_t, s.ifAgcDecayThreshold)
STATE_GETTER(GetDeviceIfGainReduction, uint32_t, EffectiveIfGainReduction(s))
STATE_GETTER(GetDeviceAgcEnable, int32_t, s.agcEnable)
STATE_GETTER(GetDeviceRfNotchEnabled, int32_t, s.rfNotch)
STATE_GETTER(GetDeviceDabNotchEnabled, int32_t, s.dabNotch)
STATE_GETTER(GetDeviceBiasTEnabled, int32_t, s.biasT)
STATE_GETTER(GetDeviceRefClkOutputEnabled, int32_t, s.refClkOutput)
STATE_GETTER(GetDeviceHdrModeEnabled, int32_t, s.hdrMode)
STATE_GETTER(GetDeviceRepeatEnabled, int32_t, s.repeat)
#undef STATE_GETTER

double tessaro_ITessaroDevice_GetDeviceMaxSampleRate(void* self)
{
    // ReadCapability needs no open device, so limits can be shown for a closed one too; null gives
    // 0.0.
    return ReadCapability(self, [](const DeviceCapabilities& c) { return c.maxSampleRate; });
}

uint64_t tessaro_ITessaroDevice_GetDeviceMaxCenterFrequency(void* self)
{
    return ReadCapability(self, [](const DeviceCapabilities& c) { return c.maxCenterFrequency; });
}

// The counterpart of STATE_GETTER for capabilities, with the same cast from bool to 0 or 1.
// `Expression` may be any expression over `c`, not just a field.
#define CAPABILITY(Name, Type, Expression)                                                                             \
    Type tessaro_ITessaroDevice_##Name(void* self)                                                                     \
    {                                                                                                                  \
        return ReadCapability(self, [](const DeviceCapabilities& c) { return static_cast<Type>(Expression); });        \
    }
// Most entries hand out one field. GetHasMultipleAntennas is derived instead: one listed antenna
// answers 0, two answer 1.
CAPABILITY(GetSupportsHdr, int32_t, c.hdr)
CAPABILITY(GetSupportsFullIQ, int32_t, c.fullIq)
CAPABILITY(GetSupportsDiversity, int32_t, c.diversity)
CAPABILITY(GetSupportsMultipleVrx, int32_t, c.multipleVrx)
CAPABILITY(GetSupportsAuxDisplayFft, int32_t, c.auxDisplayFft)
CAPABILITY(GetSupportsAudioFft, int32_t, c.audioFft)
CAPABILITY(GetSupportsMpxFft, int32_t, c.mpxFft)
CAPABILITY(GetSupportsZeroIfMode, int32_t, c.zeroIfMode)
CAPABILITY(SupportsStreamSeeking, int32_t, c.streamSeeking)
CAPABILITY(GetSupportsPpmCorrection, int32_t, c.ppmCorrection)
CAPABILITY(GetSupportsWidebandNoiseBlanker, int32_t, c.widebandNoiseBlanker)
CAPABILITY(GetSupportsNetworkStatistics, int32_t, c.networkStatistics)
CAPABILITY(GetSupportsRemoteInformation, int32_t, c.remoteInformation)
CAPABILITY(GetCanSetDisplayFftSize, int32_t, c.canSetDisplayFftSize)
CAPABILITY(GetHasMultipleAntennas, int32_t, c.antennas.size() > 1)
CAPABILITY(GetHasBiasT, int32_t, c.biasT)
CAPABILITY(GetHasRfNotch, int32_t, c.rfNotch)
CAPABILITY(GetHasDabNotch, int32_t, c.dabNotch)
CAPABILITY(GetHasRefClkOutput, int32_t, c.refClkOutput)
CAPABILITY(GetDisplayFftRateMin, uint32_t, c.displayFftRateMin)
CAPABILITY(GetDisplayFftRateMax, uint32_t, c.displayFftRateMax)
CAPABILITY(GetDisplayFftRateDefault, uint32_t, c.displayFftRateDefault)
#undef CAPABILITY

int32_t tessaro_ITessaroDevice_GetHaveExclusiveControl(void* self)
{
    // Closed() is not tested, so the question reaches the device even after closing.
    auto* device = static_cast<Device*>(self);
    return device ? AbiBool(device->HaveExclusiveControl()) : 0;
}

void tessaro_ITessaroDevice_SetParamsChangedCallback(void* self, void* cb)
{
    // Registering passes through DeviceOf, so on a closed device the slot is left as it is,
    // whether `cb` is an object or null.
    if (Device* device = DeviceOf(self))
        Register(device->paramsChanged, cb);
}

void tessaro_ITessaroDevice_SetIqCallback(void* self, void* cb)
{
    // This only fills the slot. Whether samples are wanted is told to the device separately
    // through SetIqCallbackEnabled.
    if (Device* device = DeviceOf(self))
        Register(device->iq, cb);
}

void tessaro_ITessaroDevice_SetRemoteInformationCallback(void* self, void* cb)
{
    if (Device* device = DeviceOf(self))
        Register(device->remoteInformation, cb);
}

void tessaro_ITessaroDevice_SetNetworkStatisticsCallback(void* self, void* cb)
{
    if (Device* device = DeviceOf(self))
        Register(device->networkStatistics, cb);
}

void tessaro_ITessaroDevice_SetDisconnectedCallback(void* self, void* cb)
{
    if (Device* device = DeviceOf(self))
        Register(device->disconnected, cb);
}

void tessaro_ITessaroDevice_SetIqCallbackEnabled(void* self, int32_t enable)
{
    // Leaves the registered callback in place, so delivery can be switched off and on again
    // without registering anew.
    if (Device* device = DeviceOf(self))
        device->SetIqEnabled(enable != 0);
}

int32_t tessaro_ITessaroReceiver_GetDemodulator(void* self)
{
    Receiver* receiver = ReceiverOf(self);
    // A null receiver answers 0, the same number a stored 0 would give.
    return receiver ? receiver->Settings().demodulator : 0;
}

double tessaro_ITessaroReceiver_GetMaxDemodBandwidth(void* self)
{
    Receiver* receiver = ReceiverOf(self);
    return receiver ? receiver->MaxDemodBandwidth() : 0.0;
}

uint64_t tessaro_ITessaroReceiver_GetAudioUnderruns(void* self)
{
    // The type is given to Guard explicitly, as a plain 0 would be taken for an int and not for a
    // 64-bit count.
    return Guard<uint64_t>(0, [&] {
        Receiver* receiver = ReceiverOf(self);
        return receiver ? receiver->AudioCounts().underruns : 0;
    });
}

uint64_t tessaro_ITessaroReceiver_GetAudioDroppedFrames(void* self)
{
    return Guard<uint64_t>(0, [&] {
        // Takes its own reading of AudioCounts(), so this number and the underruns may belong to
        // slightly different moments.
        Receiver* receiver = ReceiverOf(self);
        return receiver ? receiver->AudioCounts().droppedFrames : 0;
    });
}

// The same pattern as RECEIVER_SETTER, but aimed at the receiver itself, so there is no id and no
// answer to return.
#define RECEIVER_OP(Name, Type, Field, Convert)                                                                        \
    void tessaro_ITessaroReceiver_##Name(void* self, Type value)                                                       \
    {                                                                                                                  \
        UpdateSelf(self, [&](ReceiverSettings& s) { s.Field = Convert; });                                             \
    }
// The three output widths are capped at 65536, the limit the main display uses as well: 100000 is
// stored as 65536. The remaining numbers are stored as given.
RECEIVER_OP(SetSelectionFilterLower, int32_t, filterLower, value)
RECEIVER_OP(SetSelectionFilterUpper, int32_t, filterUpper, value)
RECEIVER_OP(SetAgcMaxGain, float, agcMaxGain, value)
RECEIVER_OP(SetAuxDisplayFftEnabled, int32_t, auxEnabled, value != 0)
RECEIVER_OP(SetAuxDisplayFftOutputWidth, uint32_t, auxOutputWidth, std::min<uint32_t>(value, 1u << 16))
RECEIVER_OP(SetAuxDisplayFftTopLevel, int32_t, auxTopLevel, value)
RECEIVER_OP(SetAuxDisplayFftBottomLevel, int32_t, auxBottomLevel, value)
RECEIVER_OP(SetAuxDisplayFftPerSecond, uint32_t, auxFftPerSecond, value)
RECEIVER_OP(SetAuxDisplayFftSize, uint32_t, auxFftSize, value)
RECEIVER_OP(SetAuxDisplayFftWindow, int32_t, auxWindow, value)
RECEIVER_OP(SetAuxDisplayPreFilterEnable, int32_t, auxPreFilter, value != 0)
RECEIVER_OP(SetAudioFftEnabled, int32_t, audioFftEnabled, value != 0)
RECEIVER_OP(SetMpxFftEnabled, int32_t, mpxFftEnabled, value != 0)
RECEIVER_OP(SetAudioFftOutputWidth, uint32_t, audioFftOutputWidth, std::min<uint32_t>(value, 1u << 16))
RECEIVER_OP(SetMpxFftOutputWidth, uint32_t, mpxFftOutputWidth, std::min<uint32_t>(value, 1u << 16))
RECEIVER_OP(SetSamReportOffsetEnable, int32_t, samReportOffset, value != 0)
#undef RECEIVER_OP

void tessaro_ITessaroReceiver_SetAuxDisplayCenterOffset(void* self, int64_t offset, uint32_t zoomLevel)
{
    // Both values are stored in one change, so that an offset is not paired with the zoom level of
    // an earlier call.
    UpdateSelf(self, [&](ReceiverSettings& s) {
        s.auxCenterOffset = offset;
        s.auxZoom = zoomLevel;
    });
}

// `Slot` names a member of the receiver's Callbacks(); its type fixes which interface Register
// accepts. Callbacks() must therefore give access to the receiver's own slots, since a copy would
// lose the registration.
#define RECEIVER_CALLBACK(Name, Slot)                                                                                  \
    void tessaro_ITessaroReceiver_##Name(void* self, void* cb)                                                         \
    {                                                                                                                  \
        if (Receiver* receiver = ReceiverOf(self))                                                                     \
            Register(receiver->Callbacks().Slot, cb);                                                                  \
    }
// SetDisplayFftCallback fills the `auxFft` slot, so it concerns the auxiliary display; the main
// one has its own entry above it.
RECEIVER_CALLBACK(SetGainCallback, gain)
RECEIVER_CALLBACK(SetHdrModeCallback, hdrMode)
RECEIVER_CALLBACK(SetMainDisplayFftCallback, mainDisplayFft)
RECEIVER_CALLBACK(SetDisplayFftCallback, auxFft)
RECEIVER_CALLBACK(SetAudioFftCallback, audioFft)
RECEIVER_CALLBACK(SetPowerMeasurementCallback, powerMeasurement)
RECEIVER_CALLBACK(SetOverloadCallback, overload)
RECEIVER_CALLBACK(SetWfmStereoCallback, wfmStereo)
RECEIVER_CALLBACK(SetAudioCallback, audio)
RECEIVER_CALLBACK(SetPlaybackStatsCallback, playbackStats)
RECEIVER_CALLBACK(SetMpxFftCallback, mpxFft)
RECEIVER_CALLBACK(SetRdsConstellationCallback, rdsConstellation)
RECEIVER_CALLBACK(SetRdsUpdateCallback, rdsUpdate)
RECEIVER_CALLBACK(SetSamOffsetCallback, samOffset)
#undef RECEIVER_CALLBACK

} // extern "C"

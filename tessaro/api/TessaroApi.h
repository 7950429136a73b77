/*
 * Declares the C boundary through which a host program drives the engine, with objects passed as
 * void* and so not told apart by the compiler. A session registers the callbacks, creates the
 * root, opens a device for an id and turns that id into an address. The device in turn gives out
 * receiver ids, which are used directly or turned into receiver addresses. Results flow back
 * through callback objects, each connected to a handler with a context pointer. Macros declare the
 * families of functions that share one shape, so many exported names appear here only in pieces.
 */
#pragma once

// The engine's flat C entry points. Every name carries the prefix "tessaro_", followed by the
// class and the operation ("tessaro_Tessaro_OpenDevice"), "new_"/"delete_" and the class for
// creation and release, or the record, the field and "_get"/"_set". Booleans are 32-bit integers,
// texts zero-terminated UTF-8; a text result is made by the registered string callback and belongs
// to the caller. Errors are reported through the registered error callbacks on the calling thread,
// before the call returns; no C++ exception leaves an entry point. A device or receiver address
// that is null (an id naming nothing open) makes every operation on it harmless: false, 0 or empty.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Keeps a symbol exported even when the library is built with hidden visibility as the default. An
// entry point declared without it could then not be found by a caller that loads the library.
#define TESSARO_API __attribute__((visibility("default")))

// Carries a message and no kind: the kind is known from which of the eleven registered functions
// is called.
typedef void (*tessaro_general_error_callback)(const char* message);
// The parameter name comes apart from the message, so a caller can build its own argument error
// from it; a malformed dock version arrives with "version" here.
typedef void (*tessaro_argument_error_callback)(const char* message, const char* paramName);
// Receives the engine's text and returns the caller's copy. That returned pointer is what the
// char* entry points pass back, so the caller's side decides how texts are allocated and released.
typedef char* (*tessaro_string_callback)(const char* text);

// Registration, once per process, before any other entry point; in the order of the error kinds:
// Application, Arithmetic, DivideByZero, IndexOutOfRange, InvalidCast, InvalidOperation, IO,
// NullReference, OutOfMemory, Overflow, System; then Argument, ArgumentNull, ArgumentOutOfRange.
TESSARO_API void tessaro_RegisterGeneralErrorCallbacks(
    tessaro_general_error_callback application, tessaro_general_error_callback arithmetic,
    tessaro_general_error_callback divideByZero, tessaro_general_error_callback indexOutOfRange,
    tessaro_general_error_callback invalidCast, tessaro_general_error_callback invalidOperation,
    tessaro_general_error_callback io, tessaro_general_error_callback nullReference,
    tessaro_general_error_callback outOfMemory, tessaro_general_error_callback overflow,
    tessaro_general_error_callback system);
// The three share one type, so the compiler does not notice a swapped order. A null pointer passed
// to an entry point and a malformed value are both reported through this group or the general one,
// by kind.
TESSARO_API void tessaro_RegisterArgumentErrorCallbacks(tessaro_argument_error_callback argument,
                                                        tessaro_argument_error_callback argumentNull,
                                                        tessaro_argument_error_callback argumentOutOfRange);
// Has to come before the first call that returns char*, since those results are made by this
// function.
TESSARO_API void tessaro_RegisterStringCallback(tessaro_string_callback createString);

// The const in the result marks the difference from the char* calls: this text was not made by the
// string callback and is not the caller's to release.
TESSARO_API const char* tessaro_build_hash(void);

// Root.
TESSARO_API void* tessaro_new_Tessaro(void);
// Call it last. The audio and server manager addresses lie inside the root, and devices and
// receivers belong to its engine, so none of them may be used afterwards.
TESSARO_API void tessaro_delete_Tessaro(void* self);
// Returns 0 for a failed start and also for a root address without an engine.
TESSARO_API int32_t tessaro_Tessaro_Start(void* self);
// Has no result, and does nothing when the root address gives no engine.
TESSARO_API void tessaro_Tessaro_Stop(void* self);
// Returns an open result code, not one of the 32-bit booleans, so compare it with the code for no
// failure and do not test it as true or false. After an attempt that failed, outId holds 0; when
// an argument was null it is not written at all.
TESSARO_API int32_t tessaro_Tessaro_OpenDevice(void* self, const char* type, int32_t deviceType, const char* id,
                                               uint32_t breadcrum, uint64_t* outId);
// Takes the id from OpenDevice, not the address from GetDevice. An address obtained earlier
// belongs to the engine and should be dropped before the device is closed.
TESSARO_API int32_t tessaro_Tessaro_CloseDevice(void* self, uint64_t device);
// Turns an id into the address that the ITessaroDevice calls expect. Null means the id names
// nothing open, and may be passed on to those calls.
TESSARO_API void* tessaro_Tessaro_GetDevice(void* self, uint64_t deviceId);
// Spares the caller the step through GetDevice, as it takes the id. A rate of 0.0 means that no
// device was found, so check it before dividing by it.
TESSARO_API double tessaro_Tessaro_GetDeviceSampleRate(void* self, uint64_t device);
// Any value but 0 turns automatic discovery on.
TESSARO_API int32_t tessaro_Tessaro_RefreshDeviceList(void* self, int32_t useAutoDiscovery);
// Passes on the engine's own list without a copy, so do not delete it as you would the list from
// GetConfigServerList.
TESSARO_API void* tessaro_Tessaro_GetDeviceList(void* self);
// Mutes when the value is not 0. The audio manager's SetMasterMute reaches the same engine method.
TESSARO_API void tessaro_Tessaro_SetAudioMasterMute(void* self, int32_t mute);
TESSARO_API int32_t tessaro_Tessaro_GetAudioMasterMute(void* self);
// The percentage goes to the engine as given, with no range check at this boundary.
TESSARO_API void tessaro_Tessaro_SetAudioMasterGain(void* self, uint32_t percent);
// The address is that of a part of the root, so it has no delete function and stays valid until
// the root is deleted.
TESSARO_API void* tessaro_Tessaro_GetAudioManager(void* self);
TESSARO_API void* tessaro_Tessaro_GetServerManager(void* self);
// Builds a new list on each call and gives it to the caller, who releases it with
// tessaro_delete_TessaroServerList. Changes to it reach the store only through
// SetConfigServerList.
TESSARO_API void* tessaro_Tessaro_GetConfigServerList(void* self);
// Writes the whole list given, not a difference: to add one server, read the list, append to it
// and pass it back. The list is copied from and remains the caller's.
TESSARO_API int32_t tessaro_Tessaro_SetConfigServerList(void* self, void* serverList);
// Once, at the start: a list read with repairs is kept aside and stored as read; what the user is told
// of it (also of one that cannot be read), empty when nothing is to be told.
TESSARO_API char* tessaro_Tessaro_StoreConfigServerListAsRead(void* self);
TESSARO_API char* tessaro_Tessaro_GetApplicationStateConfig(void* self);
// A null text is reported and gives 0; nothing is written then.
TESSARO_API int32_t tessaro_Tessaro_SetApplicationStateConfig(void* self, const char* json);
TESSARO_API char* tessaro_Tessaro_GetApplicationWindowConfig(void* self);
TESSARO_API int32_t tessaro_Tessaro_SetApplicationWindowConfig(void* self, const char* json);
TESSARO_API char* tessaro_Tessaro_GetDockWindowConfig(void* self);
// Unlike the other document setters it needs a version, as text: a whole decimal number of at most
// ten digits, where a sign and surrounding white space are allowed. "7" and " +7 " are accepted,
// "7.1" and "" are refused with an argument error before anything is written.
TESSARO_API int32_t tessaro_Tessaro_SetDockWindowConfig(void* self, const char* json, const char* version);
TESSARO_API char* tessaro_Tessaro_GetGlobalSettingsConfig(void* self);
TESSARO_API int32_t tessaro_Tessaro_SetGlobalSettingsConfig(void* self, const char* json);
TESSARO_API char* tessaro_Tessaro_GetModuleSettingsConfig(void* self);
TESSARO_API int32_t tessaro_Tessaro_SetModuleSettingsConfig(void* self, const char* json);
// The identifier selects one of several stored states, so the same text has to be used for reading
// and writing. A null identifier is reported and gives null.
TESSARO_API char* tessaro_Tessaro_GetDeviceStateConfig(void* self, const char* identifier);
TESSARO_API int32_t tessaro_Tessaro_SetDeviceStateConfig(void* self, const char* identifier, const char* json);
TESSARO_API char* tessaro_Tessaro_GetSettingsPath(void* self);
// Gives the same text as tessaro_build_hash, but as a copy the caller owns, and null when the root
// address gives no engine.
TESSARO_API char* tessaro_Tessaro_GetBuildHash(void* self);
TESSARO_API char* tessaro_Tessaro_GetBuildType(void* self);

// Audio and server managers (borrowed from the root).
TESSARO_API void* tessaro_TessaroAudioManager_GetDeviceList(void* self);
// Returns 0 for a null manager, so 0 need not be a real buffer length.
TESSARO_API uint32_t tessaro_TessaroAudioManager_GetBufferMs(void* self);
TESSARO_API void tessaro_TessaroAudioManager_SetMasterMute(void* self, int32_t mute);
// Reads the same engine state as tessaro_Tessaro_GetAudioMasterMute, and gives 0 for a null
// manager.
TESSARO_API int32_t tessaro_TessaroAudioManager_GetMasterMute(void* self);
TESSARO_API void tessaro_TessaroAudioManager_SetMasterOutputGain(void* self, uint32_t percent);
// Here args is the address of a TessaroStringList, read in order and left with the caller. Both
// addresses must be given: each null one is reported and the result is 0.
TESSARO_API int32_t tessaro_TessaroServerManager_Execute(void* self, void* args);

// Records.
TESSARO_API void* tessaro_new_tessaro_device_t(void);
// Releases a record made by the matching new function. A record read in place from a list is
// borrowed and must not be passed here.
TESSARO_API void tessaro_delete_tessaro_device_t(void* self);
// The name is built from the prefix, the record, the field and the operation: tessaro_ +
// tessaro_device_t + _type + _set, which explains the doubled word. Callers bind to the finished
// name, so renaming a field breaks them.
TESSARO_API void tessaro_tessaro_device_t_type_set(void* self, const char* value);
// Text getters return a text made by the string callback, so each call leaves the caller with one
// more text to release; the number getters have no such cost.
TESSARO_API char* tessaro_tessaro_device_t_type_get(void* self);
TESSARO_API void tessaro_tessaro_device_t_deviceType_set(void* self, int32_t value);
TESSARO_API int32_t tessaro_tessaro_device_t_deviceType_get(void* self);
TESSARO_API void tessaro_tessaro_device_t_displayName_set(void* self, const char* value);
TESSARO_API char* tessaro_tessaro_device_t_displayName_get(void* self);
TESSARO_API void tessaro_tessaro_device_t_id_set(void* self, const char* value);
TESSARO_API char* tessaro_tessaro_device_t_id_get(void* self);
TESSARO_API void tessaro_tessaro_device_t_breadcrum_set(void* self, uint32_t value);
TESSARO_API uint32_t tessaro_tessaro_device_t_breadcrum_get(void* self);
// Flags in a record travel as int32_t because the size of a C++ bool is not fixed by the language;
// 0 is false.
TESSARO_API void tessaro_tessaro_device_t_hasSecondaryReceiver_set(void* self, int32_t value);
TESSARO_API int32_t tessaro_tessaro_device_t_hasSecondaryReceiver_get(void* self);
TESSARO_API void tessaro_tessaro_device_t_autoDiscovered_set(void* self, int32_t value);
TESSARO_API int32_t tessaro_tessaro_device_t_autoDiscovered_get(void* self);
TESSARO_API void tessaro_tessaro_device_t_nZeph_set(void* self, int32_t value);
TESSARO_API int32_t tessaro_tessaro_device_t_nZeph_get(void* self);

TESSARO_API void* tessaro_new_tessaro_server_t(void);
// Pairs with tessaro_new_tessaro_server_t alone; the void* would let a device record through
// without a compile error.
TESSARO_API void tessaro_delete_tessaro_server_t(void* self);
// Sixteen bits hold exactly the range of a TCP or UDP port, 0 to 65535. A wider number is cut to
// its low bits on the way in: 65616 would arrive as 80.
TESSARO_API void tessaro_tessaro_server_t_port_set(void* self, uint16_t value);
TESSARO_API uint16_t tessaro_tessaro_server_t_port_get(void* self);
TESSARO_API void tessaro_tessaro_server_t_ip_address_set(void* self, const char* value);
TESSARO_API char* tessaro_tessaro_server_t_ip_address_get(void* self);
TESSARO_API void tessaro_tessaro_server_t_host_name_set(void* self, const char* value);
TESSARO_API char* tessaro_tessaro_server_t_host_name_get(void* self);
TESSARO_API void tessaro_tessaro_server_t_display_name_set(void* self, const char* value);
TESSARO_API char* tessaro_tessaro_server_t_display_name_get(void* self);
TESSARO_API void tessaro_tessaro_server_t_user_name_set(void* self, const char* value);
TESSARO_API char* tessaro_tessaro_server_t_user_name_get(void* self);
TESSARO_API void tessaro_tessaro_server_t_password_set(void* self, const char* value);
TESSARO_API char* tessaro_tessaro_server_t_password_get(void* self);
TESSARO_API void tessaro_tessaro_server_t_nzeph_set(void* self, int32_t value);
TESSARO_API int32_t tessaro_tessaro_server_t_nzeph_get(void* self);

// Lists. Positions are opaque; null is the end. Record elements are read in place (borrowed).
#define TESSARO_LIST_API(List, Element, ElementResult)                                                                 \
    TESSARO_API void* tessaro_new_##List(void);                                                                        \
    TESSARO_API void tessaro_delete_##List(void* self);                                                                \
    TESSARO_API uint32_t tessaro_##List##_Count(void* self);                                                           \
    TESSARO_API void* tessaro_##List##_First(void* self);                                                              \
    TESSARO_API void* tessaro_##List##_Last(void* self);                                                               \
    TESSARO_API void* tessaro_##List##_Next(void* self, void* position);                                               \
    TESSARO_API void* tessaro_##List##_Previous(void* self, void* position);                                           \
    TESSARO_API ElementResult tessaro_##List##_Get(void* self, void* position);                                        \
    TESSARO_API void tessaro_##List##_Set(void* self, void* position, Element value);                                  \
    TESSARO_API void* tessaro_##List##_InsertBefore(void* self, void* position, Element value);                        \
    TESSARO_API void tessaro_##List##_Remove(void* self, void* position);                                              \
    TESSARO_API void tessaro_##List##_AddFirst(void* self, Element value);                                             \
    TESSARO_API void tessaro_##List##_AddLast(void* self, Element value);                                              \
    TESSARO_API void tessaro_##List##_RemoveFirst(void* self);                                                         \
    TESSARO_API void tessaro_##List##_RemoveLast(void* self);                                                          \
    TESSARO_API void tessaro_##List##_Clear(void* self);                                                               \
    TESSARO_API int32_t tessaro_##List##_PositionsEqual(void* self, void* first, void* second);
// Element is what goes in and ElementResult what comes out. Both are void* for records, which are
// read in place, while the string list takes const char* and returns a char* that the caller must
// release. Walk a list from First with Next until null. No semicolon follows, as the macro ends
// with its own.
TESSARO_LIST_API(TessaroDeviceList, void*, void*)
TESSARO_LIST_API(TessaroServerList, void*, void*)
TESSARO_LIST_API(TessaroStringList, const char*, char*)
TESSARO_API void* tessaro_TessaroStringList_Find(void* self, const char* value);

// Device (address from tessaro_Tessaro_GetDevice; owned by the engine).
TESSARO_API int32_t tessaro_ITessaroDevice_Start(void* self);
// Stops the device at this address and does not release it; closing goes through the root, with
// the device's id.
TESSARO_API int32_t tessaro_ITessaroDevice_Stop(void* self);
// On success the new receiver is known by the id written to outId. The ids in the calls below name
// a receiver of this device, not the device itself.
TESSARO_API int32_t tessaro_ITessaroDevice_AddReceiver(void* self, uint64_t* outId);
TESSARO_API int32_t tessaro_ITessaroDevice_RemoveReceiver(void* self, uint64_t id);
// This call and StopReceiver have no result, so a failure can show only through the error
// callbacks.
TESSARO_API void tessaro_ITessaroDevice_StartReceiver(void* self, uint64_t id);
TESSARO_API void tessaro_ITessaroDevice_StopReceiver(void* self, uint64_t id);
// Turns a receiver id into the address the ITessaroReceiver calls expect. Ask again after removing
// a receiver instead of keeping the address, as the engine owns it.
TESSARO_API void* tessaro_ITessaroDevice_GetReceiver(void* self, uint64_t id);

// Gives the receiver settings one shape: device address, receiver id, value. SetReceiverAgcHold
// with float becomes int32_t tessaro_ITessaroDevice_SetReceiverAgcHold(void* self, uint64_t id,
// float value).
#define TESSARO_RECEIVER_SETTER(Name, Type)                                                                            \
    TESSARO_API int32_t tessaro_ITessaroDevice_##Name(void* self, uint64_t id, Type value);
// The offset is signed and 64 bits wide, so it can lie on either side of zero and go beyond the
// 2147483647 where int32_t ends. In the rows below, the second argument is part of the binary
// interface: swapping float and uint32_t there changes how the value is passed.
TESSARO_RECEIVER_SETTER(SetReceiverTuneOffset, int64_t)
TESSARO_RECEIVER_SETTER(SetReceiverBandwidth, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverDemodulator, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioVolume, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioMute, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioRouting, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioOutputDevice, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioFilterEnable, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioLimitersEnable, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioAmLowCut, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioSsbLowCut, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioNfmLowCut, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioWfmLowCut, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioWfmHighCut, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioWfmStereoEnable, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAudioWfmDeemphasisIndex, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAgcEnable, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAgcThreshold, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverAgcAttack, float)
TESSARO_RECEIVER_SETTER(SetReceiverAgcRelease, float)
TESSARO_RECEIVER_SETTER(SetReceiverAgcHold, float)
TESSARO_RECEIVER_SETTER(SetReceiverPowerMeasurementMode, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverSquelchEnable, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverSquelchThreshold, float)
TESSARO_RECEIVER_SETTER(SetReceiverRdsDecoderEnable, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverIsRbdsStandard, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverCwShiftFrequency, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverNarrowbandNoiseBlankerEnable, int32_t)
TESSARO_RECEIVER_SETTER(SetReceiverNarrowbandNoiseBlankerThreshold, uint32_t)
TESSARO_RECEIVER_SETTER(SetReceiverNoiseReductionEnable, int32_t)
#undef TESSARO_RECEIVER_SETTER
TESSARO_API int32_t tessaro_ITessaroDevice_ResetReceiverRdsDecoder(void* self, uint64_t id);

// A notch has an id of its own, 32 bits wide, written to outNotchId. It goes together with the
// receiver id in the three calls that follow, so keep both. The bandwidth is unsigned, while the
// offset may be negative.
TESSARO_API int32_t tessaro_ITessaroDevice_AddReceiverNotch(void* self, uint64_t id, uint32_t* outNotchId,
                                                            uint32_t bandwidth, int32_t offset);
TESSARO_API int32_t tessaro_ITessaroDevice_RemoveReceiverNotch(void* self, uint64_t id, uint32_t notchId);
TESSARO_API int32_t tessaro_ITessaroDevice_SetReceiverNotchBandwidth(void* self, uint64_t id, uint32_t notchId,
                                                                     uint32_t bandwidth);
// Moves an existing notch and leaves its bandwidth to the separate call above, so changing both
// takes two calls.
TESSARO_API int32_t tessaro_ITessaroDevice_SetReceiverNotchOffset(void* self, uint64_t id, uint32_t notchId,
                                                                  int32_t offset);

// Size, rate and window take no receiver id and so apply to the device as a whole, whereas the
// levels, width and offsets below are set per receiver.
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayFftSize(void* self, uint32_t fftSize);
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayFftPerSecond(void* self, uint32_t fftPerSecond);
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayFftWindow(void* self, int32_t type);
// Top and bottom level are set by separate calls, so between the two the new value of one stands
// beside the old value of the other.
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayTopLevel(void* self, uint64_t id, int32_t topLevel);
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayBottomLevel(void* self, uint64_t id, int32_t bottomLevel);
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayOutputWidth(void* self, uint64_t id, uint32_t outputWidth);
// Sets offset and zoom in one call, so no state with a new offset and an old zoom arises in
// between; SetMainDisplayOffset takes the offset alone.
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayCenterOffset(void* self, uint64_t id, int64_t offset,
                                                                   uint32_t zoomLevel);
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayOffset(void* self, uint64_t id, int64_t offset);
// The one main display setter that returns a value, a double, so the caller should read the result
// and not assume the bandwidth it asked for. A null device gives 0.
TESSARO_API double tessaro_ITessaroDevice_SetMainDisplayPrescaleEnable(void* self, uint64_t id, int64_t centerOffset,
                                                                       double desiredBandwdith);
// Ends what SetMainDisplayPrescaleEnable began, for the same receiver id.
TESSARO_API void tessaro_ITessaroDevice_SetMainDisplayPrescaleDisable(void* self, uint64_t id);
// The wideband noise blanker has no receiver id, unlike the narrowband one, which is a receiver
// setting.
TESSARO_API void tessaro_ITessaroDevice_SetWidebandNoiseBlankEnable(void* self, int32_t enable);
TESSARO_API void tessaro_ITessaroDevice_SetWidebandNoiseBlankThreshold(void* self, uint32_t threshold);

TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceCenterFrequency(void* self, uint64_t centerFrequency);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceSampleRate(void* self, double sampleRate);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceAntennaInput(void* self, uint32_t antennaInput);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceLnaState(void* self, uint32_t lnaState);
// Signed, as are the limits from GetDeviceSetPointMin and GetDeviceSetPointMax, whereas the gain
// reduction below is unsigned.
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceSetPoint(void* self, int32_t setPoint);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceIfAgcAttack(void* self, uint32_t agcAttack);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceIfAgcDecay(void* self, uint32_t agcDecay);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceIfAgcDecayDelay(void* self, uint32_t agcDecayDelay);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceIfAgcDecayThreshold(void* self, uint32_t agcDecayThreshold);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceIfGainReduction(void* self, uint32_t ifGr);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceAgcEnable(void* self, int32_t enable);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceDabNotch(void* self, int32_t enable);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceRfNotch(void* self, int32_t enable);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceBiasTEnable(void* self, int32_t enable);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceRefClkOutput(void* self, int32_t enable);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceHdrEnable(void* self, int32_t enable);
// Enable, amplitude and phase of diversity are three separate calls, and each returns its own
// result to check.
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceDiversityEnable(void* self, int32_t enable);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceDiversityAmplitude(void* self, float amplitude);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceDiversityPhase(void* self, float phase);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceRepeatEnable(void* self, int32_t enable);
TESSARO_API int32_t tessaro_ITessaroDevice_SetDeviceSeek(void* self, uint32_t timesecs);
// The correction is a double, so fractions of a part per million can be passed, and it may be
// negative.
TESSARO_API int32_t tessaro_ITessaroDevice_SetDevicePpmCorrection(void* self, double correction);

TESSARO_API uint64_t tessaro_ITessaroDevice_GetDeviceCenterFrequency(void* self);
TESSARO_API double tessaro_ITessaroDevice_GetDeviceSampleRate(void* self);
TESSARO_API double tessaro_ITessaroDevice_GetDevicePpmCorrection(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceAntennaInput(void* self);
// The limit is asked for a given frequency, which need not be the current one, so a caller can
// check before tuning.
TESSARO_API uint8_t tessaro_ITessaroDevice_GetDeviceAntennaMax(void* self, uint64_t centerFrequency);
TESSARO_API void* tessaro_ITessaroDevice_GetAvailableAntennas(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceLnaState(void* self);
// Depends on the frequency passed in, so a limit kept from one frequency may not hold at another;
// ask again when the frequency changes.
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceLnaStateMax(void* self, uint64_t centerFrequency);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceSetPoint(void* self);
// The lower limit depends on the sample rate, while the upper one below takes no argument. After a
// change of rate, a set point that was in range has to be checked against the new minimum.
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceSetPointMin(void* self, double sampleRate);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceSetPointMax(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceIfAgcAttack(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceIfAgcDecay(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceIfAgcDecayDelay(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceIfAgcDecayThreshold(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDeviceIfGainReduction(void* self);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceAgcEnable(void* self);
// Getter names do not always mirror the setters: this one belongs to SetDeviceRfNotch, and
// GetDeviceHdrModeEnabled to SetDeviceHdrEnable.
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceRfNotchEnabled(void* self);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceDabNotchEnabled(void* self);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceBiasTEnabled(void* self);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceRefClkOutputEnabled(void* self);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceHdrModeEnabled(void* self);
TESSARO_API int32_t tessaro_ITessaroDevice_GetDeviceRepeatEnabled(void* self);
TESSARO_API double tessaro_ITessaroDevice_GetDeviceMaxSampleRate(void* self);
TESSARO_API uint64_t tessaro_ITessaroDevice_GetDeviceMaxCenterFrequency(void* self);

// Each flag is a query without arguments: GetHasBiasT becomes int32_t
// tessaro_ITessaroDevice_GetHasBiasT(void* self). A null device answers 0, which looks the same as
// a feature the device lacks.
#define TESSARO_DEVICE_FLAG(Name) TESSARO_API int32_t tessaro_ITessaroDevice_##Name(void* self);
// The macro adds nothing but the prefix, so the Get in a name is written out in each row;
// SupportsStreamSeeking goes without it and is exported that way.
TESSARO_DEVICE_FLAG(GetHaveExclusiveControl)
TESSARO_DEVICE_FLAG(GetSupportsHdr)
TESSARO_DEVICE_FLAG(GetSupportsFullIQ)
TESSARO_DEVICE_FLAG(GetSupportsDiversity)
TESSARO_DEVICE_FLAG(GetSupportsMultipleVrx)
TESSARO_DEVICE_FLAG(GetSupportsAuxDisplayFft)
TESSARO_DEVICE_FLAG(GetSupportsAudioFft)
TESSARO_DEVICE_FLAG(GetSupportsMpxFft)
TESSARO_DEVICE_FLAG(GetSupportsZeroIfMode)
TESSARO_DEVICE_FLAG(SupportsStreamSeeking)
TESSARO_DEVICE_FLAG(GetSupportsPpmCorrection)
TESSARO_DEVICE_FLAG(GetSupportsWidebandNoiseBlanker)
TESSARO_DEVICE_FLAG(GetSupportsNetworkStatistics)
TESSARO_DEVICE_FLAG(GetSupportsRemoteInformation)
TESSARO_DEVICE_FLAG(GetCanSetDisplayFftSize)
TESSARO_DEVICE_FLAG(GetHasMultipleAntennas)
TESSARO_DEVICE_FLAG(GetHasBiasT)
TESSARO_DEVICE_FLAG(GetHasRfNotch)
TESSARO_DEVICE_FLAG(GetHasDabNotch)
TESSARO_DEVICE_FLAG(GetHasRefClkOutput)
#undef TESSARO_DEVICE_FLAG
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDisplayFftRateMin(void* self);
// Together with the minimum this bounds the rate; all three rate calls give 0 for a null device,
// so a range of 0 to 0 means no device.
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDisplayFftRateMax(void* self);
TESSARO_API uint32_t tessaro_ITessaroDevice_GetDisplayFftRateDefault(void* self);

// Since cb is a plain void*, the compiler accepts any callback object here; the caller must pass
// one made for the interface named in the function.
TESSARO_API void tessaro_ITessaroDevice_SetParamsChangedCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroDevice_SetIqCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroDevice_SetRemoteInformationCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroDevice_SetNetworkStatisticsCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroDevice_SetDisconnectedCallback(void* self, void* cb);
// A switch of its own, apart from SetIqCallback, so delivery can be paused without giving up the
// callback object.
TESSARO_API void tessaro_ITessaroDevice_SetIqCallbackEnabled(void* self, int32_t enable);

// Receiver (address from tessaro_ITessaroDevice_GetReceiver; owned by the engine).
TESSARO_API int32_t tessaro_ITessaroReceiver_GetDemodulator(void* self);
// A null receiver gives 0, so a caller that uses this as an upper limit should treat 0 as no
// receiver.
TESSARO_API double tessaro_ITessaroReceiver_GetMaxDemodBandwidth(void* self);
// What the receiver's audio output dropped so far: the times its buffer ran dry, and the frames it
// dropped to keep its latency (a full buffer, a backlog cut back).
TESSARO_API uint64_t tessaro_ITessaroReceiver_GetAudioUnderruns(void* self);
// Both counters are running totals. For the loss over a period subtract two readings: 1000 and
// later 1200 mean 200 frames dropped in between.
TESSARO_API uint64_t tessaro_ITessaroReceiver_GetAudioDroppedFrames(void* self);
// Both edges are signed, so they can lie on either side of zero. They are set one at a time, and
// between the calls a new edge stands beside the old other one.
TESSARO_API void tessaro_ITessaroReceiver_SetSelectionFilterLower(void* self, int32_t lower);
TESSARO_API void tessaro_ITessaroReceiver_SetSelectionFilterUpper(void* self, int32_t upper);
TESSARO_API void tessaro_ITessaroReceiver_SetAgcMaxGain(void* self, float maxGain);
// The calls of this group work on the receiver's address and so take no id, unlike the main
// display calls on the device.
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayFftEnabled(void* self, int32_t enable);
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayFftOutputWidth(void* self, uint32_t outputWidth);
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayFftTopLevel(void* self, int32_t topLevel);
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayFftBottomLevel(void* self, int32_t bottomLevel);
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayFftPerSecond(void* self, uint32_t fftPerSecond);
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayFftSize(void* self, uint32_t fftSize);
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayFftWindow(void* self, int32_t type);
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayPreFilterEnable(void* self, int32_t enable);
// Takes offset and zoom together, as the main display call does.
TESSARO_API void tessaro_ITessaroReceiver_SetAuxDisplayCenterOffset(void* self, int64_t offset, uint32_t zoomLevel);
// Enabling the data and setting the callback that receives it are separate calls, here and for the
// MPX data below.
TESSARO_API void tessaro_ITessaroReceiver_SetAudioFftEnabled(void* self, int32_t enable);
TESSARO_API void tessaro_ITessaroReceiver_SetMpxFftEnabled(void* self, int32_t enable);
TESSARO_API void tessaro_ITessaroReceiver_SetAudioFftOutputWidth(void* self, uint32_t outputWidth);
TESSARO_API void tessaro_ITessaroReceiver_SetMpxFftOutputWidth(void* self, uint32_t outputWidth);
TESSARO_API void tessaro_ITessaroReceiver_SetSamReportOffsetEnable(void* self, int32_t enable);
TESSARO_API void tessaro_ITessaroReceiver_SetGainCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetHdrModeCallback(void* self, void* cb);
// The main display, auxiliary, audio and MPX FFT handlers have the same parameters, so a mixed-up
// callback object would not show in the types; match the interface by name.
TESSARO_API void tessaro_ITessaroReceiver_SetMainDisplayFftCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetDisplayFftCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetAudioFftCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetPowerMeasurementCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetOverloadCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetWfmStereoCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetAudioCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetPlaybackStatsCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetMpxFftCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetRdsConstellationCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetRdsUpdateCallback(void* self, void* cb);
TESSARO_API void tessaro_ITessaroReceiver_SetSamOffsetCallback(void* self, void* cb);

// Callback interfaces: create, delete, execute (dispatching to the connected handler), execute base
// (the interface's own, empty, implementation) and connect. The handler gets `context` first, then
// the arguments of Execute. Delete and a new connect wait for deliveries in progress on other
// threads: once they return, the old handler neither runs nor is called again.
#define TESSARO_CALLBACK_API(Interface, Params, Args)                                                                  \
    typedef void (*tessaro_##Interface##_handler)(void* context, Params);                                              \
    TESSARO_API void* tessaro_new_##Interface(void);                                                                   \
    TESSARO_API void tessaro_delete_##Interface(void* self);                                                           \
    TESSARO_API void tessaro_##Interface##_Execute(void* self, Params);                                                \
    TESSARO_API void tessaro_##Interface##_ExecuteBase(void* self, Params);                                            \
    TESSARO_API void tessaro_##Interface##_Connect(void* self, tessaro_##Interface##_handler handler, void* context);
// Lets a parameter list with commas pass as a single macro argument: the parentheses hold it
// together, and it unfolds when put in place of Params.
#define TESSARO_PARAMS(...) __VA_ARGS__
// Declares tessaro_new_ITessaroReceiverMainDisplayFftCallback and its companions, and the handler
// type void (*)(void* context, uint64_t id, const uint8_t* bins, uint32_t length). The trailing
// comma passes an empty Args. The pointers come with a length that the handler must respect, since
// an array carries no size across this boundary.
TESSARO_CALLBACK_API(ITessaroReceiverMainDisplayFftCallback,
                     TESSARO_PARAMS(uint64_t id, const uint8_t* bins, uint32_t length), )
TESSARO_CALLBACK_API(ITessaroReceiverFftCallback, TESSARO_PARAMS(uint64_t id, const uint8_t* bins, uint32_t length), )
TESSARO_CALLBACK_API(ITessaroReceiverAudioFftCallback,
                     TESSARO_PARAMS(uint64_t id, const uint8_t* bins, uint32_t length), )
TESSARO_CALLBACK_API(ITessaroReceiverMpxFftCallback,
                     TESSARO_PARAMS(uint64_t id, const uint8_t* bins, uint32_t length), )
TESSARO_CALLBACK_API(ITessaroReceiverAudioCallback,
                     TESSARO_PARAMS(uint64_t id, const float* samples, uint32_t length, int32_t squelchMuted), )
TESSARO_CALLBACK_API(ITessaroReceiverRdsConstellationCallback,
                     TESSARO_PARAMS(uint64_t id, const float* points, uint32_t length), )
TESSARO_CALLBACK_API(ITessaroReceiverRdsUpdateCallback,
                     TESSARO_PARAMS(uint64_t id, int32_t updateType, uint16_t piCode, const char* ps,
                                    const char* radioText, const char* pty, int32_t isAText), )
TESSARO_CALLBACK_API(ITessaroReceiverSamOffsetCallback, TESSARO_PARAMS(uint64_t id, float offset), )
TESSARO_CALLBACK_API(ITessaroReceiverPowerMeasurementCallback,
                     TESSARO_PARAMS(uint64_t id, float smeterValue, float powerMeasurement, float snr), )
TESSARO_CALLBACK_API(ITessaroReceiverGainCallback, TESSARO_PARAMS(uint64_t id, float gain, uint32_t ifgr), )
TESSARO_CALLBACK_API(ITessaroReceiverOverloadCallback, TESSARO_PARAMS(uint64_t id, int32_t overload), )
TESSARO_CALLBACK_API(ITessaroReceiverHdrModeCallback, TESSARO_PARAMS(uint64_t id, int32_t hdrMode), )
TESSARO_CALLBACK_API(ITessaroReceiverWfmStereoCallback, TESSARO_PARAMS(uint64_t id, int32_t stereoPllLocked), )
TESSARO_CALLBACK_API(ITessaroReceiverPlaybackStatsCallback,
                     TESSARO_PARAMS(uint64_t id, uint32_t totalTimeSeconds, uint32_t currentTimeSeconds,
                                    int32_t stopPlayback), )
TESSARO_CALLBACK_API(ITessaroDeviceIqCallback, TESSARO_PARAMS(const float* samples, uint32_t length), )
TESSARO_CALLBACK_API(ITessaroDeviceParamsChangedCallback, TESSARO_PARAMS(int32_t type), )
TESSARO_CALLBACK_API(ITessaroDeviceRemoteInformationCallback,
                     TESSARO_PARAMS(uint32_t currentUsersCount, uint32_t currentUserQueuePosition,
                                    uint32_t ethernetLinkSpeed, int32_t wifiRssi), )
TESSARO_CALLBACK_API(ITessaroDeviceNetworkStatisticsCallback, TESSARO_PARAMS(uint64_t bitrate, uint32_t rtt), )
TESSARO_CALLBACK_API(ITessaroDeviceDisconnectedCallback, TESSARO_PARAMS(uint32_t reason), )

#ifdef __cplusplus
}
#endif

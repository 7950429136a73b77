/*
 * Joins C++ callback objects to peer objects inside the engine. A constructor creates the peer and
 * connects a handler function with `this` as its context; when the engine fires, the handler
 * converts the C arguments and calls Execute, which a subclass can override as the RDS, SAM offset
 * and stereo callbacks do. The Execute bodies here go the other way and forward to the peer.
 * EngineCallback owns the peer and deletes it in Release, which a subclass should call in its own
 * destructor, while its members still exist. The classes repeat one pattern and differ in their
 * arguments and conversions.
 */
#include "engine/TessaroCallbackInterfaces.h"

#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

// Takes ownership of `peer`, so Release will pass it to `deleter`. `hasHandler` must agree with
// what the subclass gives to Connect, because Execute chooses its engine function by it.
EngineCallback::EngineCallback(void* peer, DeleteFunction deleter, bool hasHandler)
    : cPtr(peer), cMemoryOwn(true), _delete(deleter), _hasHandler(hasHandler)
{}

// Covers objects that were not released earlier; after an earlier Release, cPtr is null and
// nothing happens. By now the subclass's members are already destroyed, so this is too late for
// one whose handler may still be called.
EngineCallback::~EngineCallback()
{
    Release();
}

void EngineCallback::Release()
{
    // Held during the delete as well: if two threads release at once, the second waits, then finds
    // cPtr null and returns.
    std::lock_guard lock(_lock);
    if (!cPtr)
        return;
    if (cMemoryOwn) {
        // Cleared before the delete, so that if _delete throws, a later Release only nulls cPtr
        // and does not delete the peer a second time.
        cMemoryOwn = false;
        _delete(cPtr);
    }
    // The Execute methods below pass cPtr on as it is, so they must be called before this point.
    cPtr = nullptr;
}

namespace {

// A plain function, since EngineCallback stores its deleter as a pointer. It must match the
// tessaro_new_ call used in the constructor of the same class.
void DeleteITessaroReceiverMainDisplayFftCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverMainDisplayFftCallback, cPtr);
}

// Called by the engine, on its own thread, with the `context` that was registered through Connect.
void HandleITessaroReceiverMainDisplayFftCallback(void* context, uint64_t id, const uint8_t* bins, uint32_t length)
{
    try {
        // A void* keeps no type, so the cast must name exactly the class whose constructor passed
        // `this`. `bins` is handed on without a copy.
        static_cast<ITessaroReceiverMainDisplayFftCallback*>(context)->Execute(id, bins, length);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

// Builds an object without a handler: the engine receives a null function and will not reach this
// object through it.
ITessaroReceiverMainDisplayFftCallback::ITessaroReceiverMainDisplayFftCallback()
    : ITessaroReceiverMainDisplayFftCallback(false)
{}

// The base is complete before the body runs, so cPtr is already set for Connect, and if the body
// throws, the base destructor still deletes the peer.
ITessaroReceiverMainDisplayFftCallback::ITessaroReceiverMainDisplayFftCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverMainDisplayFftCallback),
                     &DeleteITessaroReceiverMainDisplayFftCallback, connectHandler)
{
    // Connect is called in both cases; without a handler the function is null, though `this` is
    // still passed as the context.
    TESSARO_CALL(tessaro_ITessaroReceiverMainDisplayFftCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverMainDisplayFftCallback : nullptr, this);
}

void ITessaroReceiverMainDisplayFftCallback::Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length)
{
    // With a handler connected, an engine call that no subclass takes over ends in this method, so
    // that case goes to ExecuteBase while an object without a handler uses Execute. The choice is
    // fixed at construction.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverMainDisplayFftCallback_ExecuteBase, cPtr, id, bins, length);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverMainDisplayFftCallback_Execute, cPtr, id, bins, length);
}

namespace {

// The arguments of this callback equal those of the main display one, but the peer is of another
// type and needs its own delete function.
void DeleteITessaroReceiverFftCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverFftCallback, cPtr);
}

// Has the same function type as the main display handler, so connecting the wrong one of the two
// could compile and would then cast `context` to the wrong class.
void HandleITessaroReceiverFftCallback(void* context, uint64_t id, const uint8_t* bins, uint32_t length)
{
    try {
        static_cast<ITessaroReceiverFftCallback*>(context)->Execute(id, bins, length);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverFftCallback::ITessaroReceiverFftCallback() : ITessaroReceiverFftCallback(false) {}

// The one flag serves twice: the base keeps it for HasHandler, and the body uses it to choose the
// function to connect. Both must see the same value.
ITessaroReceiverFftCallback::ITessaroReceiverFftCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverFftCallback), &DeleteITessaroReceiverFftCallback,
                     connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroReceiverFftCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverFftCallback : nullptr, this);
}

void ITessaroReceiverFftCallback::Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length)
{
    // Forwards pointer and length as received; the bins are neither copied nor checked here, so
    // `length` must fit the buffer.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverFftCallback_ExecuteBase, cPtr, id, bins, length);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverFftCallback_Execute, cPtr, id, bins, length);
}

namespace {

// Runs at most once per object, from Release, with the lock of that object held.
void DeleteITessaroReceiverAudioFftCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverAudioFftCallback, cPtr);
}

void HandleITessaroReceiverAudioFftCallback(void* context, uint64_t id, const uint8_t* bins, uint32_t length)
{
    try {
        // The call sits inside the try because an override may throw; the exception is swallowed
        // and the engine is not told.
        static_cast<ITessaroReceiverAudioFftCallback*>(context)->Execute(id, bins, length);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

// Delegates with `false`, which gives a null handler and HasHandler() false.
ITessaroReceiverAudioFftCallback::ITessaroReceiverAudioFftCallback() : ITessaroReceiverAudioFftCallback(false) {}

ITessaroReceiverAudioFftCallback::ITessaroReceiverAudioFftCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverAudioFftCallback),
                     &DeleteITessaroReceiverAudioFftCallback, connectHandler)
{
    // The engine keeps a bare pointer to this object as context, so the object must stay at its
    // address and must be released before it dies.
    TESSARO_CALL(tessaro_ITessaroReceiverAudioFftCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverAudioFftCallback : nullptr, this);
}

void ITessaroReceiverAudioFftCallback::Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length)
{
    // Same split as above: ExecuteBase when the handler may have led here, Execute when the call
    // can only have come from C++ code.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverAudioFftCallback_ExecuteBase, cPtr, id, bins, length);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverAudioFftCallback_Execute, cPtr, id, bins, length);
}

namespace {

// Pairs with tessaro_new_ITessaroReceiverMpxFftCallback; the void* would accept a peer of another
// kind without complaint.
void DeleteITessaroReceiverMpxFftCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverMpxFftCallback, cPtr);
}

void HandleITessaroReceiverMpxFftCallback(void* context, uint64_t id, const uint8_t* bins, uint32_t length)
{
    try {
        // `id` goes through unchanged, which lets one callback object tell several sources apart.
        static_cast<ITessaroReceiverMpxFftCallback*>(context)->Execute(id, bins, length);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverMpxFftCallback::ITessaroReceiverMpxFftCallback() : ITessaroReceiverMpxFftCallback(false) {}

// The peer is created in the argument list of the base constructor, so ownership passes to the
// base before anything else in this class runs.
ITessaroReceiverMpxFftCallback::ITessaroReceiverMpxFftCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverMpxFftCallback), &DeleteITessaroReceiverMpxFftCallback,
                     connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroReceiverMpxFftCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverMpxFftCallback : nullptr, this);
}

// Calling this on an object with no handler is the way to trigger the peer from C++.
void ITessaroReceiverMpxFftCallback::Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length)
{
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverMpxFftCallback_ExecuteBase, cPtr, id, bins, length);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverMpxFftCallback_Execute, cPtr, id, bins, length);
}

namespace {

void DeleteITessaroReceiverAudioCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverAudioCallback, cPtr);
}

// Takes float samples where the FFT handlers take bytes, plus a flag that arrives as an integer.
void HandleITessaroReceiverAudioCallback(void* context, uint64_t id, const float* samples, uint32_t length,
                                         int32_t squelchMuted)
{
    try {
        // Any nonzero value counts as muted: 0 gives false, while 1 and -1 both give true.
        static_cast<ITessaroReceiverAudioCallback*>(context)->Execute(id, samples, length, squelchMuted != 0);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverAudioCallback::ITessaroReceiverAudioCallback() : ITessaroReceiverAudioCallback(false) {}

ITessaroReceiverAudioCallback::ITessaroReceiverAudioCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverAudioCallback), &DeleteITessaroReceiverAudioCallback,
                     connectHandler)
{
    // The handler's C signature has to match the one Connect expects, which is why the flag is
    // int32_t there and bool only from Execute onwards.
    TESSARO_CALL(tessaro_ITessaroReceiverAudioCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverAudioCallback : nullptr, this);
}

void ITessaroReceiverAudioCallback::Execute(std::uint64_t id, const float* samples, std::uint32_t length,
                                            bool squelchMuted)
{
    // The flag leaves as exactly 1 or 0, so a -1 that came in through the handler goes out to
    // ExecuteBase as 1.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverAudioCallback_ExecuteBase, cPtr, id, samples, length,
                     squelchMuted ? 1 : 0);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverAudioCallback_Execute, cPtr, id, samples, length, squelchMuted ? 1 : 0);
}

namespace {

// Handed to the base constructor below together with the new peer, so the two always travel as a
// pair.
void DeleteITessaroReceiverRdsConstellationCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverRdsConstellationCallback, cPtr);
}

void HandleITessaroReceiverRdsConstellationCallback(void* context, uint64_t id, const float* points, uint32_t length)
{
    try {
        // `length` is passed on as given, with no scaling for the size of a float or for
        // coordinate pairs.
        static_cast<ITessaroReceiverRdsConstellationCallback*>(context)->Execute(id, points, length);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverRdsConstellationCallback::ITessaroReceiverRdsConstellationCallback()
    : ITessaroReceiverRdsConstellationCallback(false)
{}

// As in the other classes, the peer exists without a handler for the short time between the base
// constructor and Connect.
ITessaroReceiverRdsConstellationCallback::ITessaroReceiverRdsConstellationCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverRdsConstellationCallback),
                     &DeleteITessaroReceiverRdsConstellationCallback, connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroReceiverRdsConstellationCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverRdsConstellationCallback : nullptr, this);
}

void ITessaroReceiverRdsConstellationCallback::Execute(std::uint64_t id, const float* points, std::uint32_t length)
{
    // `points` is borrowed from the caller for the length of this call; nothing here keeps it.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverRdsConstellationCallback_ExecuteBase, cPtr, id, points, length);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverRdsConstellationCallback_Execute, cPtr, id, points, length);
}

namespace {

void DeleteITessaroReceiverRdsUpdateCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverRdsUpdateCallback, cPtr);
}

// Has the most conversion work of the handlers: an enum from int32_t, three C strings to QString
// and a flag.
void HandleITessaroReceiverRdsUpdateCallback(void* context, uint64_t id, int32_t updateType, uint16_t piCode,
                                             const char* ps, const char* radioText, const char* pty, int32_t isAText)
{
    try {
        // The conversions run inside the try too, so a failed allocation while building a QString
        // is caught like an exception from the override.
        static_cast<ITessaroReceiverRdsUpdateCallback*>(context)->Execute(
            id, static_cast<TessaroRdsGroupDecoder::RdsUpdateType>(updateType), piCode,
            ps ? QString::fromUtf8(ps) : QString(), radioText ? QString::fromUtf8(radioText) : QString(),
            pty ? QString::fromUtf8(pty) : QString(), isAText != 0);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverRdsUpdateCallback::ITessaroReceiverRdsUpdateCallback() : ITessaroReceiverRdsUpdateCallback(false) {}

ITessaroReceiverRdsUpdateCallback::ITessaroReceiverRdsUpdateCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverRdsUpdateCallback),
                     &DeleteITessaroReceiverRdsUpdateCallback, connectHandler)
{
    // `this` is registered while a subclass may still be under construction. Until the subclass
    // constructor starts running, a call from the engine lands in the Execute of this class and
    // not in the override.
    TESSARO_CALL(tessaro_ITessaroReceiverRdsUpdateCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverRdsUpdateCallback : nullptr, this);
}

void ITessaroReceiverRdsUpdateCallback::Execute(std::uint64_t id, TessaroRdsGroupDecoder::RdsUpdateType updateType,
                                                std::uint16_t piCode, const QString& ps, const QString& radioText,
                                                const QString& pty, bool isAText)
{
    // The three locals own the UTF-8 buffers and must live past the engine call, so they are made
    // before the branch and shared by both paths.
    Utf8Argument psText(ps);
    Utf8Argument radioTextText(radioText);
    Utf8Argument ptyText(pty);
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverRdsUpdateCallback_ExecuteBase, cPtr, id, static_cast<int32_t>(updateType),
                     piCode, psText.get(), radioTextText.get(), ptyText.get(), isAText ? 1 : 0);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverRdsUpdateCallback_Execute, cPtr, id, static_cast<int32_t>(updateType),
                     piCode, psText.get(), radioTextText.get(), ptyText.get(), isAText ? 1 : 0);
    // This Execute passes strings and, unlike the others here, checks for a pending error
    // afterwards. If the call came through the handler, anything thrown here ends in the handler's
    // catch.
    tessarobackendImports::RaiseIfPending();
}

namespace {

// Used by ReceiverSamOffsetCallback as well, whose destructor reaches it by calling Release.
void DeleteITessaroReceiverSamOffsetCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverSamOffsetCallback, cPtr);
}

void HandleITessaroReceiverSamOffsetCallback(void* context, uint64_t id, float offset)
{
    try {
        // The call is virtual: for a ReceiverSamOffsetCallback it goes to the override that posts
        // the value to the listener.
        static_cast<ITessaroReceiverSamOffsetCallback*>(context)->Execute(id, offset);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverSamOffsetCallback::ITessaroReceiverSamOffsetCallback() : ITessaroReceiverSamOffsetCallback(false) {}

// Subclasses that want engine calls come through here with a true flag; the default constructor
// never connects a handler.
ITessaroReceiverSamOffsetCallback::ITessaroReceiverSamOffsetCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverSamOffsetCallback),
                     &DeleteITessaroReceiverSamOffsetCallback, connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroReceiverSamOffsetCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverSamOffsetCallback : nullptr, this);
}

void ITessaroReceiverSamOffsetCallback::Execute(std::uint64_t id, float offset)
{
    // ReceiverSamOffsetCallback overrides this and does not call it, so its values stop at the
    // listener and are not sent back to the peer.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverSamOffsetCallback_ExecuteBase, cPtr, id, offset);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverSamOffsetCallback_Execute, cPtr, id, offset);
}

namespace {

void DeleteITessaroReceiverPowerMeasurementCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverPowerMeasurementCallback, cPtr);
}

// The three floats are told apart by position alone, so the order must stay the same in this
// signature, in Execute and in both engine calls.
void HandleITessaroReceiverPowerMeasurementCallback(void* context, uint64_t id, float smeterValue,
                                                    float powerMeasurement, float snr)
{
    try {
        // Passes the measurements on unrounded and unchecked; NaN or infinity would reach Execute
        // as they are.
        static_cast<ITessaroReceiverPowerMeasurementCallback*>(context)->Execute(id, smeterValue, powerMeasurement,
                                                                                 snr);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverPowerMeasurementCallback::ITessaroReceiverPowerMeasurementCallback()
    : ITessaroReceiverPowerMeasurementCallback(false)
{}

ITessaroReceiverPowerMeasurementCallback::ITessaroReceiverPowerMeasurementCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverPowerMeasurementCallback),
                     &DeleteITessaroReceiverPowerMeasurementCallback, connectHandler)
{
    // Done last in construction, when the base already holds everything Release needs.
    TESSARO_CALL(tessaro_ITessaroReceiverPowerMeasurementCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverPowerMeasurementCallback : nullptr, this);
}

void ITessaroReceiverPowerMeasurementCallback::Execute(std::uint64_t id, float smeterValue, float powerMeasurement,
                                                       float snr)
{
    // Both branches pass the same values in the same order; only the engine function differs.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverPowerMeasurementCallback_ExecuteBase, cPtr, id, smeterValue,
                     powerMeasurement, snr);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverPowerMeasurementCallback_Execute, cPtr, id, smeterValue, powerMeasurement,
                     snr);
}

namespace {

void DeleteITessaroReceiverGainCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverGainCallback, cPtr);
}

// `gain` is a float and `ifgr` an unsigned integer; swapped arguments would still compile through
// implicit conversion and lose the fraction or the sign.
void HandleITessaroReceiverGainCallback(void* context, uint64_t id, float gain, uint32_t ifgr)
{
    try {
        static_cast<ITessaroReceiverGainCallback*>(context)->Execute(id, gain, ifgr);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverGainCallback::ITessaroReceiverGainCallback() : ITessaroReceiverGainCallback(false) {}

// The deleter is stored with the peer, so releasing needs no virtual call and also works from the
// base destructor.
ITessaroReceiverGainCallback::ITessaroReceiverGainCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverGainCallback), &DeleteITessaroReceiverGainCallback,
                     connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroReceiverGainCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverGainCallback : nullptr, this);
}

void ITessaroReceiverGainCallback::Execute(std::uint64_t id, float gain, std::uint32_t ifgr)
{
    // HasHandler() reports how the object was built and does not change on Release.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverGainCallback_ExecuteBase, cPtr, id, gain, ifgr);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverGainCallback_Execute, cPtr, id, gain, ifgr);
}

namespace {

void DeleteITessaroReceiverOverloadCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverOverloadCallback, cPtr);
}

// The flag is an int32_t in the C interface, as bool is not used across it here.
void HandleITessaroReceiverOverloadCallback(void* context, uint64_t id, int32_t overload)
{
    try {
        // Compared with 0 and not with 1, so a value such as 2 still reads as an overload.
        static_cast<ITessaroReceiverOverloadCallback*>(context)->Execute(id, overload != 0);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverOverloadCallback::ITessaroReceiverOverloadCallback() : ITessaroReceiverOverloadCallback(false) {}

ITessaroReceiverOverloadCallback::ITessaroReceiverOverloadCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverOverloadCallback),
                     &DeleteITessaroReceiverOverloadCallback, connectHandler)
{
    // Handler and context are registered in one call, so the engine gets the function together
    // with the object it belongs to.
    TESSARO_CALL(tessaro_ITessaroReceiverOverloadCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverOverloadCallback : nullptr, this);
}

void ITessaroReceiverOverloadCallback::Execute(std::uint64_t id, bool overload)
{
    // Turns the bool back into 1 or 0 for the C side.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverOverloadCallback_ExecuteBase, cPtr, id, overload ? 1 : 0);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverOverloadCallback_Execute, cPtr, id, overload ? 1 : 0);
}

namespace {

void DeleteITessaroReceiverHdrModeCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverHdrModeCallback, cPtr);
}

// Has the same function type as the overload handler, so take care that each constructor connects
// its own.
void HandleITessaroReceiverHdrModeCallback(void* context, uint64_t id, int32_t hdrMode)
{
    try {
        // Zero means off and any other number on, as for the other flags in these handlers.
        static_cast<ITessaroReceiverHdrModeCallback*>(context)->Execute(id, hdrMode != 0);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverHdrModeCallback::ITessaroReceiverHdrModeCallback() : ITessaroReceiverHdrModeCallback(false) {}

ITessaroReceiverHdrModeCallback::ITessaroReceiverHdrModeCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverHdrModeCallback), &DeleteITessaroReceiverHdrModeCallback,
                     connectHandler)
{
    // Passing null here has to go with a false flag in the base, or Execute would choose
    // ExecuteBase for an object that no handler can reach.
    TESSARO_CALL(tessaro_ITessaroReceiverHdrModeCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverHdrModeCallback : nullptr, this);
}

void ITessaroReceiverHdrModeCallback::Execute(std::uint64_t id, bool hdrMode)
{
    // The peer receives a normalised 1 or 0, whatever nonzero number the handler was given.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverHdrModeCallback_ExecuteBase, cPtr, id, hdrMode ? 1 : 0);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverHdrModeCallback_Execute, cPtr, id, hdrMode ? 1 : 0);
}

namespace {

// RecieverWfmStereoCallback gets here through Release in its destructor.
void DeleteITessaroReceiverWfmStereoCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverWfmStereoCallback, cPtr);
}

void HandleITessaroReceiverWfmStereoCallback(void* context, uint64_t id, int32_t stereoPllLocked)
{
    try {
        // For a RecieverWfmStereoCallback this runs the listener itself before returning, so an
        // exception from the listener is caught here.
        static_cast<ITessaroReceiverWfmStereoCallback*>(context)->Execute(id, stereoPllLocked != 0);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverWfmStereoCallback::ITessaroReceiverWfmStereoCallback() : ITessaroReceiverWfmStereoCallback(false) {}

ITessaroReceiverWfmStereoCallback::ITessaroReceiverWfmStereoCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverWfmStereoCallback),
                     &DeleteITessaroReceiverWfmStereoCallback, connectHandler)
{
    // The engine can call as soon as this returns, which may be before a subclass has set its own
    // members.
    TESSARO_CALL(tessaro_ITessaroReceiverWfmStereoCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverWfmStereoCallback : nullptr, this);
}

void ITessaroReceiverWfmStereoCallback::Execute(std::uint64_t id, bool stereoPllLocked)
{
    // Not used for a RecieverWfmStereoCallback, which overrides Execute and calls only its
    // listener.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverWfmStereoCallback_ExecuteBase, cPtr, id, stereoPllLocked ? 1 : 0);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverWfmStereoCallback_Execute, cPtr, id, stereoPllLocked ? 1 : 0);
}

namespace {

void DeleteITessaroReceiverPlaybackStatsCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroReceiverPlaybackStatsCallback, cPtr);
}

// Total time comes before current time; both are uint32_t seconds, so a swap would go unnoticed by
// the compiler.
void HandleITessaroReceiverPlaybackStatsCallback(void* context, uint64_t id, uint32_t totalTimeSeconds,
                                                 uint32_t currentTimeSeconds, int32_t stopPlayback)
{
    try {
        // Times are passed on as given, without checking that the current time lies within the
        // total.
        static_cast<ITessaroReceiverPlaybackStatsCallback*>(context)->Execute(id, totalTimeSeconds, currentTimeSeconds,
                                                                              stopPlayback != 0);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroReceiverPlaybackStatsCallback::ITessaroReceiverPlaybackStatsCallback()
    : ITessaroReceiverPlaybackStatsCallback(false)
{}

// The conditional in the body picks between a function and null, and the base stores the same
// condition as a bool.
ITessaroReceiverPlaybackStatsCallback::ITessaroReceiverPlaybackStatsCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroReceiverPlaybackStatsCallback),
                     &DeleteITessaroReceiverPlaybackStatsCallback, connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroReceiverPlaybackStatsCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroReceiverPlaybackStatsCallback : nullptr, this);
}

void ITessaroReceiverPlaybackStatsCallback::Execute(std::uint64_t id, std::uint32_t totalTimeSeconds,
                                                    std::uint32_t currentTimeSeconds, bool stopPlayback)
{
    // `stopPlayback` goes to the engine as one of the arguments; nothing in this class acts on it.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroReceiverPlaybackStatsCallback_ExecuteBase, cPtr, id, totalTimeSeconds,
                     currentTimeSeconds, stopPlayback ? 1 : 0);
    else
        TESSARO_CALL(tessaro_ITessaroReceiverPlaybackStatsCallback_Execute, cPtr, id, totalTimeSeconds,
                     currentTimeSeconds, stopPlayback ? 1 : 0);
}

namespace {

void DeleteITessaroDeviceIqCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroDeviceIqCallback, cPtr);
}

// Unlike the receiver handlers, this one gets no id, so an object that serves several devices
// could not tell their samples apart.
void HandleITessaroDeviceIqCallback(void* context, const float* samples, uint32_t length)
{
    try {
        // `samples` is the engine's pointer, passed on without a copy, and `length` is forwarded
        // without being halved for I/Q pairs.
        static_cast<ITessaroDeviceIqCallback*>(context)->Execute(samples, length);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroDeviceIqCallback::ITessaroDeviceIqCallback() : ITessaroDeviceIqCallback(false) {}

ITessaroDeviceIqCallback::ITessaroDeviceIqCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroDeviceIqCallback), &DeleteITessaroDeviceIqCallback,
                     connectHandler)
{
    // The context is the only link from a call back to its object, which matters here because the
    // arguments name no device.
    TESSARO_CALL(tessaro_ITessaroDeviceIqCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroDeviceIqCallback : nullptr, this);
}

void ITessaroDeviceIqCallback::Execute(const float* samples, std::uint32_t length)
{
    // Leaves the buffer where it is; the caller keeps ownership on both paths.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroDeviceIqCallback_ExecuteBase, cPtr, samples, length);
    else
        TESSARO_CALL(tessaro_ITessaroDeviceIqCallback_Execute, cPtr, samples, length);
}

namespace {

void DeleteITessaroDeviceParamsChangedCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroDeviceParamsChangedCallback, cPtr);
}

// Reports only which kind of parameter changed; the new value is not part of the call.
void HandleITessaroDeviceParamsChangedCallback(void* context, int32_t type)
{
    try {
        // The enum is rebuilt from its number without a range check, so a number with no
        // enumerator reaches Execute too.
        static_cast<ITessaroDeviceParamsChangedCallback*>(context)->Execute(
            static_cast<ITessaroDeviceParamsChangedCallback::ChangedParamType>(type));
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroDeviceParamsChangedCallback::ITessaroDeviceParamsChangedCallback() : ITessaroDeviceParamsChangedCallback(false)
{}

// ChangedParamType plays no part in the connection; the number becomes an enum only in the
// handler.
ITessaroDeviceParamsChangedCallback::ITessaroDeviceParamsChangedCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroDeviceParamsChangedCallback),
                     &DeleteITessaroDeviceParamsChangedCallback, connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroDeviceParamsChangedCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroDeviceParamsChangedCallback : nullptr, this);
}

void ITessaroDeviceParamsChangedCallback::Execute(ChangedParamType type)
{
    // Casts back to the same int32_t the handler would receive, so a kind survives the trip in
    // both directions.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroDeviceParamsChangedCallback_ExecuteBase, cPtr, static_cast<int32_t>(type));
    else
        TESSARO_CALL(tessaro_ITessaroDeviceParamsChangedCallback_Execute, cPtr, static_cast<int32_t>(type));
}

namespace {

void DeleteITessaroDeviceRemoteInformationCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroDeviceRemoteInformationCallback, cPtr);
}

// The first three values are unsigned and `wifiRssi` is signed, so a negative reading such as -60
// arrives as -60.
void HandleITessaroDeviceRemoteInformationCallback(void* context, uint32_t currentUsersCount,
                                                   uint32_t currentUserQueuePosition, uint32_t ethernetLinkSpeed,
                                                   int32_t wifiRssi)
{
    try {
        // The three unsigned values share a type, so their order here must follow the parameters
        // of Execute.
        static_cast<ITessaroDeviceRemoteInformationCallback*>(context)->Execute(
            currentUsersCount, currentUserQueuePosition, ethernetLinkSpeed, wifiRssi);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroDeviceRemoteInformationCallback::ITessaroDeviceRemoteInformationCallback()
    : ITessaroDeviceRemoteInformationCallback(false)
{}

ITessaroDeviceRemoteInformationCallback::ITessaroDeviceRemoteInformationCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroDeviceRemoteInformationCallback),
                     &DeleteITessaroDeviceRemoteInformationCallback, connectHandler)
{
    // Connected at construction and never reconnected here; the link lasts until the peer is
    // deleted.
    TESSARO_CALL(tessaro_ITessaroDeviceRemoteInformationCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroDeviceRemoteInformationCallback : nullptr, this);
}

void ITessaroDeviceRemoteInformationCallback::Execute(std::uint32_t currentUsersCount,
                                                      std::uint32_t currentUserQueuePosition,
                                                      std::uint32_t ethernetLinkSpeed, std::int32_t wifiRssi)
{
    // Passes all four numbers through without conversion, as their types have the same widths on
    // both sides.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroDeviceRemoteInformationCallback_ExecuteBase, cPtr, currentUsersCount,
                     currentUserQueuePosition, ethernetLinkSpeed, wifiRssi);
    else
        TESSARO_CALL(tessaro_ITessaroDeviceRemoteInformationCallback_Execute, cPtr, currentUsersCount,
                     currentUserQueuePosition, ethernetLinkSpeed, wifiRssi);
}

namespace {

void DeleteITessaroDeviceNetworkStatisticsCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroDeviceNetworkStatisticsCallback, cPtr);
}

// `bitrate` is 64 bits wide and `rtt` 32; swapping them would cut a bitrate of 2^32 or more down
// to its low 32 bits.
void HandleITessaroDeviceNetworkStatisticsCallback(void* context, uint64_t bitrate, uint32_t rtt)
{
    try {
        // Runs on the engine's thread, so an override that touches user interface objects has to
        // post the values, as the RDS and SAM offset callbacks do.
        static_cast<ITessaroDeviceNetworkStatisticsCallback*>(context)->Execute(bitrate, rtt);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroDeviceNetworkStatisticsCallback::ITessaroDeviceNetworkStatisticsCallback()
    : ITessaroDeviceNetworkStatisticsCallback(false)
{}

// A throwing tessaro_new_ call leaves nothing to delete, since the base has not yet been
// constructed.
ITessaroDeviceNetworkStatisticsCallback::ITessaroDeviceNetworkStatisticsCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroDeviceNetworkStatisticsCallback),
                     &DeleteITessaroDeviceNetworkStatisticsCallback, connectHandler)
{
    TESSARO_CALL(tessaro_ITessaroDeviceNetworkStatisticsCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroDeviceNetworkStatisticsCallback : nullptr, this);
}

void ITessaroDeviceNetworkStatisticsCallback::Execute(std::uint64_t bitrate, std::uint32_t rtt)
{
    // Expects a live peer, so this belongs between construction and Release.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroDeviceNetworkStatisticsCallback_ExecuteBase, cPtr, bitrate, rtt);
    else
        TESSARO_CALL(tessaro_ITessaroDeviceNetworkStatisticsCallback_Execute, cPtr, bitrate, rtt);
}

namespace {

void DeleteITessaroDeviceDisconnectedCallback(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_ITessaroDeviceDisconnectedCallback, cPtr);
}

// `reason` is kept as a plain number, with no enum and no translation to text.
void HandleITessaroDeviceDisconnectedCallback(void* context, uint32_t reason)
{
    try {
        // If an override destroys this callback from inside the call, Release deletes the peer
        // while the engine is still in its handler, so such clean-up is better posted for later.
        static_cast<ITessaroDeviceDisconnectedCallback*>(context)->Execute(reason);
    } catch (...) {
        // Nothing may unwind into the engine's thread.
    }
}

} // namespace

ITessaroDeviceDisconnectedCallback::ITessaroDeviceDisconnectedCallback() : ITessaroDeviceDisconnectedCallback(false) {}

ITessaroDeviceDisconnectedCallback::ITessaroDeviceDisconnectedCallback(bool connectHandler)
    : EngineCallback(TESSARO_CALL(tessaro_new_ITessaroDeviceDisconnectedCallback),
                     &DeleteITessaroDeviceDisconnectedCallback, connectHandler)
{
    // As with the other callbacks, the object has to outlive the connection, and Release is what
    // ends it by deleting the peer.
    TESSARO_CALL(tessaro_ITessaroDeviceDisconnectedCallback_Connect, cPtr,
                 connectHandler ? &HandleITessaroDeviceDisconnectedCallback : nullptr, this);
}

void ITessaroDeviceDisconnectedCallback::Execute(std::uint32_t reason)
{
    // The reason goes to the engine unchanged on both paths; forwarding it closes nothing in this
    // class, and the peer lives on until Release.
    if (HasHandler())
        TESSARO_CALL(tessaro_ITessaroDeviceDisconnectedCallback_ExecuteBase, cPtr, reason);
    else
        TESSARO_CALL(tessaro_ITessaroDeviceDisconnectedCallback_Execute, cPtr, reason);
}

#pragma once

#include "tessaro/audio/AudioOutput.h"
#include "tessaro/device/IqBlock.h"

namespace tessaro {

class Receiver;

// The hook through which a receiver's demodulation chain gets the device stream.
//
// Process runs on the device's stream thread for every IQ block while the receiver is started,
// holding the receiver's delivery lock: the receiver cannot be stopped or removed meanwhile, and
// anything the chain delivers from inside Process through the receiver's Deliver... operations
// reaches the program's callback objects at once, on this thread. Settings are read with
// Receiver::Settings(); Receiver::SettingsVersion() changes whenever any setting does, so a chain
// can copy the settings only when it moved. Reset runs (also under the lock) each time the receiver
// is started, before the first block; Stopped when a started receiver stops or is removed; Paused
// when the device stops streaming while the receiver stays started, so that nothing of the chain
// runs until the device's next block.
class IReceiverChain
{
public:
    virtual ~IReceiverChain() = default;
    virtual void Process(const IqBlock& block, Receiver& receiver) = 0;
    virtual void Reset(Receiver& receiver) { (void)receiver; }
    virtual void Stopped(Receiver& receiver) { (void)receiver; }
    virtual void Paused(Receiver& receiver) { (void)receiver; }
    // What the chain's audio output dropped so far; called on any thread, also under the lock.
    virtual AudioOutputCounts AudioCounts() const { return {}; }
};

} // namespace tessaro

#pragma once

#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"

#include <cstdint>

// The notches of one engine receiver, keyed by the id the engine gave them. An entry is made only when
// the engine granted the notch, and changes only when the engine took the change. Offsets must lie
// within half the demodulator's bandwidth either side (and within the engine's 32-bit offsets).
class ReceiverNotchTable
{
public:
    using Table = IRadioDeviceController::NotchTable;

    // One engine receiver to talk to.
    struct Receiver
    {
        ITessaroBackend& Backend;
        std::uint64_t DeviceId;
        std::uint64_t ReceiverId;
        double DemodSampleRate;
    };

    const Table& Entries() const { return _entries; }
    void Clear() { _entries.clear(); }

    static bool OffsetAcceptable(double demodSampleRate, std::int64_t offset);

    // `notchId` is 0 unless the engine granted one.
    bool Insert(const Receiver& receiver, std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId);
    bool Remove(const Receiver& receiver, std::uint32_t notchId);
    bool SetOffset(const Receiver& receiver, std::uint32_t notchId, std::int64_t offset);
    bool SetBandwidth(const Receiver& receiver, std::uint32_t notchId, std::uint32_t bandwidth);

private:
    Table _entries;
};

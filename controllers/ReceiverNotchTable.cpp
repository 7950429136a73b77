/*
 * Puts each notch change to the engine first and copies it into the table after the engine agrees,
 * so a refusal leaves the table as it was. The caller supplies the receiver with every call, and
 * the table keeps no link to it. Insert yields the id that the other operations need, and Insert
 * and SetOffset share one range check for offsets.
 */
#include "controllers/ReceiverNotchTable.h"

#include "controllers/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool ReceiverNotchTable::OffsetAcceptable(double demodSampleRate, std::int64_t offset)
{
    // A rate of 48,000 accepts -24,000 to 24,000, both ends included. A rate that is not finite
    // leaves only offset 0.
    const double limit = std::isfinite(demodSampleRate) ? demodSampleRate * 0.5 : 0.0;
    // The cap at the 32-bit maximum is what lets the callers cast an accepted offset to 32 bits
    // without loss.
    const auto high =
        std::min<std::int64_t>(SaturatingCast::Truncate<std::int64_t>(limit), std::numeric_limits<std::int32_t>::max());
    return -high <= offset && offset <= high;
}

bool ReceiverNotchTable::Insert(const Receiver& receiver, std::int64_t offset, std::uint32_t bandwidth,
                                std::uint32_t& notchId)
{
    std::uint32_t granted = notchId;
    // The tests run in this order: an unacceptable offset never reaches the engine, and an id of 0
    // counts as a failure even when the engine reports success.
    if (!OffsetAcceptable(receiver.DemodSampleRate, offset) ||
        !receiver.Backend.AddReceiverNotch(receiver.DeviceId, receiver.ReceiverId, granted, bandwidth,
                                           static_cast<std::int32_t>(offset)) ||
        granted == 0) {
        notchId = 0;
        return false;
    }
    _entries.insert(granted, {offset, bandwidth});
    notchId = granted;
    return true;
}

// Asks the engine without looking in the table first, so an id the table lacks is still passed on;
// a refused removal keeps the entry.
bool ReceiverNotchTable::Remove(const Receiver& receiver, std::uint32_t notchId)
{
    const bool removed = receiver.Backend.RemoveReceiverNotch(receiver.DeviceId, receiver.ReceiverId, notchId);
    if (removed)
        _entries.remove(notchId);
    return removed;
}

bool ReceiverNotchTable::SetOffset(const Receiver& receiver, std::uint32_t notchId, std::int64_t offset)
{
    // The entry found here is written after the engine call, so nothing may change the table in
    // between.
    const auto entry = _entries.find(notchId);
    if (entry == _entries.end() || !OffsetAcceptable(receiver.DemodSampleRate, offset))
        return false;
    const bool moved = receiver.Backend.SetReceiverNotchOffset(receiver.DeviceId, receiver.ReceiverId, notchId,
                                                               static_cast<std::int32_t>(offset));
    if (moved)
        entry->first = offset;
    return moved;
}

bool ReceiverNotchTable::SetBandwidth(const Receiver& receiver, std::uint32_t notchId, std::uint32_t bandwidth)
{
    // An unknown id fails without an engine call. The bandwidth has no range check here and is
    // left to the engine to accept or refuse.
    const auto entry = _entries.find(notchId);
    if (entry == _entries.end())
        return false;
    const bool changed =
        receiver.Backend.SetReceiverNotchBandwidth(receiver.DeviceId, receiver.ReceiverId, notchId, bandwidth);
    if (changed)
        entry->second = bandwidth;
    return changed;
}

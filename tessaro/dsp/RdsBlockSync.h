#pragma once

#include "tessaro/dsp/RdsBlockCode.h"
#include "tessaro/dsp/RdsGroupDecoder.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tessaro::dsp {

// Finds the blocks in the bit stream by their offset words and hands on whole groups. Synchronised
// once two blocks with offsets that fit their distance have been seen; after that each block is
// checked against the offset its place calls for (and mended when it can be). A block that names
// another place's offset exactly is held until the next block tells whether the stream moved (a
// block dropped or repeated on the way: the count of places follows) or the held block was damaged
// or mislabelled (it is dropped). A block that could be either is taken as neither. A run of failed
// blocks loses the synchronisation.
class RdsBlockSync
{
public:
    using GroupCallback = std::function<void(const RdsGroup&)>;

    void SetGroupCallback(GroupCallback callback) { _callback = std::move(callback); }
    void Reset();
    void Execute(const std::uint8_t* bits, std::size_t n);
    void ExecuteBit(std::uint8_t bit);

    bool Synchronised() const { return _synchronised; }

private:
    struct Held
    {
        std::uint32_t block;
        int place;    // the place its offset names
        int expected; // the place it came in
    };

    rds::CheckedBlock Classify(std::uint32_t block, int place) const;
    void TakeBlock(std::uint32_t block);
    void Resolve(const Held& held, std::uint32_t block);
    void Store(int place, const rds::CheckedBlock& checked);
    void Flush();

    GroupCallback _callback;
    std::uint32_t _register = 0;
    std::uint64_t _bitCount = 0;
    bool _synchronised = false;
    // Before synchronisation: the last block seen by its offset.
    std::uint64_t _lastHitBit = 0;
    int _lastHitPlace = -1;
    // After: bits until the next block is complete, the place it takes, and the failures in a row.
    int _bitsToBlock = 0;
    int _place = 0;
    int _failures = 0;
    std::optional<Held> _held;
    RdsGroup _group;
    bool _groupStarted = false;
    int _lastPlace = -1;
};

} // namespace tessaro::dsp

/*
 * Turns single bits into groups of four blocks through a 26-bit shift register. Until
 * synchronised, ExecuteBit tests the register after each bit; from then on it passes a block to
 * TakeBlock every 26 bits. TakeBlock judges the block with Classify and either stores it or keeps
 * it in _held, in which case Resolve settles it when the next block comes. Store fills _group and
 * sets _place, the place expected next, and Flush calls the callback from inside Execute.
 */
#include "tessaro/dsp/RdsBlockSync.h"

namespace tessaro::dsp {

namespace {

using rds::Offset;

constexpr int kFailuresToLoseSync = 8;
// How far apart (in blocks) the two blocks that set up the synchronisation may be.
constexpr std::uint64_t kMaxHitDistance = 6;

int PlaceOf(Offset offset)
{
    switch (offset) {
    case Offset::A:
        return 0;
    case Offset::B:
        return 1;
    case Offset::C:
    case Offset::CPrime:
        return 2;
    default:
        return 3;
    }
}

} // namespace

void RdsBlockSync::Reset()
{
    // The callback outlives a reset, so it has to be moved out before the assignment overwrites
    // it.
    GroupCallback callback = std::move(_callback);
    *this = RdsBlockSync();
    _callback = std::move(callback);
}

void RdsBlockSync::Execute(const std::uint8_t* bits, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        ExecuteBit(bits[i]);
}

void RdsBlockSync::ExecuteBit(std::uint8_t bit)
{
    _register = ((_register << 1) | (bit & 1u)) & ((1u << rds::kBlockBits) - 1);
    ++_bitCount;
    if (_synchronised) {
        if (--_bitsToBlock == 0) {
            _bitsToBlock = rds::kBlockBits;
            TakeBlock(_register);
        }
        return;
    }
    if (_bitCount < rds::kBlockBits)
        return;
    const auto offset = rds::OffsetOf(_register);
    if (!offset)
        return;
    const int place = PlaceOf(*offset);
    if (_lastHitPlace >= 0) {
        const std::uint64_t distance = _bitCount - _lastHitBit;
        // The distance must be whole blocks and lead from one place to the other: A and then C 52
        // bits later gives 52 / 26 = 2 and (0 + 2) % 4 = 2, the place of C.
        if (distance % rds::kBlockBits == 0 && distance / rds::kBlockBits <= kMaxHitDistance &&
            static_cast<int>((_lastHitPlace + distance / rds::kBlockBits) % 4) == place) {
            _synchronised = true;
            _failures = 0;
            _bitsToBlock = rds::kBlockBits;
            _place = place;
            _groupStarted = false;
            _lastPlace = -1;
            TakeBlock(_register);
            return;
        }
    }
    // A hit that does not fit replaces the earlier one, so a chance match does not stay the
    // reference.
    _lastHitBit = _bitCount;
    _lastHitPlace = place;
}

rds::CheckedBlock RdsBlockSync::Classify(std::uint32_t block, int place) const
{
    if (const auto offset = rds::OffsetOf(block))
        return PlaceOf(*offset) == place ? rds::CheckedBlock{true, false, static_cast<std::uint16_t>(block >> 10)}
                                         : rds::CheckedBlock{};
    // D is 4 in Offset because CPrime takes 3, so the last place cannot be cast directly.
    if (place != 2)
        return rds::Check(block, static_cast<Offset>(place == 3 ? 4 : place));
    // The third block's offset follows the group's version, when its second block tells it.
    const bool knownB = _groupStarted && _group.valid[1];
    const bool versionB = knownB && ((_group.blocks[1] >> 11) & 1) != 0;
    if (knownB)
        return rds::Check(block, versionB ? Offset::CPrime : Offset::C);
    const rds::CheckedBlock c = rds::Check(block, Offset::C);
    const rds::CheckedBlock cPrime = rds::Check(block, Offset::CPrime);
    // A block that passes under both offsets could be mended two ways, so it counts as failed.
    return c.valid != cPrime.valid ? (c.valid ? c : cPrime) : rds::CheckedBlock{};
}

void RdsBlockSync::TakeBlock(std::uint32_t block)
{
    if (_held) {
        const Held held = *_held;
        _held.reset();
        Resolve(held, block);
        return;
    }
    const rds::CheckedBlock checked = Classify(block, _place);
    if (!checked.valid)
        if (const auto offset = rds::OffsetOf(block)) {
            // Damage that mends into the expected offset too: nobody can tell, so neither.
            const bool ambiguous = _place == 2
                                       ? rds::Check(block, Offset::C).valid || rds::Check(block, Offset::CPrime).valid
                                       : rds::Check(block, static_cast<Offset>(_place == 3 ? 4 : _place)).valid;
            if (!ambiguous) {
                _held = Held{block, PlaceOf(*offset), _place};
                _place = (_place + 1) % 4;
                return;
            }
        }
    Store(_place, checked);
}

void RdsBlockSync::Resolve(const Held& held, std::uint32_t block)
{
    // Say B was dropped and C came in its place: held.place is 2 and moved is 3, and a next block
    // that reads as D but not as the third block shows the move.
    const int moved = (held.place + 1) % 4;
    const rds::CheckedBlock afterMove = Classify(block, moved);
    const rds::CheckedBlock asBefore = Classify(block, _place);
    if (afterMove.valid && !asBefore.valid) {
        Store(held.place, {true, false, static_cast<std::uint16_t>(held.block >> 10)});
        Store(moved, afterMove);
        return;
    }
    Store(held.expected, {});
    _place = (held.expected + 1) % 4;
    TakeBlock(block);
}

void RdsBlockSync::Store(int place, const rds::CheckedBlock& checked)
{
    if (checked.valid) {
        _failures = 0;
    } else if (++_failures >= kFailuresToLoseSync) {
        Flush();
        _synchronised = false;
        _held.reset();
        _lastHitPlace = -1;
        return;
    }
    // A place that does not come after the last one stored belongs to a new group, so the old one
    // goes out incomplete.
    if (!_groupStarted || place <= _lastPlace) {
        Flush();
        _group = RdsGroup();
        _groupStarted = true;
    }
    const auto index = static_cast<std::size_t>(place);
    _group.blocks[index] = checked.information;
    _group.valid[index] = checked.valid;
    _group.corrected[index] = checked.corrected;
    _lastPlace = place;
    if (place == 3)
        Flush();
    _place = (place + 1) % 4;
}

// Partial groups go out too, so receivers must look at the valid flags; without a started group
// this does nothing.
void RdsBlockSync::Flush()
{
    if (!_groupStarted)
        return;
    _groupStarted = false;
    _lastPlace = -1;
    if (_callback)
        _callback(_group);
}

} // namespace tessaro::dsp

/*
 * Keeps the taken identifiers as set bits of one int, so a value combining several bits is
 * released or queried with a single mask test.
 */
#include "controllers/VrxIdentifierHelper.h"

#include <stdexcept>

VrxIdentifier VrxIdentifierHelper::AllocateIdentifier()
{
    for (int bit = 0; bit < Count; ++bit) {
        const int mask = 1 << bit;
        if ((_allocatedIds & mask) == 0) {
            _allocatedIds |= mask;
            return static_cast<VrxIdentifier>(mask);
        }
    }
    return VrxIdentifier::None;
}

void VrxIdentifierHelper::ReleaseIdentifier(VrxIdentifier identifier)
{
    const int bits = static_cast<int>(identifier);
    // Comparing with all of bits rejects a partly taken value: with only 1 taken, releasing 3
    // gives 1, not 3, and throws.
    if ((_allocatedIds & bits) != bits)
        throw std::logic_error("Identifier is not allocated");
    _allocatedIds &= ~bits;
}

bool VrxIdentifierHelper::IsAllocated(VrxIdentifier identifier) const
{
    const int bits = static_cast<int>(identifier);
    // Without the zero test None would pass, since 0 & x equals 0.
    return bits != 0 && (_allocatedIds & bits) == bits;
}

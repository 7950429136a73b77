#pragma once

#include "engine/Identifiers.h"

// The identifiers of one device's virtual receivers: nine bits, handed out lowest first.
class VrxIdentifierHelper
{
public:
    static constexpr int Count = 9;

    // The lowest free bit, now taken; None when all nine are taken.
    VrxIdentifier AllocateIdentifier();
    // Frees the given bits; throws std::logic_error("Identifier is not allocated") and changes
    // nothing unless every one of them is taken. None frees nothing.
    void ReleaseIdentifier(VrxIdentifier identifier);

    bool IsAllocated(VrxIdentifier identifier) const;

private:
    int _allocatedIds = 0;
};

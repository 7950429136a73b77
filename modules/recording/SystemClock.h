#pragma once

#include "modules/recording/IClock.h"

// The machine's local clock.
class SystemClock : public IClock
{
public:
    DateTime Now() const override { return DateTime::Now(); }

    // One for the whole process.
    static const SystemClock& Instance();
};

#pragma once

#include "modules/recording/DateTime.h"

// The local clock the timed recordings read: the system's (SystemClock), or a test's own.
class IClock
{
public:
    virtual ~IClock() = default;

    // The local clock now, marked local.
    virtual DateTime Now() const = 0;
};

/*
 * Gives the process one shared clock, built on first use.
 */
#include "modules/recording/SystemClock.h"

const SystemClock& SystemClock::Instance()
{
    static const SystemClock clock;
    return clock;
}

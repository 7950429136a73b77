/*
 * Vets a client's receiver settings in two stages: range checks that stop at the first failure,
 * then a fit of the prescaled span to the running device. Nothing is written to the settings until
 * the range checks have passed, so a refusal leaves them as they came.
 */
#include "tessaro/server/ClientMessageChecks.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// NaN compares false and infinity exceeds a finite limit, so both are refused along with values
// too large in either direction.
bool Within(double value, double limit)
{
    return std::fabs(value) <= limit;
}

} // namespace

bool ClientMessageChecks::CheckReceiverSettings(ReceiverSettings& s, const DeviceState& state, std::string& why)
{
    auto fail = [&](const char* what) {
        why = what;
        return false;
    };
    const double rate = MaxSampleRate;
    if (!Within(static_cast<double>(s.tuneFrequency), MaxFrequency))
        return fail("tuned frequency out of range");
    if (s.bandwidth > rate || !Within(s.filterLower, rate) || !Within(s.filterUpper, rate) || !Within(s.cwShift, rate))
        return fail("filter out of range");
    for (const auto& [id, notch] : s.notches)
        if (!Within(notch.offset, rate) || notch.bandwidth > rate)
            return fail("notch out of range");
    if (!Within(static_cast<double>(s.mainViewOffset), rate) || !Within(static_cast<double>(s.prescaleOffset), rate) ||
        !Within(static_cast<double>(s.auxCenterOffset), rate) || !(s.prescaleSpan >= 0.0 && s.prescaleSpan <= rate))
        return fail("display offset or span out of range");
    for (std::int32_t level : {s.mainTopLevel, s.mainBottomLevel, s.auxTopLevel, s.auxBottomLevel})
        if (!Within(level, MaxLevel))
            return fail("display level out of range");
    for (float value : {s.agcAttack, s.agcRelease, s.agcHold, s.agcMaxGain, s.squelchThreshold})
        if (!Within(value, MaxAgcValue))
            return fail("AGC or squelch setting out of range");
    // As the local operation frames it: within the upper edge of the device's span.
    const double shown =
        std::clamp(s.prescaleSpan, 0.0, std::max(0.0, state.sampleRate / 2.0 - static_cast<double>(s.prescaleOffset)));
    // At a device rate of 2,000,000 and an offset of 600,000, a span of 500,000 is cut to 400,000.
    // An offset at or beyond half the rate leaves a span of zero, which also switches prescaling
    // off.
    s.prescaleSpan = shown;
    s.prescale = s.prescale && shown > 0.0;
    return true;
}

} // namespace tessaro

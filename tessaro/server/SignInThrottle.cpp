/*
 * Keeps a record for each address that failed: its count of failures in a row, the last one's time
 * and the time from which an answer may go out. Failed() updates all three through DelayAfter(),
 * while AnswerAt() only reads, so the waiting itself is left to the caller. Nothing here takes a
 * lock or reads the clock.
 */
#include "tessaro/server/SignInThrottle.h"

#include <algorithm>

namespace tessaro {

SignInThrottle::Clock::time_point SignInThrottle::AnswerAt(const std::string& address, Clock::time_point now) const
{
    const auto found = _records.find(address);
    return found == _records.end() ? now : std::max(now, found->second.answerAt);
}

SignInThrottle::Clock::duration SignInThrottle::DelayAfter(std::uint32_t failures) const
{
    if (failures == 0)
        return Clock::duration::zero();
    // With the default schedule the waits are 250 ms, 500 ms, 1 s, 2 s and then 4 s; doubling
    // stops there, however high the count.
    Clock::duration delay = _schedule.first;
    for (std::uint32_t i = 1; i < failures && delay < _schedule.longest; ++i)
        delay *= 2;
    return std::min(delay, _schedule.longest);
}

SignInThrottle::Clock::duration SignInThrottle::Failed(const std::string& address, Clock::time_point now)
{
    auto found = _records.find(address);
    if (found != _records.end() && now - found->second.last > _schedule.forget)
        found->second.failures = 0;
    if (found == _records.end()) {
        // Making room before the insertion keeps the map within MaxAddresses.
        MakeRoom(now);
        found = _records.emplace(address, Record{}).first;
    }
    Record& record = found->second;
    // Wrapping round to 0 would mean no wait at all.
    if (record.failures < UINT32_MAX)
        ++record.failures;
    record.last = now;
    const Clock::duration delay = DelayAfter(record.failures);
    record.answerAt = now + delay;
    return delay;
}

std::uint32_t SignInThrottle::Failures(const std::string& address) const
{
    const auto found = _records.find(address);
    return found == _records.end() ? 0 : found->second.failures;
}

void SignInThrottle::MakeRoom(Clock::time_point now)
{
    if (_records.size() < MaxAddresses)
        return;
    std::erase_if(_records, [&](const auto& entry) {
        return now - entry.second.last > _schedule.forget && now >= entry.second.answerAt;
    });
    // If too few were forgotten, those with the oldest failure go, even while their wait still
    // runs.
    while (_records.size() >= MaxAddresses) {
        auto oldest = std::min_element(_records.begin(), _records.end(),
                                       [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
        _records.erase(oldest);
    }
}

} // namespace tessaro

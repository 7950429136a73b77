#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tessaro {

// Slows password guessing. After a failed sign-in from an address, the next answer to that address
// (right or wrong) waits: `first` after one failure, twice as long after each further one, never
// longer than `longest`, which stays well within the 10 s a client gives its whole sign-in (a user
// who shares the address with a guesser still gets in). A sign-in that succeeds clears the address;
// one quiet for `forget` is forgotten. At most MaxAddresses are kept, the least recent going first.
struct SignInSchedule
{
    std::chrono::steady_clock::duration first = std::chrono::milliseconds(250);
    std::chrono::steady_clock::duration longest = std::chrono::seconds(4);
    std::chrono::steady_clock::duration forget = std::chrono::minutes(15);
};

class SignInThrottle
{
public:
    using Clock = std::chrono::steady_clock;
    using Schedule = SignInSchedule;
    static constexpr std::size_t MaxAddresses = 4096;

    explicit SignInThrottle(Schedule schedule = {}) : _schedule(schedule) {}

    // When an answer to `address` may be given: `now` or later.
    Clock::time_point AnswerAt(const std::string& address, Clock::time_point now) const;
    // Counts a failure at `now`; returns how long the next answer to the address waits.
    Clock::duration Failed(const std::string& address, Clock::time_point now);
    void Succeeded(const std::string& address) { _records.erase(address); }
    std::uint32_t Failures(const std::string& address) const;
    // The wait after `failures` failures in a row.
    Clock::duration DelayAfter(std::uint32_t failures) const;

private:
    struct Record
    {
        std::uint32_t failures = 0;
        Clock::time_point answerAt;
        Clock::time_point last;
    };
    void MakeRoom(Clock::time_point now);

    Schedule _schedule;
    std::map<std::string, Record> _records;
};

} // namespace tessaro

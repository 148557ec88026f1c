// The arithmetic the two reward timers share (DailyReward and FiveDayChallenge): parsing the
// stored claim time, the wait left, and the countdown text.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <string_view>

namespace sk {

// The fields and the wait computation of a reward timer, in declaration order.
struct RewardTimerState {
    int32_t secondsToWait = 10;  // the wait between two rewards (at most 2147483)
    bool canGetReward = true;
    uint64_t lastRewarded = 0;  // tick count of the last claim
    uint64_t difference = 0;    // ticks since the last claim, as last computed
    uint64_t milisec = 0;       // milliseconds since the last claim, as last computed
    float milisecToWait = 0;    // the wait in milliseconds, as last computed
    float secondsLeft = 0;      // seconds left, negative once the wait is over

    // Recomputes the wait at tick count `now`; true once it is over (not at exactly 0 left).
    bool CanGetReward(uint64_t now);
};

// Parses a stored claim time: plain decimal digits, else 0 (missing or unparsable text).
uint64_t parseTicks(std::string_view text);
// "HHh MMm SSs" of the whole seconds left, rounded up (0 or less reads "00h 00m 00s").
std::string countdownText(float secondsLeft);

}  // namespace sk

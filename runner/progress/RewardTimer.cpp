// The reward timers' shared arithmetic.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/RewardTimer.h"

#include <cmath>
#include <cstdio>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

bool RewardTimerState::CanGetReward(uint64_t now) {
    difference = now - lastRewarded;  // unsigned: a claim time in the future wraps around
    milisec = difference / 10000;
    // The wait in milliseconds as a 32-bit integer (wrapping as such), then as a float.
    milisecToWait = float(int32_t(uint32_t(secondsToWait) * 1000u));
    secondsLeft = (milisecToWait - float(milisec)) / 1000.f;
    return secondsLeft < 0;
}

uint64_t parseTicks(std::string_view text) {
    if (text.empty() || text.size() > 20) return 0;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        const uint64_t d = uint64_t(c - '0');
        if (v > (UINT64_MAX - d) / 10) return 0;  // out of range counts as unparsable
        v = v * 10 + d;
    }
    return v;
}

std::string countdownText(float secondsLeft) {
    const int hours = int(secondsLeft) / 3600;
    secondsLeft -= float(hours * 3600);
    const int minutes = int(secondsLeft) / 60;
    const long seconds = std::lround(std::fmod(secondsLeft, 60.f));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02dh %02dm %02lds", hours, minutes, seconds);
    return buf;
}

}  // namespace sk

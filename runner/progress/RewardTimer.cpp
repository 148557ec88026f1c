// The reward timers' shared arithmetic.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/RewardTimer.h"

#include <algorithm>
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
    // Whole seconds still to wait, rounded up: the text reads 00h 00m 00s at the moment the
    // wait ends and never shows a 60 (the seconds and minutes come from one whole number).
    const double left = std::ceil(std::max(0.0, double(secondsLeft)));
    const long long total = left < 9.0e15 ? (long long)left : 0;
    const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lldh %02lldm %02llds", hours, minutes, seconds);
    return buf;
}

}  // namespace sk

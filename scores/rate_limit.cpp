// Token buckets per key.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/rate_limit.h"

#include <algorithm>

namespace sk::scores {

// ---- Public functions -----------------------------------------------------------------------

RateLimiter::RateLimiter(double perWindow, double windowSeconds)
    : capacity_(perWindow), perSecond_(perWindow / windowSeconds), window_(windowSeconds) {}

bool RateLimiter::take(const std::string& key, double now, double* retryAfter) {
    std::lock_guard lock(mutex_);
    if (now - lastSweep_ > window_) {
        // A bucket untouched for a window is full again: forgetting it changes nothing.
        std::erase_if(buckets_, [&](const auto& kv) { return now - kv.second.at > window_; });
        lastSweep_ = now;
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{capacity_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(capacity_, b.tokens + (now - b.at) * perSecond_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    if (retryAfter) *retryAfter = (1 - b.tokens) / perSecond_;
    return false;
}

}  // namespace sk::scores

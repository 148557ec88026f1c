// Rate limits: how many requests one key (an account, an address) may make in a window.
//
// A token bucket per key: `perWindow` requests, refilled evenly over `windowSeconds`. Keys
// unseen for a window are forgotten, so the table stays as large as the active keys. Times come
// from the caller (seconds of a steady clock), so tests step them.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <mutex>
#include <string>
#include <unordered_map>

namespace sk::scores {

class RateLimiter {
  public:
    RateLimiter(double perWindow, double windowSeconds);
    // Takes one request for `key` at time `now`; false when the key has none left. `retryAfter`
    // gets the seconds until it has one again.
    bool take(const std::string& key, double now, double* retryAfter = nullptr);

  private:
    struct Bucket {
        double tokens;
        double at;
    };
    const double capacity_;
    const double perSecond_;
    const double window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    double lastSweep_ = 0;
};

}  // namespace sk::scores

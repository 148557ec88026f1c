// A fixed-size summary of a stream of durations (frame times, gaps between presents) that
// answers percentiles without keeping the values: a histogram of logarithmic buckets, each
// 1 % wider than the one before, from 1 µs to 100 s, with the sum of the values in each. A
// percentile is the mean of the values in its bucket, so it is within 1 % of the exact value,
// and much closer when the values in the bucket are alike (a paced frame rate). Values below
// 1 µs count in the first bucket, values above 100 s in the last (as 100 s). Adding a value
// never allocates; the size does not grow with the run.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <cstdint>

namespace sk {

class FrameTimeSummary {
  public:
    // Counts one duration, in milliseconds.
    void add(double ms);
    // Values counted so far.
    uint64_t count() const { return count_; }
    // The p-th percentile (0..100) of the values, nearest rank, in milliseconds; 0 for none.
    double percentile(double p) const;
    // Forgets every value.
    void clear();

    static constexpr double kSmallestMs = 1e-3;  // the first bucket's lower edge
    static constexpr double kLargestMs = 1e5;    // the last bucket's upper edge
    static constexpr double kGrowth = 1.01;      // each bucket's upper edge ÷ its lower edge
    // Buckets needed to cover kSmallestMs..kLargestMs: ln(1e8) / ln(1.01), rounded up.
    static constexpr int kBuckets = 1852;

  private:
    std::array<uint64_t, kBuckets> counts_{};
    std::array<double, kBuckets> sums_{};  // milliseconds
    uint64_t count_ = 0;
};

}  // namespace sk

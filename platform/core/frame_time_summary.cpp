// The duration histogram behind the run reports' percentiles.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/core/frame_time_summary.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Turns durations into logarithmic buckets, keeping a count and a sum for each, and walks the
// counts upwards to answer a percentile with the mean of one bucket.
const double kLogGrowth = std::log(FrameTimeSummary::kGrowth);

int bucketOf(double ms) {
    if (!(ms > FrameTimeSummary::kSmallestMs)) return 0;  // NaN too
    // 1 ms is 1000 times the lower edge: ln(1000) / ln(1.01) is 694.2, so bucket 694.
    const double i = std::floor(std::log(ms / FrameTimeSummary::kSmallestMs) / kLogGrowth);
    return int(std::min(i, double(FrameTimeSummary::kBuckets - 1)));
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void FrameTimeSummary::add(double ms) {
    // NaN is replaced first, since clamp would pass it on and spoil the bucket's sum for good.
    ms = std::isnan(ms) ? 0.0 : std::clamp(ms, 0.0, kLargestMs);
    const size_t b = size_t(bucketOf(ms));
    ++counts_[b];
    sums_[b] += ms;
    ++count_;
}

double FrameTimeSummary::percentile(double p) const {
    if (count_ == 0) return 0;
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * double(count_));
    // At p = 0 the rank is 0; without the raise to 1, an empty first bucket would match and divide
    // 0 by 0.
    const uint64_t want = std::max<uint64_t>(1, uint64_t(rank));
    uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += counts_[size_t(i)];
        if (seen >= want) return sums_[size_t(i)] / double(counts_[size_t(i)]);
    }
    return 0;  // not reached: the buckets hold count_ values
}

void FrameTimeSummary::clear() {
    counts_.fill(0);
    sums_.fill(0);
    count_ = 0;
}

}  // namespace sk

// The frame-time summary behind the reports' percentiles: accuracy against an exact sort, and
// the edges of its range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/frame_time_summary.h"
#include "platform/maths.h"

namespace sk {
namespace {

// The exact nearest-rank percentile the summary stands in for.
double exactPercentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t rank = size_t(std::max(1.0, std::ceil(p / 100.0 * double(v.size()))));
    return v[rank - 1];
}

TEST(FrameTimeSummary, PercentilesWithinOnePercentOfAnExactSort) {
    struct Stream {
        const char* name;
        double (*draw)(Random&);
    };
    const Stream streams[] = {
        // A paced window run: gaps near 16.7 ms, a few long ones.
        {"paced",
         [](Random& r) {
             return r.value() < 0.02 ? 20.0 + 30.0 * r.value() : 16.67 + 0.6 * (r.value() - 0.5);
         }},
        // Headless frames: microseconds to milliseconds, spread over four decades.
        {"spread", [](Random& r) { return 0.002 * std::pow(10.0, 4.0 * r.value()); }},
        // Two clusters far apart, so that p50 and p99 fall in different ones.
        {"bimodal", [](Random& r) { return r.value() < 0.9 ? 3.0 + r.value() : 40.0 + r.value(); }},
    };
    for (const Stream& s : streams) {
        Random random(42);
        FrameTimeSummary summary;
        std::vector<double> all;
        for (int i = 0; i < 200000; ++i) {
            const double ms = s.draw(random);
            summary.add(ms);
            all.push_back(ms);
        }
        EXPECT_EQ(summary.count(), all.size());
        for (double p : {1.0, 50.0, 90.0, 99.0, 99.9, 100.0}) {
            const double exact = exactPercentile(all, p);
            EXPECT_NEAR(summary.percentile(p), exact, exact * 0.01) << s.name << " p" << p;
        }
    }
}

TEST(FrameTimeSummary, EdgesOfTheRange) {
    FrameTimeSummary empty;
    EXPECT_EQ(empty.percentile(50), 0);

    FrameTimeSummary same;  // values alike in one bucket come back as they went in
    for (int i = 0; i < 1000; ++i) same.add(16.666667);
    EXPECT_NEAR(same.percentile(50), 16.666667, 1e-9);
    EXPECT_NEAR(same.percentile(99), 16.666667, 1e-9);

    // Beyond the range, or not a number: counted at the nearest end, never out of bounds.
    FrameTimeSummary odd;
    for (double ms : {-5.0, 0.0, std::nan(""), 1e-9, 1e12, HUGE_VAL}) odd.add(ms);
    EXPECT_EQ(odd.count(), 6u);
    EXPECT_NEAR(odd.percentile(50), 0, 1e-6);
    EXPECT_EQ(odd.percentile(100), FrameTimeSummary::kLargestMs);

    // A summary does not grow: its size is the same for a second of frames or a year.
    FrameTimeSummary big;
    for (int i = 0; i < 1000000; ++i) big.add(double(i % 5000) * 0.01);
    EXPECT_LE(sizeof(big), size_t(64 * 1024));
    big.clear();
    EXPECT_EQ(big.count(), 0u);
    EXPECT_EQ(big.percentile(99), 0);
}

}  // namespace
}  // namespace sk

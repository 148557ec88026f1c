// The autoplay's stroke planner: a plan's outcome is the flight its stroke really gives. The
// planner reuses the unsteered flight up to where each candidate's zone starts to push; the
// outcome it ranks by must be the full flight's, to the bit.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archery/flow/StrokePlanner.h"

namespace sk {
namespace {

// A duel's field: the opponent's box to the right, two platforms between.
StrokePlanner duelPlanner() {
    StrokePlanner p;
    p.drag = 0.05f;
    p.mass = 0.2f;
    p.windPower = 2.f;
    p.zoneSize = {2.f, 5.f};
    p.goal = {{14.f, 0.f, -0.5f}, {15.f, 2.f, 0.5f}};
    p.obstacles = {{{5.f, -1.f, -1.f}, {8.f, 0.f, 1.f}}, {{9.f, 3.f, -1.f}, {11.f, 3.5f, 1.f}}};
    p.floorY = -10.f;
    return p;
}

struct Shot {
    const char* name;
    glm::vec3 position, velocity;
    float on, off;
};
const Shot kShots[] = {
    {"short", {0, 1, 0}, {8, 6, 0}, 0.05f, 1.05f},
    {"long", {0, 1, 0}, {12, 7, 0}, 0.05f, 1.05f},
    {"steep", {0, 1, 0}, {4, 11, 0}, 0.1f, 1.1f},
    {"late zone", {0, 1, 0}, {9, 8, 0}, 0.5f, 1.5f},
    {"into a platform", {0, 1, 0}, {10, 1, 0}, 0.05f, 1.05f},
};

TEST(StrokePlanner, APlansOutcomeIsTheFullFlightOfItsStroke) {
    const auto& shots = kShots;
    const StrokePlanner planner = duelPlanner();
    int plans = 0;
    for (const Shot& s : shots) {
        const auto plan = planner.plan(s.position, s.velocity, s.on, s.off, nullptr);
        if (!plan) continue;
        ++plans;
        const StrokePlanner::Zone zone{plan->stroke, s.on, s.off};
        const StrokePlanner::Outcome full = planner.predict(s.position, s.velocity, &zone);
        EXPECT_EQ(plan->outcome.hit, full.hit) << s.name;
        EXPECT_EQ(plan->outcome.miss, full.miss) << s.name;
        EXPECT_EQ(plan->outcome.time, full.time) << s.name;
        // Better than not steering, as promised.
        const StrokePlanner::Outcome unsteered = planner.predict(s.position, s.velocity, nullptr);
        EXPECT_TRUE(full.hit || full.miss < unsteered.miss) << s.name;
    }
    EXPECT_GE(plans, 3) << "the shots should mostly be steerable";
}

// The candidates' flights split over threads give the plan one thread gives, to the bit; a
// drawable test that turns down the best strokes picks the same later one.
TEST(StrokePlanner, AnyNumberOfThreadsGivesTheSamePlan) {
    StrokePlanner one = duelPlanner();
    one.threads = 1;
    const auto refuseSteep = [](const StrokePlanner::Stroke& s) {
        return s.to.y <= s.from.y + 1.f;
    };
    for (const Shot& s : kShots) {
        for (const bool someRefused : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (someRefused ? ", some refused" : ""));
            const std::function<bool(const StrokePlanner::Stroke&)> drawable =
                someRefused ? std::function<bool(const StrokePlanner::Stroke&)>(refuseSteep)
                            : nullptr;
            const auto alone = one.plan(s.position, s.velocity, s.on, s.off, drawable);
            for (const int threads : {2, 3, 8}) {
                StrokePlanner many = duelPlanner();
                many.threads = threads;
                const auto split = many.plan(s.position, s.velocity, s.on, s.off, drawable);
                ASSERT_EQ(alone.has_value(), split.has_value()) << threads;
                if (!alone) continue;
                EXPECT_EQ(alone->stroke.from, split->stroke.from) << threads;
                EXPECT_EQ(alone->stroke.to, split->stroke.to) << threads;
                EXPECT_EQ(alone->outcome.hit, split->outcome.hit) << threads;
                EXPECT_EQ(alone->outcome.miss, split->outcome.miss) << threads;
                EXPECT_EQ(alone->outcome.time, split->outcome.time) << threads;
            }
        }
    }
}

}  // namespace
}  // namespace sk

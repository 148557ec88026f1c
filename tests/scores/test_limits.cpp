// Rate limits, the verification queue's bound, and what a finger cannot do.
#include <gtest/gtest.h>

#include <random>

#include "scores/plausibility.h"
#include "scores/rate_limit.h"
#include "scores/verify_pool.h"

namespace sk::scores {
namespace {

TEST(ScoresRateLimit, ABucketRefillsOverItsWindow) {
    RateLimiter limit(3, 60);  // 3 a minute
    double wait = 0;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take("a", 100));
    EXPECT_FALSE(limit.take("a", 100, &wait));
    EXPECT_NEAR(wait, 20, 1e-9);
    EXPECT_TRUE(limit.take("b", 100));  // keys are apart
    EXPECT_FALSE(limit.take("a", 119));
    EXPECT_TRUE(limit.take("a", 120.5));
    EXPECT_FALSE(limit.take("a", 120.5));
    // A key unseen for a window is full again (and forgotten).
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take("a", 500));
}

// Press times of a run: `count` presses from 1 s on at `gap` seconds, each moved by `jitter`.
std::vector<RunInput> presses(int count, double gap, double jitter, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wobble(-jitter, jitter);
    std::vector<RunInput> out;
    for (int i = 0; i < count; ++i) {
        const double t = 1 + i * gap + wobble(rng);
        const auto frame = [](double at) { return uint64_t(at * 60); };
        out.push_back({RunInput::Kind::Press, t, 500, 900, frame(t)});
        out.push_back({RunInput::Kind::Drag, t + 0.05, 520, 900, frame(t + 0.05)});
        out.push_back({RunInput::Kind::Release, t + 0.1, 520, 900, frame(t + 0.1)});
    }
    return out;
}

// One long drag of `seconds`, a move every frame: sweeps to random targets, either at a
// finger's varying speed or at a program's constant one, and (`still`) moves that go nowhere
// while it waits.
std::vector<RunInput> drag(double seconds, bool constantSpeed, bool still, uint32_t seed = 2) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> target(100, 980), wobble(-6, 6);
    std::vector<RunInput> out{{RunInput::Kind::Press, 0, 540, 1400, 0}};
    double x = 540, goal = target(rng);
    for (uint64_t f = 1; f < uint64_t(seconds * 60); ++f) {
        const double gap = goal - x;
        if (std::abs(gap) < 2) {
            if (f % 40 == 0) goal = target(rng);
            if (!still) continue;  // a finger at rest reports nothing
        } else if (constantSpeed) {
            x += std::clamp(gap, -123.0, 123.0);
        } else {
            x += gap * 0.3 + wobble(rng);  // eases in, never twice the same
        }
        out.push_back({RunInput::Kind::Drag, f / 60.0, float(std::round(x)), 1400, f});
    }
    return out;
}

TEST(ScoresPlausibility, AHandPassesAMachineDoesNot) {
    const PlausibilityLimits limits;  // 12 a second, 4 ms of spread over 40 presses
    struct Case {
        const char* what;
        std::vector<RunInput> inputs;
        const char* refusedFor;  // nullptr: passes
    };
    const Case cases[] = {
        {"a player's presses, 0.6 s apart, wavering by 60 ms", presses(200, 0.6, 0.06), nullptr},
        {"a quick player, 8 a second", presses(100, 0.125, 0.01), nullptr},
        {"few presses, perfectly even", presses(30, 0.5, 0), nullptr},
        {"20 a second", presses(100, 0.05, 0.005), "faster than a hand"},
        {"a metronome, 0.5 s apart for 60 presses", presses(60, 0.5, 0), "steadier than a hand"},
        {"a metronome with 1 ms of noise", presses(80, 0.4, 0.001), "steadier than a hand"},
        {"no input at all", {}, nullptr},
        {"a finger's drags for a minute", drag(60, false, false), nullptr},
        {"a program's constant-speed sweeps", drag(60, true, false), "constant speed"},
        {"a program's pointer fed every frame", drag(60, false, true), "go nowhere"},
    };
    for (const Case& c : cases) {
        const std::string why = checkPlausible(c.inputs, limits);
        if (!c.refusedFor) {
            EXPECT_EQ(why, "") << c.what;
        } else {
            EXPECT_NE(why.find(c.refusedFor), std::string::npos) << c.what << ": " << why;
        }
    }
}

// A verifier whose replays wait until the test lets them go.
class GatedVerifier : public RunVerifier {
  public:
    std::string simulationVersion() const override { return "test"; }
    Verdict verify(std::string_view recording, std::chrono::steady_clock::time_point) override {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        Verdict v;
        v.outcome = Verdict::Outcome::Verified;
        v.tiles = int64_t(recording.size());
        return v;
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void waitStarted(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= n; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool open = false;
};

TEST(ScoresVerifyPool, AFullQueueRefusesAtOnceAndTheQueuedRunsAllFinish) {
    GatedVerifier verifier;
    VerifyPool pool(verifier, 2, 3, 10);
    std::vector<std::future<Verdict>> futures;
    for (int i = 0; i < 5; ++i) {
        auto f = pool.submit(std::string(size_t(i + 1), 'x'));
        ASSERT_TRUE(f) << i;
        futures.push_back(std::move(*f));
    }
    verifier.waitStarted(2);
    EXPECT_FALSE(pool.submit("one too many"));  // 2 replaying, 3 waiting
    EXPECT_GE(pool.retryAfterSeconds(), 1);
    verifier.release();
    for (size_t i = 0; i < futures.size(); ++i) EXPECT_EQ(futures[i].get().tiles, int64_t(i + 1));
    EXPECT_TRUE(pool.submit("room again"));
}

// A verifier that overruns its deadline and throws on request.
class SlowVerifier : public RunVerifier {
  public:
    std::string simulationVersion() const override { return "test"; }
    Verdict verify(std::string_view recording, std::chrono::steady_clock::time_point d) override {
        if (recording == "throw") throw std::runtime_error("bad bytes");
        std::this_thread::sleep_until(d + std::chrono::milliseconds(5));
        Verdict v;
        v.outcome = Verdict::Outcome::Verified;
        return v;
    }
};

TEST(ScoresVerifyPool, AReplayPastItsDeadlineOrThrowingIsRefused) {
    SlowVerifier verifier;
    VerifyPool pool(verifier, 1, 4, 0.02);
    EXPECT_EQ(pool.submit("slow")->get().outcome, Verdict::Outcome::TooLong);
    EXPECT_EQ(pool.submit("throw")->get().outcome, Verdict::Outcome::Damaged);
}

}  // namespace
}  // namespace sk::scores

// Routines and repeated calls: timing in game time at several frame rates and time scales,
// stopping, ending with their component, failures.

#include <gtest/gtest.h>

#include "platform/core/harness.h"

namespace sk {
namespace {

// Notes the game time at which its waits end.
class Timer : public ComponentOf<Timer> {
  public:
    SK_COMPONENT(Timer)
    std::vector<double> wakes;
    int ticks = 0;
    int physicsResumes = 0;
    // When set, countdown throws right after noting its first wake, so a failed run leaves exactly
    // one entry in wakes.
    bool throwInRoutine = false;

    void declareOperations() override {
        // Registering countdown by name lets startRoutine("countdown") build a fresh routine with
        // waits of 3 seconds; tick is a plain operation for invokeRepeating.
        addRoutineOperation("countdown", [this] { return countdown(3); });
        addOperation("tick", [this] { ++ticks; });
    }
    // The second wait begins in the frame that ended the first, so any lateness of the first wake
    // carries over to the second.
    Routine countdown(double seconds) {
        co_await waitSeconds(seconds);
        wakes.push_back(engine().time.gameTime());
        if (throwInRoutine) throw std::runtime_error("broken routine");
        co_await waitSeconds(seconds);
        wakes.push_back(engine().time.gameTime());
    }
    // Counts before waiting, so ticks is already 1 when startRoutine returns and then grows by one
    // per resumed frame.
    Routine forever() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
    // Passes i = 0, 1 and 2, so ticks ends at 3: the stop call returns, the body runs on to
    // co_await, and it is not resumed from there.
    Routine selfStopping() {
        for (int i = 0;; ++i) {
            ++ticks;
            if (i == 2) stopAllRoutines();  // ends at this wait
            co_await endOfFrame();
        }
    }
    // Waits before counting, so starting the routine adds nothing and physicsResumes equals the
    // number of steps waited for.
    Routine onSteps() {
        for (;;) {
            co_await nextPhysicsStep();
            ++physicsResumes;
        }
    }
};

struct TimingCase {
    int fps;
    float scale;
};

class RoutineTiming : public ::testing::TestWithParam<TimingCase> {};

// A wait of 3 game seconds ends in the first frame at or after start + 3, at every frame rate
// and time scale.
TEST_P(RoutineTiming, WaitSecondsEndsAtTheFirstFrameAtOrAfterTheTarget) {
    const TimingCase c = GetParam();
    Harness h({.fps = c.fps});
    h.engine.time.setTimeScale(c.scale);
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step(1);
    const double start = h.engine.time.gameTime();
    t.startRoutine("countdown");
    // Game time covered by one frame: 60 fps at scale 2 gives 1/30 s.
    const double frameGame = double(c.scale) / c.fps;
    // runSeconds takes real time, hence the division by scale: at 0.5 the 3 game seconds need 6
    // real ones. Two spare frames let the first wake happen while the second is still far off.
    h.runSeconds(3.0 / c.scale + 2.0 / c.fps);
    ASSERT_EQ(t.wakes.size(), 1u);
    // The two bounds span exactly one frame. The 1e-6 shift absorbs rounding in the summed time,
    // since 3 seconds is a whole number of frames in every case, such as 432 at 144 fps.
    EXPECT_GE(t.wakes[0], start + 3 - 1e-6);
    EXPECT_LT(t.wakes[0], start + 3 + frameGame - 1e-6);
    h.runSeconds(3.0 / c.scale + 2.0 / c.fps);
    ASSERT_EQ(t.wakes.size(), 2u);
    EXPECT_GE(t.wakes[1] - t.wakes[0], 3 - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rates, RoutineTiming,
                         ::testing::Values(TimingCase{60, 1}, TimingCase{30, 1}, TimingCase{144, 1},
                                           TimingCase{60, 2}, TimingCase{60, 0.5f},
                                           TimingCase{50, 1}));

TEST(Routines, ExactlyThreeSecondsAfterAPressAtSixtyFramesPerSecond) {
    Harness h({.fps = 60});
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step(10);
    const uint64_t startFrame = h.engine.time.frameCount();
    t.startRoutine("countdown");
    h.runUntil([&] { return !t.wakes.empty(); }, 5);
    // The wake happens in the frame pass of frame startFrame + 180.
    EXPECT_EQ(h.engine.time.frameCount(), startFrame + 180);
}

TEST(Routines, TimeScaleZeroFreezesWaits) {
    Harness h;
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step();
    t.startRoutine("countdown");
    // The wait is already pending when time freezes, so all 3 game seconds are still left
    // afterwards; 3.1 seconds then end the first wait but not the second.
    h.engine.time.setTimeScale(0);
    const uint64_t steps = h.engine.time.stepCount();
    h.runSeconds(10);
    EXPECT_TRUE(t.wakes.empty());
    EXPECT_EQ(h.engine.time.stepCount(), steps);
    h.engine.time.setTimeScale(1);
    h.runSeconds(3.1);
    EXPECT_EQ(t.wakes.size(), 1u);
}

TEST(Routines, StopByNameStopAllAndStopFromInside) {
    Harness h;
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step();
    t.startRoutine("loop", t.forever());
    t.startRoutine("countdown");
    EXPECT_EQ(t.ticks, 1);  // ran to its first wait at once
    h.step(4);
    EXPECT_EQ(t.ticks, 5);
    t.stopRoutine("loop");
    h.step(4);
    EXPECT_EQ(t.ticks, 5);
    // Only the countdown is left, still in its first wait, which shows that stopping by name
    // spares the other routines.
    EXPECT_EQ(h.engine.routineCount(), 1u);
    t.stopAllRoutines();
    EXPECT_EQ(h.engine.routineCount(), 0u);

    auto& s = h.engine.createObject("s").add<Timer>();
    s.startRoutine("self", s.selfStopping());
    h.step(10);
    EXPECT_EQ(s.ticks, 3);
    EXPECT_EQ(h.engine.routineCount(), 0u);
}

TEST(Routines, PausedWhileDisabledAndEndWithTheirComponent) {
    Harness h;
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step();
    t.startRoutine("loop", t.forever());
    t.enabled = false;
    h.step(5);
    EXPECT_EQ(t.ticks, 1);
    t.enabled = true;
    // Two frames add two ticks, 1 to 3: the five frames spent disabled are not made up.
    h.step(2);
    EXPECT_EQ(t.ticks, 3);
    h.engine.destroy(t.object());
    h.step(2);
    EXPECT_EQ(h.engine.routineCount(), 0u);
}

TEST(Routines, AFailingRoutineIsLoggedAndEnds) {
    Harness h;
    auto& t = h.engine.createObject("Keeper").add<Timer>();
    t.throwInRoutine = true;
    h.step();
    t.startRoutine("countdown");
    // Longer than both waits together (6 seconds), so a routine that survived the throw would have
    // noted a second wake.
    h.runSeconds(8);
    EXPECT_EQ(t.wakes.size(), 1u);
    EXPECT_TRUE(h.engine.log.contains("Keeper (Timer) routine countdown: broken routine"));
    EXPECT_EQ(h.engine.routineCount(), 0u);
}

TEST(Routines, UnknownOperationIsAnErrorLine) {
    Harness h;
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step();
    t.startRoutine(std::string_view("nope"));
    EXPECT_FALSE(t.invoke("nope"));
    EXPECT_EQ(h.engine.log.entries().back().level, LogLevel::Error);
}

TEST(Routines, PhysicsStepWaitsResumeOncePerStep) {
    Harness h({.fps = 25});  // two steps per frame
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step();
    t.startRoutine("steps", t.onSteps());
    h.step(5);
    // 5 frames of 2 steps each.
    EXPECT_EQ(t.physicsResumes, 10);
}

TEST(RepeatedCalls, DelayThenIntervalInGameTime) {
    Harness h({.fps = 50});
    auto& t = h.engine.createObject("t").add<Timer>();
    h.step();
    t.invokeRepeating("tick", 1.0f, 0.5f);
    // Frames last 0.02 s, so this stops one frame short of the first call at 1.0; the next 0.04 s
    // goes one frame past it, keeping later checks off the exact due times.
    h.runSeconds(0.98);
    EXPECT_EQ(t.ticks, 0);
    h.runSeconds(0.04);
    EXPECT_EQ(t.ticks, 1);
    // Game time since the call is now about 2.02 s: calls at 1.0, 1.5 and 2.0.
    h.runSeconds(1.0);
    EXPECT_EQ(t.ticks, 3);
    h.engine.time.setTimeScale(2);
    h.runSeconds(1.0);  // two game seconds: four more
    EXPECT_EQ(t.ticks, 7);
    t.cancelInvoke("tick");
    // At scale 2 this is four game seconds, room for eight more calls had the cancel not worked.
    h.runSeconds(2);
    EXPECT_EQ(t.ticks, 7);
}

}  // namespace
}  // namespace sk

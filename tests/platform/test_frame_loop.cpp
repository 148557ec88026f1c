// The frame loop: the order of one frame, the fixed-step accumulator, time scale, input edges.

#include <gtest/gtest.h>

#include "platform/core/harness.h"
#include "tests/support/recorder.h"

namespace sk {
namespace {

using test::CallLog;
using test::Recorder;

// Writes down the frame phases a system sees.
class PhaseSystem : public System {
  public:
    // The log is kept by reference, so it must outlive this system.
    explicit PhaseSystem(CallLog& c) : calls(c) {}
    const char* systemName() const override { return "phases"; }
    void physicsStep(Engine&) override { calls.push_back("system.physics"); }
    void frame(Engine&) override { calls.push_back("system.frame"); }
    void render(Engine& e) override {
        calls.push_back("system.render");
        if (doomed) e.destroy(*doomed);  // destruction still waits for the end of the frame
        // Cleared so that later frames do not destroy the same object again through a stale
        // pointer.
        doomed = nullptr;
    }
    CallLog& calls;
    SceneObject* doomed = nullptr;
};

// Claims each press by returning true, which is what brings the drag and release that follow to
// this layer.
class PhaseLayer : public PointerLayer {
  public:
    explicit PhaseLayer(CallLog& c) : calls(c) {}
    int priority() const override { return 0; }
    bool press(Engine&, vec2) override {
        calls.push_back("pointer.press");
        return true;
    }
    void drag(Engine&, vec2) override { calls.push_back("pointer.drag"); }
    void release(Engine&, vec2) override { calls.push_back("pointer.release"); }
    CallLog& calls;
};

// Starts one endless routine of each wait kind and a repeated call; each notes when it runs.
class Waiter : public ComponentOf<Waiter> {
  public:
    SK_COMPONENT(Waiter)
    CallLog* calls = nullptr;
    // Runs inside the first step, after the test has set `calls`. The repeat interval of 0.02 s
    // equals one frame at 50 fps, so a frame holds one ping.
    void firstRun() override {
        startRoutine("a", waitFor(nextPhysicsStep(), "routine.physics"));
        startRoutine("b", waitFor(nextFrame(), "routine.nextFrame"));
        startRoutine("c", waitFor(endOfFrame(), "routine.endOfFrame"));
        invokeRepeating("ping", 0, 0.02f);
    }
    void declareOperations() override {
        addOperation("ping", [this] { calls->push_back("invoke.ping"); });
    }
    // The label is taken by value because the routine outlives the call: a reference to the
    // temporary string would dangle after the first suspension. Awaiting before logging means that
    // starting the routine writes nothing; each entry marks a resumption.
    Routine waitFor(RoutineWait w, std::string label) {
        for (;;) {
            co_await w;
            calls->push_back(label);
        }
    }
};

TEST(FrameLoop, OneFrameRunsInTheDocumentedOrder) {
    CallLog calls;           // outlives the harness, whose scene notes its destruction
    Harness h({.fps = 50});  // exactly one physics step of 0.02 s per frame
    Engine& e = h.engine;
    auto sys = std::make_unique<PhaseSystem>(calls);
    // Ownership moves to the engine on the next line, so this raw pointer is how the test still
    // reaches the system.
    PhaseSystem* phases = sys.get();
    e.addSystem(std::move(sys));
    PhaseLayer layer(calls);
    e.addPointerLayer(&layer);
    SceneObject& o = e.createObject("o");
    auto& r = o.add<Recorder>();
    r.calls = &calls;
    e.createObject("w").add<Waiter>().calls = &calls;
    h.step();  // first frame: first runs start the routines
    // Drops the entries of the start-up frame, so the list below holds one steady frame.
    calls.clear();
    e.input.queuePress({10, 10});
    phases->doomed = &o;
    h.step();
    // The physics phase comes before the pointer events, and one frame carries both the press and
    // its first drag. The object doomed during render is still there through the end-of-frame
    // routines; its destruction is the last entry.
    const CallLog expected = {
        "r.physicsStep", "routine.physics",    "system.physics", "pointer.press", "pointer.drag",
        "r.frame",       "routine.nextFrame",  "invoke.ping",    "system.frame",  "r.afterFrame",
        "system.render", "routine.endOfFrame", "r.destroyed",
    };
    EXPECT_EQ(calls, expected);
}

TEST(FrameLoop, CreatedAndFirstRunComeBeforeTheFirstFrameAndStep) {
    CallLog calls;  // outlives the harness, whose scene notes its destruction
    Harness h({.fps = 50});
    auto& r = h.engine.createObject("o").add<Recorder>();
    r.calls = &calls;  // added to a live scene: created has already run without a log
    h.step();
    const CallLog expected = {"r.firstRun", "r.physicsStep", "r.frame", "r.afterFrame"};
    EXPECT_EQ(calls, expected);
}

TEST(FrameLoop, DisabledComponentWaitsForItsFirstRun) {
    CallLog calls;  // outlives the harness, whose scene notes its destruction
    Harness h({.fps = 50});
    auto& r = h.engine.createObject("o").add<Recorder>();
    r.calls = &calls;
    r.enabled = false;
    // Three frames pass without an entry, yet the first run is only postponed: it leads the log
    // once the component is enabled.
    h.step(3);
    EXPECT_TRUE(calls.empty());
    r.enabled = true;
    h.step();
    EXPECT_EQ(calls.front(), "r.firstRun");
}

// Expected steps are seconds * scale / 0.02, whatever the frame rate: 2 s at scale 4 is 8 s of
// game time, so 400 steps.
struct StepCase {
    int fps;
    float scale;
    double seconds;
    uint64_t steps;
};

class AccumulatorTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(AccumulatorTest, StepsFollowGameTime) {
    const StepCase c = GetParam();
    Harness h({.fps = c.fps});
    h.engine.time.setTimeScale(c.scale);
    h.runSeconds(c.seconds);
    EXPECT_EQ(h.engine.time.stepCount(), c.steps);
    EXPECT_NEAR(h.engine.time.gameTime(), c.seconds * c.scale, 1e-6);
}

// Each total is a whole number of steps, so the last step falls due right at the end of the run,
// where a rounding loss in the accumulator would show as a missing step. Scale 0 must give no
// steps at all.
INSTANTIATE_TEST_SUITE_P(Rates, AccumulatorTest,
                         ::testing::Values(StepCase{60, 1, 3, 150}, StepCase{30, 1, 3, 150},
                                           StepCase{144, 1, 3, 150}, StepCase{60, 2, 3, 300},
                                           StepCase{60, 0.5f, 3, 75}, StepCase{60, 0, 3, 0},
                                           StepCase{30, 4, 2, 400}));

TEST(FrameLoop, StepBacklogIsCappedAndDropped) {
    Harness h({.fps = 1});  // one frame of a whole second owes 50 steps
    // With 50 steps owed and 8 allowed, the cap decides the count in both frames.
    h.engine.time.setMaxStepsPerFrame(8);
    h.step();
    EXPECT_EQ(h.engine.time.stepCount(), 8u);
    h.step();
    EXPECT_EQ(h.engine.time.stepCount(), 16u);  // the dropped backlog is not carried over
}

TEST(FrameLoop, SmoothedFrameDurationFollowsTheScaledFrame) {
    Harness h({.fps = 60});
    // The smoothed value needs many frames to settle, both here and after the change of scale.
    h.step(200);
    EXPECT_NEAR(h.engine.time.smoothDeltaTime(), 1.0f / 60, 1e-6);
    h.engine.time.setTimeScale(2);
    h.step(200);
    EXPECT_NEAR(h.engine.time.smoothDeltaTime(), 2.0f / 60, 1e-5);
}

TEST(Input, EdgesPerFrameAndPressReleaseNeverShareAFrame) {
    Input in;
    in.queuePress({1, 2});
    // Both events are queued before one beginFrame(). The press comes out first and the release
    // waits for the next frame, so a quick tap is still seen as held for one frame.
    in.queueRelease({3, 4});
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), vec2(1, 2));
    in.beginFrame();
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), vec2(3, 4));
    // An edge lasts a single frame: with nothing queued, the release is gone.
    in.beginFrame();
    EXPECT_FALSE(in.pointerReleased());
    in.queueKey(Key::Delete);
    // The pointer is already up, so there is no press for this release to end.
    in.queueRelease({0, 0});  // a stray release is ignored
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::Delete));
    EXPECT_FALSE(in.backPressed());
    EXPECT_FALSE(in.pointerReleased());
}

TEST(Input, PointerLayersTakePressesByPriority) {
    struct Layer : PointerLayer {
        int prio;
        bool takes;
        int presses = 0, drags = 0, releases = 0;
        Layer(int p, bool t) : prio(p), takes(t) {}
        int priority() const override { return prio; }
        bool press(Engine&, vec2) override {
            ++presses;
            return takes;
        }
        void drag(Engine&, vec2) override { ++drags; }
        void release(Engine&, vec2) override { ++releases; }
    };
    Harness h;
    // The higher priority is asked first. uiMiss sees the press but declines it, so it falls
    // through to world, which then owns the drags and the release.
    Layer world(0, true), uiMiss(10, false), uiHit(10, true);
    h.engine.addPointerLayer(&world);
    h.engine.addPointerLayer(&uiMiss);
    h.press({5, 5});
    h.step(3);
    h.release({5, 5});
    h.step();
    EXPECT_EQ(uiMiss.presses, 1);
    EXPECT_EQ(world.presses, 1);
    // One drag for each of the three held frames, the press frame included; the release frame adds
    // none.
    EXPECT_EQ(world.drags, 3);
    EXPECT_EQ(world.releases, 1);
    // uiHit takes the second press at priority 10, so it never reaches world, whose count stays at
    // 1.
    h.engine.addPointerLayer(&uiHit);
    h.press({5, 5});
    h.step();
    h.release({5, 5});
    h.step();
    EXPECT_EQ(world.presses, 1);
    EXPECT_EQ(uiHit.releases, 1);
}

}  // namespace
}  // namespace sk

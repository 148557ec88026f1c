// An idle frame allocates nothing: a scene of components, routines and a repeated call runs
// frames while every heap allocation of the process is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/harness.h"

#include "tests/support/count_allocations.h"

namespace sk {
namespace {

class Idle : public ComponentOf<Idle> {
  public:
    SK_COMPONENT(Idle)
    int n = 0;
    void declareOperations() override {
        addOperation("tick", [this] { ++n; });
    }
    void firstRun() override {
        startRoutine("loop", loop());
        invokeRepeating("tick", 0.1f, 0.1f);
    }
    void frame() override { object().translate({0, 0, 0.001f}); }
    void physicsStep() override { n += engine().input.pointerHeld() ? 1 : 0; }
    Routine loop() {
        for (;;) {
            co_await waitSeconds(0.05);
            co_await endOfFrame();
            co_await nextFrame();
        }
    }
};

TEST(IdleFrame, AllocatesNothing) {
    Harness h({.fps = 60});
    Engine& e = h.engine;
    e.log.setEcho(false);
    for (int i = 0; i < 200; ++i) e.createObject("idle").add<Idle>();
    SceneObject& moving = e.createObject("tweened");
    h.step(30);  // warm up: first runs, vectors reach their sizes
    e.tweens.moveX(moving, 100, 1000);
    h.step(30);
    const long before = test::allocationCount();
    h.step(120);
    EXPECT_EQ(test::allocationCount() - before, 0);
}

// The app's headless run measures every frame; a long run keeps a summary of their times, not
// each one, so its memory does not grow with the frames.
TEST(IdleFrame, MeasuredFramesAllocateNothing) {
    Harness h({.fps = 60, .measure = true});
    h.engine.log.setEcho(false);
    h.engine.createObject("idle").add<Idle>();
    h.step(30);
    const long before = test::allocationCount();
    h.step(20000);
    EXPECT_EQ(test::allocationCount() - before, 0);
    EXPECT_GT(h.frameTimes().percentile(50), 0);
}

}  // namespace
}  // namespace sk

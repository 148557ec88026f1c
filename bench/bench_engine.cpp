// Engine overhead per frame: 1,000 components that each have a frame and a physics-step hook,
// one physics step per frame (50 frames per second), and routines and tweens in flight.

#include <benchmark/benchmark.h>

#include "platform/core/harness.h"

namespace sk {
namespace {

class Busy : public ComponentOf<Busy> {
  public:
    SK_COMPONENT(Busy)
    float x = 0;
    // With one physics step per frame, x gains 1 and loses 0.5, a net 0.5 per frame; work this
    // small leaves the hook calls as the main cost.
    void frame() override { x += 1; }
    void physicsStep() override { x -= 0.5f; }
};

class Bouncer : public ComponentOf<Bouncer> {
  public:
    SK_COMPONENT(Bouncer)
    void firstRun() override { startRoutine("bounce", bounce()); }
    Routine bounce() {
        for (;;) {
            object().translate({0, 0.01f, 0});
            // Hands control back to the engine once per pass; without this wait the endless loop
            // would never return.
            co_await endOfFrame();
        }
    }
};

void BM_FrameWith1000Components(benchmark::State& state) {
    Harness h({.fps = 50});
    Engine& e = h.engine;
    e.log.setEcho(false);
    for (int i = 0; i < 1000; ++i) {
        SceneObject& o = e.createObject("busy");
        o.add<Busy>();
        // Objects 0, 10, ... 990 also run a routine, so 100 of them resume every frame.
        if (i % 10 == 0) o.add<Bouncer>();
    }
    // Runs before the timed loop, so start-up work stays out of the measurement.
    h.step(2);
    for (auto _ : state) h.step(1);
    state.counters["components"] = 1000;
    // Averaged over the engine's whole life, the untimed frames above included.
    state.counters["steps_per_frame"] =
        benchmark::Counter(double(e.time.stepCount()) / double(e.time.frameCount()));
}
BENCHMARK(BM_FrameWith1000Components)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Harness h({.fps = 50});
    for (auto _ : state) h.step(1);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndDestroyTemplate(benchmark::State& state) {
    Harness h({.fps = 50});
    Engine& e = h.engine;
    auto templ = std::make_unique<SceneObject>("platform");
    // Each pass hangs a marker under its own holder, so a copy has 13 objects: the root, 6 holders
    // and 6 markers.
    for (int i = 0; i < 6; ++i) templ->addChild("holder").addChild("marker").add<Busy>();
    for (auto _ : state) {
        SceneObject& c = e.spawn(*templ, {0, 5, 6}, quat(1, 0, 0, 0));
        e.destroy(c);
        // This frame is timed too; BM_EmptyFrame shows roughly how much of the result it accounts
        // for.
        h.step(1);
    }
}
BENCHMARK(BM_SpawnAndDestroyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();

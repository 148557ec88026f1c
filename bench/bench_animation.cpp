// Animation sampling: 100 animators with 10 curves each (three objects of an archer's tree), one
// frame of the animation system's pass. Goal: under 100 µs per frame.

#include <benchmark/benchmark.h>

#include "platform/animation.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

constexpr int kAnimators = 100;

// Ten curves: the root's position (3), the bow's rotation (3), the body's scale (3) and the
// arrow's height (1), four keys each, smooth and linear.
ClipRef tenCurveClip(const char* name, float length) {
    auto c = std::make_shared<AnimationClip>(name);
    const float q = length / 3;
    c->position(
         "", {{0, {0, 0, 0}}, {q, {0.1f, 0.3f, 0}}, {2 * q, {0.2f, 0.1f, 0}}, {length, {0, 0, 0}}},
         Interpolation::Smooth)
        .rotation("body/bow",
                  {{0, {0, 0, 0}}, {q, {10, 5, 0}}, {2 * q, {20, -5, 3}}, {length, {0, 0, 0}}})
        .scale(
            "body",
            {{0, {1, 1, 1}}, {q, {1.1f, 0.9f, 1}}, {2 * q, {0.95f, 1.05f, 1}}, {length, {1, 1, 1}}},
            Interpolation::Smooth)
        .curve("body/bow/arrow", Channel::PositionY,
               {{0, 0}, {q, 0.2f}, {2 * q, 0.1f}, {length, 0}});
    return c;
}

struct Crowd {
    Harness h{{.fps = 60}};
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
    Crowd() {
        h.engine.log.setEcho(false);
        controller->state("idle", tenCurveClip("idle", 1.3f)).loop();
        controller->state("shoot", tenCurveClip("shoot", 0.4f)).then("idle");
        controller->fromStateOnTrigger("idle", "atk", "shoot");
        for (int i = 0; i < kAnimators; ++i) {
            SceneObject& o = h.engine.createObject("archer");
            o.addChild("body").addChild("bow").addChild("arrow");
            o.add<Animator>().controller = controller;
        }
        h.step(2);
    }
};

void BM_SampleOneFrame100Animators10Curves(benchmark::State& state) {
    Crowd c;
    AnimationSystem& sys = AnimationSystem::of(c.h.engine);
    for (auto _ : state) sys.frame(c.h.engine);
    state.counters["animators"] = kAnimators;
    state.counters["curves"] = kAnimators * 10;
}
BENCHMARK(BM_SampleOneFrame100Animators10Curves)->Unit(benchmark::kMicrosecond);

// The same pass while every animator fires a trigger transition and its `then` chain often.
void BM_SampleOneFrameWithTransitions(benchmark::State& state) {
    Crowd c;
    AnimationSystem& sys = AnimationSystem::of(c.h.engine);
    std::vector<Animator*> animators;
    for (auto& r : c.h.engine.roots()) animators.push_back(r->get<Animator>());
    for (auto _ : state) {
        for (Animator* a : animators) a->setTrigger("atk");
        sys.frame(c.h.engine);
    }
    state.counters["animators"] = kAnimators;
}
BENCHMARK(BM_SampleOneFrameWithTransitions)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same scene, for the share the animators take of it.
void BM_EngineFrame100Animators(benchmark::State& state) {
    Crowd c;
    for (auto _ : state) c.h.step(1);
}
BENCHMARK(BM_EngineFrame100Animators)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();

// One physics step with 200 dynamic bodies resting on a floor and 100 triggers, while a
// kinematic body with a trigger volume sweeps through them: the cost of syncing the scene, the
// Bullet step, writing placements back, and reading and delivering the contact events.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/harness.h"
#include "platform/physics.h"

namespace sk {
namespace {

// Counts the contact events its object hears.
class Tally : public ComponentOf<Tally> {
  public:
    SK_COMPONENT(Tally)
    static inline long events = 0;
    void triggerEnter(Collider&) override { ++events; }
    void triggerStay(Collider&) override { ++events; }
    void collisionEnter(const Collision&) override { ++events; }
};

// The scene: a floor, a 10 × 10 grid of trigger zones 2 units apart, 200 bodies on the floor
// (half of them standing in zones), and the sweeping kinematic runner.
struct Field {
    explicit Field(Harness& h) : e(h.engine) {
        e.log.setEcho(false);
        SceneObject& floor = e.createObject("floor");
        floor.setPosition({9.f, -0.5f, 9.f});
        floor.add<BoxCollider>().size = {60, 1, 60};
        for (int i = 0; i < 100; ++i) {
            SceneObject& z = e.createObject("zone");
            z.setPosition({2.f * (i % 10), 1.f, 2.f * (i / 10)});
            auto& c = z.add<BoxCollider>();
            c.size = {1.2f, 2.f, 1.2f};
            c.isTrigger = true;
            z.add<Tally>();
        }
        for (int i = 0; i < 200; ++i) {
            SceneObject& b = e.createObject("body");
            const float x =
                2.f * (i % 10) + (i < 100 ? 0.f : 1.f);  // the second half between zones
            b.setPosition({x, 0.3f, 2.f * ((i / 10) % 10)});
            b.add<SphereCollider>().radius = 0.3f;
            b.add<RigidBody>().mass = 1.f;
            b.add<Tally>();
        }
        runner = &e.createObject("runner");
        auto& volume = runner->add<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.4f;
        runner->add<RigidBody>().isKinematic = true;
        runner->add<Tally>();
        world = &PhysicsWorld::of(e);
    }
    // Places the runner on its sweep: along each row of zones in turn, 0.25 units per step.
    void moveRunner(long step) {
        const float along = float(step % 80) * 0.25f;
        const float row = float((step / 80) % 10) * 2.f;
        runner->setPosition({along, 1.f, row});
    }
    Engine& e;
    SceneObject* runner = nullptr;
    PhysicsWorld* world = nullptr;
};

void BM_PhysicsStep200Bodies100Triggers(benchmark::State& state) {
    Harness h({.fps = 50});
    Field f(h);
    h.runSeconds(2);  // bodies settle on the floor
    long step = 0;
    const long before = Tally::events;
    for (auto _ : state) {
        f.moveRunner(step++);
        f.world->physicsStep(h.engine);
    }
    const PhysicsWorld::Stats s = f.world->stats();
    state.counters["bodies"] = s.bodies;
    state.counters["statics"] = s.staticColliders;
    state.counters["pairs"] = s.touchingPairs;
    state.counters["events_per_step"] = double(Tally::events - before) / double(step);
}
BENCHMARK(BM_PhysicsStep200Bodies100Triggers)->Unit(benchmark::kMicrosecond);

// The same step with 10 of the zones following the runner and 5 breathing in size, as the
// runner game's ball-following triggers and the archery wind zone do: arg 1. Arg 0 is the
// baseline, the same zones standing still, measured in the same run.
void BM_PhysicsStepAnimatedTriggers(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    Harness h({.fps = 50});
    Field f(h);
    std::vector<SceneObject*> followers, breathers;
    for (int i = 0; i < 15; ++i) {
        SceneObject& z = f.e.createObject("animated zone");
        z.setPosition({2.f * float(i), 1.f, -4.f});
        auto& c = z.add<BoxCollider>();
        c.size = {1.f, 1.f, 1.f};
        c.center = {0.f, 0.f, 0.5f};
        c.isTrigger = true;
        z.add<Tally>();
        (i < 10 ? followers : breathers).push_back(&z);
    }
    h.runSeconds(2);
    long step = 0;
    for (auto _ : state) {
        f.moveRunner(step);
        if (animated) {
            const vec3 at = f.runner->position();
            for (size_t i = 0; i < followers.size(); ++i)
                followers[i]->setPosition(at + vec3(0.f, 0.f, 0.3f * float(i)));
            const float k = 1.5f + 0.5f * std::sin(0.1f * float(step));
            for (SceneObject* b : breathers) b->setLocalScale({1.f, 1.f, k});
        }
        ++step;
        f.world->physicsStep(h.engine);
    }
}
BENCHMARK(BM_PhysicsStepAnimatedTriggers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same scene through whole headless frames (one physics step each), for context.
void BM_FrameWithPhysics(benchmark::State& state) {
    Harness h({.fps = 50});
    Field f(h);
    h.runSeconds(2);
    long step = 0;
    for (auto _ : state) {
        f.moveRunner(step++);
        h.step(1);
    }
}
BENCHMARK(BM_FrameWithPhysics)->Unit(benchmark::kMicrosecond);

// A ray through the field from above, as a press on the screen casts one.
void BM_Raycast(benchmark::State& state) {
    Harness h({.fps = 50});
    Field f(h);
    h.runSeconds(2);
    RaycastHit hit;
    int i = 0;
    for (auto _ : state) {
        const Ray ray{{float(i % 19), 20.f, float((i / 19) % 19)}, {0.f, -1.f, 0.f}};
        benchmark::DoNotOptimize(f.world->raycast(ray, hit));
        ++i;
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();

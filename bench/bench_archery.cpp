// The archery match: one frame of the real scene "gameMission" with 30 of the player's arrows
// in flight and two wind zones pushing them (physics included, one step per frame at 50 frames
// per second); one stroke plan of the autoplay; and a frame of an autoplayed match.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "archery/combat/atkObjS.h"
#include "archery/combat/control.h"
#include "archery/combat/enemy.h"
#include "archery/combat/faceTowards.h"
#include "archery/flow/StrokePlanner.h"
#include "common/keys.h"
#include "common/vocabulary.h"
#include "content/archery/archery_scenes.h"
#include "platform/core/harness.h"
#include "platform/physics.h"

namespace sk {
namespace {

constexpr int kArrows = 30;

// The match at level 1 with its archers holding fire, and two zones across the field.
struct Field {
    Harness h{{.fps = 50, .seed = 3}};
    Engine& e = h.engine;
    std::vector<Ref<SceneObject>> arrows;

    Field() {
        e.log.setEcho(false);
        registerArcheryContent(e);
        e.store().setInt(keys::level, 1);
        e.loadSceneNow("gameMission");
        h.step();
        e.findWithTag(tags::player)->get<control>()->enabled = false;
        for (SceneObject* o : e.findAllWithTag(tags::enemy)) o->get<enemy>()->enabled = false;
        zone({1, 5, 0}, {7, 8, 0});
        zone({6, 9, 0}, {11, 4, 0});
        arrows.resize(kArrows);
        refill();
        h.step(5);
    }
    void zone(vec3 from, vec3 to) {
        SceneObject& z = e.spawn(*e.resources.loadTemplate("wind"), from, quat(1, 0, 0, 0));
        faceTowards(z, to);
        z.setLocalScale({1, 1, distance(from, to)});
    }
    // Arrows that stuck or left are replaced by new ones leaving from under the first zone.
    void refill() {
        SceneObject* templ = e.resources.loadTemplate("archery/arrow");
        for (auto& a : arrows) {
            if (a) {
                const atkObjS* s = a->get<atkObjS>();
                if (s && s->rig && s->rig->enabled) continue;
                e.destroy(*a);
            }
            const vec3 at(e.random.range(-1.f, 3.f), e.random.range(2.f, 6.f), 0);
            const float angle = e.random.range(25.f, 70.f);
            SceneObject& arrow = e.spawn(*templ, at, eulerToQuat({-angle, 90, 0}));
            atkObjS& s = *arrow.get<atkObjS>();
            s.power = e.random.range(45.f, 65.f);
            s.begin();
            a = &arrow;
        }
    }
    int flying() const {
        int n = 0;
        for (auto& a : arrows)
            if (a && a->get<atkObjS>()->rig && a->get<atkObjS>()->rig->enabled) ++n;
        return n;
    }
};

void BM_MatchFrameWith30ArrowsAndTwoZones(benchmark::State& state) {
    Field f;
    int frames = 0;
    double inFlight = 0;
    for (auto _ : state) {
        f.h.step();
        ++frames;
        state.PauseTiming();
        inFlight += f.flying();
        f.refill();
        state.ResumeTiming();
    }
    state.counters["arrows_in_flight"] = inFlight / frames;
    state.counters["bodies"] = PhysicsWorld::of(f.e).stats().bodies;
}
BENCHMARK(BM_MatchFrameWith30ArrowsAndTwoZones)->Unit(benchmark::kMicrosecond);

void BM_StrokePlan(benchmark::State& state) {
    StrokePlanner p;
    p.mass = 0.1f;
    p.drag = 0.05f;
    p.windPower = 60;
    p.zoneSize = {2, 2.2f};
    p.goal = {{11.65f, 0.3f, -0.35f}, {12.35f, 2.4f, 0.35f}};
    p.obstacles = {{{-2.1f, -1.2f, -1.2f}, {2.1f, 0, 1.2f}},
                   {{10.4f, -0.9f, -1.2f}, {13.6f, 0.3f, 1.2f}}};
    // A short shot: without wind it lands on the ground halfway.
    const vec3 from(0.8f, 2.2f, 0), velocity(5.5f, 6.5f, 0);
    bool hit = false;
    for (auto _ : state) {
        auto plan = p.plan(from, velocity, 0.04f, 1.06f, nullptr);
        hit = plan && plan->outcome.hit;
        benchmark::DoNotOptimize(plan);
    }
    state.counters["plan_hits"] = hit ? 1 : 0;
}
BENCHMARK(BM_StrokePlan)->Unit(benchmark::kMicrosecond);

void BM_AutoplayedMatchFrame(benchmark::State& state) {
    Harness h({.fps = 60, .seed = 7});
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.app.autoplay = true;
    registerArcheryContent(e);
    e.store().setInt(keys::level, 1);
    e.loadSceneNow("gameMission");
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) h.step();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["wins"] = double(std::stoi(e.app.reportFields["wins"]));
    // The speed in frames against real time (1x), and the goal for headless runs.
    state.counters["frames_x_realtime"] = double(state.iterations()) / 60.0 / wall;
    state.counters["goal_x_realtime"] = 1000;
}
BENCHMARK(BM_AutoplayedMatchFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();

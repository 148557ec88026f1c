// The runner game on autoplay, headless at 60 frames per second with rendering off: game
// seconds simulated per wall second, the speed in frames against real time, and the cost of one
// frame of play.

#include <benchmark/benchmark.h>

#include <chrono>

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/RunnerAutoplay.h"

namespace sk {
namespace {

void BM_RunnerAutoplay(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Harness h({.fps = 60, .seed = 3});
        h.engine.log.setEcho(false);
        registerContent(h.engine);
        h.engine.loadSceneNow("0");
        addRunnerAutoplay(h.engine, 40, 3);  // a miss now and then: deaths and restarts too
        const double g0 = h.engine.time.gameTime();
        const auto t0 = std::chrono::steady_clock::now();
        h.runSeconds(120);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gameSeconds += h.engine.time.gameTime() - g0;
        frames += int64_t(h.frames());
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["us_per_frame"] = wallSeconds * 1e6 / double(frames);
    // The speed in frames against real time (1x), and the goal for headless runs.
    state.counters["frames_x_realtime"] = double(frames) / 60.0 / wallSeconds;
    state.counters["goal_x_realtime"] = 1000;
}
BENCHMARK(BM_RunnerAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();

// Recordings: what recording costs per frame beside the same frames without it, how fast a
// recording replays headless, and what the shared maths functions cost beside the C library's.
//
//   build/bench/bench_replay
// Frames/Recorded: a runner autoplay, one frame per iteration (the recorder's checkpoint digest
// once a second included). Replay: a 60-second recording of each game replayed whole; its
// "x_realtime" counter is game frames ÷ 60 per wall second. Maths: one call per iteration of
// the function the game links (musl's) and of the C library's own (looked up in libm.so.6).

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <map>
#include <memory>

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "replay/recorder.h"
#include "replay/replay.h"
#include "runner/play/RunnerAutoplay.h"
#include "tests/replay/session_fixture.h"

namespace sk {
namespace {

// A runner (or duel) with its autoplayer, set up as the app does, optionally recorded.
struct Played {
    Harness h{{.fps = 60, .seed = 7}};
    std::unique_ptr<replay::Recorder> recorder;
    Played(const std::string& scene, bool record) {
        Engine& e = h.engine;
        e.log.setEcho(false);
        e.app.autoplay = true;
        registerContent(e);
        e.setStore(std::make_unique<SaveStore>(e.log));
        replay::preloadClips(e);
        addRunnerAutoplay(e, 40, 7);
        replay::RecordSetup setup;
        setup.scene = scene;
        setup.seed = 7;
        setup.autoplay = true;
        setup.autoplayMiss = 40;
        setup.settings = replay::readSettingsText().value_or("");
        replay::startServices(e, setup.settings, true);
        if (record) recorder = std::make_unique<replay::Recorder>(e, setup);
        e.loadSceneNow(scene);
        h.runSeconds(5);  // past the start and its allocations
    }
};

void frames(benchmark::State& state, const char* scene, bool record) {
    Played p(scene, record);
    for (auto _ : state) p.h.step(1);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
void BM_RunnerFrame(benchmark::State& s) {
    frames(s, "0", false);
}
void BM_RunnerFrameRecorded(benchmark::State& s) {
    frames(s, "0", true);
}
void BM_DuelFrame(benchmark::State& s) {
    frames(s, "gameMission", false);
}
void BM_DuelFrameRecorded(benchmark::State& s) {
    frames(s, "gameMission", true);
}
BENCHMARK(BM_RunnerFrame);
BENCHMARK(BM_RunnerFrameRecorded);
BENCHMARK(BM_DuelFrame);
BENCHMARK(BM_DuelFrameRecorded);

replay::Recording recordSixty(const char* scene) {
    Played p(scene, true);
    p.h.runSeconds(55);
    return p.recorder->finish();
}

void replaying(benchmark::State& state, const char* scene) {
    const replay::Recording rec = recordSixty(scene);
    uint64_t frames = 0;
    for (auto _ : state) {
        const replay::ReplayResult r = replay::replayHeadless(rec);
        if (r.outcome != replay::Outcome::Match) state.SkipWithError("the replay did not match");
        frames += r.frames;
    }
    state.SetItemsProcessed(int64_t(frames));
    state.counters["x_realtime"] =
        benchmark::Counter(double(frames) / 60.0, benchmark::Counter::kIsRate);
}
void BM_ReplayRunnerMinute(benchmark::State& s) {
    replaying(s, "0");
}
void BM_ReplayDuelMinute(benchmark::State& s) {
    replaying(s, "gameMission");
}
BENCHMARK(BM_ReplayRunnerMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayDuelMinute)->Unit(benchmark::kMillisecond);

// ---- The maths functions: the game's (musl's) and the C library's --------------------------

template <class F>
F cLibrary(const char* name) {
    static void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    return libm ? reinterpret_cast<F>(dlsym(libm, name)) : nullptr;
}

// Arguments walk through [-reach, reach] (the game's angles: a few turns; asin's, acos's: 1).
template <class T>
void oneArgument(benchmark::State& state, T (*f)(T), T reach) {
    if (!f) {
        state.SkipWithError("no such function in libm.so.6");
        return;
    }
    const T step = reach * T(0.0137);
    T x = -reach;
    T sum = 0;
    for (auto _ : state) {
        sum += f(x);
        x += step;
        if (x > reach) x = -reach;
        benchmark::DoNotOptimize(sum);
    }
}

template <class T>
void twoArguments(benchmark::State& state, T (*f)(T, T)) {
    if (!f) {
        state.SkipWithError("no such function in libm.so.6");
        return;
    }
    T x = T(0.1), y = T(1.7);
    T sum = 0;
    for (auto _ : state) {
        sum += f(x, y);
        x += T(0.37);
        if (x > T(4)) x = T(0.05);
        benchmark::DoNotOptimize(sum);
    }
}

#define SK_MATHS_ONE(T, name, reach)                         \
    void BM_Maths_##name##_game(benchmark::State& s) {       \
        oneArgument<T>(s, &::name, reach);                   \
    }                                                        \
    void BM_Maths_##name##_clib(benchmark::State& s) {       \
        oneArgument<T>(s, cLibrary<T (*)(T)>(#name), reach); \
    }                                                        \
    BENCHMARK(BM_Maths_##name##_game);                       \
    BENCHMARK(BM_Maths_##name##_clib);
#define SK_MATHS_TWO(T, name)                             \
    void BM_Maths_##name##_game(benchmark::State& s) {    \
        twoArguments<T>(s, &::name);                      \
    }                                                     \
    void BM_Maths_##name##_clib(benchmark::State& s) {    \
        twoArguments<T>(s, cLibrary<T (*)(T, T)>(#name)); \
    }                                                     \
    BENCHMARK(BM_Maths_##name##_game);                    \
    BENCHMARK(BM_Maths_##name##_clib);

SK_MATHS_ONE(float, sinf, 20.f)
SK_MATHS_ONE(float, cosf, 20.f)
SK_MATHS_ONE(float, tanf, 20.f)
SK_MATHS_ONE(float, asinf, 1.f)
SK_MATHS_ONE(float, acosf, 1.f)
SK_MATHS_ONE(float, atanf, 20.f)
SK_MATHS_TWO(float, atan2f)
SK_MATHS_TWO(float, powf)
SK_MATHS_ONE(double, sin, 20.0)
SK_MATHS_ONE(double, cos, 20.0)
SK_MATHS_ONE(double, exp, 20.0)
SK_MATHS_TWO(double, pow)

// ---- A run at the end of a long session -----------------------------------------------------

// A run of about two minutes that ends after `sessionMinutes` of a window-style session
// (wavering frame durations, runs of a few seconds to a minute with the start screen and the
// game-over card between them, played by the autoplayer with misses): the recording of the
// session up to that run's end (what the game sent before runs had recordings of their own),
// or (`alone`) that run's own recording, which the game sends now. 0 minutes: the session's
// first run.
const replay::Recording& sessionRun(int sessionMinutes, bool alone) {
    static std::map<std::pair<int, bool>, replay::Recording> made;
    auto found = made.find({sessionMinutes, alone});
    if (found != made.end()) return found->second;
    test::SessionSetup s;
    s.seed = 21;
    s.autoplay = true;
    s.miss = 5;
    const double longFrom = sessionMinutes * 60.0;
    s.seconds = longFrom + 150;
    s.beforeFrame = [&](Engine&, double clock, RunnerAutoplay* bot) {
        // From the session's minute on, the autoplayer plays a long run, then misses again.
        bot->missEvery = clock >= longFrom && clock < longFrom + 118 ? 0 : 1;
    };
    const test::Session session = test::recordSession(s);
    // The first run that ended after the long stretch began.
    const replay::Recording* chosen = nullptr;
    for (const test::SessionRun& r : session.runs) {
        const double endsAt = double(r.upToEnd.frames.size()) / 60.0;
        if (endsAt > longFrom + 60) {
            chosen = alone ? (r.alone ? &*r.alone : nullptr) : &r.upToEnd;
            if (!chosen && alone && r.startFrame == 0) chosen = &r.upToEnd;  // the first run
            break;
        }
    }
    return made[{sessionMinutes, alone}] = chosen ? *chosen : replay::Recording{};
}

void replaySessionRun(benchmark::State& st, int minutes, bool alone) {
    const replay::Recording& rec = sessionRun(minutes, alone);
    if (rec.frames.empty()) {
        st.SkipWithError("no long run ended");
        return;
    }
    const std::vector<uint8_t> bytes = replay::encodeRecording(rec);
    for (auto _ : st) {
        const replay::ReplayResult r = replay::replayBytes(bytes);
        if (r.outcome != replay::Outcome::Match) st.SkipWithError("the replay parted");
        benchmark::DoNotOptimize(r.replayed.digest);
    }
    st.counters["bytes"] = double(bytes.size());
    st.counters["frames"] = double(rec.frames.size());
    st.counters["tiles"] = double(rec.final.tiles);
}
void BM_ReplayTwoMinuteRunFirstOfItsSession(benchmark::State& s) {
    replaySessionRun(s, 0, false);
}
void BM_ReplayTwoMinuteRunAfterThirtyMinutesAsTheSession(benchmark::State& s) {
    replaySessionRun(s, 30, false);
}
void BM_ReplayTwoMinuteRunAfterThirtyMinutesAlone(benchmark::State& s) {
    replaySessionRun(s, 30, true);
}
BENCHMARK(BM_ReplayTwoMinuteRunFirstOfItsSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayTwoMinuteRunAfterThirtyMinutesAsTheSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayTwoMinuteRunAfterThirtyMinutesAlone)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();

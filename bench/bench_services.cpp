// The runner game's services on the simulated platform services: what an idle frame of the
// services costs, a frame of the dead runner (50 score submissions a second), one submission
// answered, one SDK event handed from the worker thread to the main thread, and a vibration
// through the recording bridge and, when a JDK was found, through JNI into a JVM.

#include <benchmark/benchmark.h>

#include <memory>

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "platform/sim/recording_bridge.h"
#include "platform/sim/services.h"
#include "platform/sim/sim_ads.h"
#include "platform/sim/sim_game_services.h"
#include "runner/play/BallBehavior.h"
#include "runner/services/AdManager.h"
#include "runner/services/Leaderboard.h"
#include "runner/services/Vibration.h"
#ifdef SKARVEL_JAVA_CLASSES
#include <jni.h>

#include "platform/android/jni_bridge.h"
#include "tests/android/stand_in_jvm.h"
#endif

namespace sk {
namespace {

ServiceSettings benchSettings() {
    ServiceSettings s;
    s.simAds.loadLatency = 0.2;
    s.simAds.bannerFailureRate = s.simAds.interstitialFailureRate = s.simAds.rewardFailureRate = 0;
    s.simGames.signInLatency = 0.1;
    s.simGames.scoreLatency = 0.3;
    s.simGames.scoresFile = "memory";
    return s;
}

// An engine with the services installed, an AdManager and a Leaderboard, warmed up: banner on
// screen, signed in, every load answered.
struct ServicesEngine {
    explicit ServicesEngine(bool scene0 = false) {
        h.engine.log.setEcho(false);
        h.engine.log.setCapacity(4096);
        setAndroidBridge(std::make_shared<RecordingBridge>());
        registerContent(h.engine);
        SimServices::install(h.engine, benchSettings());
        if (scene0) {
            h.engine.loadSceneNow(0);
        } else {
            h.engine.createObject("AdManager").add<AdManager>();
            h.engine.createObject("Leaderboard").add<Leaderboard>();
        }
        h.runSeconds(3);
    }
    SimServices& sim() { return SimServices::of(h.engine); }
    Harness h{{.fps = 60}};
};

void BM_ServicesFrameIdle(benchmark::State& state) {
    ServicesEngine e;
    SimServices& sim = e.sim();
    for (auto _ : state) sim.frame(e.h.engine);
}
BENCHMARK(BM_ServicesFrameIdle);

// Whole engine frames of scene 0 at 60 fps: on the start screen, and with the runner dead (its
// physics step submits the best score in every step, 50 a second).
void BM_Scene0Frame(benchmark::State& state) {
    ServicesEngine e(true);
    const bool dead = state.range(0) != 0;
    if (dead) {
        e.h.script.add({ScriptAction::Kind::Tap, e.h.clock(), {}, "StartButton", Key::Escape, 0});
        e.h.runSeconds(3.5);
        BallBehavior::BB->isDead = true;
        e.h.runSeconds(2);
    }
    const int64_t before = Leaderboard::submissions;
    for (auto _ : state) e.h.step(1);
    state.counters["submissions_per_frame"] =
        benchmark::Counter(double(Leaderboard::submissions - before) / double(state.iterations()));
    state.counters["pending_reports"] = double(e.sim().games().pendingReports());
    state.SetLabel(dead ? "runner dead" : "start screen");
}
BENCHMARK(BM_Scene0Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One submission and its answer: the two log lines, the ring, the callback, the score book.
void BM_ScoreSubmissionAnswered(benchmark::State& state) {
    ServicesEngine e;
    SimGameServices& games = e.sim().games();
    double t = e.sim().now();
    int score = 0;
    for (auto _ : state) {
        Leaderboard::AddScoreToLeaderboard(++score % 1000);
        t += 1;
        games.update(t);
    }
}
BENCHMARK(BM_ScoreSubmissionAnswered);

// One SDK event from the worker thread to a handler on the main thread: scheduled, run on the
// worker (which posts it), handed over by the drain.
void BM_SdkEventToMainThread(benchmark::State& state) {
    ServicesEngine e;
    SimServices& sim = e.sim();
    int handled = 0;
    MainThreadQueue* queue = &sim.mainThread();
    const std::function<void(const std::function<void()>&)> run =
        [](const std::function<void()>& f) { f(); };
    for (auto _ : state) {
        sim.sdkThread().schedule(0, [queue, &handled] { queue->post([&handled] { ++handled; }); });
        sim.sdkThread().runDue(1e9, e.h.engine.log);
        queue->drain(run);
    }
    benchmark::DoNotOptimize(handled);
}
BENCHMARK(BM_SdkEventToMainThread)->UseRealTime();

void BM_VibrateRecordingBridge(benchmark::State& state) {
    setAndroidBridge(std::make_shared<RecordingBridge>(nullptr, 1024));
    for (auto _ : state) Vibration::Vibrate(35);
    setAndroidBridge(nullptr);
}
BENCHMARK(BM_VibrateRecordingBridge);

#ifdef SKARVEL_JAVA_CLASSES
JavaVM* javaVm() {
    return test::standInJvm(SKARVEL_JAVA_CLASSES);
}

// A vibration through JNI into the stand-in vibrator (which records a line in Java); the
// Java-side record is emptied now and then outside the timing.
void BM_VibrateJni(benchmark::State& state) {
    if (!javaVm()) {
        state.SkipWithError("the JVM did not start");
        return;
    }
    auto jni = std::make_shared<JniBridge>(javaVm());
    setAndroidBridge(jni);
    JavaRef calls = jni->loadClass("com.skarvel.test.Calls");
    int n = 0;
    for (auto _ : state) {
        Vibration::Vibrate(35);
        if (++n % 4096 == 0) {
            state.PauseTiming();
            jni->invokeStatic(calls, "drain");
            state.ResumeTiming();
        }
    }
    jni->invokeStatic(calls, "drain");
    setAndroidBridge(nullptr);
}
BENCHMARK(BM_VibrateJni);
#endif

}  // namespace
}  // namespace sk

BENCHMARK_MAIN();

// Running the app: set-up shared by the window and headless runs, the frame loop, the report.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/recording_run.h"
#include "app/report.h"
#include "app/run.h"
#include "app/window_run.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/core/harness.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "replay/replay.h"
#include "runner/play/RunnerAutoplay.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// How long a headless run holds the log's lines before writing them to stderr.
constexpr std::chrono::milliseconds kEchoBatch{20};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string reportJson(const Harness& h, double wallSeconds, double frameLoopSeconds) {
    const Engine& e = h.engine;
    std::ostringstream o;
    o.precision(6);
    o << std::fixed;
    o << "{\"scene\":" << jsonString(e.scenes.activeName()) << ",\"frames\":" << h.frames()
      << ",\"physics_steps\":" << e.time.stepCount() << ",\"game_seconds\":" << e.time.gameTime()
      << ",\"wall_seconds\":" << wallSeconds
      << ",\"frame_ms_p50\":" << h.frameTimes().percentile(50)
      << ",\"frame_ms_p99\":" << h.frameTimes().percentile(99) << ",\"frames_x_realtime\":"
      << (frameLoopSeconds > 0 ? double(h.frames()) / h.fps() / frameLoopSeconds : 0.0);
    for (auto& [k, v] : e.app.reportFields) o << "," << jsonString(k) << ":" << v;
    o << "}";
    return o.str();
}

// --replay: headless, the replay and its result (exit 0 when it reached the recorded state, 1
// naming the frame from which it parted, 2 when it cannot be played); in a window, the run
// shown as it was played.
int replayApp(const Options& opt) {
    replay::ParseResult parsed = replay::readRecordingFile(*opt.replayPath);
    if (!parsed.recording) {
        std::fprintf(stderr, "skarvel: --replay %s\n", parsed.error.c_str());
        return 2;
    }
    if (!opt.headless) return -1;  // shown in a window by runApp
    const replay::ReplayResult r = replay::replayHeadless(*parsed.recording);
    if (r.outcome != replay::Outcome::Refused) {
        std::printf("%s\n", replay::resultJson(r).c_str());
        std::fflush(stdout);
    }
    switch (r.outcome) {
        case replay::Outcome::Match:
            return 0;
        case replay::Outcome::Differs:
            if (r.matchedBefore)
                std::fprintf(stderr,
                             "skarvel: --replay %s: the replay parts from the recording at frame "
                             "%llu (it matched at frame %llu)\n",
                             opt.replayPath->c_str(),
                             static_cast<unsigned long long>(r.firstDifferingFrame),
                             static_cast<unsigned long long>(r.lastMatchingFrame));
            else
                std::fprintf(stderr,
                             "skarvel: --replay %s: the replay parts from the recording at frame "
                             "%llu (no earlier checkpoint)\n",
                             opt.replayPath->c_str(),
                             static_cast<unsigned long long>(r.firstDifferingFrame));
            return 1;
        case replay::Outcome::Refused:
            break;
    }
    std::fprintf(stderr, "skarvel: --replay %s: %s\n", opt.replayPath->c_str(), r.error.c_str());
    return 2;
}

int runApp(const Options& given) {
    const auto start = std::chrono::steady_clock::now();
    Options opt = given;
    if (opt.replayPath) opt.replayPath = RunRecording::recordingPath(*opt.replayPath);
    std::optional<replay::Recording> shown;  // a --replay shown in a window
    if (opt.replayPath) {
        replay::ParseResult parsed = replay::readRecordingFile(*opt.replayPath);
        if (!parsed.recording) {
            std::fprintf(stderr, "skarvel: --replay %s\n", parsed.error.c_str());
            return 2;
        }
        if (opt.headless) return replayApp(opt);
        if (parsed.recording->simulationVersion != replay::simulationVersion()) {
            std::fprintf(stderr,
                         "skarvel: --replay %s: the recording is of simulation version %u; this "
                         "build plays version %u\n",
                         opt.replayPath->c_str(), parsed.recording->simulationVersion,
                         replay::simulationVersion());
            return 2;
        }
        shown = std::move(parsed.recording);
        opt.scene = shown->scene;
        opt.seed = shown->seed;
        opt.fps = int(shown->fps);
        opt.autoplay = false;
        // The game lays itself out and takes the pointer for the recorded screen: the window
        // shows it at that size (a headless recording's is the 1080×1920 reference screen).
        opt.windowWidth = std::clamp(int(std::lround(shown->screenWidth)), 200, 8192);
        opt.windowHeight = std::clamp(int(std::lround(shown->screenHeight)), 200, 8192);
    }
    auto recording = std::make_shared<RunRecording>(opt, std::move(shown));
    HarnessOptions ho;
    ho.fps = opt.fps;
    ho.seed = opt.seed;
    ho.measure = true;
    if (recording->replaying()) ho.screen = vec2(1080.f, 1920.f);
    // On the heap: a browser's frame loop goes on with the harness after this returns.
    auto harness = std::make_unique<Harness>(ho);
    Harness& h = *harness;
    Engine& e = h.engine;

    if (opt.logPath && !e.log.openFile(*opt.logPath)) {
        std::fprintf(stderr, "skarvel: cannot write the log file %s\n", opt.logPath->c_str());
        return 2;
    }
    if (opt.scriptPath) {
        std::string error;
        std::error_code ec;
        if (std::filesystem::is_directory(*opt.scriptPath, ec)) {
            // Reading a folder gives no lines, which would pass for an empty script.
            std::fprintf(stderr, "skarvel: --script %s is a folder; give a script file\n",
                         opt.scriptPath->c_str());
            return 2;
        }
        if (!h.script.load(*opt.scriptPath, error)) {
            std::fprintf(stderr, "skarvel: --script %s\n", error.c_str());
            return 2;
        }
    }

    // Where the sounds and the fonts are found, when the environment says (tests of missing
    // assets point them at places that do not exist).
    if (const char* dir = std::getenv("SKARVEL_ASSET_DIR"); dir && *dir)
        AudioSystem::of(e).setAssetDirectory(dir);
    if (const char* dir = std::getenv("SKARVEL_FONT_DIR"); dir && *dir) {
        UISystem::of(e).regularFontFile = std::string(dir) + "/DejaVuSans.ttf";
        UISystem::of(e).boldFontFile = std::string(dir) + "/DejaVuSans-Bold.ttf";
    }
    e.app.autoplay = opt.autoplay;
    registerContent(e);
    if (opt.recordPath) {
        // Refused now, before the run, rather than lost at its end.
        const std::string path = RunRecording::recordingPath(*opt.recordPath);
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            std::fprintf(stderr, "skarvel: --record %s is a folder; give a file name\n",
                         opt.recordPath->c_str());
            return 2;
        }
    }
    if (!e.scenes.findByNameOrNumber(opt.scene)) {
        std::string known;
        for (auto& s : e.scenes.all())
            known += (known.empty() ? "" : ", ") + std::to_string(s.number) + " \"" + s.name + "\"";
        std::fprintf(stderr, "skarvel: --scene \"%s\" is not a scene (scenes: %s)\n",
                     opt.scene.c_str(), known.c_str());
        return 2;
    }
    // The store is opened once the command line is known to be good: a refused one touches
    // no save. A window run does this beside the opening of its window.
    auto prepare = [opt, recording](Engine& engine) {
        if (recording->replaying()) {
            recording->prepare(engine);
            return;
        }
        engine.setStore(std::make_unique<SaveStore>(opt.savePath.value_or(SaveStore::defaultPath()),
                                                    engine.log));
        replay::preloadClips(engine);
        if (opt.autoplay) addRunnerAutoplay(engine, opt.autoplayMiss, opt.seed);
        recording->prepare(engine);
    };
    if (!opt.headless)
        return runInWindow(std::move(harness), opt, start, prepare,
                           [recording](Engine& engine) { return recording->finish(engine); });
    // Headless frames run a thousand times faster than real time: the log's lines reach stderr
    // in batches, at most kEchoBatch of wall time after they were logged.
    e.log.holdEcho(true);
    prepare(e);
    e.loadSceneNow(opt.scene);

    const double seconds = opt.seconds.value_or(10.0);
    const uint64_t frames = uint64_t(std::llround(seconds * opt.fps));
    const auto loopStart = std::chrono::steady_clock::now();
    auto lastEcho = loopStart;
    for (uint64_t i = 0; i < frames && !e.app.quitRequested(); ++i) {
        h.step(1);
        if (i % 32 != 31) continue;
        if (const auto now = std::chrono::steady_clock::now(); now - lastEcho >= kEchoBatch) {
            e.log.flushEcho();
            lastEcho = now;
        }
    }

    const auto end = std::chrono::steady_clock::now();
    e.log.holdEcho(false);
    const int recorded = recording->finish(e);
    const double wall = std::chrono::duration<double>(end - start).count();
    const double loop = std::chrono::duration<double>(end - loopStart).count();
    if (opt.report) std::printf("%s\n", reportJson(h, wall, loop).c_str());
    return recorded;
}

}  // namespace sk

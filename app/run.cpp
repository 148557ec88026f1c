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

#include "app/report.h"
#include "app/run.h"
#include "app/window_run.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/audio/synth.h"  // the names of the game's clips
#include "platform/core/harness.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// How long a headless run holds the log's lines before writing them to stderr.
constexpr std::chrono::milliseconds kEchoBatch{20};

// Looks every clip of the games up once: a missing one gives its one error line now and is
// replaced by a short silence, so that the scenes (which ask for clips at every load) play on
// quietly without repeating the line.
void preloadClips(Engine& e) {
    AudioSystem& audio = AudioSystem::of(e);
    for (const std::string& name : synth::clipNames()) {
        const std::string path = "sounds/" + name;
        if (audio.load(path)) continue;
        auto silence = std::make_shared<AudioClip>();
        silence->name = path;
        silence->samples.assign(size_t(silence->sampleRate / 10), 0);
        audio.addClip(path, silence);
    }
}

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

int runApp(const Options& opt) {
    const auto start = std::chrono::steady_clock::now();
    HarnessOptions ho;
    ho.fps = opt.fps;
    ho.seed = opt.seed;
    ho.measure = true;
    // On the heap: a browser's frame loop goes on with the harness after this returns.
    auto harness = std::make_unique<Harness>(ho);
    Harness& h = *harness;
    Engine& e = h.engine;
    // The app reads none of its log's entries back (they are for tests): keeping them would
    // grow its memory by every line of a long session, two lines a match of the duel.
    e.log.setCapacity(0);

    if (std::string why; opt.logPath && !e.log.openFile(*opt.logPath, &why)) {
        std::fprintf(stderr, "skarvel: --log %s %s\n", opt.logPath->c_str(), why.c_str());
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
    e.app.autoplayMiss = opt.autoplayMiss;
    e.app.autoplaySeed = opt.seed;
    registerContent(e);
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
    auto prepare = [opt](Engine& engine) {
        engine.setStore(std::make_unique<SaveStore>(opt.savePath.value_or(SaveStore::defaultPath()),
                                                    engine.log));
        preloadClips(engine);
    };
    if (!opt.headless) return runInWindow(std::move(harness), opt, start, prepare);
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
    const double wall = std::chrono::duration<double>(end - start).count();
    const double loop = std::chrono::duration<double>(end - loopStart).count();
    if (opt.report) std::printf("%s\n", reportJson(h, wall, loop).c_str());
    return 0;
}

}  // namespace sk

// Running the app: set-up shared by the window and headless runs, the frame loop, the report.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/run.h"
#include "app/runner_autoplay.h"
#include "app/window_run.h"
#include "content/scenes.h"
#include "platform/core/harness.h"
#include "platform/engine.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p / 100.0 * double(v.size())) - 1));
    return v[i];
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string reportJson(const Harness& h, double wallSeconds) {
    const Engine& e = h.engine;
    std::ostringstream o;
    o.precision(6);
    o << std::fixed;
    o << "{\"scene\":" << jsonString(e.scenes.activeName()) << ",\"frames\":" << h.frames()
      << ",\"physics_steps\":" << e.time.stepCount() << ",\"game_seconds\":" << e.time.gameTime()
      << ",\"wall_seconds\":" << wallSeconds
      << ",\"frame_ms_p50\":" << percentile(h.frameMs(), 50)
      << ",\"frame_ms_p99\":" << percentile(h.frameMs(), 99);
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
    Harness h(ho);
    Engine& e = h.engine;

    if (opt.logPath && !e.log.openFile(*opt.logPath)) {
        std::fprintf(stderr, "skarvel: cannot write the log file %s\n", opt.logPath->c_str());
        return 2;
    }
    if (opt.scriptPath) {
        std::string error;
        if (!h.script.load(*opt.scriptPath, error)) {
            std::fprintf(stderr, "skarvel: --script %s\n", error.c_str());
            return 2;
        }
    }

    e.app.autoplay = opt.autoplay;
    e.setStore(std::make_unique<SaveStore>(opt.savePath.value_or(SaveStore::defaultPath()), e.log));
    registerContent(e);
    if (opt.autoplay) addRunnerAutoplay(e, opt.autoplayMiss, opt.seed);
    if (!e.scenes.findByNameOrNumber(opt.scene)) {
        std::string known;
        for (auto& s : e.scenes.all())
            known += (known.empty() ? "" : ", ") + std::to_string(s.number) + " \"" + s.name + "\"";
        std::fprintf(stderr, "skarvel: --scene \"%s\" is not a scene (scenes: %s)\n",
                     opt.scene.c_str(), known.c_str());
        return 2;
    }
    if (!opt.headless) return runInWindow(h, opt, start);
    e.loadSceneNow(opt.scene);

    const double seconds = opt.seconds.value_or(10.0);
    const uint64_t frames = uint64_t(std::llround(seconds * opt.fps));
    for (uint64_t i = 0; i < frames && !e.app.quitRequested(); ++i) h.step(1);

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (opt.report) std::printf("%s\n", reportJson(h, wall).c_str());
    return 0;
}

}  // namespace sk

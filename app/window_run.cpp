// The window run: window, renderer, audio device, frames in real time, screenshot, report.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "app/window_run.h"
#include "platform/audio.h"
#include "platform/core/harness.h"
#include "platform/gl/renderer.h"
#include "platform/sdl/window.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLongestFrame = 0.25;  // seconds: a stall (a dragged window) counts as this

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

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

// The report of a window run: the headless report's fields, counted from this loop's frames.
std::string windowReport(const Engine& e, uint64_t frames, const std::vector<double>& frameMs,
                         double wall) {
    std::ostringstream o;
    o.precision(6);
    o << std::fixed;
    o << "{\"scene\":" << jsonString(e.scenes.activeName()) << ",\"frames\":" << frames
      << ",\"physics_steps\":" << e.time.stepCount() << ",\"game_seconds\":" << e.time.gameTime()
      << ",\"wall_seconds\":" << wall << ",\"frame_ms_p50\":" << percentile(frameMs, 50)
      << ",\"frame_ms_p99\":" << percentile(frameMs, 99);
    for (auto& [k, v] : e.app.reportFields) o << "," << jsonString(k) << ":" << v;
    o << "}";
    return o.str();
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

int runInWindow(Harness& h, const Options& opt, Clock::time_point start) {
    Engine& e = h.engine;
    Window window;
    if (!window.open(WindowOptions{}, e.log, &e)) {
        std::fprintf(stderr,
                     "skarvel: no window (see the error above); --headless runs without one\n");
        return 1;
    }
    auto owned = std::make_unique<GlRenderer>(e);
    GlRenderer& renderer = *owned;
    e.addSystem(std::move(owned));
    const vec2 px = window.drawableSize();
    e.log.info("window: " + std::to_string(int(px.x)) + "x" + std::to_string(int(px.y)) +
               " pixels, video driver " + window.videoDriver() + ", " + renderer.driverName() +
               (window.vsync() ? ", vsync" : ""));
    if (window.videoDriver() == "offscreen")
        e.log.info("window: no display, so the window renders offscreen (nothing is shown)");
    e.app.urlOpener = [](const std::string& url) { Window::openUrl(url); };
    useAudioDevice(e);
    e.loadSceneNow(opt.scene);

    std::vector<double> frameMs;
    frameMs.reserve(4096);
    uint64_t frames = 0;
    const Clock::time_point first = Clock::now();
    Clock::time_point last = first;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const double clock = seconds(now - first);
        if (opt.seconds && clock >= *opt.seconds) break;
        const double dt = frames == 0 ? 1.0 / 60 : std::min(seconds(now - last), kLongestFrame);
        last = now;
        h.script.apply(e, clock);
        window.pollEvents(e);
        e.runFrame(dt);
        window.present();
        ++frames;
        frameMs.push_back(seconds(Clock::now() - now) * 1000.0);
        if (e.app.quitRequested()) break;
        window.pace(e.time.targetFrameRate());
    }

    int code = 0;
    if (opt.screenshotPath) {
        renderer.draw(e);
        const vec2 size = e.screenSize();
        const std::vector<uint8_t> rgba = readPixels(int(size.x), int(size.y));
        if (!writePng(*opt.screenshotPath, int(size.x), int(size.y), rgba)) {
            std::fprintf(stderr, "skarvel: --screenshot cannot write %s\n",
                         opt.screenshotPath->c_str());
            code = 2;
        }
    }
    renderer.releaseGl();  // while the context exists; the engine drops the renderer later
    window.close();
    if (opt.report)
        std::printf("%s\n",
                    windowReport(e, frames, frameMs, seconds(Clock::now() - start)).c_str());
    return code;
}

}  // namespace sk

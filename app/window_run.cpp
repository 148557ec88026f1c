// The window run: window, renderer, audio device, frames in real time, screenshot, report.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <vector>

#include "app/window_run.h"

#include "app/report.h"
#include "platform/core/frame_time_summary.h"
#include "platform/audio.h"
#include "platform/core/harness.h"
#include "platform/gl/renderer.h"
#include "platform/sdl/window.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

// Destroys its object after `seconds` of real time: a paused or sped-up game does not change
// how long a notice stays.
class ExpireAfter : public ComponentOf<ExpireAfter> {
  public:
    SK_COMPONENT(ExpireAfter)
    float seconds = 1.f;
    void frame() override {
        seconds -= engine().time.unscaledDeltaTime();
        if (seconds <= 0.f) engine().destroy(object());
    }
};

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLongestFrame = 0.25;  // seconds: a stall (a dragged window) counts as this

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}



// CPU seconds used so far by the calling thread, or by every thread of the process.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What a window run measures besides its frames.
struct WindowFigures {
    double firstFrameMs = 0;   // wall time from the start of the app to the first frame shown
    double cpuMsPerFrame = 0;  // main-thread CPU in the frames (game, engine, GL submission)
    double processCpuMsPerFrame = 0;  // every thread's CPU (with the software rasteriser's)
    double suspendedSeconds = 0;      // wall time spent minimised or hidden
    FrameTimeSummary frameMs;         // each frame's work: update, render, finish and swap
    FrameTimeSummary presentGapMs;    // the time between two presents in a row
    uint64_t presentGapsOver20Ms = 0;
    double firstPresentClockMs = 0;  // the steady clock at the first present, for launchers
};

// The report of a window run: the headless report's fields, counted from this loop's frames.
std::string windowReport(const Engine& e, uint64_t frames, double wall, const WindowFigures& f) {
    std::ostringstream o;
    o.precision(6);
    o << std::fixed;
    const uint64_t gaps = f.presentGapMs.count();
    const double over = gaps ? 100.0 * double(f.presentGapsOver20Ms) / double(gaps) : 0.0;
    o << "{\"scene\":" << jsonString(e.scenes.activeName()) << ",\"frames\":" << frames
      << ",\"physics_steps\":" << e.time.stepCount() << ",\"game_seconds\":" << e.time.gameTime()
      << ",\"wall_seconds\":" << wall << ",\"frame_ms_p50\":" << f.frameMs.percentile(50)
      << ",\"frame_ms_p99\":" << f.frameMs.percentile(99)
      << ",\"present_ms_p50\":" << f.presentGapMs.percentile(50)
      << ",\"present_ms_p99\":" << f.presentGapMs.percentile(99)
      << ",\"presents_over_20ms_pct\":" << over << ",\"first_frame_ms\":" << f.firstFrameMs
      << ",\"first_present_clock_ms\":" << f.firstPresentClockMs
      << ",\"cpu_ms_per_frame\":" << f.cpuMsPerFrame
      << ",\"process_cpu_ms_per_frame\":" << f.processCpuMsPerFrame
      << ",\"suspended_seconds\":" << f.suspendedSeconds;
    for (auto& [k, v] : e.app.reportFields) o << "," << jsonString(k) << ":" << v;
    o << "}";
    return o.str();
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

SceneObject* showStoreNotice(Engine& e, float seconds) {
    const SaveStore& store = e.store();
    if (store.persistent() || store.problem().empty()) return nullptr;
    SceneObject& root = e.createObject("StoreNotice");
    Canvas& canvas = root.add<Canvas>();
    canvas.sortOrder = kStoreNoticeSortOrder;
    SceneObject& band = root.addChild("StoreNoticeBand");
    UIRect& bandRect = band.add<UIRect>();
    bandRect.anchorMin = {0.f, 1.f};
    bandRect.anchorMax = {1.f, 1.f};
    bandRect.pivot = {0.5f, 1.f};
    bandRect.size = {0.f, 260.f};
    Image& shade = band.add<Image>();
    shade.color = {0.55f, 0.1f, 0.08f, 0.88f};
    shade.raycastTarget = false;  // the game under it still takes the pointer
    SceneObject& text = band.addChild("StoreNoticeText");
    UIRect& textRect = text.add<UIRect>();
    textRect.anchorMin = {0.f, 0.f};
    textRect.anchorMax = {1.f, 1.f};
    textRect.size = {-60.f, -30.f};
    Label& label = text.add<Label>();
    label.text = "Progress will not be saved this time.\n" + store.problem();
    label.fontSize = 34.f;
    label.wrap = true;
    label.color = {1.f, 1.f, 1.f, 1.f};
    e.keepAcrossLoads(root);  // a scene change in its first seconds does not cut it short
    root.add<ExpireAfter>().seconds = seconds;
    return &root;
}

int runInWindow(Harness& h, const Options& opt, Clock::time_point start) {
    Engine& e = h.engine;
    Window window;
    WindowOptions wopt;
    wopt.width = opt.windowWidth;
    wopt.height = opt.windowHeight;
    if (!window.open(wopt, e.log, &e)) {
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
    showStoreNotice(e, kStoreNoticeSeconds);

    uint64_t frames = 0;
    WindowFigures figures;
    double cpuInFrames = 0;
    const double processCpuAtFirst = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    // The run's clock (for --seconds and the script) stops while the window is suspended.
    const Clock::time_point first = Clock::now();
    Clock::time_point last = first;
    Clock::time_point lastShown = first;
    bool restart = true;  // the next frame is the first, or the first after a suspension
    for (;;) {
        window.pollEvents(e);
        if (e.app.quitRequested()) break;
        if (window.suspended()) {
            figures.suspendedSeconds += window.waitWhileSuspended(e);
            restart = true;
            continue;
        }
        const Clock::time_point now = Clock::now();
        const double clock = seconds(now - first) - figures.suspendedSeconds;
        if (opt.seconds && clock >= *opt.seconds) break;
        // Frames start right after the previous present, so on the presents' grid this is
        // their spacing: the game moves as far as the display shows.
        const double dt = restart ? 1.0 / 60 : std::min(seconds(now - last), kLongestFrame);
        last = now;
        h.script.apply(e, clock);
        const double cpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        e.runFrame(dt);
        cpuInFrames += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
        const double slept = window.presentOnTime(e.time.targetFrameRate());
        const Clock::time_point shown = Clock::now();
        if (frames == 0) {
            figures.firstFrameMs = seconds(shown - start) * 1000.0;
            figures.firstPresentClockMs =
                std::chrono::duration<double, std::milli>(shown.time_since_epoch()).count();
        }
        ++frames;
        figures.frameMs.add((seconds(shown - now) - slept) * 1000.0);
        if (!restart) {
            const double gap = seconds(shown - lastShown) * 1000.0;
            figures.presentGapMs.add(gap);
            if (gap > 20.0) ++figures.presentGapsOver20Ms;
        }
        lastShown = shown;
        restart = false;
        if (e.app.quitRequested()) break;
    }
    if (frames > 0) {
        figures.cpuMsPerFrame = cpuInFrames * 1000.0 / double(frames);
        figures.processCpuMsPerFrame =
            (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuAtFirst) * 1000.0 / double(frames);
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
        std::printf(
            "%s\n",
            windowReport(e, frames, seconds(Clock::now() - start), figures).c_str());
    return code;
}

}  // namespace sk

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
#include "platform/audio.h"
#include "platform/audio/backend.h"
#include "platform/core/frame_time_summary.h"
#include "platform/core/harness.h"
#include "platform/core/outside.h"
#include "platform/gl/program_cache.h"
#include "platform/gl/renderer.h"
#include "platform/gl/ui_atlas.h"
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

// The notice's band sits this far above the bottom, in its canvas's reference pixels: the
// banner ad's height and a gap.
constexpr float kNoticeBottom = 100.f + 16.f;
constexpr float kNoticeFontSize = 28.f;

// Fits a notice's band to the screen and to its text: as wide as the room between the runner
// menu's two columns of buttons and their captions (on an upright screen one column a side, on
// a wide one two; both scale with the screen's short side), and as tall as its wrapped text
// needs. A wide screen has little height below the menu's PLAY: there the text gets smaller
// (to a floor) until the band fits under it.
class FitNoticeBand : public ComponentOf<FitNoticeBand> {
  public:
    SK_COMPONENT(FitNoticeBand)
    Ref<Label> label;
    float padding = 40.f;  // reference pixels above and below the text, together
    void afterFrame() override {
        UIRect* band = object().get<UIRect>();
        const vec2 screen = engine().screenSize();
        if (!band || screen.x <= 0.f) return;
        const bool wide = screen.x > screen.y;
        const float shortSide = wide ? std::min(screen.y / 1080.f, screen.x / 1920.f)
                                     : std::min(screen.x / 1080.f, screen.y / 1920.f);
        // Half the room, in reference pixels of the menu's layout, from the middle to the
        // inner edge of the captions (less a margin).
        const float halfRoom = wide ? 520.f : 265.f;
        const float half = std::min(0.48f, halfRoom * shortSide / screen.x);
        if (band->anchorMin.x != 0.5f - half) {
            band->anchorMin.x = 0.5f - half;
            band->anchorMax.x = 0.5f + half;
        }
        const float scale = band->pixelScale().y;
        if (!label || scale <= 0.f) return;
        if (!wide && label->fontSize != kNoticeFontSize) label->fontSize = kNoticeFontSize;
        if (label->lineCount() == 0) return;
        const float wanted = std::ceil(label->textSize().y / scale + padding);
        if (wide) {
            // PLAY's bottom edge: 170 reference pixels of the menu's layout up, less a gap.
            const float room = (170.f * shortSide - 6.f) / scale - kNoticeBottom;
            if (wanted > room && label->fontSize > 18.f) {
                label->fontSize -= 1.f;  // laid out again before the next frame's look
                return;
            }
        }
        if (std::fabs(wanted - band->size.y) >= 1.f) band->size.y = wanted;
    }
};

// Shows the store's write notice while writes the file refuses are kept in memory (a disk that
// filled up during play), and hides it once they reach the file again.
class StoreWriteWatch : public ComponentOf<StoreWriteWatch> {
  public:
    SK_COMPONENT(StoreWriteWatch)
    Ref<SceneObject> band;
    Ref<Label> label;
    void frame() override {
        const SaveStore& store = engine().store();
        const std::string& problem = store.writeProblem();
        if (!band || !label) return;
        if (problem.empty()) {
            if (band->activeSelf()) band->setActive(false);
            shown_.clear();
            return;
        }
        if (problem != shown_) {
            shown_ = problem;
            label->text = "Progress is not being saved right now.\n" + problem +
                          ".\nTo fix it: " + store.fix() +
                          ". The game saves again as soon as it can.";
        }
        if (!band->activeSelf()) band->setActive(true);
    }

  private:
    std::string shown_;
};

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

// The store notices' band on `root` (a canvas above every other): at the bottom, above the
// banner ad's place, in the middle of the width (FitNoticeBand), clear of the games' corner
// buttons and of the coin counters and titles at the top; the game under it still takes the
// pointer. Returns its label.
Label& noticeBand(SceneObject& root, const std::string& text) {
    Canvas& canvas = root.add<Canvas>();
    canvas.sortOrder = kStoreNoticeSortOrder;
    SceneObject& band = root.addChild("StoreNoticeBand");
    UIRect& bandRect = band.add<UIRect>();
    bandRect.anchorMin = {0.3f, 0.f};
    bandRect.anchorMax = {0.7f, 0.f};
    bandRect.pivot = {0.5f, 0.f};
    bandRect.position = {0.f, kNoticeBottom};
    bandRect.size = {0.f, 200.f};
    Image& shade = band.add<Image>();
    shade.color = {0.55f, 0.1f, 0.08f, 0.92f};
    shade.sprite = Sprite::Rounded;
    shade.cornerRadius = 24.f;
    shade.raycastTarget = false;
    SceneObject& textObject = band.addChild("StoreNoticeText");
    UIRect& textRect = textObject.add<UIRect>();
    textRect.anchorMin = {0.f, 0.f};
    textRect.anchorMax = {1.f, 1.f};
    textRect.size = {-36.f, -24.f};
    Label& label = textObject.add<Label>();
    label.text = text;
    label.fontSize = kNoticeFontSize;
    label.wrap = true;
    label.color = {1.f, 1.f, 1.f, 1.f};
    band.add<FitNoticeBand>().label = &label;
    return label;
}

constexpr double kLongestFrame = 0.25;  // seconds: a stall (a dragged window) counts as this
// Heap made ready beside the window's opening for the first frame's allocations (see open()).
constexpr size_t kWarmHeapBytes = size_t(16) << 20;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// CPU seconds used so far by the calling thread, or by every thread of the process. Where
// there is no CPU clock (a browser page) the wall clock stands in: the page's one thread is
// busy for as long as a frame runs.
double cpuSeconds(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return seconds(Clock::now().time_since_epoch());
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
    int programsCached = 0;          // the renderer's programs taken from the program cache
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
      << ",\"programs_cached\":" << f.programsCached << ",\"cpu_ms_per_frame\":" << f.cpuMsPerFrame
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
    root.tag = "overlay";  // the app's notice, not the game's state: a replay shows none
    noticeBand(root, "Progress will not be saved this time.\n" + store.problem() +
                         ".\nTo fix it: " + store.fix() + ".");
    e.keepAcrossLoads(root);  // a scene change in its first seconds does not cut it short
    root.add<ExpireAfter>().seconds = seconds;
    return &root;
}

SceneObject& watchStoreWrites(Engine& e) {
    SceneObject& root = e.createObject("StoreWriteNotice");
    root.tag = "overlay";  // the app's notice, not the game's state: a replay shows none
    Label& label = noticeBand(root, "");
    SceneObject* band = root.find("StoreNoticeBand");
    band->setActive(false);
    StoreWriteWatch& watch = root.add<StoreWriteWatch>();
    watch.band = band;
    watch.label = &label;
    e.keepAcrossLoads(root);
    return root;
}

struct WindowRun::State {
    Harness& h;
    Options opt;
    Clock::time_point start;
    Window window;
    GlRenderer* renderer = nullptr;
    uint64_t frames = 0;
    WindowFigures figures;
    double cpuInFrames = 0;
    double processCpuAtFirst = 0;
    // The run's clock (for --seconds and the script) stops while the window is suspended.
    Clock::time_point first, last, lastShown;
    bool restart = true;       // the next frame is the first, or the first after a suspension
    bool pacedByHost = false;  // the host's clock paces the frames: a frame only presents
    Clock::time_point hiddenSince{};
    bool hidden = false;
    std::function<void(Engine&)> prepare;   // the engine's set-up, beside the window's opening
    std::function<int(Engine&)> finishing;  // the engine's work at the end
    std::function<void(Engine&)> loaded;    // the engine's work once the scene is loaded
    std::function<std::unique_ptr<HostedLoop>()> then;  // the run after this one
    std::function<bool()> goesOn;                       // whether there is one
    bool audioOpened = false;
};

WindowRun::WindowRun(Harness& h, const Options& opt, Clock::time_point start)
    : s_(new State{h, opt, start}) {}

WindowRun::~WindowRun() = default;

void WindowRun::prepareBeside(std::function<void(Engine&)> prepare) {
    s_->prepare = std::move(prepare);
}

void WindowRun::finishWith(std::function<int(Engine&)> finishing) {
    s_->finishing = std::move(finishing);
}

void WindowRun::afterLoading(std::function<void(Engine&)> loaded) {
    s_->loaded = std::move(loaded);
}

void WindowRun::thenRun(std::function<bool()> goesOn,
                        std::function<std::unique_ptr<HostedLoop>()> then) {
    s_->goesOn = std::move(goesOn);
    s_->then = std::move(then);
}

std::unique_ptr<HostedLoop> WindowRun::next() {
    if (!s_->then || !s_->goesOn || !s_->goesOn()) return nullptr;
    const auto then = std::move(s_->then);
    s_->then = nullptr;
    // This run's engine and audio device go before the next run's come (the device first,
    // while the engine its mixer calls back into is still whole).
    AudioSystem::of(s_->h.engine).setBackend(makeSilentBackend());
    owned_.reset();
    return then();
}

bool WindowRun::open() {
    State& s = *s_;
    Engine& e = s.h.engine;
    WindowOptions wopt;
    wopt.width = s.opt.windowWidth;
    wopt.height = s.opt.windowHeight;
    e.app.urlOpener = [](const std::string& url) { openUrlOutside(url); };
    // The scene is built for the window's size; the drawable's own size replaces it (as any
    // resize does) once the window is open.
    e.setScreenSize(vec2(float(wopt.width), float(wopt.height)));

    // Opening the window is mostly the graphics driver starting up, on this thread; meanwhile
    // the engine's side is made beside it: the store, the clips, the scene, the fonts and the
    // UI's sprites. The two share nothing until the wait: the window logs into a log of its
    // own, whose lines join the engine's after it.
    std::vector<uint8_t> sprites;
    // The graphics driver's start-up and first frame allocate some 12 MB on this thread (the
    // shader compiler's working memory, the rasteriser's buffers): their pages are made beside
    // the window's opening instead of one fault at a time on the way to the first frame.
    const std::function<void()> warmPages = warmHeap(kWarmHeapBytes);
    auto work = [&] {
        warmPages();
        if (s.prepare) s.prepare(e);
        e.loadSceneNow(s.opt.scene);
        if (s.loaded) s.loaded(e);
        showStoreNotice(e, kStoreNoticeSeconds);
        watchStoreWrites(e);
        UISystem& ui = UISystem::of(e);
        ui.font(false);
        ui.font(true);
        // Every sprite, while the window opens; where nothing runs beside it (a browser page)
        // each is baked when first drawn, so the first frame bakes only what it shows.
        if (workRunsBeside()) sprites = UIAtlas::bakeSprites();
    };
    // The work starts once SDL's video has started: SDL's start-up runs faster in a process of
    // one thread, and the driver's loading that follows is the longer part anyway.
    std::function<void()> wait;
    Log windowLog;
    windowLog.setEcho(false);
    const bool opened = s.window.open(wopt, windowLog, nullptr, [&] { wait = startBeside(work); });
    if (!wait) wait = startBeside(work);  // the video never started: the run ends as it did
    wait();
    for (const LogEntry& line : windowLog.entries()) {
        if (line.level == LogLevel::Error)
            e.log.error(line.text);
        else
            e.log.info(line.text);
    }
    if (!opened) {
        std::fprintf(stderr,
                     "skarvel: no window (see the error above); --headless runs without one\n");
        return false;
    }
    e.setScreenSize(s.window.drawableSize());
    auto owned = std::make_unique<GlRenderer>(e, ProgramCache::defaultPath(), s.opt.msaa);
    s.renderer = owned.get();
    e.addSystem(std::move(owned));
    s.renderer->useBakedSprites(sprites);
    s.figures.programsCached = s.renderer->programsLoaded();
    const vec2 px = s.window.drawableSize();
    const int samples = s.renderer->samples();
    const std::string sampling = samples ? ", " + std::to_string(samples) + "x multisampling"
                                 : s.renderer->softwareRasteriser()
                                     ? ", no multisampling (software)"
                                     : "";
    e.log.info("window: " + std::to_string(int(px.x)) + "x" + std::to_string(int(px.y)) +
               " pixels, video driver " + s.window.videoDriver() + ", " + s.renderer->driverName() +
               (s.window.vsync() ? ", vsync" : "") + sampling);
    e.app.reportFields["msaa_samples"] = std::to_string(samples);
    if (s.window.videoDriver() == "offscreen")
        e.log.info("window: no display, so the window renders offscreen (nothing is shown)");
    // The audio device opens after the first present (see frame()); what the scene started
    // playing meanwhile goes on through it.

    s.processCpuAtFirst = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    s.first = s.last = s.lastShown = Clock::now();
    return true;
}

bool WindowRun::frame() {
    State& s = *s_;
    Engine& e = s.h.engine;
    s.window.pollEvents(e);
    if (e.app.quitRequested()) return false;
    if (s.window.suspended()) {
        s.figures.suspendedSeconds += s.window.waitWhileSuspended(e);
        s.restart = true;
        return true;
    }
    const Clock::time_point now = Clock::now();
    const double clock = seconds(now - s.first) - s.figures.suspendedSeconds;
    if (s.opt.seconds && clock >= *s.opt.seconds) return false;
    // Frames start right after the previous present, so on the presents' grid this is
    // their spacing: the game moves as far as the display shows.
    const double dt = s.restart ? 1.0 / 60 : std::min(seconds(now - s.last), kLongestFrame);
    s.last = now;
    s.h.script.apply(e, clock);
    const double cpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    e.runFrame(dt);
    s.window.syncTextField(e);
    s.cpuInFrames += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    double slept = 0;
    if (s.pacedByHost)
        s.window.present();
    else
        slept = s.window.presentOnTime(e.time.targetFrameRate());
    const Clock::time_point shown = Clock::now();
    if (s.frames == 0) {
        s.figures.firstFrameMs = seconds(shown - s.start) * 1000.0;
        s.figures.firstPresentClockMs =
            std::chrono::duration<double, std::milli>(shown.time_since_epoch()).count();
    }
    ++s.frames;
    s.figures.frameMs.add((seconds(shown - now) - slept) * 1000.0);
    if (!s.restart) {
        const double gap = seconds(shown - s.lastShown) * 1000.0;
        s.figures.presentGapMs.add(gap);
        if (gap > 20.0) ++s.figures.presentGapsOver20Ms;
    }
    s.lastShown = shown;
    s.restart = false;
    if (!s.audioOpened) {
        // After the first frame is shown: opening the device takes milliseconds (much more
        // where there is none, or a sound server to ask), and nothing on screen waits for it.
        s.audioOpened = true;
        useAudioDevice(e);
    }
    return !e.app.quitRequested();
}

void WindowRun::setPacedByHost(bool paced) {
    s_->pacedByHost = paced;
}

void WindowRun::setHidden(bool hidden) {
    State& s = *s_;
    if (hidden == s.hidden) return;
    s.hidden = hidden;
    s.window.setHostSuspended(hidden, s.h.engine);
    if (hidden) {
        s.hiddenSince = Clock::now();
    } else {
        s.figures.suspendedSeconds += seconds(Clock::now() - s.hiddenSince);
        s.restart = true;  // the frame after coming back is an ordinary one
    }
}

int WindowRun::finish() {
    State& s = *s_;
    Engine& e = s.h.engine;
    if (s.hidden) setHidden(false);
    if (s.frames > 0) {
        s.figures.cpuMsPerFrame = s.cpuInFrames * 1000.0 / double(s.frames);
        s.figures.processCpuMsPerFrame =
            (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - s.processCpuAtFirst) * 1000.0 /
            double(s.frames);
    }

    int code = 0;
    if (s.finishing) code = s.finishing(e);
    if (s.opt.screenshotPath) {
        s.renderer->draw(e);
        const vec2 size = e.screenSize();
        const std::vector<uint8_t> rgba = readPixels(int(size.x), int(size.y));
        if (!writePng(*s.opt.screenshotPath, int(size.x), int(size.y), rgba)) {
            std::fprintf(stderr, "skarvel: --screenshot cannot write %s\n",
                         s.opt.screenshotPath->c_str());
            code = 2;
        }
    }
    s.renderer->releaseGl();  // while the context exists; the engine drops the renderer later
    s.window.close();
    if (s.opt.report)
        std::printf("%s\n",
                    windowReport(e, s.frames, seconds(Clock::now() - s.start), s.figures).c_str());
    std::fflush(stdout);
    return code;
}

int WindowRun::back() {
    // The buttons a back gesture presses, the first one shown and reachable: the open card or
    // panel's own way out (the board's name panel, then the board, the duel's relive offer,
    // pause and game-over cards, the runner's challenges, settings and shop), then one screen
    // back (a match to its pause card, the duel's level select to the runner).
    static constexpr std::array<std::string_view, 10> kBack = {
        "NameClose",       "LeaderboardClose", "btnNoThanks", "btnResume", "btnMenu",
        "ChallengesClose", "SettingsBack",     "ShopBack",    "btnPause",  "btnRunner"};
    Engine& e = s_->h.engine;
    if (!e.buttonLocator) return 2;
    for (std::string_view name : kBack) {
        if (std::optional<vec2> at = e.buttonLocator(e, name)) {
            e.input.queuePress(*at);
            e.input.queueRelease(*at);
            return 1;
        }
    }
    return e.buttonLocator(e, "StartButton") ? 0 : 2;
}

void WindowRun::setSafeInsets(float top, float right, float bottom, float left) {
    s_->h.engine.setSafeInsets({top, right, bottom, left});
}

std::optional<std::array<float, 4>> WindowRun::screenRectOf(std::string_view name) {
    Engine& e = s_->h.engine;
    std::optional<std::array<float, 4>> found;
    e.forEachObject([&](SceneObject& o) {
        if (o.name != name || !o.activeInHierarchy()) return;
        if (const UIRect* r = o.get<UIRect>()) {
            const ScreenRect& sr = r->screenRect();
            if (!sr.empty()) found = std::array<float, 4>{sr.x, sr.y, sr.w, sr.h};
        }
    });
    if (found) return found;
    // A button known by the operation it is bound to: its centre, as `tap NAME` presses it.
    if (e.buttonLocator)
        if (std::optional<vec2> c = e.buttonLocator(e, name))
            return std::array<float, 4>{c->x - 1.f, c->y - 1.f, 2.f, 2.f};
    return std::nullopt;
}

std::optional<std::array<float, 2>> WindowRun::heldPointer() {
    const Input& in = s_->h.engine.input;
    if (!in.pointerHeld()) return std::nullopt;
    return std::array<float, 2>{in.pointerPosition().x, in.pointerPosition().y};
}

int runInWindow(Harness& h, const Options& opt, Clock::time_point start) {
    auto run = std::make_unique<WindowRun>(h, opt, start);
    if (!run->open()) return 1;
    return runHostedLoop(std::move(run));
}

std::unique_ptr<WindowRun> openWindowRun(std::unique_ptr<Harness> h, const Options& opt,
                                         Clock::time_point start,
                                         std::function<void(Engine&)> prepare,
                                         std::function<int(Engine&)> finishing,
                                         std::function<void(Engine&)> loaded) {
    auto run = std::make_unique<WindowRun>(*h, opt, start);
    run->own(std::move(h));
    run->prepareBeside(std::move(prepare));
    run->finishWith(std::move(finishing));
    run->afterLoading(std::move(loaded));
    if (!run->open()) return nullptr;
    return run;
}

int runInWindow(std::unique_ptr<Harness> h, const Options& opt, Clock::time_point start,
                std::function<void(Engine&)> prepare, std::function<int(Engine&)> finishing,
                std::function<void(Engine&)> loaded) {
    auto run = openWindowRun(std::move(h), opt, start, std::move(prepare), std::move(finishing),
                             std::move(loaded));
    if (!run) return 1;
    return runHostedLoop(std::move(run));
}

}  // namespace sk

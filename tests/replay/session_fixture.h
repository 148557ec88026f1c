// A window-style session of the runner recorded in this process: frame durations that waver as
// a window's do, several runs with the start screen and the game-over card between them, played
// by the autoplayer or by a scripted hand that reacts to what is on the screen (it taps the start
// button, drags while the runner runs, closes a full-screen ad, taps restart after a fall).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "platform/core/harness.h"
#include "platform/sim/services.h"
#include "platform/sim/sim_ads.h"
#include "replay/recorder.h"
#include "replay/recording.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/RunnerAutoplay.h"

namespace sk::test {

struct SessionSetup {
    uint64_t seed = 1;
    bool autoplay = false;   // else the scripted hand plays
    int miss = 6;            // the autoplayer misses about one landing in this many
    double seconds = 120;    // the session's length on the frame clock
    double jitter = 0.3;     // each frame lasts 1/60 s × (1 ± up to this)
    double menuSeconds = 2;  // the hand waits this long on the start screen and the card
    std::vector<StoredValue> store;
    // The settings' text as the session starts them (the repository's, changed by this).
    std::function<std::string(std::string)> settings;
    // Buttons the hand taps, in order, on the start screen of the run numbered `menuTapsRun`
    // (1: the session's first) before it starts the run (the shop, a purchase, a skin...).
    std::vector<std::string> menuTaps;
    int menuTapsRun = 2;
    // Called before each frame with the session's clock (a test's extra input or change) and
    // the autoplayer (nullptr for the hand).
    std::function<void(Engine&, double clock, RunnerAutoplay* bot)> beforeFrame;
};

// One run of the session: where its scene started and what the recorder handed over at its end.
struct SessionRun {
    uint64_t startFrame = 0;    // the first frame of the run's scene
    int32_t tiles = 0;          // the runner's tiles at its fall
    replay::Recording upToEnd;  // the recording handed over at the run's end (Recorder::onRunEnded)
    std::optional<replay::Recording> alone;  // the run's own recording then (Recorder::runSoFar)
    std::string refusal;                     // why there is none (the session's first run: "")
};

struct Session {
    replay::Recording whole;
    std::vector<SessionRun> runs;
    int interstitials = 0;  // interstitials shown in the session
    int menuTapsDone = 0;   // of SessionSetup::menuTaps
};

namespace detail {

// The scripted hand: human gaps, sideways drags that ease, no still moves.
class Hand {
  public:
    Hand(uint64_t seed, double menuSeconds, std::vector<std::string> taps, int tapsRun)
        : r_(seed), menu_(menuSeconds), taps_(std::move(taps)), tapsRun_(tapsRun) {}
    int tapsDone() const { return tapsDone_; }

    void beforeFrame(Engine& e, double clock) {
        BallBehavior* ball = BallBehavior::BB;
        if (ball && (!runner_ || runner_.get() != ball)) {
            runner_ = ball;
            ++run_;
        }
        if (clock < busyUntil_) return;
        auto tap = [&](const char* name) {
            if (!e.buttonLocator) return false;
            const auto at = e.buttonLocator(e, name);
            if (!at) return false;
            if (down_) e.input.queueRelease(last_), down_ = false;
            e.input.queuePress(*at);
            e.input.queueRelease(*at);
            busyUntil_ = clock + r_.range(0.4f, 0.9f);
            return true;
        };
        if (tap("AdClose")) return;
        if (!ball) return;
        if (ball->isDead) {
            if (deadSince_ < 0) deadSince_ = clock;
            if (clock - deadSince_ > menu_ && tap("RestartButton")) deadSince_ = -1;
            return;
        }
        deadSince_ = -1;
        if (!ball->enabled) {  // the start screen or the countdown
            if (menuSince_ < 0) menuSince_ = clock;
            if (clock - menuSince_ <= menu_) return;
            if (run_ == tapsRun_ && tapsDone_ < int(taps_.size())) {
                if (tap(taps_[size_t(tapsDone_)].c_str())) ++tapsDone_;
                return;
            }
            if (tap("StartButton")) menuSince_ = -1;
            return;
        }
        menuSince_ = -1;
        const vec2 screen = e.screenSize();
        const float y = 0.78f * screen.y;
        if (!down_) {
            last_ = vec2(screen.x * r_.range(0.3f, 0.7f), y);
            e.input.queuePress(last_);
            down_ = true;
            step_ = r_.range(-6.f, 6.f);
            strokeLeft_ = r_.range(8, 30);
            return;
        }
        if (strokeLeft_-- <= 0) {
            e.input.queueRelease(last_);
            down_ = false;
            busyUntil_ = clock + r_.range(0.08f, 0.5f);
            return;
        }
        step_ = std::clamp(step_ * 0.9f + r_.range(-2.5f, 2.5f), -9.f, 9.f);
        if (std::abs(step_) < 0.5f) step_ = step_ < 0 ? -0.6f : 0.6f;
        last_.x = std::clamp(last_.x + step_ * screen.x / 1080.f, 0.1f * screen.x, 0.9f * screen.x);
        e.input.queueMove(last_);
    }

  private:
    Random r_;
    double menu_;
    std::vector<std::string> taps_;
    int tapsRun_;
    int tapsDone_ = 0;
    Ref<BallBehavior> runner_;
    int run_ = 0;
    double busyUntil_ = 0, deadSince_ = -1, menuSince_ = -1;
    bool down_ = false;
    vec2 last_{540, 1500};
    float step_ = 0;
    int strokeLeft_ = 0;
};

}  // namespace detail

// Records a session as a window run of the app records it (someone at the screen, the services
// from the settings text, a recorder from before the first scene), with frame durations that
// waver around 1/60 s.
inline Session recordSession(const SessionSetup& s) {
    Harness h({.fps = 60, .seed = s.seed});
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.app.autoplay = s.autoplay;
    e.app.urlOpener = [](const std::string&) {};  // a window run: someone at the screen
    registerContent(e);
    e.setStore(replay::memoryStore(e.log, s.store));
    replay::preloadClips(e);
    RunnerAutoplay* bot = s.autoplay ? &addRunnerAutoplay(e, s.miss, s.seed) : nullptr;
    replay::RecordSetup setup;
    setup.seed = s.seed;
    setup.window = true;
    setup.autoplay = s.autoplay;
    setup.autoplayMiss = uint32_t(s.autoplay ? s.miss : 0);
    setup.settings = replay::readSettingsText().value_or("");
    if (s.settings) setup.settings = s.settings(setup.settings);
    replay::startServices(e, setup.settings, true);
    Session out;
    replay::Recorder recorder(e, setup);
    recorder.onRunEnded = [&](replay::Recording r) {
        if (out.runs.empty()) return;
        out.runs.back().upToEnd = std::move(r);
        out.runs.back().alone = recorder.runSoFar();
        out.runs.back().refusal = recorder.runStartRefusal();
    };
    Ref<BallBehavior> seen;
    recorder.afterFrame = [&](Engine& engine) {
        BallBehavior* ball = BallBehavior::BB;
        if (!ball) return;
        if (!seen || seen.get() != ball) {
            // A new scene: loaded at the end of the frame just run (or before the first frame).
            SessionRun run;
            run.startFrame =
                out.runs.empty() && engine.time.frameCount() == 1 ? 0 : engine.time.frameCount();
            out.runs.push_back(std::move(run));
            seen = ball;
        }
        if (ball->isDead && out.runs.back().tiles == 0) out.runs.back().tiles = ball->tilesCount;
    };
    e.loadSceneNow("0");
    detail::Hand hand(s.seed * 7919 + 1, s.menuSeconds, s.menuTaps, s.menuTapsRun);
    Random jitter(s.seed ^ 0x5eed);
    double clock = 0;
    while (clock < s.seconds) {
        if (s.beforeFrame) s.beforeFrame(e, clock, bot);
        if (!s.autoplay) hand.beforeFrame(e, clock);
        const double dt = (1.0 / 60) * (1.0 + jitter.range(-float(s.jitter), float(s.jitter)));
        e.runFrame(dt);
        clock += dt;
    }
    out.interstitials = SimServices::of(e).ads().shows(AdFormat::Interstitial);
    out.menuTapsDone = hand.tapsDone();
    out.whole = recorder.finish();
    // Runs that had not ended when the session did hand nothing over.
    std::erase_if(out.runs, [](const SessionRun& r) { return r.upToEnd.frames.empty(); });
    return out;
}

}  // namespace sk::test

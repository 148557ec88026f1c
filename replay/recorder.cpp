// Recording a run as it plays, and playing a recording back.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "replay/recorder.h"

#include "platform/audio.h"
#include "platform/audio/synth.h"  // the names of the game's clips
#include "platform/core/script.h"
#include "platform/core/settings.h"
#include "platform/core/text_file.h"
#include "platform/sim/services.h"
#include "replay/replay.h"
#include "replay/run_start.h"
#include "replay/state_digest.h"
#include "runner/play/BallBehavior.h"

namespace sk::replay {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr float kGrid = 8.f;  // grid points per reference pixel
// Pointer positions are scaled to this size before they are rounded, so a recording does not
// depend on the screen it was made on. Halfway across a screen 540 wide, x = 270 becomes 540 here
// and 4320 on the grid.
const vec2 kReference{1080.f, 1920.f};

InputEvent::Kind kindOf(QueuedInput::Kind k) {
    switch (k) {
        case QueuedInput::Kind::Press:
            return InputEvent::Kind::Press;
        case QueuedInput::Kind::Move:
            return InputEvent::Kind::Move;
        case QueuedInput::Kind::Release:
            return InputEvent::Kind::Release;
        case QueuedInput::Kind::Key:
            break;
    }
    return InputEvent::Kind::Key;
}

int32_t gridOf(float v) {
    // A value of 12.3 becomes 98.4, then 98, and reads back as 12.25. The product is taken in
    // double so that the range test below sees it before it is narrowed.
    const double g = std::nearbyint(double(v) * kGrid);
    // The test is written as "not inside" because every comparison with NaN is false, so NaN lands
    // here too. The bounds lie just inside the int32_t range, which keeps the cast below defined.
    if (!(g > -2e9 && g < 2e9)) return 0;  // NaN or far off screen
    return int32_t(g);
}

// Hands the engine's scene unloads to the recorder while it is there (the engine keeps its
// systems for as long as it lives).
class CutSystem final : public System {
  public:
    explicit CutSystem(std::shared_ptr<Recorder*> r) : recorder_(std::move(r)) {}
    const char* systemName() const override { return "recorder's run starts"; }
    void sceneUnloading(Engine& e) override {
        // The shared slot holds null once the recorder has detached, so a system that outlives its
        // recorder does nothing.
        if (*recorder_) (*recorder_)->sceneUnloading(e);
    }

  private:
    std::shared_ptr<Recorder*> recorder_;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void toGrid(const Engine& e, vec2 screen, int32_t& x, int32_t& y) {
    const vec2 size = e.screenSize();
    const vec2 reference = screen * (kReference / size);
    x = gridOf(reference.x);
    y = gridOf(reference.y);
}

vec2 fromGrid(const Engine& e, int32_t x, int32_t y) {
    return referenceToScreen(e, vec2(float(x) / kGrid, float(y) / kGrid));
}

uint64_t clockTicks(uint64_t startTicks, double seconds) {
    // The whole sum of seconds is rounded, not each frame's share, so rounding errors do not pile
    // up. Recorder and Player both call this with the durations summed in the same order, which
    // gives a replay the same clock readings.
    return startTicks + uint64_t(std::llround(seconds * double(kTicksPerSecond)));
}

Recorder::Recorder(Engine& e, const RecordSetup& setup)
    : engine_(&e), rateSeconds_(1.0 / double(setup.fps ? setup.fps : 60)) {
    rec_.simulationVersion = simulationVersion();
    rec_.scene = setup.scene;
    rec_.fps = setup.fps ? setup.fps : 60;
    rec_.window = setup.window;
    rec_.autoplay = setup.autoplay;
    rec_.autoplayMiss = setup.autoplayMiss;
    rec_.settings = setup.settings;
    // A windowed run is checked every 60 frames, any other run once per `fps` frames. Player and
    // the parser take the interval from the recording, so it must stay fixed once frames are being
    // kept.
    rec_.checkpointInterval = rec_.window ? 60 : rec_.fps;
    rec_.seed = setup.seed;
    screen_ = e.screenSize();
    rec_.screenWidth = screen_.x;
    rec_.screenHeight = screen_.y;
    // The clock is read before it is fixed a few lines below. This value is the base that every
    // later frame's ticks are counted from.
    rec_.startTicks = e.app.localTicks();
    rec_.store = e.store().values();
    e.app.setFixedTicks(rec_.startTicks);
    e.setFrameWatcher(this);
    e.input.queueFilter = [this](QueuedInput& event) { return filter(event); };
    self_ = std::make_shared<Recorder*>(this);
    e.addSystem(std::make_unique<CutSystem>(self_));
}

void Recorder::sceneUnloading(Engine& e) {
    // Once detached there is nothing to cut, and a scene unloaded outside a frame starts no cut
    // either, since the frame arithmetic below counts on a running frame.
    if (!engine_ || !e.inFrame()) return;
    pending_.reset();
    cut_.reset();  // the current scene's run is over
    std::string why;
    // The clock passed here already includes the running frame's duration, added in
    // frameStarting(), so it is the clock at which the new run's first frame starts.
    std::optional<RunStart> start = captureRunStart(e, clockSeconds_, why);
    if (!start) {
        // With neither a pending nor a finished cut left, runSoFar() returns nothing for this
        // scene, and the reason stays readable until the next unload in a frame.
        cutRefused_ = why;
        return;
    }
    cutRefused_.clear();
    Cut c;
    // frameStarting() has already stored the running frame. An unload during frame index 99 finds
    // 100 durations, so the run begins at index 100.
    c.first = rec_.frames.size();  // the frame running now is the one before
    c.start = std::move(*start);
    c.store = e.store().values();
    c.screen = e.screenSize();
    pending_ = std::move(c);
}

std::optional<Recording> Recorder::runSoFar() const {
    if (!cut_ || !engine_) return std::nullopt;
    Recording r;
    r.simulationVersion = rec_.simulationVersion;
    r.scene = rec_.scene;
    r.seed = rec_.seed;
    r.fps = rec_.fps;
    r.window = rec_.window;
    r.autoplay = rec_.autoplay;
    r.autoplayMiss = rec_.autoplayMiss;
    r.screenWidth = cut_->screen.x;
    r.screenHeight = cut_->screen.y;
    // The start stays the session's own, because the run start carries the seconds already played
    // and Player adds them to it.
    r.startTicks = rec_.startTicks;
    r.settings = rec_.settings;
    r.store = cut_->store;
    r.frames.assign(rec_.frames.begin() + long(cut_->first), rec_.frames.end());
    // Events are renumbered from the run's first frame: with `first` = 100, an event of frame 130
    // becomes one of frame 30, and those before 100 are left out.
    for (const InputEvent& e : rec_.events)
        if (e.frame >= cut_->first) {
            InputEvent shifted = e;
            shifted.frame -= cut_->first;
            r.events.push_back(shifted);
        }
    r.checkpointInterval = rec_.checkpointInterval;
    r.checkpoints = cut_->checkpoints;
    r.final = finalState(*engine_);
    r.runStart = cut_->start;
    return r;
}

Recorder::~Recorder() {
    detach();
}

void Recorder::detach() {
    // A second call stops here, so the destructor can follow finish(). Clearing engine_ last is
    // also what makes runSoFar() return nothing and filter() pass events through unrecorded.
    if (!engine_) return;
    if (self_) *self_ = nullptr;
    if (engine_->frameWatcher() == this) engine_->setFrameWatcher(nullptr);
    engine_->input.queueFilter = nullptr;
    engine_ = nullptr;
}

Recording Recorder::finish() {
    // The final state must be taken before detach() clears the engine pointer. The recording is
    // then moved out, so the recorder has none to give afterwards.
    if (engine_) rec_.final = finalState(*engine_);
    detach();
    return std::move(rec_);
}

Recording Recorder::snapshot() const {
    Recording copy = rec_;
    if (engine_) copy.final = finalState(*engine_);
    return copy;
}

void Recorder::noteScreen() {
    const vec2 now = engine_->screenSize();
    if (now == screen_) return;
    screen_ = now;
    InputEvent e;
    // A change seen while a frame runs is booked on the next frame, as filter() does for input.
    e.frame = engine_->time.frameCount() + (engine_->inFrame() ? 1 : 0);
    e.kind = InputEvent::Kind::Screen;
    e.width = now.x;
    e.height = now.y;
    rec_.events.push_back(e);
}

bool Recorder::filter(QueuedInput& q) {
    if (!engine_) return true;
    // A size change has to be recorded before the pointer event that follows it, because a replay
    // converts the grid position with the screen size set by then.
    noteScreen();
    InputEvent e;
    e.frame = engine_->time.frameCount() + (engine_->inFrame() ? 1 : 0);
    e.kind = kindOf(q.kind);
    if (e.kind == InputEvent::Kind::Key) {
        e.key = uint8_t(q.key);
    } else {
        toGrid(*engine_, q.pos, e.x, e.y);
        q.pos = fromGrid(*engine_, e.x, e.y);  // the game sees what a replay will
    }
    rec_.events.push_back(e);
    return true;
}

void Recorder::frameStarting(Engine& e, double& dt) {
    noteScreen();
    // A duration of exactly 1/fps is kept as it is, because the file stores it as a rate and not
    // in microseconds. Any other is rounded: 0.01672349 s becomes 0.016723 s, which the file can
    // hold without loss.
    if (dt != rateSeconds_) dt = double(std::llround(dt * 1e6)) / 1e6;
    rec_.frames.push_back(dt);
    // The clock is set before this frame's duration is added, so a frame reads the sum of those
    // before it. Player::frameStarting() keeps the same order.
    e.app.setFixedTicks(clockTicks(rec_.startTicks, clockSeconds_));
    clockSeconds_ += dt;
}

void Recorder::frameEnded(Engine& e) {
    if (pending_) {
        // The counts agree at the end of the frame in which the old scene was unloaded. A pending
        // cut that does not match is dropped.
        if (pending_->first == rec_.frames.size()) cut_ = std::move(pending_);  // built in it
        pending_.reset();
    }
    if (rec_.frames.size() % rec_.checkpointInterval == 0)
        rec_.checkpoints.push_back(uint32_t(stateDigest(e)));
    // The cut counts from its own first frame: with `first` = 100 and an interval of 60, its
    // digests come at 160 and 220 frames. The second condition skips the moment when it holds no
    // frame yet, where 0 % 60 would pass.
    if (cut_ && (rec_.frames.size() - cut_->first) % rec_.checkpointInterval == 0 &&
        rec_.frames.size() > cut_->first)
        cut_->checkpoints.push_back(uint32_t(stateDigest(e)));
    // The hook runs after the digests are stored, so a snapshot taken in it has the number of
    // checkpoints that parseRecording() expects.
    if (afterFrame) afterFrame(e);
    if (onRunEnded && rec_.frames.size() % kRunEndFrames == 0) {
        bool over = false;
        e.forEachObject([&](SceneObject& o) {
            if (const BallBehavior* ball = o.get<BallBehavior>()) over = over || ball->isDead;
        });
        // Only the change to "down" reports, so one fall gives one call. runOver_ drops back when
        // a later look finds no dead ball.
        if (over && !runOver_) {
            Recording upToNow = rec_;
            upToNow.final = finalState(e);
            onRunEnded(std::move(upToNow));
        }
        runOver_ = over;
    }
}

Player::Player(Engine& e, const Recording& r)
    : engine_(&e), rec_(r), screen_(r.screenWidth, r.screenHeight) {
    if (r.runStart) clockSeconds_ = r.runStart->clockSeconds;
    e.setFrameWatcher(this);
    e.input.queueFilter = [this](QueuedInput& q) {
        // Input passes while the player queues its own events, or once the recording is over;
        // during playback everything else is refused.
        if (injecting_) return true;
        if (quitWhenDone && q.kind == QueuedInput::Kind::Key && q.key == Key::Escape) {
            viewerStopped_ = true;
            engine_->app.quit();
        }
        return false;
    };
}

Player::~Player() {
    if (engine_->frameWatcher() == this) engine_->setFrameWatcher(nullptr);
    engine_->input.queueFilter = nullptr;
}

void Player::frameStarting(Engine& e, double& dt) {
    playing_ = !done();
    if (!playing_) {
        injecting_ = true;  // a frame after the recording: the engine's own input again
        return;
    }
    dt = rec_.frames[next_];
    // The recording's screen, whatever a window's size is (the game lays out and hits for it).
    e.setScreenSize(screen_);
    e.app.setFixedTicks(clockTicks(rec_.startTicks, clockSeconds_));
    clockSeconds_ += dt;
    injecting_ = true;
    // Events go in by recorded order. A screen event changes the size at once, so pointer events
    // after it in the same frame are converted with the new size.
    while (nextEvent_ < rec_.events.size() && rec_.events[nextEvent_].frame <= next_) {
        const InputEvent& ev = rec_.events[nextEvent_++];
        switch (ev.kind) {
            case InputEvent::Kind::Press:
                e.input.queuePress(fromGrid(e, ev.x, ev.y));
                break;
            case InputEvent::Kind::Move:
                e.input.queueMove(fromGrid(e, ev.x, ev.y));
                break;
            case InputEvent::Kind::Release:
                e.input.queueRelease(fromGrid(e, ev.x, ev.y));
                break;
            case InputEvent::Kind::Key:
                e.input.queueKey(Key(ev.key));
                break;
            case InputEvent::Kind::Screen:
                screen_ = vec2(ev.width, ev.height);
                e.setScreenSize(screen_);
                break;
        }
    }
    injecting_ = false;
}

void Player::frameEnded(Engine& e) {
    if (!playing_) return;
    ++next_;
    if (quitWhenDone && done()) e.app.quit();
    // Digests are compared up to the first difference only, since a run that has diverged says
    // nothing new at later checkpoints.
    if (next_ % rec_.checkpointInterval != 0 || difference_) return;
    // next_ now counts finished frames: with an interval of 60, 120 frames give index 1, the
    // second checkpoint, whose frame is 119.
    const size_t index = size_t(next_ / rec_.checkpointInterval) - 1;
    if (index >= rec_.checkpoints.size()) return;
    if (uint32_t(stateDigest(e)) == rec_.checkpoints[index])
        lastMatch_ = next_ - 1;
    else
        difference_ = Difference{next_ - 1, lastMatch_};
}

void startEngine(Engine& e, const Recording& r) {
    e.random.setSeed(r.seed);
    e.setScreenSize(vec2(r.screenWidth, r.screenHeight));
    e.app.setFixedTicks(r.startTicks);
    e.app.autoplay = r.autoplay;
    e.app.replaying = true;
    // Someone at the screen: full-screen ads wait for their close button (a window run sets
    // the URL opener; a replay opens nothing).
    if (r.window)
        e.app.urlOpener = [](const std::string&) {};
    else
        e.app.urlOpener = nullptr;
    e.setStore(memoryStore(e.log, r.store));
    startServices(e, r.settings, true);
}

std::unique_ptr<SaveStore> memoryStore(Log& log, const std::vector<StoredValue>& values) {
    auto store = std::make_unique<SaveStore>(log);
    for (const StoredValue& v : values) {
        if (v.isText)
            store->setString(v.key, v.text);
        else
            store->setInt(v.key, v.number);
    }
    return store;
}

std::optional<std::string> readSettingsText() {
    std::string text;
    const TextFileRead read = readTextFile(settingsPath(), kMaxSettingsBytes, text);
    if (read.error || !read.ok) return std::nullopt;
    return text;
}

void startServices(Engine& e, const std::string& text, bool memoryScores) {
    std::string error;
    ServiceSettings settings = parseServiceSettings(text, settingsPath(), error);
    if (!error.empty()) e.log.error(error);
    // This follows the parsing so that it overrides whatever the settings text says about the
    // scores file.
    if (memoryScores) settings.simGames.scoresFile = "memory";
    SimServices::install(e, std::move(settings));
}

void preloadClips(Engine& e) {
    AudioSystem& audio = AudioSystem::of(e);
    for (const std::string& name : synth::clipNames()) {
        const std::string path = "sounds/" + name;
        if (audio.load(path)) continue;
        auto silence = std::make_shared<AudioClip>();
        silence->name = path;
        // A tenth of the clip's sample rate in zero samples, for example 4410 of them at a rate of
        // 44100.
        silence->samples.assign(size_t(silence->sampleRate / 10), 0);
        audio.addClip(path, silence);
    }
}

}  // namespace sk::replay

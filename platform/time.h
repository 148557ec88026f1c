// Time and routines.
//
// Game time is real (frame) time multiplied by the global time scale. At scale 0 no physics step
// runs, game time stands still and no wait in game time ends. The time scale survives scene loads.
//
// Physics runs at a fixed step (0.02 s of game time by default) from an accumulator: each frame
// adds its game-time duration and runs the steps that are due, at most `maxStepsPerFrame`; the
// rest of the backlog is dropped. While a physics step runs, `gameTime()` is the step's time.
//
// A *routine* is a C++20 coroutine of type `Routine` owned by a component:
//     Routine Jump() { for (;;) { ...; co_await endOfFrame(); } }
//     startRoutine("Jump", Jump());
// It runs at once up to its first wait, then resumes:
//     co_await waitSeconds(t)    in the frame pass of the first frame whose game time is ≥ start+t
//     co_await nextFrame()       in the frame pass of the next frame
//     co_await endOfFrame()      after the frame is rendered (this frame, or the next one when
//                                started after that point)
//     co_await nextPhysicsStep() after the components' next physics step
// A routine ends when its body returns, when it is stopped (by name or all at once; stopping
// the running routine from inside itself ends it at its next wait), when its component is
// disabled (it is kept but not resumed), or when its component is destroyed. An exception in a
// routine is logged with the object's name and ends that routine only.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sk {

// ---- Time -----------------------------------------------------------------------------------

class Time {
  public:
    // Seconds of game time since the engine started (the step's time during a physics step).
    double gameTime() const { return inPhysicsStep_ ? fixedTime_ : gameTime_; }
    // Game-time duration of this frame (the step duration during a physics step), seconds.
    float deltaTime() const { return inPhysicsStep_ ? fixedDelta_ : delta_; }
    // Real duration of this frame, seconds.
    float unscaledDeltaTime() const { return unscaledDelta_; }
    // A smoothed game-time frame duration (exponential average of recent frames), seconds.
    float smoothDeltaTime() const { return smoothDelta_; }
    // Duration of one physics step in game time, seconds (default 0.02).
    float stepDuration() const { return fixedDelta_; }
    void setStepDuration(double s) {
        if (s > 0) {
            fixedDeltaExact_ = s;
            fixedDelta_ = float(s);
        }
    }
    // The global time scale (≥ 0).
    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s >= 0 ? s : 0; }
    // Frames per second the window pacing aims at (-1: as fast as vsync allows).
    int targetFrameRate() const { return targetFps_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    // Most physics steps run in one frame; the rest of a backlog is dropped.
    int maxStepsPerFrame() const { return maxSteps_; }
    void setMaxStepsPerFrame(int n) { maxSteps_ = n > 0 ? n : 1; }
    // Frames and physics steps run so far.
    uint64_t frameCount() const { return frames_; }
    uint64_t stepCount() const { return steps_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    // Real seconds the engine has run (sum of frame durations).
    double realTime() const { return realTime_; }

    // For the frame loop.
    void beginFrame(double unscaledDt);
    // True while another step is due; advances the step clock.
    bool nextStepDue();
    void setInPhysicsStep(bool on) { inPhysicsStep_ = on; }
    void endFrame() { ++frames_; }

    // Everything the clock holds, and setting it back: a run recorded from the middle of a
    // session starts its replay on the clocks, counters and accumulator the session had reached.
    struct Saved {
        double gameTime = 0, fixedTime = 0, realTime = 0, fixedDeltaExact = 0.02;
        float delta = 0, unscaledDelta = 0, smoothDelta = 0, fixedDelta = 0.02f, scale = 1;
        int targetFps = -1, maxSteps = 8;
        bool smoothStarted = false;
        uint64_t frames = 0, steps = 0;
        bool operator==(const Saved&) const = default;
    };
    Saved saved() const {
        return {gameTime_,    fixedTime_,  realTime_, fixedDeltaExact_, delta_,    unscaledDelta_,
                smoothDelta_, fixedDelta_, scale_,    targetFps_,       maxSteps_, smoothStarted_,
                frames_,      steps_};
    }
    void restore(const Saved& s) {
        gameTime_ = s.gameTime;
        fixedTime_ = s.fixedTime;
        realTime_ = s.realTime;
        fixedDeltaExact_ = s.fixedDeltaExact;
        delta_ = s.delta;
        unscaledDelta_ = s.unscaledDelta;
        smoothDelta_ = s.smoothDelta;
        fixedDelta_ = s.fixedDelta;
        scale_ = s.scale;
        targetFps_ = s.targetFps;
        maxSteps_ = s.maxSteps;
        smoothStarted_ = s.smoothStarted;
        frames_ = s.frames;
        steps_ = s.steps;
        stepsThisFrame_ = 0;
        inPhysicsStep_ = false;
    }

  private:
    double gameTime_ = 0;
    double fixedTime_ = 0;
    double realTime_ = 0;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    float smoothDelta_ = 0;
    float fixedDelta_ = 0.02f;
    double fixedDeltaExact_ = 0.02;  // the accumulator counts in doubles, free of float drift
    float scale_ = 1;
    int targetFps_ = -1;
    int maxSteps_ = 8;
    int stepsThisFrame_ = 0;
    bool inPhysicsStep_ = false;
    bool smoothStarted_ = false;
    uint64_t frames_ = 0;
    uint64_t steps_ = 0;
};

// ---- Routines -------------------------------------------------------------------------------

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame, PhysicsStep, Done };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;  // for WaitKind::Seconds: how long, turned into a wake time
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            wait = WaitKind::Done;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine to the scheduler.
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return bool(h_); }

  private:
    Handle h_;
};

// The awaitable that every wait is: records what the routine waits for and suspends it.
struct RoutineWait {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time.
inline RoutineWait waitSeconds(double seconds) {
    return {WaitKind::Seconds, seconds};
}
// Waits for the next frame's frame pass.
inline RoutineWait nextFrame() {
    return {WaitKind::NextFrame};
}
// Waits until the current frame has been rendered.
inline RoutineWait endOfFrame() {
    return {WaitKind::EndOfFrame};
}
// Waits until after the components' next physics step.
inline RoutineWait nextPhysicsStep() {
    return {WaitKind::PhysicsStep};
}

}  // namespace sk

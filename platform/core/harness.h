// The headless driver: steps the engine's frames at a fixed rate on a steppable clock, feeds a
// script's input, and measures each frame. Used by `skarvel --headless`, tests and benchmarks.
//
//     Harness h({.fps = 60, .seed = 7});
//     registerScenes(h.engine);
//     h.engine.loadSceneNow("0");
//     h.script.add({ScriptAction::Kind::Press, 1.0, {540, 960}});
//     h.runSeconds(3);  // 180 frames of 1/60 s each
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/frame_time_summary.h"
#include "platform/core/script.h"
#include "platform/engine.h"

namespace sk {

struct HarnessOptions {
    int fps = 60;
    uint64_t seed = 1;
    vec2 screen{1080.f, 1920.f};
    bool measure = false;  // summarise each frame's wall time
};

class Harness {
  public:
    explicit Harness(HarnessOptions o = {});

    Engine engine;
    InputScript script;

    // Runs `frames` frames of 1/fps seconds each.
    void step(int frames = 1);
    // Runs round(seconds × fps) frames.
    void runSeconds(double seconds);
    // Runs frames until `done` returns true or `maxSeconds` pass; true when `done` was met.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);
    // Seconds on the frame clock (frames run / fps).
    double clock() const { return double(frames_) / fps_; }
    uint64_t frames() const { return frames_; }
    int fps() const { return fps_; }
    // Scripted pointer actions at the current clock, in reference-screen pixels.
    void press(vec2 reference);
    void drag(vec2 reference);
    void release(vec2 reference);
    void key(Key k);
    // The wall milliseconds of the measured frames, summarised (a fixed size, however long the
    // run).
    const FrameTimeSummary& frameTimes() const { return frameTimes_; }
    // Called after every frame (a test's probe, the app's screenshot or quit check).
    std::function<void()> afterEachFrame;

  private:
    int fps_;
    bool measure_;
    uint64_t frames_ = 0;
    FrameTimeSummary frameTimes_;
};

}  // namespace sk

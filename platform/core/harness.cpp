// The headless driver.

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>
#include <cmath>

#include "platform/core/harness.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

Harness::Harness(HarnessOptions o) : fps_(o.fps > 0 ? o.fps : 60), measure_(o.measure) {
    engine.random.setSeed(o.seed);
    engine.setScreenSize(o.screen);
}

void Harness::step(int frames) {
    const double dt = 1.0 / fps_;
    for (int i = 0; i < frames; ++i) {
        // Input goes in before the frame runs, on the clock at the frame's start: at 60 fps a
        // press scripted for 1.0 is queued when 60 frames have run, and the 61st sees it.
        script.apply(engine, clock());
        if (measure_) {
            const auto t0 = std::chrono::steady_clock::now();
            engine.runFrame(dt);
            const auto t1 = std::chrono::steady_clock::now();
            frameTimes_.add(std::chrono::duration<double, std::milli>(t1 - t0).count());
        } else {
            engine.runFrame(dt);
        }
        // Counted before the callback, so a probe sees the clock at the end of its frame, and a
        // press it adds reaches the next one.
        ++frames_;
        if (afterEachFrame) afterEachFrame();
    }
}

void Harness::runSeconds(double seconds) {
    step(int(std::llround(seconds * fps_)));
}

bool Harness::runUntil(const std::function<bool()>& done, double maxSeconds) {
    // An absolute frame number, so earlier frames don't shorten the wait; `done` is tested before
    // each frame and once after the last.
    const uint64_t limit = frames_ + uint64_t(std::llround(maxSeconds * fps_));
    while (frames_ < limit) {
        if (done()) return true;
        step(1);
    }
    return done();
}

void Harness::press(vec2 p) {
    // Stamped with the current clock, so the next step feeds it. The key is a filler that only
    // Kind::Key reads.
    script.add({ScriptAction::Kind::Press, clock(), p, {}, Key::Escape, 0});
}
void Harness::drag(vec2 p) {
    script.add({ScriptAction::Kind::Drag, clock(), p, {}, Key::Escape, 0});
}
void Harness::release(vec2 p) {
    script.add({ScriptAction::Kind::Release, clock(), p, {}, Key::Escape, 0});
}
void Harness::key(Key k) {
    script.add({ScriptAction::Kind::Key, clock(), {}, {}, k, 0});
}

}  // namespace sk

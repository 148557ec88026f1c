// The app's window mode: the frame loop in a real window, with the renderer, the audio device,
// real time, the script on the wall clock, and the screenshot at the end.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>

#include "app/options.h"

namespace sk {

class Engine;
class Harness;
class SceneObject;

constexpr float kStoreNoticeSeconds = 8.f;    // real seconds the store notice stays
constexpr int kStoreNoticeSortOrder = 10000;  // above every canvas of the games

// Opens the window, loads the scene and runs frames of real duration until the window is
// closed, the app quits, or --seconds wall seconds have passed (not counting the time the window
// spent minimised or hidden, when no frame runs and the mixer is paused); then writes the
// --screenshot and the --report (the headless fields; present_ms_p50, present_ms_p99 and
// presents_over_20ms_pct, the gaps between presents; first_frame_ms from the start of runApp;
// first_present_clock_ms, the steady clock's reading at the first present, so that a launcher
// can time the start from its exec; cpu_ms_per_frame, process_cpu_ms_per_frame and
// suspended_seconds). A store that fell back to memory shows its
// notice for kStoreNoticeSeconds. `harness` holds the engine (set up by runApp) and the loaded
// --script, whose times count on the wall clock from the first frame. Returns the exit code. When
// the engine's store is memory only for a reason (store.problem()), shows that reason on a canvas
// above every other for `seconds` of real time, kept across scene loads, and returns its root
// object; nullptr when the store is fine. The store's own error line is logged already.
SceneObject* showStoreNotice(Engine& engine, float seconds);

int runInWindow(Harness& harness, const Options& options,
                std::chrono::steady_clock::time_point start);

}  // namespace sk

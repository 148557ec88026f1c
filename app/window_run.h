// The app's window mode: the frame loop in a real window, with the renderer, the audio device,
// real time, the script on the wall clock, and the screenshot at the end.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>
#include <functional>
#include <memory>

#include "app/options.h"
#include "platform/core/frame_host.h"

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
// can time the start from its exec; programs_cached, how many of the renderer's programs came
// from the program cache; cpu_ms_per_frame, process_cpu_ms_per_frame and
// suspended_seconds). A store that fell back to memory shows its
// notice for kStoreNoticeSeconds. `harness` holds the engine (set up by runApp) and the loaded
// --script, whose times count on the wall clock from the first frame. Returns the exit code. When
// the engine's store is memory only for a reason (store.problem()), shows that reason on a canvas
// above every other for `seconds` of real time, kept across scene loads, and returns its root
// object; nullptr when the store is fine. The store's own error line is logged already.
SceneObject* showStoreNotice(Engine& engine, float seconds);
// Shows the same notice, with the cause and the fix, for as long as writes the store's file
// refuses are kept in memory (store.writeProblem(): a disk that filled up, a file system turned
// read-only during play), and hides it once they reach the file again. The watch is a root
// object kept across scene loads; a window run makes it after the scene's first load.
SceneObject& watchStoreWrites(Engine& engine);

// The window run as the platform's frame host drives it (platform/core/frame_host.h): open()
// opens the window and loads the scene, then one frame() per frame until it returns false, and
// finish() writes the screenshot and the report. The run copies the options; the harness is
// the caller's, or the run's own when it is handed over with own() (a browser's loop outlives
// the function that started it).
class WindowRun final : public HostedLoop {
  public:
    WindowRun(Harness& harness, const Options& options,
              std::chrono::steady_clock::time_point start);
    ~WindowRun() override;
    // Makes the run the harness's owner (it must be the harness the run was made with).
    void own(std::unique_ptr<Harness> harness) { owned_ = std::move(harness); }
    // Work on the engine that open() runs beside the window's opening, before the scene loads
    // (the store, the clips: what runApp sets up). It must not touch the window or GL.
    void prepareBeside(std::function<void(Engine&)> prepare);
    // Work on the engine at the end of the run, before the report; a code other than 0 from it
    // is the run's exit code.
    void finishWith(std::function<int(Engine&)> finishing);
    // Work on the engine once the scene is loaded, beside the window's opening like
    // prepareBeside's.
    void afterLoading(std::function<void(Engine&)> loaded);
    // Opens the window and the renderer and loads the scene (the audio device opens after the
    // first frame is shown); false (with a line on stderr) when there is no window.
    bool open();

    // The run to go on with after this one (see HostedLoop::next): when `goesOn` says there is
    // one, `then` makes it once this run's harness is gone (its audio device and engine), so
    // the two never run at once. Without one the harness stays until the run is destroyed.
    void thenRun(std::function<bool()> goesOn, std::function<std::unique_ptr<HostedLoop>()> then);

    bool frame() override;
    std::unique_ptr<HostedLoop> next() override;
    void setPacedByHost(bool paced) override;
    void setHidden(bool hidden) override;
    int finish() override;
    std::optional<std::array<float, 4>> screenRectOf(std::string_view name) override;
    std::optional<std::array<float, 2>> heldPointer() override;
    void setSafeInsets(float top, float right, float bottom, float left) override;
    int back() override;

  private:
    struct State;
    std::unique_ptr<Harness> owned_;  // destroyed last: the window and GL go first
    std::unique_ptr<State> s_;
};

// Makes a window run owning `harness` and opens it (WindowRun's hooks as runInWindow's below);
// nullptr (with a line on stderr) when there is no window.
std::unique_ptr<WindowRun> openWindowRun(std::unique_ptr<Harness> harness, const Options& options,
                                         std::chrono::steady_clock::time_point start,
                                         std::function<void(Engine&)> prepare = {},
                                         std::function<int(Engine&)> finishing = {},
                                         std::function<void(Engine&)> loaded = {});

// Runs a window run on the platform's frame host; returns the exit code (1: no window).
// `harness` must outlive the run: on a desktop it does (the loop ends before this returns).
int runInWindow(Harness& harness, const Options& options,
                std::chrono::steady_clock::time_point start);
// The same with a harness the run owns (a browser's loop goes on after this returns), and the
// engine's set-up to make beside the window's opening (WindowRun::prepareBeside).
// `finishing` runs at the end of the run, before the report (the recording is written); a code
// it returns other than 0 is the run's exit code.
int runInWindow(std::unique_ptr<Harness> harness, const Options& options,
                std::chrono::steady_clock::time_point start,
                std::function<void(Engine&)> prepare = {},
                std::function<int(Engine&)> finishing = {},
                std::function<void(Engine&)> loaded = {});

}  // namespace sk

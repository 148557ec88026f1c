// Who owns the frame loop: the seam between a run of frames and the platform that drives it.
//
// A run (the app's window run) says how to run one frame and how to end. The platform's host
// drives it:
//   - the desktop (platform/core/frame_host.cpp) loops on the calling thread: frame(), frame(),
//     ... until frame() returns false, then finish(), then the same with next() while there is
//     one, and returns the last exit code. Each frame paces itself (it presents on the target
//     rate's grid);
//   - a browser (platform/web/frame_host.cpp) owns the loop itself: runHostedLoop() says
//     setPacedByHost(true) (the page's animation frames pace: a frame only presents), hands the
//     run to the browser and returns at once, so that main() can return to the browser. One
//     frame() runs per animation frame; while the page is hidden no frame runs and
//     setHidden(true) has been called. When frame() returns false, finish() runs, and the
//     run's next() goes on in its place; without one the run is destroyed (a moment later).
// So everything a run uses must belong to the run (or outlive the process): nothing on the
// stack of the function that called runHostedLoop().
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sk {

class HostedLoop {
  public:
    virtual ~HostedLoop() = default;
    // Runs one frame (events, the engine's frame, the swap); false when the run is over.
    virtual bool frame() = 0;
    // True: the host's own clock paces the frames, so a frame does not wait for its turn.
    virtual void setPacedByHost(bool paced) = 0;
    // The host says the app went to the background (true) or came back (false).
    virtual void setHidden(bool hidden) = 0;
    // Ends the run (screenshot, report) and returns the exit code.
    virtual int finish() = 0;
    // After finish(): the run to go on with (the app shows a kept run, then starts its game
    // again), opened and ready for its first frame; nothing when this was the last. The host
    // destroys this run once it has answered.
    virtual std::unique_ptr<HostedLoop> next() { return nullptr; }
    // Where the active UI element or button named `name` (an object's name, or the operation a
    // button is bound to, as `tap NAME` takes) is on screen: x, y, width, height in drawable
    // pixels; nothing when no such element is shown. For a host's diagnostics.
    virtual std::optional<std::array<float, 4>> screenRectOf(std::string_view name) = 0;
    // Where the engine's pointer is held (x, y in drawable pixels), nothing when no press is
    // held: what the game steers by, for a host's diagnostics.
    virtual std::optional<std::array<float, 2>> heldPointer() = 0;
    // The host says how far in from each edge (drawable pixels: top, right, bottom, left) a
    // notch, rounded corners or a home bar reach.
    virtual void setSafeInsets(float top, float right, float bottom, float left) = 0;
    // The host's back gesture (a phone's history back), which stays inside the game: 1 when it
    // pressed the open panel's close button or the button back one screen, 0 on a start screen
    // (the host leaves), 2 when there is nothing to go back from (during a run).
    virtual int back() = 0;
};

// Drives `loop` as this platform does (see above); returns its exit code on the desktop, 0 at
// once in a browser.
int runHostedLoop(std::unique_ptr<HostedLoop> loop);

// Asks the platform to start the app afresh once this run has ended, where it does that better
// than a new run of this process (a browser loads its page again, which leaves no audio of the
// old run behind), with `args` in place of its command line ("": the page's own); false where
// it does not (the desktop), and the caller goes on with a new run itself.
bool restartAfterThisRun(const std::string& args);

// Starts `work` beside the calling thread and returns the wait for its end, which rethrows what
// the work threw. The desktop runs it on a thread of its own; a browser page, which has one
// thread, runs it at once, before this returns. The caller shares nothing with the work until
// the wait has returned.
std::function<void()> startBeside(std::function<void()> work);
// Whether startBeside's work runs beside the caller (true on the desktop), so that work done
// ahead of need there costs the caller nothing.
bool workRunsBeside();
// Sets `bytes` of the calling thread's heap aside for what it allocates next and returns the
// work that touches those pages and hands them back to the heap, to be run beside the caller.
// From then on the heap keeps memory it is given back (up to twice `bytes`) rather than
// returning it to the system, so the caller's coming allocations find pages that are already
// there instead of taking a page fault for each. Call it before the work starts; the work must
// run before the caller needs the memory. Where this cannot be done (a browser's heap), the work
// does nothing.
std::function<void()> warmHeap(size_t bytes);

}  // namespace sk

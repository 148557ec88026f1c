// The app's window mode: the frame loop in a real window, with the renderer, the audio device,
// real time, the script on the wall clock, and the screenshot at the end.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <chrono>

#include "app/options.h"

namespace sk {

class Harness;

// Opens the window, loads the scene and runs frames of real duration until the window is
// closed, the app quits, or --seconds wall seconds have passed; then writes the --screenshot
// and the --report. `harness` holds the engine (set up by runApp) and the loaded --script,
// whose times count on the wall clock from the first frame. Returns the exit code.
int runInWindow(Harness& harness, const Options& options,
                std::chrono::steady_clock::time_point start);

}  // namespace sk

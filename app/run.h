// Running the app from parsed options: the store, the log, the scene, the frames, the report.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "app/options.h"

namespace sk {

class Engine;
class Harness;

// Runs the app; returns the process exit code (0, or 2 for bad input such as a script error).
int runApp(const Options& options);

// The JSON report of a finished headless run (one object, one line): `wallSeconds` from the
// start of runApp, `frameLoopSeconds` of the frames alone (for "frames_x_realtime": frames ÷ fps
// ÷ those seconds, the speed in frames).
std::string reportJson(const Harness& harness, double wallSeconds, double frameLoopSeconds);

}  // namespace sk

// A run's start in the middle of a session: what the session holds just before the run's scene
// is built that the run can see (RunStart, replay/recording.h), taken from a playing engine and
// set up again on a fresh one, so that a recording of the run alone replays to the state the
// session reached.
//
// Taken (captureRunStart) just before the old scene is unloaded for the new one: the engine's
// clocks, counters, accumulator and time scale, its random numbers, the local clock (as the
// frames' durations so far), the session flags, the objects kept across loads, and the simulated
// services' state (the ads loaded, the interstitials' pacing and the outcomes' numbers, the
// sign-in, the toast). A session whose state there is not one a fresh engine can be set to (an
// ad on screen or due, an ad load or a sign-in still being answered, a kept object of another
// kind) gives no run start, and its runs go as the recording of the whole session.
//
// Set up (restoreRunStart) on an engine started as the recording says (startEngine) before the
// scene is built: the kept objects are made in their order as the game makes them (the ad
// manager's first frame requests its ads, whose loads are answered at once with the recorded
// outcomes; the toast; the ads' canvases), then the services' and the engine's state are set.
//
// What is left out, because no play can see it: score reports still being answered (their
// answers only log and keep the player's best in the simulated client's own book), the game
// services' failure draws (they decide those answers only), the statics the scene's components
// reload from the store when created (GameManager's), and the counters the report reads.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <optional>
#include <string>

#include "platform/engine.h"
#include "replay/recording.h"

namespace sk::replay {

// The session's state now (call before the old scene is unloaded); nothing, with `why`, when a
// fresh engine cannot be set to it. `clockSeconds`: the frames' durations so far.
std::optional<RunStart> captureRunStart(Engine& engine, double clockSeconds, std::string& why);
// Sets a fresh engine (startEngine done, no scene built) up as `start` says; false with `why`
// when it cannot (an object kept across loads of a kind it does not know).
bool restoreRunStart(Engine& engine, const RunStart& start, std::string& why);

}  // namespace sk::replay

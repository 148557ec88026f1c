// Replaying a recording headless: the engine started as the recording says, the recorded
// frames run with their durations and input, the digests compared. For `skarvel --replay` and
// for anything that checks a run (the scores service replays submitted runs with it).
//
//     auto parsed = replay::parseRecording(bytes);
//     if (!parsed.recording) { refuse(parsed.error); }
//     replay::ReplayResult r = replay::replayHeadless(*parsed.recording, {.maxFrames = 60 * 600});
//     if (r.outcome == replay::Outcome::Match) accept(r.replayed.best);
//
// A replay touches no file: the store is in memory (holding the recorded values), the scores of
// the simulated game services stay in memory, and the log's lines are kept, not printed. It is
// synchronous, on the calling thread, and never runs more frames than the limits allow.
// One replay at a time in a process: each has an engine of its own, but the games' components
// keep static references to their instances (the runner, the game manager...), which a replay
// sets for its scene. To replay on several cores, replay in several processes. Nothing else of
// the process may run a game meanwhile.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <span>
#include <string>

#include "replay/recording.h"

namespace sk::replay {

// ---- Types ----------------------------------------------------------------------------------

struct ReplayLimits {
    uint64_t maxFrames = kMaxFrames;  // a recording of more frames is refused, not run
};

enum class Outcome {
    Match,    // every checkpoint and the final digest matched
    Differs,  // the replay reached another state (firstDifferingFrame)
    Refused,  // not replayed: another simulation version, or over the limits (error)
};

struct ReplayResult {
    Outcome outcome = Outcome::Refused;
    std::string error;                 // Refused: one line
    uint64_t firstDifferingFrame = 0;  // Differs: the first checkpoint's frame whose digest
                                       // differs (the frame count when only the final differs)
    uint64_t lastMatchingFrame = 0;    // Differs: the last checkpoint's frame that matched
    bool matchedBefore = false;        // Differs: some checkpoint matched before the difference
    FinalState recorded;               // the recording's final state
    FinalState replayed;               // the state the replay reached
    uint32_t simulationVersion = 0;    // this build's
    uint64_t frames = 0;               // frames replayed
    double gameSeconds = 0;            // game time at the end
    double wallSeconds = 0;            // how long the replay took
};

// ---- Public functions -----------------------------------------------------------------------

// This build's simulation version (a recording of another one is refused).
uint32_t simulationVersion();
// Replays `recording` headless and compares its digests.
ReplayResult replayHeadless(const Recording& recording, const ReplayLimits& limits = {});
// Parses and replays a file's bytes; a file that does not parse is Refused with the parse error.
ReplayResult replayBytes(std::span<const uint8_t> bytes, const ReplayLimits& limits = {});
// The result as one JSON object (one line): "outcome", "error", "first_differing_frame", the
// replayed "tiles", "coins", "best", "digest" (16 hex digits), "frames", "game_seconds",
// "simulation_version".
std::string resultJson(const ReplayResult& result);

}  // namespace sk::replay

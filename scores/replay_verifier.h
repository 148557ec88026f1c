// The verifier of the running service: the game's own headless simulation replays each run
// (replay/replay.h), in the worker's thread, with a cap on the frames it may run.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>

#include "scores/verifier.h"

namespace sk::scores {

// A verifier replaying runner runs of this build's simulation; a recording of more than
// `maxFrames` frames is refused without being run.
std::unique_ptr<RunVerifier> makeReplayVerifier(uint64_t maxFrames);

}  // namespace sk::scores

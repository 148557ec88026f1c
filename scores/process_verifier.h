// Replays in child processes: each verification worker hands its recording to a replay process
// of its own, which plays it with the game's headless simulation and answers with the verdict.
//
// Why processes: the engine keeps state a replay shares with any other in the same process, so
// two replays in two threads corrupt each other; a recording crafted to crash the simulation
// takes down only its child; and a replay running past its deadline is ended with SIGKILL at the
// deadline, not when it would end. A child serves one replay after another (its start is paid
// once); one that is killed, crashes or answers nonsense is replaced on the next call.
//
// The child is this program started again with `--replay-child MAX_FRAMES` (see runReplayChild);
// it reads a recording as a 4-byte little-endian length and the bytes from stdin, and writes a
// verdict the same way, as JSON.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <string>

#include "scores/verifier.h"

namespace sk::scores {

// A verifier running replays in children of `program` (this program's path); `maxFrames` caps a
// run's length as makeReplayVerifier's does.
std::unique_ptr<RunVerifier> makeProcessVerifier(const std::string& program, uint64_t maxFrames);
// The child's loop: replays what arrives on stdin until it closes. Returns the exit code.
int runReplayChild(uint64_t maxFrames);

}  // namespace sk::scores

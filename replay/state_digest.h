// The digest of the simulation's state (docs/recording.md): what two runs compare to know they
// are still the same game, and the final figures a recording keeps.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "replay/recording.h"

namespace sk::replay {

// FNV-1a over the frame counters, the game time and time scale, the next random number, the
// scene's name, every object but the autoplayer's (roots tagged "autoplay") and the app's own
// notices (roots tagged "overlay") (name, tag, active
// flag, local placement, rigid bodies' velocities, components' enabled flags) and every stored
// value. Drawing is not part of it.
uint64_t stateDigest(const Engine& engine);
// The digest's parts, each hashed on its own and named: "clock" (frames, steps, game time, time
// scale), "random", "scene", every root object as "NAME #i" (the i-th root of that name), and
// "store". Where two runs part, the parts say which state parted.
struct StatePart {
    std::string name;
    uint64_t digest = 0;
};
std::vector<StatePart> stateParts(const Engine& engine);
// The final figures (tiles, coins, best, the runner's or the archers' positions) and the digest.
FinalState finalState(const Engine& engine);

}  // namespace sk::replay

// The runner's score a recording proves: what the scores service ranks and what the game claims
// beside the recording it sends.
//
// A recording may hold several runs (a window session: a run, the menu, another run). Its final
// tiles are those of the run at its end; a better run earlier in it shows in the stored best
// ("totalTiles"), which the game raises at a run's end. The stored best at the end is proven by
// the replay only where it rose during the recording: a best already in the store at the start
// is the recording's claim, not its play. So the score is the final tiles, or the final best
// when it is higher than the best at the start.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cstdint>

#include "common/keys.h"
#include "replay/recording.h"

namespace sk::replay {

// The best of one run stored at the recording's start (0 when none).
inline int64_t startBest(const Recording& r) {
    for (const StoredValue& v : r.store)
        if (v.key == keys::totalTiles && !v.isText) return v.number;
    return 0;
}

// The score `final` (a replay's, or the recording's own) proves for the recording `r`.
inline int64_t runScore(const Recording& r, const FinalState& final) {
    return final.best > startBest(r) ? std::max(final.tiles, final.best) : final.tiles;
}

}  // namespace sk::replay

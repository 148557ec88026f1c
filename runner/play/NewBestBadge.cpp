// NewBestBadge: the game-over card's "new best" ribbon.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/NewBestBadge.h"

#include <algorithm>
#include <cmath>

#include "runner/play/BallBehavior.h"
#include "runner/play/pop_scale.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void NewBestBadge::frame() {
    if (!badge) return;
    const BallBehavior* bb = BallBehavior::BB;
    // Strictly greater, so equalling the stored best shows no ribbon, and neither does a run that
    // ends with no tiles.
    const bool newBest = bb && bb->isDead && bb->tilesCount > 0 && bb->tilesCount > bb->tilesCounts;
    if (!newBest) {
        // A negative time means hidden: shown() tests for it, and the max below lifts it to 0, so
        // each new showing replays the pop from its start.
        shownFor_ = -1;
        badge->setActive(false);
        return;
    }
    shownFor_ = std::max(0.f, shownFor_) + engine().time.unscaledDeltaTime();
    badge->setActive(true);
    const float t = shownFor_;
    // The pieces meet: 0.3 grows to 1.2 at 0.18 s, popScale eases 1.2 back to 1 by 0.4 s, and the
    // sine starts there at 0.
    const float s = t < 0.18f  ? 0.3f + 0.9f * (t / 0.18f)
                    : t < 0.4f ? popScale((t - 0.18f) / 0.22f, 1.2f)
                               : 1 + 0.04f * std::sin((t - 0.4f) * 6.f);
    badge->setLocalScale({s, s, 1});
}

}  // namespace sk

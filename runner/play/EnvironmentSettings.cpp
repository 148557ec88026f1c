// EnvironmentSettings: dressing a scenery segment.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/EnvironmentSettings.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void EnvironmentSettings::Dress() {
    Random& random = engine().random;
    for (auto* spot : {&point1, &point2, &point3, &point4}) {
        // An empty spot has no valid index to draw, so it is passed over.
        if (spot->empty()) continue;
        Ref<SceneObject>& pick = (*spot)[size_t(random.range(0, int(spot->size())))];
        if (pick) pick->setActive(true);
    }
    int draws[4];
    // The four draws are taken before looking at Bridges, so a short list or an empty entry does
    // not change how many random numbers a dressing uses. Each draw is 0 or 1, and 0 switches the
    // bridge on.
    for (int& d : draws) d = random.range(0, 2);
    for (size_t i = 0; i < 4 && i < Bridges.size(); ++i)
        if (draws[i] == 0 && Bridges[i]) Bridges[i]->setActive(true);
}

}  // namespace sk

// IslandTint: the level's tint on every island.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/IslandTint.h"

#include "archery/flow/gameManage.h"

namespace sk {

// ---- Internal helpers (members) -------------------------------------------------------------

void IslandTint::tint(SceneObject& platform) const {
    if (!material) return;
    // A platform without a "model" object, or whose model has no MeshRenderer, keeps its look.
    if (SceneObject* model = platform.find("model"))
        if (MeshRenderer* r = model->get<MeshRenderer>()) r->material = material;
}

// ---- Public functions -----------------------------------------------------------------------

void IslandTint::firstRun() {
    // frame() watches platformLast alone, so the start platform gets its tint here.
    if (start) tint(*start);
    frame();
}

void IslandTint::frame() {
    if (!gm || gm->platformLast == last_) return;
    // Recorded even when null, so the next platform to appear differs from it and is tinted.
    last_ = gm->platformLast;
    if (last_) tint(*last_);
}

}  // namespace sk

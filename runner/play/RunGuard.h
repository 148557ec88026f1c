// RunGuard: no run plays under an open overlay panel.
//
// The menu closes its own panels when the countdown ends, but panels opened by other buttons
// (the challenges) are not among them. Every frame in which the run's panels are showing (the
// gameplay or the game-over panel), this closes every panel in `overlays`.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"

namespace sk {

class RunGuard : public ComponentOf<RunGuard> {
  public:
    SK_COMPONENT(RunGuard)
    std::vector<Ref<SceneObject>> runPanels;  // shown while a run plays or has ended (scene)
    std::vector<Ref<SceneObject>> overlays;   // closed while any of those shows (scene)

    void frame() override {
        bool running = false;
        for (auto& p : runPanels) running = running || (p && p->activeSelf());
        if (!running) return;
        for (auto& o : overlays)
            if (o && o->activeSelf()) o->setActive(false);
    }
};

}  // namespace sk

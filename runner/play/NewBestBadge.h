// NewBestBadge: the game-over card's "new best" ribbon.
//
// It only reads the runner (BallBehavior::BB).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

// The game-over card's "new best" ribbon: shown, with a pop and a gentle pulse, when the run
// just over beat the best score the scene started with.
class NewBestBadge : public ComponentOf<NewBestBadge> {
  public:
    SK_COMPONENT(NewBestBadge)
    Ref<SceneObject> badge;

    void frame() override;
    // True while the ribbon shows.
    bool shown() const { return shownFor_ >= 0; }

  private:
    float shownFor_ = -1;
};

}  // namespace sk

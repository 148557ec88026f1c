// smoothFollow: keeps its object at the offset it had from a target, trailing it smoothly.
//
// First run: takes the offset (own world position − the target's), one axis each in posTempX,
// posTempY, posTempZ. After every frame (once every frame update has run, so the target has
// moved for this frame): one smooth-damp step of the own world position towards the target's
// world position + that offset, with `smoothTime` and the frame's game-time duration. Without
// a live target it stays where it is. The archery match's camera follows the player's archer.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class smoothFollow : public ComponentOf<smoothFollow> {
  public:
    SK_COMPONENT(smoothFollow)
    Ref<SceneObject> target;                         // the object to follow (scene)
    float smoothTime = 0.3f;                         // seconds
    vec3 velocity{0.f};                              // smoothing state
    float posTempX = 0, posTempY = 0, posTempZ = 0;  // the offset from the target

    void firstRun() override;
    void afterFrame() override;
};

}  // namespace sk

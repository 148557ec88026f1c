// CameraFollow: the runner game's camera, trailing the runner at a fixed height.
//
// Every physics step the camera moves a fraction (smoothSpeed × step) of the way to the target
// plus offset; its x is then divided by 1.5 so it stays near the middle of the track, and its y
// is always our_y.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class CameraFollow : public ComponentOf<CameraFollow> {
  public:
    SK_COMPONENT(CameraFollow)
    Ref<SceneObject> target;     // the runner (scene)
    float smoothSpeed = 0.025f;  // follow rate per second of game time
    float our_y = 3;             // fixed camera height
    vec3 offset{0.f};            // camera position relative to the target (scene)

    void physicsStep() override;
};

}  // namespace sk

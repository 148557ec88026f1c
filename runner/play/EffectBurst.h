// EffectBurst: the runner game's effect objects, which play by themselves: they grow, spin and
// rise for `lifetime` seconds of game time. An existTime beside it with the same time removes
// the object when the burst has played (the scene adds both to the effect's template).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class EffectBurst : public ComponentOf<EffectBurst> {
  public:
    SK_COMPONENT(EffectBurst)
    float lifetime = 0.6f;    // seconds of game time the burst plays for
    float growth = 2.5f;      // scale reached at the end, times the start scale
    float riseSpeed = 1.5f;   // world units per second upwards
    float spinSpeed = 360.f;  // degrees per second about y
    // When set, the effect travels along x and z with this object (keeping where it started
    // beside it), so that it plays by a moving runner rather than where the runner was.
    Ref<SceneObject> follow;

    void firstRun() override;
    void frame() override;

  private:
    float age_ = 0;
    vec3 startScale_{1.f};
    vec3 followed_{0.f};  // the followed object's position at the last frame
};

}  // namespace sk

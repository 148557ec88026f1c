// FlightTrail: a streak behind a flying projectile (an arrow, a fireball), so that its path
// reads at a glance.
//
// After every frame it measures the projectile's velocity from its movement since the last
// frame and lays its child `streak` (a mesh laid out along its local +Z, one unit long) from
// the projectile backwards along that velocity, `seconds` of the flight long (at most
// `maxLength`). Below `minSpeed` (a stuck arrow, a projectile at rest) the streak hides. The
// streak's world rotation is set every frame, so a spinning projectile still trails straight.
// It changes nothing of the flight.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class FlightTrail : public ComponentOf<FlightTrail> {
  public:
    SK_COMPONENT(FlightTrail)
    Ref<SceneObject> streak;  // the trail's mesh, a child (template)
    float seconds = 0.1f;     // of the flight behind the projectile
    float maxLength = 2.5f;   // world units
    float minSpeed = 4.f;     // world units per second

    void firstRun() override;
    void afterFrame() override;

  private:
    vec3 last_{0.f};
};

}  // namespace sk

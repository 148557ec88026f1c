// FlightTrail: the streak behind a flying projectile.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/FlightTrail.h"

#include <algorithm>
#include <cmath>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void FlightTrail::firstRun() {
    last_ = object().position();
    if (streak) streak->setActive(false);
}

void FlightTrail::afterFrame() {
    const vec3 at = object().position();
    const float dt = engine().time.deltaTime();
    const vec3 moved = at - last_;
    last_ = at;
    if (!streak || dt <= 0) return;
    const float speed = glm::length(moved) / dt;
    const bool show = speed >= minSpeed;
    if (streak->activeSelf() != show) streak->setActive(show);
    if (!show) return;
    const vec3 dir = moved / glm::length(moved);  // along the flight
    // Local +Z towards where it came from (a left-handed look-at faces the negated argument).
    const vec3 up = std::abs(dir.y) > 0.99f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    streak->setRotation(glm::quatLookAt(dir, up));
    streak->setPosition(at);
    streak->setLocalScale({1, 1, std::min(maxLength, speed * seconds)});
}

}  // namespace sk

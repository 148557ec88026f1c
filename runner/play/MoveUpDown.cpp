// MoveUpDown: bobbing.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "runner/play/MoveUpDown.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void MoveUpDown::physicsStep() {
    t += engine().time.deltaTime();
    vec3 p = object().position();
    // The steps add up to a swing above the starting height: at speed 1 with 0.02 s steps it
    // climbs about 2.4 units in 1.5 s, then sinks back.
    p.y += std::sin(2.f * glm::pi<float>() * t / 3.f) * 0.05f * speed;
    object().setPosition(p);
}

}  // namespace sk

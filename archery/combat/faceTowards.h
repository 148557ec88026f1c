// Turning an archery object to face a point, with the same axes for every direction.
//
// SceneObject::lookAt with the world's up as the up direction keeps an object's local X axis
// along world Z for every direction in the screen plane (so a wind zone's flat band and its
// width lie in that plane, facing the camera), except straight up or down, where it has to pick
// other axes and would turn the band edge-on to the camera. This helper keeps the world's up
// for every other direction and, for a vertical one, picks the up that keeps local X along world
// Z. A target at the object's own position changes nothing.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "platform/object.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

// Turns `obj` so that its forward (+z) axis points at the world point `target`.
inline void faceTowards(SceneObject& obj, vec3 target) {
    const vec3 dir = target - obj.position();
    const float len = glm::length(dir);
    if (!(len > 1e-6f)) return;
    const float upness = dir.y / len;
    if (std::abs(upness) < 0.9999f) {
        obj.lookAt(target, vec3(0, 1, 0));
    } else {
        obj.lookAt(target, vec3(upness > 0 ? -1.f : 1.f, 0, 0));
    }
}

}  // namespace sk

// smoothFollow: the trailing follower.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/smoothFollow.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void smoothFollow::firstRun() {
    // Without a target the offset stays zero.
    if (!target) return;
    const vec3 offset = object().position() - target->position();
    posTempX = offset.x;
    posTempY = offset.y;
    posTempZ = offset.z;
}

void smoothFollow::afterFrame() {
    if (!target) return;
    // Starting at (0, 2, -10) with the target at (3, 0, 0), the offset is (-3, 2, -10); once the
    // target reaches x = 5, the goal is (2, 2, -10).
    const vec3 goal = target->position() + vec3(posTempX, posTempY, posTempZ);
    object().setPosition(
        smoothDamp(object().position(), goal, velocity, smoothTime, engine().time.deltaTime()));
}

}  // namespace sk

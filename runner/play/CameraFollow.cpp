// CameraFollow: following the runner.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/CameraFollow.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void CameraFollow::physicsStep() {
    if (!target) return;
    const vec3 desired = target->position() + offset;
    // The clamp keeps a long step from carrying the camera past the desired point.
    const float f = clamp01(smoothSpeed * engine().time.deltaTime());
    const vec3 smoothed = lerp(object().position(), desired, f);
    // The division feeds into the next step's start, so for a steady desired x of d the camera
    // settles at f × d / (0.5 + f), near 0 for small f.
    object().setPosition({smoothed.x / 1.5f, our_y, smoothed.z});
}

}  // namespace sk

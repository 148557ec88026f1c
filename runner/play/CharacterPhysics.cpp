// CharacterPhysics: the pose tilt.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/CharacterPhysics.h"

#include "runner/play/BallBehavior.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void CharacterPhysics::frame() {
    const BallBehavior* bb = BallBehavior::BB;
    if (!bb) return;
    SceneObject& figure = object();
    const quat q = figure.localRotation();
    // The w component comes first, so this is the identity rotation, kept when the state is
    // neither up nor down.
    quat target(1, 0, 0, 0);
    if (bb->currentstate == ballState::up) {
        target = eulerToQuat({up, q.y, q.z});
    } else if (bb->currentstate == ballState::down) {
        target = eulerToQuat({down, q.y, q.z});
    }
    const float f = clamp01(engine().time.deltaTime() * speed);
    // The blend starts from the current rotation, so the turn slows as it nears the target: speed
    // 5 and a 0.02 s frame give f = 0.1, a tenth of the way.
    figure.setLocalRotation(nlerp(q, target, f));
}

}  // namespace sk

// sound: on entering its animator state, plays its clip with the chance `gl`.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/flow/sound.h"

#include "archery/flow/soundResources.h"
#include "common/vocabulary.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void sound::stateEntered(Animator& animator, const AnimatorStateInfo& /*state*/,
                         int /*layerIndex*/) {
    SceneObject* manager = animator.engine().findWithTag(tags::gameManage);
    soundResources* player = manager ? manager->get<soundResources>() : nullptr;
    if (!player) return;
    const int r = player->chances.range(0, 100);
    if (gl > float(r)) player->play(str);
}

}  // namespace sk

// sound: a sound cue, a behaviour attached to an animator state. Each entry into the state draws
// a random integer r in 0..99 and, when the chance `gl` is greater than r, asks the clip player
// (soundResources) on the object tagged "gameManage" to play the clip `str`. The draw comes from
// the clip player's own seeded source, not the game's, so cues never change how a match plays. With
// the default `gl` of 100 it plays on every entry, with 0 never. A scene with no "gameManage"
// object, or one without a clip player, hears nothing. Runs in the animator's pass (frame step 4).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>

#include "platform/animation.h"

namespace sk {

class sound : public StateBehaviourOf<sound> {
  public:
    std::string str;  // the clip's name under "sounds/" (animation set-up)
    float gl = 100;   // percent chance (0..100) that an entry plays the clip

    sound() = default;
    sound(std::string clipName, float chance) : str(std::move(clipName)), gl(chance) {}

    // Maybe plays the clip (see the top of this file); the arguments are not used.
    void stateEntered(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace sk

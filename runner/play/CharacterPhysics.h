// CharacterPhysics: tilts the runner's figure into the rise and the fall of its bounce.
//
// Every rendered frame the figure turns (normalised interpolation, fraction frame time × speed)
// towards a pitch of `up` degrees while the runner rises, `down` while it falls, and back to no
// rotation when it is not bouncing. A missing runner is ignored for the frame.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class CharacterPhysics : public ComponentOf<CharacterPhysics> {
  public:
    SK_COMPONENT(CharacterPhysics)
    float up = 0;     // pitch in degrees while rising (scene)
    float down = 0;   // pitch in degrees while falling (scene)
    float speed = 0;  // rate of the turn, per second (scene)

    void frame() override;
};

}  // namespace sk

// destroyBox: a kill volume around the archery field.
//
// When another collider enters this object's trigger volume, the object that carries that
// collider is destroyed (at the end of the frame), unless it is tagged "touchPlane". Arrows that
// flew on past everything end here. Needs a trigger collider on the same object; static
// colliders (platforms, pickups) never enter it, since a pair of static colliders raises no event.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/physics.h"

namespace sk {

class destroyBox : public ComponentOf<destroyBox> {
  public:
    SK_COMPONENT(destroyBox)

    void triggerEnter(Collider& other) override;
};

}  // namespace sk

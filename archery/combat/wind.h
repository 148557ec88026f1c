// wind: a wind zone that pushes the player's arrows.
//
// The zone is a copy of the resource template "wind": this component, a trigger collider laid
// out along local +Z from the zone's origin (one unit long at scale 1), and the direction marker
// `point`, a child at the far end. Drawing a zone (controlWind, the menu's guide) turns its +Z
// towards the finger and stretches its local Z scale to the stroke's length.
//
// Every physics step, for every collider that stays in the trigger volume (not the step it
// enters): if that collider's object is tagged "atkObj" and its atkObjS is in arrow mode, the
// zone adds the force D × power × (step duration) to the arrow's rigid body, at the zone's world
// position, in Force mode; D is the unit direction from the zone's origin to `point`. So an
// arrow in the zone for N steps of t seconds gains N × power × t² ÷ mass in speed along D. The
// push is the same everywhere in the zone. A zone whose marker sits on its origin (a stroke of
// no length) has no direction and pushes nothing. Tumbling projectiles and everything else are
// left alone.
//
// begin(): the zone removes itself 1 second of game time later (a released stroke).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/physics.h"

namespace sk {

class wind : public ComponentOf<wind> {
  public:
    SK_COMPONENT(wind)
    float power = 0;         // strength of the push, newtons per second of step (template)
    Ref<SceneObject> point;  // the direction marker (template)

    // Schedules the removal of the zone 1 second of game time from now.
    void begin();

    void triggerStay(Collider& other) override;
};

}  // namespace sk

// WindLook: the look of a wind zone, showing which way it blows.
//
// A zone is stretched along its local Z by the stroke, and everything under it stretches with
// it. After every frame this component keeps its marks in shape: the chevrons `marks` flow along
// the zone at `speed` world units per second, `spacing` apart, shown only within the zone's
// length, and the arrowhead `head` sits at the far end; each is scaled back along Z so that it
// keeps its own proportions whatever the stroke's length. It changes nothing the wind does.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"

namespace sk {

class WindLook : public ComponentOf<WindLook> {
  public:
    SK_COMPONENT(WindLook)
    std::vector<Ref<SceneObject>> marks;  // chevrons, children of the zone (template)
    Ref<SceneObject> head;                // the arrowhead, a child of the zone (template)
    float speed = 3.f;                    // world units per second along the zone
    float spacing = 1.1f;                 // world units between chevrons

    void afterFrame() override;
};

}  // namespace sk

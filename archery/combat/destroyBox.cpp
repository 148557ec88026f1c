// destroyBox: the kill volume.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/destroyBox.h"

#include "common/vocabulary.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void destroyBox::triggerEnter(Collider& other) {
    SceneObject& obj = other.object();
    if (obj.tag == tags::touchPlane) return;
    engine().destroy(obj);
}

}  // namespace sk

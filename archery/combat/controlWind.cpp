// controlWind: press, drag and release on the touch plane.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/controlWind.h"

#include "archery/combat/faceTowards.h"
#include "archery/combat/wind.h"
#include "common/vocabulary.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

bool controlWind::touchPoint(vec3& onPlane) {
    if (!cameraObj) return false;
    Engine& e = engine();
    RaycastHit hit;
    // Only the first collider on the ray counts, so anything in front of the plane blocks the
    // touch. On failure onPlane keeps its old value.
    if (!PhysicsWorld::of(e).raycast(*cameraObj, e.input.pointerPosition(), hit)) return false;
    if (!hit.object || hit.object->tag != tags::touchPlane) return false;
    onPlane = vec3(hit.point.x, hit.point.y, 0.f);
    return true;
}

// ---- Public functions -----------------------------------------------------------------------

void controlWind::firstRun() {
    if (SceneObject* cam = engine().findWithTag(tags::mainCamera)) cameraObj = cam->get<Camera>();
}

void controlWind::frame() {
    Engine& e = engine();
    const Input& in = e.input;
    vec3 p;
    if (in.pointerPressed()) {
        if (!touchPoint(p)) return;
        hitDownDO = true;
        if (windObj) e.destroy(*windObj);
        posDown = p;
        SceneObject* templ = e.resources.loadTemplate("wind");
        // Without the template windObj is null, and the held and released cases then have no zone
        // to act on.
        windObj = templ ? &e.spawn(*templ, posDown, quat(1, 0, 0, 0)) : nullptr;
    } else if (in.pointerHeld() && hitDownDO) {
        if (!touchPoint(p) || !windObj) return;
        posMove = p;
        faceTowards(*windObj, posMove);
        const vec3 s = windObj->localScale();
        // The zone's origin stays at posDown, so only its length changes: a drag from (0, 0) to
        // (3, 4) gives a Z scale of 5.
        windObj->setLocalScale({s.x, s.y, distance(posDown, posMove)});
    } else if (in.pointerReleased() && hitDownDO) {
        // The release point is only tested, not used: the zone keeps the shape of the last held
        // frame.
        if (!touchPoint(p)) return;
        hitDownDO = false;
        if (windObj)
            if (wind* w = windObj->get<wind>()) w->begin();
    }
}

}  // namespace sk

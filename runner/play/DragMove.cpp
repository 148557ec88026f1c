// DragMove: pointer to runner x.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/DragMove.h"

#include "common/vocabulary.h"
#include "platform/camera.h"

namespace sk {

DragMove* DragMove::instance = nullptr;

// ---- Public functions -----------------------------------------------------------------------

void DragMove::firstRun() {
    instance = this;
    engine().time.setTargetFrameRate(60);
}

// Without a main camera this returns the origin, which looks like a real point; the pointer
// handlers therefore fetch the camera themselves and leave when there is none.
vec3 DragMove::GetWorldPositionOnPlane(vec3 screenPosition, float z) const {
    const Engine& e = engine();
    const Camera* cam = Camera::main(e);
    if (!cam) return vec3(0.f);
    return GetWorldPositionOnPlane(*cam, e.screenSize(), screenPosition, z);
}

vec3 DragMove::GetWorldPositionOnPlane(const Camera& camera, vec2 screen, vec3 screenPosition,
                                       float z) {
    const Ray ray = camera.screenPointToRay(vec2(screenPosition), screen);
    // The plane faces along z, so `z` alone places it, and `distance` is measured along the ray
    // from the camera.
    const Plane plane(vec3(0, 0, 1), vec3(0, 0, z));
    float distance = 0;
    plane.raycast(ray, distance);
    return ray.point(distance);
}

void DragMove::pointerPressed() {
    // Cleared before the guards, so even a press that is ignored makes the following release do
    // nothing until a drag frame has run.
    dragSincePress_ = false;
    if (!hasGameStarted || !player) return;
    const Camera* cam = Camera::main(engine());
    if (!cam) return;
    const vec3 screen{engine().input.pointerPosition().x, 0, 0};
    const vec3 world = GetWorldPositionOnPlane(*cam, engine().screenSize(), screen,
                                               cam->object().position().z + 10);
    // Keeping the gap stops the runner from jumping to the finger: runner at 1.0 and pointer at
    // 0.4 give 0.6, so a drag to 1.5 puts the runner at 2.1.
    offset = {player->position().x - world.x, 0, 0};
}

void DragMove::pointerDragged() {
    if (!hasGameStarted || !player) return;
    const Camera* cam = Camera::main(engine());
    if (!cam) return;
    const vec3 screen{engine().input.pointerPosition().x, 0, 0};
    const vec3 world = GetWorldPositionOnPlane(*cam, engine().screenSize(), screen,
                                               cam->object().position().z + 10);
    vec3 p = player->position();
    p.x = world.x + offset.x;
    player->setPosition(p);
    // Both bounds test the unclamped p.x, so at most one of them applies; y and z stay as they
    // were.
    if (p.x > kTrackHalfWidth) player->setPosition({kTrackHalfWidth, p.y, p.z});
    if (p.x < -kTrackHalfWidth) player->setPosition({-kTrackHalfWidth, p.y, p.z});
    // Read back after the clamping, so the release restores a position inside the track.
    lastPosition = player->position();
    dragSincePress_ = true;
}

void DragMove::pointerReleased() {
    if (!hasGameStarted || !player || !dragSincePress_) return;
    player->setPosition(lastPosition);
}

}  // namespace sk

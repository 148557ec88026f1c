// DragMove: steering the runner sideways by dragging across the screen.
//
// The pointer's horizontal screen position becomes a world x at the depth 10 units in front of
// the main camera; the runner keeps the grab offset of the press, follows the finger one to one
// and stays within x = -3.3 .. 3.3. Nothing happens before the game manager's countdown sets
// `hasGameStarted`. The events are the pointer's press, drag (every frame while held) and
// release on this object's collider, which must cover the area where the player drags.
//
// A release with no drag frame after its press leaves the runner where it is: moving it to the
// position of an older gesture (or to the origin before the first drag) would be plainly wrong.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class Camera;

class DragMove : public ComponentOf<DragMove> {
  public:
    SK_COMPONENT(DragMove)
    static DragMove* instance;  // the drag component of the scene, set at the first run

    Ref<SceneObject> player;      // the runner (scene)
    vec3 offset{0.f};             // runner x minus the pointer's world x at the press
    bool hasGameStarted = false;  // steering is allowed (set by the game manager)
    vec3 lastPosition{0.f};       // the runner's position after the latest drag frame

    void firstRun() override;
    void pointerPressed() override;
    void pointerDragged() override;
    void pointerReleased() override;
    void destroyed() override {
        if (instance == this) instance = nullptr;
    }

    // Where the main camera's ray through `screenPosition` meets the plane z = `z` (at the
    // signed distance the plane test reports, even when it reports no hit).
    vec3 GetWorldPositionOnPlane(vec3 screenPosition, float z) const;
    // The same through `camera`'s ray on a screen of `screen` pixels, for a caller that has
    // the main camera at hand already.
    static vec3 GetWorldPositionOnPlane(const Camera& camera, vec2 screen, vec3 screenPosition,
                                        float z);

  private:
    bool dragSincePress_ = false;
};

}  // namespace sk

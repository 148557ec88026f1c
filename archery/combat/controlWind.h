// controlWind: drawing wind zones with the finger on the touch plane.
//
// First run: finds the camera on the object tagged "MainCamera". Every frame, one of three cases
// (tested in this order), each starting with a ray from that camera through the pointer:
//   pressed this frame   when the first collider hit is tagged "touchPlane": the drawing opens
//                        (hitDownDO), the previous drawing's zone is destroyed now if it still
//                        exists, posDown takes the hit's X and Y with Z = 0, and a copy of the
//                        resource template "wind" is spawned there with no rotation (windObj).
//   held, drawing open   when the first hit is the touch plane and the zone still exists:
//                        posMove takes the hit's X and Y (Z = 0), the zone turns to face posMove
//                        and its local Z scale becomes the distance from posDown to posMove.
//   released, drawing open  when the first hit is the touch plane: the drawing closes and the
//                        zone's wind.begin() schedules its removal 1 second later.
// A press, drag or release whose ray first meets anything else changes nothing: a release off
// the plane leaves the zone standing until the next press on the plane removes it. The pointer
// is read straight from the input, as the finger touches the screen (the UI does not filter it).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/camera.h"
#include "platform/physics.h"

namespace sk {

class controlWind : public ComponentOf<controlWind> {
  public:
    SK_COMPONENT(controlWind)
    Ref<Camera> cameraObj;     // found on the first run
    Ref<SceneObject> windObj;  // the zone being drawn, or the last one drawn
    vec3 posDown{0.f};         // where the drawing began, on the plane Z = 0
    vec3 posMove{0.f};         // where the finger is now, on the plane Z = 0
    bool hitDownDO = false;    // a drawing is open

    void firstRun() override;
    void frame() override;

  private:
    // The touch-plane point under the pointer, when the first collider on the ray is the plane.
    bool touchPoint(vec3& onPlane);
};

}  // namespace sk

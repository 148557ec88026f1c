// DuelFraming: keeps both archers of a match, their platforms and the opponent's hit-point pips
// on screen, with a margin, on every screen shape (portrait 9:16 to 9:21, landscape).
//
// It sits on the object that the camera's smoothFollow trails. Every frame it takes the box
// (in the field plane z = 0, world units) that has to be seen: the platform the player's
// archer stands on, the archer itself (also in mid-jump), and the course's last platform
// (gameManage::platformLast) with the opponent on it and its pips. When platformLast changes,
// the platform framed as the player's becomes the previous one: the player jumps onto it. From
// the screen's shape it works out the vertical field of view that fits the box between the
// margins (never narrower than `minVerticalFov`), eases the camera's field of view towards it,
// and moves itself so that the camera, `cameraOffset` from it, centres the box across and
// stands it in the screen below `topBar` (the match's HUD): on a tall screen the spare height
// goes mostly above the box, as sky for the arrows' flight and the player's strokes. It also
// sizes the touch plane (a child of the camera) to cover the screen below the HUD.
//
// Its first run places the camera at once; later changes ease in over about `smoothTime`.
// It changes nothing of the match's; the match does not depend on it.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace sk {

class gameManage;

class DuelFraming : public ComponentOf<DuelFraming> {
  public:
    SK_COMPONENT(DuelFraming)
    // A box in the field plane: x across, y up (world units).
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    Ref<gameManage> gm;               // the match (scene)
    Ref<Camera> camera;               // the camera that trails this object (scene)
    Ref<SceneObject> playerPlatform;  // the player's platform (scene: the start platform)
    Ref<UIRect> topBar;               // the lowest rect of the HUD's top band (scene)
    Ref<BoxCollider> touchPlane;      // the strokes' plane, a child of the camera (scene)
    vec3 cameraOffset{0, 0, -24};     // the camera's position from this object (scene)
    float touchPlaneZ = -1.5f;        // world z of the touch plane (scene)
    float margin = 0.05f;             // kept free on every side, a fraction of the screen
    float bottomBand = 0.03f;         // kept free at the bottom besides the margin
    float minVerticalFov = 38.f;      // degrees: what a landscape window sees at the least
    float maxVerticalFov = 110.f;     // degrees
    float below = 0.2f;               // share of the spare height left under the box
    float smoothTime = 0.45f;         // seconds
    // The extents of what stands on a platform, from the platform's top (world units): the
    // platform's underside, and the top of an archer with its headgear and of the pips.
    float platformDepth = 2.7f;
    float standingHeight = 4.3f;
    float archerReach = 1.3f;  // half the width of an archer with its bow

    void firstRun() override;
    void frame() override;

    // The box framed this frame.
    Box framedBox() const { return box_; }
    // The vertical field of view the camera eases towards (degrees).
    float goalFov() const { return goalFov_; }

  private:
    Box frameBox();
    float fitFov(const Box& b, vec2 screen, float top) const;
    vec3 cameraGoal(const Box& b, vec2 screen, float top, float fov) const;
    float topFraction(vec2 screen);
    void sizeTouchPlane(vec2 screen, float top, float fov);
    void place(bool now);

    Ref<SceneObject> lastSeen_;  // platformLast as last seen
    Box box_;
    float goalFov_ = 0, fovVelocity_ = 0;
    float planeFov_ = 0, planeAspect_ = 0, planeTop_ = -1;
};

}  // namespace sk

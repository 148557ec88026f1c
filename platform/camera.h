// The camera: a component that looks along its object's forward (+z) axis with a perspective
// projection, clears to a background colour, and turns screen points into world rays.
//
// The world is left-handed: +x right, +y up, +z forward; a camera looking along +z shows +x on
// the right of the screen. Screen points are pixels with the origin at the top-left corner and y
// downwards (as Input reports them). The main camera is the active camera on the object tagged
// "MainCamera".
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/maths.h"
#include "platform/object.h"

namespace sk {

class Camera : public ComponentOf<Camera> {
  public:
    SK_COMPONENT(Camera)
    float fieldOfView = 60.f;  // vertical, degrees
    // The narrowest horizontal field of view, in degrees (0: none). On a screen too narrow to
    // show this much across at fieldOfView (a tall phone), the vertical field of view widens
    // until it does, so the scene's width stays in view from 9:16 to 9:21; on a wider screen
    // fieldOfView rules.
    float minHorizontalFieldOfView = 0.f;
    float nearPlane = 0.3f;                     // world units
    float farPlane = 1000.f;                    // world units
    vec4 background{0.19f, 0.30f, 0.47f, 1.f};  // clear colour, RGBA 0..1

    // View matrix (world → camera) and projection for a screen of `screen` pixels (OpenGL clip
    // space, camera looking along its object's +z). The projection (which the renderer, the
    // screen rays and worldToScreenPoint all use) has the vertical field of view below.
    mat4 view() const;
    // The vertical field of view in degrees on a screen of `screen` pixels: fieldOfView, widened
    // as minHorizontalFieldOfView asks.
    float verticalFieldOfView(vec2 screen) const;
    mat4 projection(vec2 screen) const;
    // The ray from the camera through a screen point, in world space (unit direction).
    Ray screenPointToRay(vec2 screenPoint, vec2 screen) const;
    // The screen point (pixels, top-left origin) of a world point; z is the distance in front.
    vec3 worldToScreenPoint(vec3 world, vec2 screen) const;

    // The camera on the active object tagged "MainCamera", or nullptr.
    static Camera* main(const Engine& engine);

  private:
    // What the projection is computed from, compared bit for bit (-0 is not 0, whose infinite
    // projection has the other sign; a NaN matches itself).
    struct ProjectionInputs {
        float screenX = 0, screenY = 0;
        float fieldOfView = 0, minHorizontalFieldOfView = 0, nearPlane = 0, farPlane = 0;
    };
    static_assert(sizeof(ProjectionInputs) == 6 * sizeof(float), "no padding: compared by bytes");
    // The projection and inverse view-projection of the last screenPointToRay with their
    // inputs (the view: the object's placement version): a drag asks for a ray every frame,
    // mostly with nothing changed. A copied camera (another object, whose placement versions
    // count on their own) starts without them.
    struct RayCache {
        RayCache() = default;
        RayCache(const RayCache&) {}
        RayCache& operator=(const RayCache&) {
            valid = false;
            return *this;
        }
        bool valid = false;
        ProjectionInputs projectionInputs;
        uint64_t placementVersion = 0;
        mat4 projection{1.f};
        mat4 inverseViewProjection{1.f};
    };
    mutable RayCache rayCache_;
};

}  // namespace sk

// The camera's matrices and screen rays.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <cstring>  // memcmp

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera.h"
#include "platform/engine.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

mat4 Camera::view() const {
    const SceneObject& o = object();
    const vec3 eye = o.position();
    // The world is left-handed (+x right, +y up, +z forward), so the view is too.
    return glm::lookAtLH(eye, eye + o.forward(), o.up());
}

float Camera::verticalFieldOfView(vec2 screen) const {
    const float aspect = screen.y > 0 && screen.x > 0 ? screen.x / screen.y : 1.f;
    if (!(minHorizontalFieldOfView > 0)) return fieldOfView;
    // tan(h / 2) = aspect × tan(v / 2): the vertical angle that shows the horizontal one.
    const float h = glm::radians(std::min(minHorizontalFieldOfView, 179.f));
    const float v = 2.f * std::atan(std::tan(h * 0.5f) / aspect);
    return std::max(fieldOfView, std::min(glm::degrees(v), 179.f));
}

mat4 Camera::projection(vec2 screen) const {
    const float aspect = screen.y > 0 && screen.x > 0 ? screen.x / screen.y : 1.f;
    return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView(screen)), aspect, nearPlane,
                                 farPlane);
}

Ray Camera::screenPointToRay(vec2 p, vec2 screen) const {
    // Pixels (top-left origin) → normalised device coordinates (bottom-left origin).
    const float nx = screen.x > 0 ? 2.f * p.x / screen.x - 1.f : 0.f;
    const float ny = screen.y > 0 ? 1.f - 2.f * p.y / screen.y : 0.f;
    const ProjectionInputs projectionInputs{
        screen.x, screen.y, fieldOfView, minHorizontalFieldOfView, nearPlane, farPlane};
    const uint64_t placement = object().placementVersion();
    RayCache& c = rayCache_;
    const bool sameProjection = c.valid && std::memcmp(&c.projectionInputs, &projectionInputs,
                                                       sizeof projectionInputs) == 0;
    if (!sameProjection) {
        c.projectionInputs = projectionInputs;
        c.projection = projection(screen);
    }
    // A camera that follows the player moves every frame while its projection stays.
    if (!sameProjection || c.placementVersion != placement) {
        c.placementVersion = placement;
        c.inverseViewProjection = glm::inverse(c.projection * view());
    }
    c.valid = true;
    const mat4& inv = c.inverseViewProjection;
    vec4 nearP = inv * vec4(nx, ny, -1.f, 1.f);
    vec4 farP = inv * vec4(nx, ny, 1.f, 1.f);
    nearP /= nearP.w;
    farP /= farP.w;
    const vec3 origin = object().position();
    // The ray starts at the camera itself (as a phone game's camera rays do), through the point.
    return {origin, glm::normalize(vec3(farP) - vec3(nearP))};
}

vec3 Camera::worldToScreenPoint(vec3 world, vec2 screen) const {
    const vec4 clip = projection(screen) * view() * vec4(world, 1.f);
    if (clip.w == 0) return vec3(0);
    const vec3 ndc = vec3(clip) / clip.w;
    const float dist = glm::dot(world - object().position(), object().forward());
    return {(ndc.x + 1.f) * 0.5f * screen.x, (1.f - ndc.y) * 0.5f * screen.y, dist};
}

Camera* Camera::main(const Engine& engine) {
    SceneObject* o = engine.findWithTag("MainCamera");
    if (!o) return nullptr;
    Camera* c = o->get<Camera>();
    return c && c->enabled ? c : nullptr;
}

}  // namespace sk

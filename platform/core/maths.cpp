// The maths helpers: interpolation, the critically damped spring, and rays against planes.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/maths.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Smallest smoothing time accepted by smoothDamp, so that 2 / smoothTime stays finite.
constexpr float kMinSmoothTime = 1e-4f;
// Above this cosine the two rotations are so close that slerp's sin(angle) loses precision;
// nlerp is then indistinguishable and stable.
constexpr float kSlerpLinearCosine = 0.9995f;
// A ray whose direction is this close to perpendicular to the normal counts as parallel.
constexpr float kParallelEpsilon = 1e-6f;

// exp(-x) as approximated in Game Programming Gems 4, 1.10 (accurate for the small x of one
// frame, and cheaper than std::exp).
float springDecay(float x) {
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

// The quaternion of `b` on the same hemisphere as `a` (q and -q are the same rotation), so that
// interpolating from a takes the shorter way round.
glm::quat nearSide(glm::quat a, glm::quat b) {
    return glm::dot(a, b) < 0.0f ? -b : b;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

glm::vec3 lerpUnclamped(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}

glm::quat nlerp(glm::quat a, glm::quat b, float t) {
    t = clamp01(t);
    b = nearSide(a, b);
    return glm::normalize(a * (1.0f - t) + b * t);
}

// t is clamped to [0, 1], as for nlerp.
glm::quat slerp(glm::quat a, glm::quat b, float t) {
    t = clamp01(t);
    b = nearSide(a, b);
    const float cosAngle = std::min(glm::dot(a, b), 1.0f);
    if (cosAngle > kSlerpLinearCosine) return glm::normalize(a * (1.0f - t) + b * t);
    const float angle = std::acos(cosAngle);
    const float sinAngle = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sinAngle;
    const float wb = std::sin(t * angle) / sinAngle;
    return glm::normalize(a * wa + b * wb);
}

float distance(glm::vec3 a, glm::vec3 b) {
    return glm::distance(a, b);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    const glm::vec3 toTarget = target - current;
    const float dist = glm::length(toTarget);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + toTarget / dist * maxDelta;
}

// Game Programming Gems 4, 1.10: an exact step of a critically damped spring with angular
// frequency omega = 2 / smoothTime, with the exponential approximated. The distance to the target
// is first limited to maxSpeed * smoothTime, which caps the speed the spring can reach. If a step
// would carry the value past the target, it stops on the target with zero velocity.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = springDecay(omega * dt);

    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;  // the target, moved within reach

    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;

    // Past the real target, on the far side from where the step started?
    if ((target - current) * (output - target) > 0.0f) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

// The same spring on each axis, with the distance limit and the overshoot test on the vector as a
// whole (so a diagonal move is as fast as a straight one).
glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float dt, float maxSpeed) {
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = springDecay(omega * dt);

    const float maxChange = maxSpeed * smoothTime;
    glm::vec3 change = current - target;
    const float changeLength = glm::length(change);
    if (changeLength > maxChange) change *= maxChange / changeLength;
    const glm::vec3 goal = current - change;

    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = goal + (change + temp) * decay;

    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

// A zero normal has no direction to normalise; it is kept as given.
Plane::Plane(glm::vec3 n, glm::vec3 point) {
    const float len = glm::length(n);
    normal = len > 0.0f ? n / len : n;
    d = -glm::dot(normal, point);
}

bool Plane::raycast(const Ray& ray, float& distance) const {
    const float along = glm::dot(ray.direction, normal);
    const float height = -glm::dot(ray.origin, normal) - d;  // signed, against the normal
    if (std::abs(along) < kParallelEpsilon) {
        distance = 0.0f;
        return false;
    }
    distance = height / along;
    return distance > 0.0f;
}

}  // namespace sk

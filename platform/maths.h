// Random numbers and the maths helpers the games use.
//
// `Random` is a seeded source (same seed, same sequence on every machine): uniform integers in a
// half-open range and uniform floats in a closed range. Vectors and quaternions are GLM's.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sk {

// ---- Random ---------------------------------------------------------------------------------

class Random {
  public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float value();
    uint64_t nextU64();
    // The generator's whole state, and setting it back (a run recorded from the middle of a
    // session starts its replay with the numbers the session had reached).
    std::array<uint64_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setState(const std::array<uint64_t, 4>& s) {
        for (size_t i = 0; i < 4; ++i) s_[i] = s[i];
    }

  private:
    uint64_t s_[4];
};

// ---- Maths ----------------------------------------------------------------------------------

// Linear interpolation from a to b by t, t clamped to [0, 1].
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t);
float lerp(float a, float b, float t);
// Interpolation without clamping t.
glm::vec3 lerpUnclamped(glm::vec3 a, glm::vec3 b, float t);
// Normalised interpolation of rotations (t clamped to [0, 1]) and spherical interpolation.
glm::quat nlerp(glm::quat a, glm::quat b, float t);
glm::quat slerp(glm::quat a, glm::quat b, float t);
float distance(glm::vec3 a, glm::vec3 b);
float clamp01(float v);
// Moves `current` towards `target` by at most `maxDelta`.
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);

// The critically damped spring: moves `current` towards `target`, reaching it in about
// `smoothTime` seconds; `velocity` is the caller's state between calls; `dt` the step in seconds.
glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                     float dt, float maxSpeed = 1e30f);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

// A plane through `point` with unit `normal`.
struct Plane {
    glm::vec3 normal;
    float d;  // dot(normal, p) + d = 0 for points p on the plane
    Plane(glm::vec3 normal, glm::vec3 point);
    // Intersects a ray: true with the distance along the ray when it meets the plane in front of
    // its origin; false with distance 0 when the ray runs parallel, or with the (negative) signed
    // distance when the plane is behind the origin.
    bool raycast(const Ray& ray, float& distance) const;
};

}  // namespace sk

// EffectBurst: effects that play by themselves.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/EffectBurst.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void EffectBurst::firstRun() {
    startScale_ = object().localScale();
    if (follow) followed_ = follow->position();
}

void EffectBurst::frame() {
    const float dt = engine().time.deltaTime();
    age_ += dt;
    // Halfway through (age 0.3 of 0.6) k is 0.5, so a growth of 2.5 gives 1.75 times the start
    // scale. A lifetime of zero or less skips the division and shows full size at once.
    const float k = lifetime > 0 ? std::min(1.f, age_ / lifetime) : 1.f;
    SceneObject& o = object();
    o.setLocalScale(startScale_ * (1.f + (growth - 1.f) * k));
    vec3 move{0, riseSpeed * dt, 0};
    if (follow) {
        const vec3 now = follow->position();
        move += vec3(now.x - followed_.x, 0, now.z - followed_.z);
        followed_ = now;
    }
    // World space keeps the follow movement along the world's x and z while the object spins.
    o.translate(move, Space::World);
    o.rotate({0, spinSpeed * dt, 0}, Space::Self);
}

}  // namespace sk

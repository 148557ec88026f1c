// wind: the push on arrows inside a zone.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/wind.h"

#include "archery/combat/atkObjS.h"
#include "common/vocabulary.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Below this distance between the zone's origin and its marker the zone has no direction.
constexpr float kNoDirection = 1e-5f;

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void wind::begin() {
    engine().destroy(object(), 1.f);
}

void wind::triggerStay(Collider& other) {
    SceneObject& obj = other.object();
    if (obj.tag != tags::atkObj) return;
    const atkObjS* arrow = obj.get<atkObjS>();
    if (!arrow || !arrow->jianDO) return;
    RigidBody* body = other.attachedRigidBody();
    if (!body || !point) return;
    const vec3 from = object().position();
    const vec3 towards = point->position() - from;
    const float len = glm::length(towards);
    if (!(len > kNoDirection)) return;
    const float step = engine().time.stepDuration();
    body->addForceAtPosition(towards / len * power * step, from, ForceMode::Force);
}

}  // namespace sk

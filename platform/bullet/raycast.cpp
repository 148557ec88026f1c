// Ray casts into the physics world, and the pointer layer that turns presses on colliders into
// pointer events for their objects' components.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>
#include <exception>

#include "platform/bullet/world_internal.h"
#include "platform/camera.h"

namespace sk {

using namespace physics_detail;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Keeps the nearest hit, skipping trigger colliders when asked to.
struct FirstHit final : btCollisionWorld::RayResultCallback {
    explicit FirstHit(bool triggers) : hitTriggers(triggers) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupStatic | kGroupBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const auto* owner = static_cast<const Owner*>(r.m_collisionObject->getUserPointer());
        // Within a compound, Bullet reports the child's index as the triangle index.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* cp = owner ? owner->part(child) : nullptr;
        if (!cp || (!hitTriggers && cp->trigger)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        part = cp;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    bool hitTriggers;
    ColliderProxy* part = nullptr;
    btVector3 normal{0, 0, 0};
};

// The longest useful ray from `origin`: to the far corner of everything in the world.
float reachFrom(const btBroadphaseInterface& broadphase, vec3 origin) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const vec3 l = toVec(lo), h = toVec(hi);
    const vec3 far = glm::max(glm::abs(origin - l), glm::abs(h - origin));
    return glm::length(far) + 1.f;
}

// Calls one pointer hook on every component of `obj` that overrides the pointer hooks.
void tellPointer(Engine& e, const Ref<SceneObject>& target, void (Component::*hook)(),
                 const char* name) {
    if (!target || !target->activeInHierarchy()) return;
    SceneObject& obj = *target;
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component& c = *obj.components()[i];
        if (!(c.hooks() & HookPointer) || !c.state.registered || !c.isActiveAndEnabled()) continue;
        try {
            (c.*hook)();
        } catch (const std::exception& ex) {
            e.log.error(obj.name + " (" + c.typeName() + ")." + name + ": " + ex.what());
        } catch (...) {
            e.log.error(obj.name + " (" + c.typeName() + ")." + name + ": unknown error");
        }
        if (!target || !target->activeInHierarchy()) return;
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    impl_->syncScene();
    return raycastWithoutSync(ray, hit, maxDistance, hitTriggers);
}

bool PhysicsWorld::raycastWithoutSync(const Ray& ray, RaycastHit& hit, float maxDistance,
                                      bool hitTriggers) {
    WorldImpl& w = *impl_;
    const float len0 = glm::length(ray.direction);
    if (!(len0 > 0) || !(maxDistance > 0)) return false;
    const vec3 dir = ray.direction / len0;
    // Bullet casts a segment; an unlimited ray ends past the far side of the world, which keeps
    // the hit fraction's precision in scale with the scene.
    const float length = std::min(maxDistance, reachFrom(w.broadphase, ray.origin));
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * length);
    FirstHit cb(hitTriggers);
    w.world.rayTest(from, to, cb);
    if (!cb.part) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = glm::length(toVec(cb.normal)) > 0 ? glm::normalize(toVec(cb.normal)) : vec3(0.f);
    hit.collider = cb.part->collider;
    hit.object = &hit.collider->object();
    hit.rigidBody = hit.collider->attachedRigidBody();
    return true;
}

bool PhysicsWorld::raycast(const Camera& camera, vec2 screenPoint, RaycastHit& hit,
                           bool hitTriggers) {
    const Ray ray = camera.screenPointToRay(screenPoint, impl_->engine.screenSize());
    return raycast(ray, hit, std::numeric_limits<float>::infinity(), hitTriggers);
}

bool PhysicsWorld::raycastWithoutSync(const Camera& camera, vec2 screenPoint, RaycastHit& hit,
                                      bool hitTriggers) {
    const Ray ray = camera.screenPointToRay(screenPoint, impl_->engine.screenSize());
    return raycastWithoutSync(ray, hit, std::numeric_limits<float>::infinity(), hitTriggers);
}

bool PhysicsWorld::press(Engine& engine, vec2 screen) {
    impl_->pointerTarget = nullptr;
    const Camera* camera = Camera::main(engine);
    RaycastHit hit;
    if (!camera || !raycast(*camera, screen, hit)) return false;
    bool listens = false;
    for (auto& c : hit.object->components())
        listens = listens || ((c->hooks() & HookPointer) && c->isActiveAndEnabled());
    if (!listens) return false;
    impl_->pointerTarget = hit.object;
    tellPointer(engine, impl_->pointerTarget, &Component::pointerPressed, "pointerPressed");
    return true;
}

void PhysicsWorld::drag(Engine& engine, vec2) {
    tellPointer(engine, impl_->pointerTarget, &Component::pointerDragged, "pointerDragged");
}

void PhysicsWorld::release(Engine& engine, vec2) {
    const Ref<SceneObject> target = impl_->pointerTarget;
    impl_->pointerTarget = nullptr;
    tellPointer(engine, target, &Component::pointerReleased, "pointerReleased");
}

void PhysicsWorld::cancel() {
    impl_->pointerTarget = nullptr;
}

}  // namespace sk

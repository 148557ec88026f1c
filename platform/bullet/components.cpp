// The collider and rigid-body components: registration with the world, their volumes, and the
// forces and velocities game code hands to a body.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/bullet/world_internal.h"

namespace sk {

// ---- Collider -------------------------------------------------------------------------------

Collider::~Collider() {
    // Without a proxy there is no world to leave. The world is reached through the proxy and not
    // through the engine, unlike in created().
    if (proxy_.ptr) proxy_.ptr->world->removeCollider(*this);
}

void Collider::created() {
    PhysicsWorld::of(engine()).addCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    // Starts at the collider's own object and climbs, so the nearest body wins. A disabled or
    // inactive body is passed over and the search goes on above it; the result may therefore
    // change when a body is switched on or off.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (RigidBody* rb = o->get<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

ColliderShape BoxCollider::shape() const {
    // The fields are handed on as they stand, with no object scale applied here.
    return {.kind = ColliderShape::Kind::Box, .center = center, .size = size};
}

ColliderShape SphereCollider::shape() const {
    return {.kind = ColliderShape::Kind::Sphere, .center = center, .radius = radius};
}

ColliderShape CapsuleCollider::shape() const {
    return {.kind = ColliderShape::Kind::Capsule,
            .center = center,
            .radius = radius,
            .height = height,
            .direction = direction};
}

// ---- RigidBody ------------------------------------------------------------------------------

RigidBody::RigidBody(const RigidBody& o)
    : ComponentOf<RigidBody>(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      freezeRotation(o.freezeRotation),
      continuousCollision(o.continuousCollision),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_) {
    // The copy takes over the velocities but neither the proxy nor the queued forces, so it
    // registers as a body of its own. A nonzero velocity is marked as set, as if a setter had been
    // called; otherwise nothing is pending.
    pending_.velocitySet = pending_.any =
        o.velocity_ != vec3(0.f) || o.angularVelocity_ != vec3(0.f);
}

RigidBody::~RigidBody() {
    if (proxy_.ptr) proxy_.ptr->world->removeBody(*this);
}

void RigidBody::created() {
    PhysicsWorld::of(engine()).addBody(*this);
}

void RigidBody::setVelocity(vec3 v) {
    // The value is readable at once, while the flags mark it as still to be passed to the
    // simulation. One flag serves both the linear and the angular velocity. Forces already queued
    // stay queued.
    velocity_ = v;
    pending_.velocitySet = pending_.any = true;
}

void RigidBody::setAngularVelocity(vec3 w) {
    angularVelocity_ = w;
    pending_.velocitySet = pending_.any = true;
}

void RigidBody::addForce(vec3 f, ForceMode mode) {
    // Calls add up until the pending values are used. The four modes are reduced to two sums, a
    // force and an impulse, by multiplying the mass-free ones by the mass at the time of the call:
    // a VelocityChange of 3 on a mass of 2 adds an impulse of 6.
    switch (mode) {
        case ForceMode::Force:
            pending_.force += f;
            break;
        case ForceMode::Acceleration:
            pending_.force += f * mass;
            break;
        case ForceMode::Impulse:
            pending_.impulse += f;
            break;
        case ForceMode::VelocityChange:
            pending_.impulse += f * mass;
            break;
    }
    pending_.any = true;
}

void RigidBody::addRelativeForce(vec3 f, ForceMode mode) {
    // Uses the object's rotation at the time of the call; turning the object later does not
    // redirect what is queued.
    addForce(object().rotation() * f, mode);
}

void RigidBody::addTorque(vec3 t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pending_.torque += t;
            break;
        case ForceMode::Impulse:
            pending_.angularImpulse += t;
            break;
        // The mass-free modes change the angular velocity directly (Acceleration over a step).
        case ForceMode::Acceleration: {
            const Engine* e = object().engine();
            // An acceleration of 10 over a 0.02 s step adds 0.2 to the angular velocity. An object
            // without an engine has no step to ask for, so 0.02 s is assumed.
            pending_.angularChange += t * (e ? e->time.stepDuration() : 0.02f);
            break;
        }
        case ForceMode::VelocityChange:
            pending_.angularChange += t;
            break;
    }
    pending_.any = true;
}

void RigidBody::addRelativeTorque(vec3 t, ForceMode mode) {
    addTorque(object().rotation() * t, mode);
}

void RigidBody::addForceAtPosition(vec3 f, vec3 worldPoint, ForceMode mode) {
    // As the force (or impulse) it amounts to, through the centre plus its moment about the
    // object's origin, about which Bullet turns the body.
    const bool overStep = mode == ForceMode::Force || mode == ForceMode::Acceleration;
    const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    // The mass goes in here, so the mode passed on below must be Force or Impulse; passing the
    // original mode would make addForce multiply by the mass again.
    const vec3 applied = massFree ? f * mass : f;
    // The lever comes first in the cross product, which sets the sense of the turn: a force of (3,
    // 0, 0) applied 2 above the origin gives (0, 0, -6). A force aimed through the origin gives no
    // moment.
    const vec3 moment = glm::cross(worldPoint - object().position(), applied);
    const ForceMode as = overStep ? ForceMode::Force : ForceMode::Impulse;
    addForce(applied, as);
    // The moment goes in as a true torque even for the mass-free modes, so the turn still depends
    // on the body's inertia, whereas addTorque with those modes changes the angular velocity
    // directly.
    addTorque(moment, as);
}

}  // namespace sk

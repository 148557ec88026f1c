// Keeping Bullet and the scene in step: which colliders and bodies take part, their shapes and
// placements before a step (scene → Bullet), and the dynamic bodies' placements after it
// (Bullet → scene).

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/bullet/world_internal.h"

namespace sk::physics_detail {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Below this a body's mass is taken as this (a mass of 0 would make Bullet treat it as static).
constexpr float kMinMass = 1e-6f;

bool isIdentity(const btTransform& t) {
    return t.getOrigin().isZero() && t.getBasis() == btMatrix3x3::getIdentity();
}

// Bullet scales velocity by (1 − d)^Δt each step; this d makes that factor 1 − drag·Δt.
float bulletDamping(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    const float keep = 1.f - drag * dt;
    if (keep <= 0) return 1;
    return 1.f - std::pow(keep, 1.f / dt);
}

// A wanted collider whose volume, scale and trigger flag are as its shape was built from
// (cp.placement read), which refreshShape would leave as it is; asked before making the call.
// A scale that is not a number differs from itself, as refreshShape finds.
bool shapeUnchanged(const ColliderProxy& cp) {
    return cp.shape && cp.placement == cp.scaleVersion && cp.collider->isTrigger == cp.trigger &&
           cp.scale == cp.scale && sameVolume(*cp.collider, cp.desc);
}

// A static collider in the world that nothing changed since the last sync, or one switched off
// and out of the world already, which syncStatic would leave as it is: most of them at most
// steps, so this is asked before making the call.
bool staticUnchanged(const ColliderProxy& cp) {
    if (!cp.wanted) return !cp.inWorld && !cp.resized;
    return !cp.claimedBy && cp.inWorld && !cp.resized && cp.placement == cp.placedVersion &&
           cp.builtShape == cp.shape.get() && cp.builtTrigger == cp.trigger && !cp.builtSensor;
}

}  // namespace

// ---- Membership -----------------------------------------------------------------------------

void WorldImpl::claimParts() {
    // Each wanted collider belongs to the nearest body on its object or above it (its object
    // and those above are active, or it would not be wanted).
    // The walks' answers stand while the tree and the wanted bodies are what they were.
    bool walk = bodiesChanged || claimWalk == 0 || engine.treeVersion() != claimTree;
    for (auto& bp : bodies) {
        walk = walk || bp->wanted != bp->claimWanted;
        bp->claimWanted = bp->wanted;
    }
    if (walk) {
        ++claimWalk;
        claimTree = engine.treeVersion();
        bodiesChanged = false;
        bodyIndex.clear();
        for (auto& bp : bodies)
            if (bp->wanted) bodyIndex.emplace_back(&bp->rb->object(), bp.get());
        std::sort(bodyIndex.begin(), bodyIndex.end(), [](const auto& x, const auto& y) {
            return x.first != y.first ? std::less<>()(x.first, y.first)
                                      : x.second->index < y.second->index;
        });
    }
    auto bodyAt = [&](const SceneObject* o) -> BodyProxy* {
        auto it = std::lower_bound(
            bodyIndex.begin(), bodyIndex.end(), o,
            [](const auto& x, const SceneObject* k) { return std::less<>()(x.first, k); });
        return it != bodyIndex.end() && it->first == o ? it->second : nullptr;
    };
    for (auto& cpp : colliders) {
        ColliderProxy& cp = *cpp;
        if (!cp.wanted) continue;
        const SceneObject& obj = cp.collider->object();
        if (cp.claimWalk != claimWalk) {
            const SceneObject* root = &obj;
            BodyProxy* found = bodyAt(root);
            while (!found && root->parent()) {
                root = root->parent();
                found = bodyAt(root);
            }
            cp.claimWalk = claimWalk;
            cp.claimBody = found;
            cp.claimRoot = root;
        }
        BodyProxy* bp = cp.claimBody;
        const SceneObject* root = cp.claimRoot;
        if (!bp) continue;
        cp.claimedBy = bp;
        bp->claim.push_back(&cp);
        btTransform off = centreOffset(cp.desc, cp.scale);
        if (root != &obj) {
            const quat toRoot = glm::inverse(root->rotation());
            const vec3 p = toRoot * (obj.position() - root->position());
            off = toBt(p, toRoot * obj.rotation()) * off;
        }
        bp->claimOffsets.push_back(off);
    }
    // Triggers of a body with solid colliders become sensors (see ColliderProxy::sensor).
    for (auto& bpp : bodies) {
        BodyProxy& bp = *bpp;
        const bool anySolid = std::any_of(bp.claim.begin(), bp.claim.end(),
                                          [](const ColliderProxy* cp) { return !cp->trigger; });
        if (!anySolid) continue;
        size_t kept = 0;
        for (size_t i = 0; i < bp.claim.size(); ++i) {
            if (bp.claim[i]->trigger) {
                bp.claim[i]->sensor = true;
                continue;
            }
            bp.claim[kept] = bp.claim[i];
            bp.claimOffsets[kept] = bp.claimOffsets[i];
            ++kept;
        }
        bp.claim.resize(kept);
        bp.claimOffsets.resize(kept);
    }
}

// ---- Static colliders and sensors -----------------------------------------------------------

void WorldImpl::syncStatic(ColliderProxy& cp) {
    const bool resized = cp.resized;
    cp.resized = false;
    const bool want = cp.wanted && (!cp.claimedBy || cp.sensor);
    const bool stale = cp.builtShape != cp.shape.get() || cp.builtTrigger != cp.trigger ||
                       cp.builtSensor != cp.sensor;
    if (cp.inWorld && (!want || stale)) takeStaticOut(cp);
    if (!want) return;
    const SceneObject& o = cp.collider->object();
    // In the world, not resized and not moved since the last sync (the same placement version):
    // nothing to tell Bullet. Most static colliders are in this case at most steps.
    const uint64_t placement = cp.placement;  // nothing moves objects during the sync
    if (cp.inWorld && !resized && placement == cp.placedVersion) return;
    const vec3 pos = o.position();
    const quat rot = o.rotation();
    if (!cp.inWorld) {
        if (!cp.object) cp.object = std::make_unique<btCollisionObject>();
        btCollisionShape* shape = cp.shape.get();
        if (cp.desc.center != vec3(0.f)) {
            cp.wrap = std::make_unique<btCompoundShape>(false, 1);
            cp.wrap->addChildShape(centreOffset(cp.desc, cp.scale), shape);
            shape = cp.wrap.get();
        } else {
            cp.wrap.reset();
        }
        cp.object->setCollisionShape(shape);
        cp.object->setUserPointer(&cp.owner);
        cp.object->setWorldTransform(toBt(pos, rot));
        cp.builtShape = cp.shape.get();
        cp.builtTrigger = cp.trigger;
        cp.builtSensor = cp.sensor;
        if (cp.sensor) {
            // Part of a body: paired with static colliders too, and awake as bodies are.
            cp.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(cp.object.get(), kGroupBody, kMaskBody);
            cp.object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            cp.object->setCollisionFlags(
                btCollisionObject::CF_STATIC_OBJECT |
                (cp.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            world.addCollisionObject(cp.object.get(), kGroupStatic, kMaskStatic);
            // Asleep: the broad phase skips its bounds until it moves; bodies never sleep, so
            // every pair with a static collider is still tested.
            cp.object->forceActivationState(ISLAND_SLEEPING);
        }
        cp.inWorld = true;
    } else if (resized || pos != cp.placedPos || rot != cp.placedRot) {
        // The centre offset scales with the shape; the compound's bounds follow its child's.
        if (resized && cp.wrap) cp.wrap->updateChildTransform(0, centreOffset(cp.desc, cp.scale));
        cp.object->setWorldTransform(toBt(pos, rot));
        world.updateSingleAabb(cp.object.get());
        cp.movedSync = syncs;
    }
    cp.placedPos = pos;
    cp.placedRot = rot;
    // A placement that is not a number differs from itself: it is written to Bullet again at
    // every sync, as it always was, rather than trusted.
    cp.placedVersion = pos == pos && rot == rot ? placement : 0;
}

// ---- Bodies ---------------------------------------------------------------------------------

void WorldImpl::buildBody(BodyProxy& bp) {
    RigidBody& rb = *bp.rb;
    for (ColliderProxy* part : bp.owner.parts)
        if (part->inBody == &bp) part->inBody = nullptr;
    bp.owner.parts = bp.claim;
    bp.offsets = bp.claimOffsets;
    bp.shapes.clear();
    bool trigger = !bp.claim.empty();
    for (ColliderProxy* part : bp.claim) {
        part->inBody = &bp;
        bp.shapes.push_back(part->shape.get());
        trigger = trigger && part->trigger;
    }

    bp.body.reset();  // out of the world already; its shapes are replaced below
    btCollisionShape* shape = &bp.empty;
    if (bp.claim.size() == 1 && isIdentity(bp.offsets[0])) {
        bp.compound.reset();
        shape = bp.shapes[0];
    } else if (!bp.claim.empty()) {
        bp.compound = std::make_unique<btCompoundShape>(true, int(bp.claim.size()));
        for (size_t i = 0; i < bp.claim.size(); ++i)
            bp.compound->addChildShape(bp.offsets[i], bp.shapes[i]);
        shape = bp.compound.get();
    } else {
        bp.compound.reset();
    }

    float mass = rb.mass;
    if (!(mass >= kMinMass)) {
        if (!bp.massWarned)
            engine.log.error("RigidBody on " + rb.object().name +
                             ": mass must be above 0 kg; set mass (using 1e-6 kg for now)");
        bp.massWarned = true;
        mass = kMinMass;
    }
    const bool kinematic = rb.isKinematic;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (bp.claim.empty())
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    const SceneObject& o = rb.object();
    bp.motion.transform = toBt(o.position(), o.rotation());
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.f : mass,
                                                  kinematic ? &bp.motion : nullptr, shape, inertia);
    info.m_startWorldTransform = bp.motion.transform;
    bp.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *bp.body;
    // A kinematic body must not carry the static flag that a mass of 0 sets: Bullet reads the
    // motion state only of bodies it does not take for static.
    int flags = kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.setCollisionFlags(flags);
    b.setActivationState(DISABLE_DEACTIVATION);
    b.setFlags(BT_DISABLE_WORLD_GRAVITY);
    b.setUserPointer(&bp.owner);
    if (rb.freezeRotation) b.setAngularFactor(0.f);
    if (rb.continuousCollision && !bp.claim.empty() && !kinematic) {
        btVector3 centre;
        btScalar radius;
        shape->getBoundingSphere(centre, radius);
        b.setCcdMotionThreshold(0.5f * radius);
        b.setCcdSweptSphereRadius(0.4f * radius);
    }
    if (bp.claim.empty()) b.setCollisionFlags(flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);

    bp.built = true;
    bp.kinematic = kinematic;
    bp.trigger = trigger;
    bp.ccd = rb.continuousCollision;
    bp.freeze = rb.freezeRotation;
    bp.mass = rb.mass;
    bp.gravity = vec3(NAN);  // set below
    bp.dampingStep = -1;
}

void WorldImpl::syncBody(BodyProxy& bp) {
    if (!bp.wanted) {
        takeBodyOut(bp);
        return;
    }
    RigidBody& rb = *bp.rb;
    bool trigger = !bp.claim.empty();
    for (ColliderProxy* part : bp.claim) trigger = trigger && part->trigger;
    bool rebuild = !bp.built || bp.claim != bp.owner.parts || rb.isKinematic != bp.kinematic ||
                   trigger != bp.trigger || rb.mass != bp.mass || rb.freezeRotation != bp.freeze ||
                   rb.continuousCollision != bp.ccd;
    bool offsetsMoved = false;
    if (!rebuild) {
        for (size_t i = 0; i < bp.claim.size() && !rebuild; ++i) {
            if (bp.claim[i]->shape.get() != bp.shapes[i]) rebuild = true;
            if (!(bp.claimOffsets[i] == bp.offsets[i])) offsetsMoved = true;
        }
        // A single centred shape used directly cannot take an offset: it becomes a compound.
        if (offsetsMoved && !bp.compound) rebuild = true;
    }
    if (rebuild) {
        takeBodyOut(bp);
        buildBody(bp);
    } else if (offsetsMoved) {
        for (size_t i = 0; i < bp.claim.size(); ++i)
            bp.compound->updateChildTransform(int(i), bp.claimOffsets[i], false);
        bp.compound->recalculateLocalAabb();
        bp.offsets = bp.claimOffsets;
    }
    btRigidBody& b = *bp.body;

    const vec3 g = rb.useGravity && !bp.kinematic ? gravity : vec3(0.f);
    if (!(g == bp.gravity)) {
        b.setGravity(toBt(g));
        bp.gravity = g;
    }
    const float dt = engine.time.stepDuration();
    if (rb.drag != bp.drag || rb.angularDrag != bp.angularDrag || dt != bp.dampingStep) {
        b.setDamping(bulletDamping(rb.drag, dt), bulletDamping(rb.angularDrag, dt));
        bp.drag = rb.drag;
        bp.angularDrag = rb.angularDrag;
        bp.dampingStep = dt;
    }

    const SceneObject& o = rb.object();
    const vec3 pos = o.position();
    const quat rot = o.rotation();
    const bool moved = pos != bp.writtenPos || rot != bp.writtenRot;
    const btTransform t = !bp.inWorld || moved ? toBt(pos, rot) : btTransform();
    if (!bp.inWorld) {
        bp.motion.transform = t;
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        if (bp.kinematic) {
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            b.setLinearVelocity(toBt(rb.velocity_));
            b.setAngularVelocity(toBt(rb.angularVelocity_));
        }
        b.setInterpolationLinearVelocity(b.getLinearVelocity());
        b.setInterpolationAngularVelocity(b.getAngularVelocity());
        b.updateInertiaTensor();
        world.addRigidBody(&b, kGroupBody, bp.claim.empty() ? 0 : kMaskBody);
        bp.inWorld = true;
    } else if (moved && bp.kinematic) {
        // Bullet takes the motion state's transform at the step; the body's own transform is
        // set too so that ray casts before the step see it.
        bp.motion.transform = t;
        b.setWorldTransform(t);
        world.updateSingleAabb(&b);
    } else if (moved) {
        // Game code moved the object: the body follows, keeping its velocity.
        b.setWorldTransform(t);
        b.setInterpolationWorldTransform(t);
        b.updateInertiaTensor();
        world.updateSingleAabb(&b);
    } else if (offsetsMoved) {
        world.updateSingleAabb(&b);
    }
    bp.writtenPos = pos;
    bp.writtenRot = rot;
}

// ---- Scene → Bullet -------------------------------------------------------------------------

void WorldImpl::syncScene() {
    ++syncs;
    for (auto& cp : colliders) {
        cp->claimedBy = nullptr;
        cp->sensor = false;
        cp->wanted = cp->collider->isActiveAndEnabled();
        if (!cp->wanted) continue;
        cp->placement = cp->collider->object().placementVersion();
        if (!shapeUnchanged(*cp)) refreshShape(*cp);
    }
    for (auto& bp : bodies) {
        bp->claim.clear();
        bp->claimOffsets.clear();
        bp->wanted = bp->rb->isActiveAndEnabled();
    }
    claimParts();
    for (auto& cp : colliders) {
        if (!staticUnchanged(*cp)) {
            syncStatic(*cp);
        } else if (cp->inWorld && cp->movedSync + 1 == syncs) {
            // Moved at the last sync, still now. The broad phase moves an entry that went one
            // step without an update into its tree of still objects, and back to the moving
            // tree at its next move, rebuilding both trees' nodes each time. A per-frame
            // animation leaves a collider still at every other step when frames take two
            // steps each, so one step without a move is bridged with the same bounds.
            btBroadphaseProxy* p = cp->object->getBroadphaseHandle();
            broadphase.setAabb(p, p->m_aabbMin, p->m_aabbMax, &dispatcher);
        }
    }
    for (auto& bp : bodies) syncBody(*bp);
    retired.clear();
}

void WorldImpl::applyBodyInputs() {
    for (auto& bpp : bodies) {
        BodyProxy& bp = *bpp;
        RigidBody& rb = *bp.rb;
        RigidBody::Pending& p = rb.pending_;
        bp.velocityBefore = rb.velocity_;
        if (!bp.inWorld || bp.kinematic || !p.any) {
            p = {};
            continue;
        }
        btRigidBody& b = *bp.body;
        if (p.velocitySet) {
            b.setLinearVelocity(toBt(rb.velocity_));
            b.setAngularVelocity(toBt(rb.angularVelocity_));
        }
        if (p.impulse != vec3(0.f)) b.applyCentralImpulse(toBt(p.impulse));
        if (p.angularImpulse != vec3(0.f)) b.applyTorqueImpulse(toBt(p.angularImpulse));
        if (p.angularChange != vec3(0.f))
            b.setAngularVelocity(b.getAngularVelocity() +
                                 toBt(p.angularChange) * b.getAngularFactor());
        if (p.force != vec3(0.f)) b.applyCentralForce(toBt(p.force));
        if (p.torque != vec3(0.f)) b.applyTorque(toBt(p.torque));
        p = {};
    }
}

// ---- Bullet → scene -------------------------------------------------------------------------

void WorldImpl::writeBack() {
    for (auto& bpp : bodies) {
        BodyProxy& bp = *bpp;
        if (!bp.inWorld) continue;
        RigidBody& rb = *bp.rb;
        const btRigidBody& b = *bp.body;
        rb.velocity_ = toVec(b.getLinearVelocity());
        rb.angularVelocity_ = toVec(b.getAngularVelocity());
        if (bp.kinematic) continue;
        const btTransform& t = b.getWorldTransform();
        SceneObject& o = rb.object();
        o.setPositionAndRotation(toVec(t.getOrigin()), toQuat(t.getRotation()));
        bp.writtenPos = o.position();
        bp.writtenRot = o.rotation();
    }
}

}  // namespace sk::physics_detail

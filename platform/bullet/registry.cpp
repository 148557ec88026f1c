// The world's registry: colliders and rigid bodies joining and leaving, and the Bullet world's
// construction and teardown.

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/bullet/world_internal.h"

namespace sk::physics_detail {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Removes entry `index` from a registry, keeping the others in order (the order in which a
// body's parts are listed, so that a removal elsewhere does not rebuild the body).
template <class T>
void eraseAt(std::vector<std::unique_ptr<T>>& list, size_t index) {
    list.erase(list.begin() + long(index));
    for (size_t i = index; i < list.size(); ++i) list[i]->index = i;
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e) : engine(e) {
    // Static colliders are asleep and their bounds are refreshed when they move (syncStatic), so
    // the broad phase leaves the unchanged ones alone.
    world.setForceUpdateAllAabbs(false);
    // New broad-phase pairs are found once per step, tree against tree, rather than by a query
    // for every object whose bounds moved (the runner's triggers that follow the ball move at
    // every step). Trigger and contact events are sorted by collider after the step, so their
    // order does not depend on the order in which Bullet finds its pairs.
    broadphase.m_deferedcollide = true;
    world.setGravity(toBt(gravity));
    installTriggerTests(dispatcher);
    colliders.reserve(256);
    bodies.reserve(128);
    bodyIndex.reserve(128);
    triggerHits.reserve(256);
    current.reserve(256);
    previous.reserve(256);
    events.reserve(256);
}

WorldImpl::~WorldImpl() {
    // Take every object out of Bullet while the Bullet world still exists, and tell the
    // components that outlive the world (none in a normal engine teardown) that it is gone.
    for (auto& bp : bodies) {
        takeBodyOut(*bp);
        bp->rb->proxy_.ptr = nullptr;
    }
    for (auto& cp : colliders) {
        takeStaticOut(*cp);
        cp->collider->proxy_.ptr = nullptr;
    }
}

// ---- Taking objects out of Bullet -----------------------------------------------------------

void WorldImpl::takeStaticOut(ColliderProxy& cp) {
    if (!cp.inWorld) return;
    world.removeCollisionObject(cp.object.get());
    cp.inWorld = false;
}

void WorldImpl::takeBodyOut(BodyProxy& bp) {
    if (!bp.inWorld) return;
    world.removeRigidBody(bp.body.get());
    bp.inWorld = false;
}

// ---- Registration ---------------------------------------------------------------------------

void WorldImpl::addCollider(Collider& c) {
    if (c.proxy_.ptr) return;
    auto cp = std::make_unique<ColliderProxy>();
    cp->world = this;
    cp->collider = &c;
    cp->id = nextId++;
    cp->index = colliders.size();
    cp->owner.parts.push_back(cp.get());
    c.proxy_.ptr = cp.get();
    colliders.push_back(std::move(cp));
}

void WorldImpl::removeCollider(Collider& c) {
    ColliderProxy* cp = c.proxy_.ptr;
    if (!cp) return;
    c.proxy_.ptr = nullptr;
    takeStaticOut(*cp);
    // A body built with this collider's shape leaves Bullet now and is rebuilt without it at
    // the next sync.
    if (BodyProxy* bp = cp->inBody) {
        takeBodyOut(*bp);
        bp->built = false;
        for (ColliderProxy* part : bp->owner.parts)
            if (part->inBody == bp) part->inBody = nullptr;
        bp->owner.parts.clear();
    }
    eraseAt(colliders, cp->index);
}

void WorldImpl::addBody(RigidBody& b) {
    if (b.proxy_.ptr) return;
    auto bp = std::make_unique<BodyProxy>();
    bp->world = this;
    bp->rb = &b;
    bp->index = bodies.size();
    b.proxy_.ptr = bp.get();
    bodies.push_back(std::move(bp));
    bodiesChanged = true;
}

void WorldImpl::removeBody(RigidBody& b) {
    BodyProxy* bp = b.proxy_.ptr;
    if (!bp) return;
    b.proxy_.ptr = nullptr;
    takeBodyOut(*bp);
    for (ColliderProxy* part : bp->owner.parts)
        if (part->inBody == bp) part->inBody = nullptr;
    for (auto& cp : colliders)
        if (cp->claimedBy == bp) cp->claimedBy = nullptr;
    eraseAt(bodies, bp->index);
    bodiesChanged = true;
}

}  // namespace sk::physics_detail

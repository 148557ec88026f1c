// Trigger overlaps: Bullet's narrow phase is replaced, for pairs in which either object is a
// trigger, by a plain overlap test of the colliders' shapes, noted for the contact pass.
//
// Triggers need only "do these volumes overlap", not contact points; Bullet's own algorithms
// would run its penetration solver (EPA) for every body deep inside a trigger, and keep
// manifolds whose stale points report an exit a step late. So such pairs get no Bullet
// algorithm and no manifold at all.

// ---- Includes -------------------------------------------------------------------------------
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/bullet/world_internal.h"

namespace sk::physics_detail {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The shape and world transform of part `i` of a collision object.
void partOf(const btCollisionObject& o, int i, const btConvexShape*& shape, btTransform& t) {
    const btCollisionShape* s = o.getCollisionShape();
    if (s->isCompound()) {
        const auto* c = static_cast<const btCompoundShape*>(s);
        shape = static_cast<const btConvexShape*>(c->getChildShape(i));
        t = o.getWorldTransform() * c->getChildTransform(i);
    } else {
        shape = static_cast<const btConvexShape*>(s);
        t = o.getWorldTransform();
    }
}

// True when two convex volumes touch or overlap (their surfaces, margins included).
bool overlaps(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
              const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    // Distance works on the shapes without their margins and fails when those cores overlap.
    if (!btGjkEpaSolver2::Distance(a, ta, b, tb, tb.getOrigin() - ta.getOrigin(), r)) return true;
    return r.distance <= a->getMargin() + b->getMargin();
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->hasContactResponse() && o1->hasContactResponse()) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(o0, o1)) return;
    const auto* w0 = static_cast<const Owner*>(o0->getUserPointer());
    const auto* w1 = static_cast<const Owner*>(o1->getUserPointer());
    if (!w0 || !w1 || w0->parts.empty() || w1->parts.empty()) return;
    const bool several = w0->parts.size() > 1 || w1->parts.size() > 1;
    for (size_t i = 0; i < w0->parts.size(); ++i) {
        const btConvexShape* s0;
        btTransform t0;
        partOf(*o0, int(i), s0, t0);
        btVector3 lo0, hi0;
        if (several) s0->getAabb(t0, lo0, hi0);
        for (size_t j = 0; j < w1->parts.size(); ++j) {
            const btConvexShape* s1;
            btTransform t1;
            partOf(*o1, int(j), s1, t1);
            if (several) {
                btVector3 lo1, hi1;
                s1->getAabb(t1, lo1, hi1);
                if (!TestAabbAgainstAabb2(lo0, hi0, lo1, hi1)) continue;
            }
            if (overlaps(s0, t0, s1, t1))
                w0->parts[i]->world->triggerHits.emplace_back(w0->parts[i], w1->parts[j]);
        }
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void installTriggerTests(btCollisionDispatcher& dispatcher) {
    dispatcher.setNearCallback(nearCallback);
}

}  // namespace sk::physics_detail

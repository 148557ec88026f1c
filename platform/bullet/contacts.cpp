// Contacts: after each step, the touching collider pairs (solid ones from Bullet's manifolds,
// trigger ones from the overlap tests) are compared with the previous step's, and handed out as
// trigger enter / stay and collision enter events to the components of both objects.
//
// A trigger pair touches when the narrow phase found its volumes overlapping (triggers.cpp). A
// solid pair touches when one of its manifold points lies at distance ≤ 0 or the solver pushed
// at one (a resting contact may sit a hair above 0); once touching it stays so while its
// manifold holds any point, so that a body resting on another does not enter again and again.
// Manifolds often hold points at a small positive distance: those alone are not a touch.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <exception>

#include "platform/bullet/world_internal.h"

namespace sk::physics_detail {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

uint64_t pairKey(uint32_t a, uint32_t b) {
    return uint64_t(a) << 32 | b;
}

// The record for `key` in a list sorted by key, or nullptr.
const PairRecord* findPair(const std::vector<PairRecord>& list, uint64_t key) {
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const PairRecord& r, uint64_t k) { return r.key < k; });
    return it != list.end() && it->key == key ? &*it : nullptr;
}

bool live(const Ref<Collider>& c) {
    return c && c->isActiveAndEnabled();
}

// Calls one contact hook; an exception is logged with the object's name and swallowed.
template <class Fn>
void callHook(Engine& e, Component& c, const char* hook, const Fn& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        e.log.error(c.object().name + " (" + c.typeName() + ")." + hook + ": " + ex.what());
    } catch (...) {
        e.log.error(c.object().name + " (" + c.typeName() + ")." + hook + ": unknown error");
    }
}

// Tells the components of `self`'s object about `other`, as long as both stay live.
void tell(Engine& e, EventKind kind, const Ref<Collider>& self, const Ref<Collider>& other,
          const Collision* collision) {
    if (!live(self) || !live(other)) return;
    const uint32_t bit = kind == EventKind::TriggerEnter  ? HookTriggerEnter
                         : kind == EventKind::TriggerStay ? HookTriggerStay
                                                          : HookCollisionEnter;
    SceneObject& obj = self->object();
    // By index: a callback may add components to the object.
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component& c = *obj.components()[i];
        if (!(c.hooks() & bit) || !c.state.registered || !c.isActiveAndEnabled()) continue;
        switch (kind) {
            case EventKind::TriggerEnter:
                callHook(e, c, "triggerEnter", [&] { c.triggerEnter(*other); });
                break;
            case EventKind::TriggerStay:
                callHook(e, c, "triggerStay", [&] { c.triggerStay(*other); });
                break;
            case EventKind::CollisionEnter:
                callHook(e, c, "collisionEnter", [&] { c.collisionEnter(*collision); });
                break;
        }
        if (!live(self) || !live(other)) return;
    }
}

// What `self` is told about a collision with `other`; normals in `rec` point towards rec.a.
void describe(Collision& out, const PairRecord& rec, const BodyProxy* selfBody,
              const BodyProxy* otherBody, Collider& other, bool selfIsA) {
    out.collider = &other;
    out.object = &other.object();
    out.rigidBody = other.attachedRigidBody();
    const vec3 vs = selfBody ? selfBody->velocityBefore : vec3(0.f);
    const vec3 vo = otherBody ? otherBody->velocityBefore : vec3(0.f);
    out.relativeVelocity = vo - vs;
    out.contactCount = rec.contactCount;
    for (int i = 0; i < rec.contactCount; ++i) {
        out.contacts[i] = rec.contacts[i];
        if (!selfIsA) out.contacts[i].normal = -out.contacts[i].normal;
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

const BodyProxy* WorldImpl::bodyOf(const Collider& c) {
    return c.proxy_.ptr ? c.proxy_.ptr->inBody : nullptr;
}

void WorldImpl::collectContacts() {
    current.clear();
    // Solid pairs, from Bullet's manifolds.
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
        const auto* w0 = static_cast<const Owner*>(mf->getBody0()->getUserPointer());
        const auto* w1 = static_cast<const Owner*>(mf->getBody1()->getUserPointer());
        if (!w0 || !w1) continue;
        size_t open = SIZE_MAX;  // the record this manifold last added to
        for (int p = 0; p < mf->getNumContacts(); ++p) {
            const btManifoldPoint& pt = mf->getContactPoint(p);
            ColliderProxy* c0 = w0->part(pt.m_index0);
            ColliderProxy* c1 = w1->part(pt.m_index1);
            if (!c0 || !c1) continue;
            const bool zeroFirst = c0->id < c1->id;
            const uint64_t key = zeroFirst ? pairKey(c0->id, c1->id) : pairKey(c1->id, c0->id);
            bool touching = pt.getDistance() <= 0 || pt.getAppliedImpulse() > 0;
            if (!touching) {
                const PairRecord* was = findPair(previous, key);
                touching = was && !was->trigger;
            }
            if (!touching) continue;
            if (open == SIZE_MAX || current[open].key != key) {
                open = current.size();
                PairRecord& r = current.emplace_back();
                r.key = key;
                r.a = zeroFirst ? c0->collider : c1->collider;
                r.b = zeroFirst ? c1->collider : c0->collider;
            }
            PairRecord& r = current[open];
            if (r.contactCount < Collision::kMaxContacts) {
                ContactPoint& cpt = r.contacts[r.contactCount++];
                cpt.point = toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal lies on body 1 and points towards body 0.
                cpt.normal = toVec(zeroFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
                cpt.separation = pt.getDistance();
            }
        }
    }
    // Trigger pairs, noted by the overlap tests of the narrow phase.
    for (const auto& [c0, c1] : triggerHits) {
        // A body's sensor meets the body's own solid parts: not a contact.
        if (c0 == c1 || (c0->claimedBy && c0->claimedBy == c1->claimedBy)) continue;
        const bool zeroFirst = c0->id < c1->id;
        PairRecord& r = current.emplace_back();
        r.key = zeroFirst ? pairKey(c0->id, c1->id) : pairKey(c1->id, c0->id);
        r.a = zeroFirst ? c0->collider : c1->collider;
        r.b = zeroFirst ? c1->collider : c0->collider;
        r.trigger = true;
    }

    // One record per pair: a compound body meets another collider through several manifolds.
    // (std::sort with the manifold order as tie-break: a stable sort would allocate.)
    for (size_t i = 0; i < current.size(); ++i) current[i].order = uint32_t(i);
    std::sort(current.begin(), current.end(), [](const PairRecord& x, const PairRecord& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    size_t out = 0;
    for (size_t i = 0; i < current.size(); ++i) {
        if (out > 0 && current[out - 1].key == current[i].key) {
            PairRecord& keep = current[out - 1];
            const PairRecord& dup = current[i];
            for (int k = 0; k < dup.contactCount && keep.contactCount < Collision::kMaxContacts;
                 ++k)
                keep.contacts[keep.contactCount++] = dup.contacts[k];
            keep.trigger = keep.trigger || dup.trigger;
            continue;
        }
        if (out != i) current[out] = current[i];
        ++out;
    }
    current.resize(out);

    events.clear();
    for (size_t i = 0; i < current.size(); ++i) {
        const PairRecord& r = current[i];
        const PairRecord* was = findPair(previous, r.key);
        const bool persisted = was && was->trigger == r.trigger;
        EventKind kind;
        if (r.trigger)
            kind = persisted ? EventKind::TriggerStay : EventKind::TriggerEnter;
        else if (!persisted)
            kind = EventKind::CollisionEnter;
        else
            continue;
        events.push_back({kind, Ref<Collider>(r.a), Ref<Collider>(r.b), i});
    }
    previous.swap(current);
}

void WorldImpl::deliverEvents() {
    Collision collision;
    for (size_t i = 0; i < events.size(); ++i) {
        const ContactEvent& ev = events[i];
        const Collision* c = nullptr;
        if (ev.kind == EventKind::CollisionEnter && live(ev.a) && live(ev.b)) {
            describe(collision, previous[ev.record], bodyOf(*ev.a), bodyOf(*ev.b), *ev.b, true);
            c = &collision;
        }
        tell(engine, ev.kind, ev.a, ev.b, c);
        if (ev.kind == EventKind::CollisionEnter && live(ev.a) && live(ev.b)) {
            describe(collision, previous[ev.record], bodyOf(*ev.b), bodyOf(*ev.a), *ev.a, false);
            c = &collision;
        }
        tell(engine, ev.kind, ev.b, ev.a, c);
    }
    events.clear();
}

}  // namespace sk::physics_detail

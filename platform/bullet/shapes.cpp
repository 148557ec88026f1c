// Collider volumes as Bullet shapes: boxes, spheres and capsules built in world units from a
// collider's local size and its object's world scale.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>

#include "platform/bullet/world_internal.h"

namespace sk::physics_detail {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The smallest half extent or radius a shape gets: a zero-thickness box (a touch plane) still
// needs a volume for the narrow phase and ray tests.
constexpr float kMinHalf = 1e-4f;
// Bullet's usual collision margin, reduced for thin boxes so that it stays inside them.
constexpr float kMargin = 0.04f;

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

namespace {

// Constructs a T in `at` (the storage of a shape of the same type, destroyed first) or, when
// `at` is null, on the heap.
template <class T, class... Args>
T* construct(btCollisionShape* at, Args... args) {
    if (!at) return new T(args...);
    at->~btCollisionShape();
    return new (at) T(args...);
}

btCollisionShape* constructShape(const ColliderShape& d, vec3 s, btCollisionShape* at) {
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            const vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, vec3(kMinHalf));
            btBoxShape* box = construct<btBoxShape>(at, toBt(half));
            // The box keeps its outer size when the margin changes.
            box->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::abs(d.radius) * std::max({s.x, s.y, s.z});
            return construct<btSphereShape>(at, std::max(r, kMinHalf));
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = int(d.direction);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(d.radius) * across, kMinHalf);
            const float total = std::max(std::abs(d.height) * along, 2 * r);
            const float cylinder = total - 2 * r;  // Bullet's capsule height excludes the caps
            if (d.direction == Axis::X) return construct<btCapsuleShapeX>(at, r, cylinder);
            if (d.direction == Axis::Z) return construct<btCapsuleShapeZ>(at, r, cylinder);
            return construct<btCapsuleShape>(at, r, cylinder);
        }
    }
    // Not reached for a valid kind; a fresh shape (never in place) for anything else.
    return new btSphereShape(kMinHalf);
}

}  // namespace

std::unique_ptr<btCollisionShape> buildShape(const ColliderShape& d, vec3 s) {
    return std::unique_ptr<btCollisionShape>(constructShape(d, s, nullptr));
}

btTransform centreOffset(const ColliderShape& d, vec3 s) {
    return btTransform(btQuaternion::getIdentity(), toBt(d.center * s));
}

bool WorldImpl::refreshShape(ColliderProxy& cp) {
    // Each call leaves `cp.scale` equal to the scale it read, so while the object's placement
    // has not been worked out anew that is still its scale.
    const vec3 scale = cp.shape && cp.placement == cp.scaleVersion
                           ? cp.scale
                           : glm::abs(cp.collider->object().lossyScale());
    cp.scaleVersion = cp.placement;
    const bool trigger = cp.collider->isTrigger;
    // cp.desc is this collider's own once a shape was built from it.
    if (cp.shape && scale == cp.scale && trigger == cp.trigger && sameVolume(*cp.collider, cp.desc))
        return false;
    const ColliderShape desc = cp.collider->shape();
    const bool volumeChanged = !cp.shape || !(desc == cp.desc) || scale != cp.scale;
    // A static trigger whose scale alone changed (an animated volume) is rebuilt in the same
    // storage: it keeps its collision object and broad-phase entry, and no shape is allocated.
    // Only triggers: they have no Bullet manifolds, whose points a solid collider would keep.
    // (A body's part is rebuilt, since the body's mass properties follow its shapes.)
    const bool sameKind = cp.shape && desc == cp.desc && trigger == cp.trigger;
    if (volumeChanged && sameKind && cp.trigger && cp.inWorld && !cp.builtSensor && !cp.inBody) {
        constructShape(desc, scale, cp.shape.get());
        cp.scale = scale;
        cp.resized = true;
        return true;
    }
    cp.desc = desc;
    cp.scale = scale;
    cp.trigger = trigger;
    if (volumeChanged) {
        if (cp.shape) retired.push_back(std::move(cp.shape));
        cp.shape = buildShape(desc, scale);
    }
    return true;
}

}  // namespace sk::physics_detail

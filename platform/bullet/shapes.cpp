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

std::unique_ptr<btCollisionShape> buildShape(const ColliderShape& d, vec3 s) {
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            const vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, vec3(kMinHalf));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // The box keeps its outer size when the margin changes.
            box->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::abs(d.radius) * std::max({s.x, s.y, s.z});
            return std::make_unique<btSphereShape>(std::max(r, kMinHalf));
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = int(d.direction);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(d.radius) * across, kMinHalf);
            const float total = std::max(std::abs(d.height) * along, 2 * r);
            const float cylinder = total - 2 * r;  // Bullet's capsule height excludes the caps
            if (d.direction == Axis::X) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (d.direction == Axis::Z) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMinHalf);
}

btTransform centreOffset(const ColliderShape& d, vec3 s) {
    return btTransform(btQuaternion::getIdentity(), toBt(d.center * s));
}

bool WorldImpl::refreshShape(ColliderProxy& cp) {
    const ColliderShape desc = cp.collider->shape();
    const vec3 scale = glm::abs(cp.collider->object().lossyScale());
    const bool trigger = cp.collider->isTrigger;
    if (cp.shape && desc == cp.desc && scale == cp.scale && trigger == cp.trigger) return false;
    const bool volumeChanged = !cp.shape || !(desc == cp.desc) || scale != cp.scale;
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

// The physics world's private state, shared by the files of platform/bullet/: the Bullet world,
// one proxy per registered collider and rigid body, and the contact bookkeeping.
//
// Every change to the Bullet world happens in WorldImpl::syncScene (before each step and each ray
// cast), in the step itself, and when a component leaves (removeCollider / removeBody take its
// objects out at once, since the component's memory goes with it). Contact callbacks run after
// the step on lists copied out of Bullet, so game code never runs while Bullet iterates.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics.h"

namespace sk::physics_detail {

// ---- Types ----------------------------------------------------------------------------------

// Collision filter groups. Static colliders are never paired with each other; every object
// answers ray queries. Each object gets its group and mask explicitly when added, since
// Bullet's defaults would never pair a plain collision object with a kinematic body.
constexpr int kGroupStatic = 1 << 0;
constexpr int kGroupBody = 1 << 1;
constexpr int kGroupQuery = 1 << 2;
constexpr int kMaskStatic = kGroupBody | kGroupQuery;
constexpr int kMaskBody = kGroupStatic | kGroupBody | kGroupQuery;

struct BodyProxy;
struct WorldImpl;

// What a Bullet collision object's user pointer names: the colliders its shape is made of, in
// the order of its compound children (index 0 when the shape is not a compound).
struct Owner {
    std::vector<ColliderProxy*> parts;
    ColliderProxy* part(int index) const {
        if (parts.empty()) return nullptr;
        return parts[index >= 0 && size_t(index) < parts.size() ? size_t(index) : 0];
    }
};

// The world's record of one registered collider.
struct ColliderProxy {
    WorldImpl* world = nullptr;
    Collider* collider = nullptr;
    uint32_t id = 0;   // creation order; orders contact delivery
    size_t index = 0;  // in WorldImpl::colliders

    // The shape as last built, with what it was built from.
    ColliderShape desc;
    vec3 scale{0.f};
    bool trigger = false;
    // The object's placement version when `scale` was last compared with its world scale:
    // while it stands, that scale is `scale` still.
    uint64_t scaleVersion = 0;
    std::unique_ptr<btCollisionShape> shape;  // scaled to world units, centred on the origin
    bool resized = false;  // `shape` was rebuilt in place since the last sync of its object

    // Set by each sync.
    bool wanted = false;             // enabled on an active object
    uint64_t placement = 0;          // when wanted: the object's placement version
    BodyProxy* claimedBy = nullptr;  // the body it belongs to this step
    // The nearest wanted body at or above its object (and that object), as claimParts found
    // them in its walk numbered claimWalk.
    uint64_t claimWalk = 0;
    BodyProxy* claimBody = nullptr;
    const SceneObject* claimRoot = nullptr;
    // A trigger of a body that also has solid colliders: it cannot share the body's shape (it
    // would push), so it is an object of its own that moves with the body and never pushes.
    bool sensor = false;

    // The body whose built shape holds this collider's shape, if any.
    BodyProxy* inBody = nullptr;

    // As a static collider or a sensor: its own collision object.
    Owner owner;
    std::unique_ptr<btCompoundShape> wrap;  // when the centre is off the object's origin
    std::unique_ptr<btCollisionObject> object;
    btCollisionShape* builtShape = nullptr;  // cp.shape when the object was built
    bool builtTrigger = false;
    bool builtSensor = false;
    bool inWorld = false;
    vec3 placedPos{0.f};
    quat placedRot{1.f, 0.f, 0.f, 0.f};
    // The object's placement version when placedPos and placedRot were read (0: none to trust).
    uint64_t placedVersion = 0;
    // The sync (WorldImpl::syncs) that last moved it in Bullet.
    uint64_t movedSync = 0;
};

// Moves a kinematic body: Bullet reads the transform from here at the start of each step.
struct KinematicMotion final : btMotionState {
    btTransform transform = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = transform; }
    void setWorldTransform(const btTransform&) override {}
};

// The world's record of one registered rigid body.
struct BodyProxy {
    WorldImpl* world = nullptr;
    RigidBody* rb = nullptr;
    size_t index = 0;  // in WorldImpl::bodies
    bool wanted = false;
    bool claimWanted = false;  // `wanted` as of claimParts' last walk

    Owner owner;                            // the parts as built
    std::vector<btTransform> offsets;       // each part's placement in the body's frame, as built
    std::vector<btCollisionShape*> shapes;  // each part's shape, as built
    std::vector<ColliderProxy*> claim;      // this sync's parts
    std::vector<btTransform> claimOffsets;

    std::unique_ptr<btCompoundShape> compound;  // when the body is not one centred shape
    btEmptyShape empty;                         // a body with no collider
    KinematicMotion motion;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool built = false;

    // What the Bullet body was built with.
    bool kinematic = false;
    bool trigger = false;
    bool ccd = false;
    float mass = 0;
    bool freeze = false;
    vec3 gravity{0.f};
    float drag = -1, angularDrag = -1, dampingStep = -1;

    // Dynamic bodies: the placement written to the object after the last step; a different
    // placement before the next step means game code moved it.
    vec3 writtenPos{0.f};
    quat writtenRot{1.f, 0.f, 0.f, 0.f};
    vec3 velocityBefore{0.f};  // at the start of the step, for Collision::relativeVelocity
    bool massWarned = false;
};

// One touching collider pair found in a step; `a` is the older collider.
struct PairRecord {
    uint64_t key = 0;    // (id of a) << 32 | id of b
    uint32_t order = 0;  // position in the manifold scan
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    int contactCount = 0;
    ContactPoint contacts[Collision::kMaxContacts];  // normals towards a
};

enum class EventKind : uint8_t { TriggerEnter, TriggerStay, CollisionEnter };

struct ContactEvent {
    EventKind kind;
    Ref<Collider> a, b;
    size_t record;  // into WorldImpl::previous (this step's pairs once swapped)
};

struct WorldImpl {
    explicit WorldImpl(Engine& e);
    ~WorldImpl();

    Engine& engine;
    vec3 gravity{0.f, -9.81f, 0.f};

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<std::pair<const SceneObject*, BodyProxy*>> bodyIndex;  // by object, each walk
    // claimParts walks up from each collider to its body again only when the tree, the bodies
    // or which of them are wanted changed since its last walk; the walks are numbered.
    uint64_t claimWalk = 0;
    uint64_t claimTree = 0;     // the engine's tree version at the last walk
    bool bodiesChanged = true;  // a body was added or removed since the last walk
    uint32_t nextId = 1;
    uint64_t syncs = 0;  // syncScene calls so far
    // Shapes replaced during a sync, freed at its end (a body may still hold them until then).
    std::vector<std::unique_ptr<btCollisionShape>> retired;

    // Trigger part pairs found overlapping during this step's narrow phase (triggers.cpp).
    std::vector<std::pair<ColliderProxy*, ColliderProxy*>> triggerHits;
    // Contacts: this step's pairs are built in `current`, then swapped into `previous`.
    std::vector<PairRecord> current, previous;
    std::vector<ContactEvent> events;

    // The object whose collider took the pointer press.
    Ref<SceneObject> pointerTarget;

    // ---- Registration (registry.cpp) ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void takeStaticOut(ColliderProxy& cp);
    void takeBodyOut(BodyProxy& bp);

    // ---- Scene to Bullet and back (sync.cpp) ----
    // Brings the Bullet world up to the scene: membership, shapes, placements.
    void syncScene();
    // Hands the bodies' pending velocities, impulses and forces to Bullet for the coming step.
    void applyBodyInputs();
    // Dynamic bodies' placements and all bodies' velocities, after the step.
    void writeBack();

    // ---- Contacts (contacts.cpp) ----
    void collectContacts();
    void deliverEvents();
    static const BodyProxy* bodyOf(const Collider& c);

    // ---- Shapes (shapes.cpp) ----
    // Rebuilds `cp.shape` when the collider's volume, scale or kind changed; true if it did.
    // `cp.placement` must hold its object's placement version of this sync.
    bool refreshShape(ColliderProxy& cp);

    // ---- Helpers used across files ----
    void claimParts();
    void syncStatic(ColliderProxy& cp);
    void syncBody(BodyProxy& bp);
    void buildBody(BodyProxy& bp);
};

// ---- Conversions ----------------------------------------------------------------------------

inline btVector3 toBt(vec3 v) {
    return {v.x, v.y, v.z};
}
inline vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline quat toQuat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(vec3 p, quat q) {
    return btTransform(toBt(q), toBt(p));
}

// Lets Bullet's blocks be kept and handed out again (see block_pool.cpp); true when installed.
bool installBlockPool();

// Makes the dispatcher test trigger pairs by overlap only, noting them in triggerHits.
void installTriggerTests(btCollisionDispatcher& dispatcher);

// Builds the world-unit shape of one collider's volume at the given (absolute) world scale.
std::unique_ptr<btCollisionShape> buildShape(const ColliderShape& desc, vec3 scale);
// The collider's centre offset in its object's frame, in world units.
btTransform centreOffset(const ColliderShape& desc, vec3 scale);
// Whether the collider's volume is `d`, as `c.shape() == d` says, without the virtual call and
// the copy: `d` came from this collider's shape(), so its kind names the collider's class (whose
// shape() is final), and the fields a kind leaves out keep their defaults there.
inline bool sameVolume(const Collider& c, const ColliderShape& d) {
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            return box.center == d.center && box.size == d.size;
        }
        case ColliderShape::Kind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            return sphere.center == d.center && sphere.radius == d.radius;
        }
        case ColliderShape::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return capsule.center == d.center && capsule.radius == d.radius &&
                   capsule.height == d.height && capsule.direction == d.direction;
        }
    }
    return c.shape() == d;
}

}  // namespace sk::physics_detail

// Rigid-body physics: colliders, rigid bodies, forces, contacts delivered as events, ray casts,
// and pointer presses on colliders.
//
// Colliders. BoxCollider, SphereCollider and CapsuleCollider give their object a volume, with a
// centre and a size in the object's local frame, scaled by the object's world scale (a box
// stretched by its object's Z scale stretches with it; a sphere takes the largest axis of the
// scale, a capsule the largest of its two cross axes). A collider is solid or a trigger
// (`isTrigger`): solid colliders push bodies apart; triggers only report overlaps (a trigger on
// a body that also has solid colliders moves with the body and still pushes nothing). A collider
// type that overrides `created` must call Collider::created, which registers it.
//
// Rigid bodies. A RigidBody makes its object, with the colliders on it and on its active
// children (down to any child with a body of its own), one body of the simulation:
//   dynamic    flown by the simulation; after every physics step its world placement is written
//              to its object. When game code moves the object between steps, the body is moved
//              there before the next step, keeping its velocity.
//   kinematic  moved by its object's placement (read before every step); it pushes dynamic
//              bodies and is not pushed. Its velocity reads the motion of the last step.
// Colliders without a body on their object or above it are static colliders; they still follow
// their object when it moves (read before every step). Bodies never fall asleep.
// Destroying the RigidBody (engine.destroy(body)) or switching it off leaves its colliders on
// the object, as static colliders that move with the object and its new parent from then on
// (or as parts of the new parent's body, when the parent has one).
//
// Leaving the simulation. A collider that is switched off (`enabled` = false), whose object is
// switched off, or that is being destroyed leaves the simulation at the next physics step (or ray
// cast) and raises no event; switched on again it comes back, and overlaps start anew (enter).
// Every field of the components may be changed at any time; the world reads them before every
// physics step and every ray cast.
//
// Forces (ForceMode): Force (newtons) and Acceleration (world units/s², mass ignored) act during
// the next physics step only, so one Force F gives Δv = F·Δt / m; Impulse (newton-seconds) and
// VelocityChange (world units/s, mass ignored) are applied at the start of the next physics
// step. setVelocity() is seen by velocity() at once. Forces on kinematic bodies are ignored.
//
// Contacts, delivered by the world after each physics step (after the simulation, before the
// next step or frame), to the components of both objects that override the hook and are
// enabled on an active object, each side with the other collider:
//   triggerEnter(other)     the step in which a trigger and another collider start to overlap
//   triggerStay(other)      every later step in which they still overlap (not the enter step)
//   collisionEnter(c)       the step in which two solid colliders start to touch, with the
//                           contact points (resting on each other they keep touching; parted
//                           and touching again is a new enter)
// A pair raises events only when at least one of its colliders belongs to a rigid body
// (kinematic counts): static colliders that overlap each other raise nothing. Each collider pair
// raises at most one event per step, however many shapes its bodies are made of. Pairs are
// delivered in the order the colliders were created; for each pair, the object of the older
// collider hears first. An event is skipped when either collider has been destroyed or switched
// off, also by an earlier callback of the same step. A callback may create, spawn, destroy,
// re-parent and switch objects, and change colliders and bodies; the simulation sees the
// changes at its next step.
//
// Ray casts: PhysicsWorld::raycast finds the first collider along a ray (triggers included
// unless asked otherwise). There are no layers: every collider is on the one default layer.
//
// Pointer on colliders: a press whose camera ray (from the main camera) first hits a collider
// whose object has components overriding the pointer hooks calls their pointerPressed; then
// their pointerDragged every frame while that press is held (from the press frame on, wherever
// the pointer goes), and pointerReleased on the release. A press whose first hit has no such
// component is left to other layers. The UI's pointer layer is asked before this one.
//
// Ownership: the world is an engine system, made on first use by PhysicsWorld::of(engine);
// colliders and bodies register themselves when created and leave it when destroyed. Nothing
// here exposes the physics library. Units: world units, seconds of game time, kilograms,
// radians for angles of angular velocity.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <limits>
#include <memory>
#include <span>

#include "platform/engine.h"
#include "platform/maths.h"
#include "platform/object.h"
#include "platform/tween.h"  // Axis

namespace sk {

class Camera;
class RigidBody;
class PhysicsWorld;

namespace physics_detail {
struct ColliderProxy;
struct BodyProxy;
struct WorldImpl;

// A pointer into the world's bookkeeping that a copied component does not inherit.
template <class T>
struct Slot {
    T* ptr = nullptr;
    Slot() = default;
    Slot(const Slot&) {}
    Slot& operator=(const Slot&) = delete;
};
}  // namespace physics_detail

// ---- Types ----------------------------------------------------------------------------------

enum class ForceMode {
    Force,           // newtons, over the next physics step: Δv = F·Δt / m
    Acceleration,    // world units/s², over the next physics step: Δv = a·Δt
    Impulse,         // newton-seconds, at the start of the next step: Δv = J / m
    VelocityChange,  // world units/s, at the start of the next step: Δv as given
};

// One point where two solid colliders touch.
struct ContactPoint {
    vec3 point{0.f};       // world position, midway between the two surfaces
    vec3 normal{0.f};      // unit, from the other collider towards the one being told
    float separation = 0;  // world units; negative when the surfaces overlap
};

// What collisionEnter receives: the other collider and where the two touch.
struct Collision {
    static constexpr int kMaxContacts = 4;
    Collider* collider = nullptr;    // the other collider
    SceneObject* object = nullptr;   // its object
    RigidBody* rigidBody = nullptr;  // its body, or nullptr for a static collider
    vec3 relativeVelocity{0.f};      // other's velocity minus this one's before the step, units/s
    int contactCount = 0;
    ContactPoint contacts[kMaxContacts];
    std::span<const ContactPoint> contactPoints() const { return {contacts, size_t(contactCount)}; }
};

// The first collider met by a ray.
struct RaycastHit {
    vec3 point{0.f};     // world position of the hit
    vec3 normal{0.f};    // surface normal at the hit, unit
    float distance = 0;  // world units from the ray's origin
    Collider* collider = nullptr;
    SceneObject* object = nullptr;   // the collider's object
    RigidBody* rigidBody = nullptr;  // the body the collider belongs to, or nullptr
};

// A collider's volume as the world reads it (local frame, before scaling).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    vec3 center{0.f};
    vec3 size{1.f};            // box: full edge lengths
    float radius = 0.5f;       // sphere, capsule
    float height = 2.f;        // capsule: full length including the caps
    Axis direction = Axis::Y;  // capsule: its long axis
    bool operator==(const ColliderShape&) const = default;
};

// ---- Colliders ------------------------------------------------------------------------------

// The family of collider components; derive concrete ones with ComponentOf<Self, Collider>.
class Collider : public Component {
  public:
    bool isTrigger = false;  // true: reports overlaps only, pushes nothing

    Collider() = default;
    Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}
    ~Collider() override;

    // Registers with the engine's physics world (joins the simulation at the next step).
    void created() override;
    // The volume in the object's local frame. Final in each kind below: the physics world
    // reads a kind's fields directly to see whether its volume changed.
    virtual ColliderShape shape() const = 0;
    // The body this collider belongs to (on its object or the nearest one above), or nullptr.
    RigidBody* attachedRigidBody() const;

  private:
    friend struct physics_detail::WorldImpl;
    physics_detail::Slot<physics_detail::ColliderProxy> proxy_;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
  public:
    SK_COMPONENT(BoxCollider)
    vec3 center{0.f};  // local units
    vec3 size{1.f};    // local units, full edge lengths
    ColliderShape shape() const final;
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
  public:
    SK_COMPONENT(SphereCollider)
    vec3 center{0.f};
    float radius = 0.5f;
    ColliderShape shape() const final;
};

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
  public:
    SK_COMPONENT(CapsuleCollider)
    vec3 center{0.f};
    float radius = 0.5f;
    float height = 2.f;  // including both caps; at least 2 × radius
    Axis direction = Axis::Y;
    ColliderShape shape() const final;
};

// ---- Rigid body -----------------------------------------------------------------------------

class RigidBody : public ComponentOf<RigidBody> {
  public:
    SK_COMPONENT(RigidBody)
    float mass = 1.f;                  // kilograms (> 0)
    float drag = 0.f;                  // per second: each step scales velocity by (1 − drag·Δt)
    float angularDrag = 0.05f;         // per second, the same for angular velocity
    bool useGravity = true;            // the world's gravity acts on it
    bool isKinematic = false;          // moved by its object's placement, not by forces
    bool freezeRotation = false;       // the simulation never turns it
    bool continuousCollision = false;  // fast small body: solid hits are not passed through

    RigidBody() = default;
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    // Registers with the engine's physics world (joins the simulation at the next step).
    void created() override;

    // Linear velocity in world units per second (as of the last step, or as last set).
    vec3 velocity() const { return velocity_; }
    void setVelocity(vec3 v);
    // Angular velocity in radians per second about world axes.
    vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(vec3 w);

    // Adds a force through the centre of the body, along world axes.
    void addForce(vec3 force, ForceMode mode = ForceMode::Force);
    // Adds a force along the body's own axes (its object's rotation at the call).
    void addRelativeForce(vec3 force, ForceMode mode = ForceMode::Force);
    // Adds a torque about world axes (newton-metres for Force; mode units as for forces).
    void addTorque(vec3 torque, ForceMode mode = ForceMode::Force);
    // Adds a torque about the body's own axes.
    void addRelativeTorque(vec3 torque, ForceMode mode = ForceMode::Force);
    // Adds a force acting at a world point: the force through the centre plus its torque.
    void addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode = ForceMode::Force);

  private:
    friend struct physics_detail::WorldImpl;
    // What the next step applies; kept by the body so that it works before the world builds it.
    struct Pending {
        vec3 force{0.f};           // newtons
        vec3 torque{0.f};          // newton-metres
        vec3 impulse{0.f};         // newton-seconds
        vec3 angularImpulse{0.f};  // newton-metre-seconds
        vec3 angularChange{0.f};   // radians/s added directly
        bool velocitySet = false;  // velocity_ / angularVelocity_ overwrite the simulation's
        bool any = false;
    };
    vec3 velocity_{0.f};
    vec3 angularVelocity_{0.f};
    Pending pending_;
    physics_detail::Slot<physics_detail::BodyProxy> proxy_;
};

// ---- World ----------------------------------------------------------------------------------

class PhysicsWorld final : public System, public PointerLayer {
  public:
    // The engine's physics world, made (and its pointer layer added) on first use.
    static PhysicsWorld& of(Engine& engine);
    // The engine's physics world if it has one.
    static PhysicsWorld* find(const Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // Gravity in world units/s² (default (0, −9.81, 0)); reaches every body from the next step.
    vec3 gravity() const;
    void setGravity(vec3 g);

    // The first collider along `ray` within `maxDistance` world units (unlimited by default);
    // triggers count unless `hitTriggers` is false. True with `hit` filled when one is met.
    bool raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 bool hitTriggers = true);
    // The same for the ray from `camera` through a screen point (pixels, top-left origin).
    bool raycast(const Camera& camera, vec2 screenPoint, RaycastHit& hit, bool hitTriggers = true);
    // The same two against the world as the last physics step (or ray cast) left it: what game
    // code moved since is where it was then. raycast() first brings the simulation up to date
    // with the scene, which changes the order of its later work and so, in the last bits, its
    // results; these change nothing, for a reader that must leave the game as it would be
    // without it (the autoplayer: a replay of its input runs without it).
    bool raycastWithoutSync(const Ray& ray, RaycastHit& hit,
                            float maxDistance = std::numeric_limits<float>::infinity(),
                            bool hitTriggers = true);
    bool raycastWithoutSync(const Camera& camera, vec2 screenPoint, RaycastHit& hit,
                            bool hitTriggers = true);

    // Counts for tests and benchmarks: bodies and static colliders in the simulation, and
    // collider pairs touching after the last step.
    struct Stats {
        int bodies = 0;
        int staticColliders = 0;
        int touchingPairs = 0;
    };
    Stats stats() const;

    // ---- Engine system and pointer layer ----
    const char* systemName() const override { return "physics"; }
    void physicsStep(Engine&) override;
    int priority() const override { return 0; }
    bool press(Engine&, vec2 screen) override;
    void drag(Engine&, vec2 screen) override;
    void release(Engine&, vec2 screen) override;
    void cancel() override;

    // ---- For the components (their created hooks and destructors call these) ----
    // Registers a collider or body; it joins the simulation at the next step or ray cast.
    void addCollider(Collider& c);
    void addBody(RigidBody& b);
    // Takes a collider or body out of the simulation and forgets it, at once.
    void removeCollider(Collider& c);
    void removeBody(RigidBody& b);

  private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace sk

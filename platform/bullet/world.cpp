// The physics world as an engine system: made on first use, one Bullet step per physics step
// with the scene synchronised before it and the contacts handed out after it.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/bullet/world_internal.h"

namespace sk {

using physics_detail::WorldImpl;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Before main(), so that an allocator a program gives Bullet later replaces this one.
[[maybe_unused]] const bool kBlockPool = physics_detail::installBlockPool();

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* w = engine.system<PhysicsWorld>()) return *w;
    auto made = std::make_unique<PhysicsWorld>(engine);
    PhysicsWorld& ref = *made;
    engine.addSystem(std::move(made));
    return ref;
}

PhysicsWorld* PhysicsWorld::find(const Engine& engine) {
    return engine.system<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine)) {
    engine.addPointerLayer(this);
}

PhysicsWorld::~PhysicsWorld() {
    impl_->engine.removePointerLayer(this);
}

vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(physics_detail::toBt(g));
}

void PhysicsWorld::physicsStep(Engine& engine) {
    WorldImpl& w = *impl_;
    const float dt = engine.time.stepDuration();
    w.syncScene();
    w.applyBodyInputs();
    w.triggerHits.clear();
    // One call per step with no substeps: Bullet clears forces after each call, and a call
    // that took several substeps would apply them in each.
    w.world.stepSimulation(dt, 0, dt);
    w.writeBack();
    w.collectContacts();
    w.deliverEvents();
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    for (auto& bp : impl_->bodies) s.bodies += bp->inWorld ? 1 : 0;
    for (auto& cp : impl_->colliders) s.staticColliders += cp->inWorld && !cp->sensor ? 1 : 0;
    s.touchingPairs = int(impl_->previous.size());
    return s;
}

void PhysicsWorld::addCollider(Collider& c) {
    impl_->addCollider(c);
}
void PhysicsWorld::removeCollider(Collider& c) {
    impl_->removeCollider(c);
}
void PhysicsWorld::addBody(RigidBody& b) {
    impl_->addBody(b);
}
void PhysicsWorld::removeBody(RigidBody& b) {
    impl_->removeBody(b);
}

}  // namespace sk

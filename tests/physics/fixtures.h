// Small scenes for the physics tests: a headless engine stepping exactly one physics step per
// frame, builders for colliders and bodies, and a component that counts its contacts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/harness.h"
#include "platform/physics.h"

namespace sk::test {

// Counts the contact hooks it receives, keeping the other colliders and the last collision.
class Contacts : public ComponentOf<Contacts> {
  public:
    SK_COMPONENT(Contacts)
    int enters = 0;
    int stays = 0;
    int collisions = 0;
    std::vector<const Collider*> entered;  // the other collider of each enter, in order
    std::vector<const Collider*> stayed;   // the other collider of each stay, in order
    Collision lastCollision;
    std::function<void(Contacts&, Collider&)> onEnter;  // run after counting an enter
    int* tally = nullptr;  // also counts every hook, for a test that outlives the component

    void triggerEnter(Collider& other) override {
        ++enters;
        if (tally) ++*tally;
        entered.push_back(&other);
        if (onEnter) onEnter(*this, other);
    }
    void triggerStay(Collider& other) override {
        ++stays;
        if (tally) ++*tally;
        stayed.push_back(&other);
    }
    void collisionEnter(const Collision& c) override {
        ++collisions;
        if (tally) ++*tally;
        lastCollision = c;
    }
};

// A headless engine at 50 frames per second: one physics step of 0.02 s per frame.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() { e.log.setEcho(false); }

    static constexpr float kStep = 0.02f;
    Harness h{{.fps = 50}};
    Engine& e = h.engine;
    PhysicsWorld& world = PhysicsWorld::of(e);

    // An object with a box collider of `size` at `pos`.
    SceneObject& box(const std::string& name, vec3 pos, vec3 size = vec3(1.f),
                     bool trigger = false) {
        SceneObject& o = e.createObject(name);
        o.setPosition(pos);
        auto& c = o.add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    SceneObject& sphere(const std::string& name, vec3 pos, float radius = 0.5f,
                        bool trigger = false) {
        SceneObject& o = e.createObject(name);
        o.setPosition(pos);
        auto& c = o.add<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return o;
    }
    // Adds a rigid body with no gravity and no drag, so only the test's forces act.
    RigidBody& freeBody(SceneObject& o, float mass = 1.f) {
        auto& rb = o.add<RigidBody>();
        rb.mass = mass;
        rb.useGravity = false;
        rb.drag = 0;
        rb.angularDrag = 0;
        return rb;
    }
    RigidBody& kinematic(SceneObject& o) {
        auto& rb = o.add<RigidBody>();
        rb.isKinematic = true;
        return rb;
    }
};

}  // namespace sk::test

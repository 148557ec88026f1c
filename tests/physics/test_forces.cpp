// Rigid bodies: the force modes, forces along the body's own axes and at a world point, drag,
// gravity, and kinematic bodies.

#include <cmath>
#include <functional>

#include "tests/physics/fixtures.h"

namespace sk::test {
namespace {

using Forces = PhysicsTest;

// Applies a force at a world point in every physics step, as a wind zone pushes an arrow.
class Push : public ComponentOf<Push> {
  public:
    SK_COMPONENT(Push)
    vec3 force{0.f};
    vec3 at{0.f};
    int steps = 0;  // how many more steps to push
    void physicsStep() override {
        if (steps-- > 0) object().get<RigidBody>()->addForceAtPosition(force, at);
    }
};

struct ModeCase {
    const char* name;
    ForceMode mode;
    float mass;
    vec3 input;
    vec3 expected;  // velocity after one step, from rest
};

TEST_F(Forces, EachModeChangesVelocityAsDocumentedInOneStepOnly) {
    const float dt = kStep;
    const ModeCase cases[] = {
        {"force",
         ForceMode::Force,
         2.f,
         {100.f, 0, -30.f},
         {100.f * dt / 2.f, 0, -30.f * dt / 2.f}},
        {"acceleration", ForceMode::Acceleration, 4.f, {0, 50.f, 0}, {0, 50.f * dt, 0}},
        {"impulse", ForceMode::Impulse, 2.f, {3.f, 0, 0}, {1.5f, 0, 0}},
        {"velocity change", ForceMode::VelocityChange, 5.f, {0, 0, 7.f}, {0, 0, 7.f}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = sphere(c.name, {0, 0, 0});
        RigidBody& rb = freeBody(o, c.mass);
        h.step();  // the body joins the world
        rb.addForce(c.input, c.mode);
        h.step();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(rb.velocity().x, c.expected.x);
            EXPECT_FLOAT_EQ(rb.velocity().y, c.expected.y);
            EXPECT_FLOAT_EQ(rb.velocity().z, c.expected.z);
            h.step();  // nothing more is added: the force acted for one step
        }
        e.destroy(o);
        h.step();
    }
}

TEST_F(Forces, OneForceStepGivesForceTimesStepOverMassToFloatPrecision) {
    // The arrow's launch: speed = power × Δt ÷ mass.
    SceneObject& arrow = sphere("arrow", {0, 0, 0}, 0.1f, true);
    RigidBody& rb = freeBody(arrow, 0.3f);
    rb.addRelativeForce({0, 0, 125.f});  // before the body's first step, straight after spawning
    h.step();
    EXPECT_FLOAT_EQ(rb.velocity().z, 125.f * kStep / 0.3f);
    EXPECT_EQ(rb.velocity().x, 0.f);
    EXPECT_FLOAT_EQ(arrow.position().z, rb.velocity().z * kStep);
}

TEST_F(Forces, RelativeForceAndTorqueFollowTheBodysOwnAxes) {
    SceneObject& o = box("turned", {0, 0, 0});
    o.setEulerAngles({0, 90, 0});  // own +z is world +x, own +x is world −z
    RigidBody& rb = freeBody(o);
    h.step();
    rb.addRelativeForce({0, 0, 10.f}, ForceMode::Impulse);
    rb.addRelativeTorque({1.f, 0, 0}, ForceMode::VelocityChange);
    h.step();
    EXPECT_NEAR(rb.velocity().x, 10.f, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 0.f, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().z, -1.f, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.f, 1e-4f);
}

TEST_F(Forces, WindForceAtAPointAddsNTimesPowerTimesStepSquaredOverMass) {
    // N steps of P·Δt applied off the centre (at the zone's origin): the linear speed gained is
    // N·P·Δt²/m whatever the point; the point only adds a spin.
    const float power = 40.f, mass = 0.5f;
    const int n = 12;
    SceneObject& arrow = sphere("arrow", {0, 0, 0}, 0.1f, true);
    freeBody(arrow, mass);
    auto& push = arrow.add<Push>();
    const vec3 dir = glm::normalize(vec3(1, 1, 0));
    push.force = dir * power * kStep;
    push.at = {0, -1.f, 0.5f};
    push.steps = n;
    h.step(n + 3);
    RigidBody& rb = *arrow.get<RigidBody>();
    const float expected = n * power * kStep * kStep / mass;
    EXPECT_NEAR(glm::length(rb.velocity()), expected, expected * 1e-5f);
    EXPECT_NEAR(glm::dot(glm::normalize(rb.velocity()), dir), 1.f, 1e-6f);
    EXPECT_GT(glm::length(rb.angularVelocity()), 0.1f);
}

TEST_F(Forces, DragScalesVelocityEveryStepAndGravityReachesExistingBodies) {
    SceneObject& slowed = sphere("slowed", {0, 0, 0});
    RigidBody& a = freeBody(slowed);
    a.drag = 2.f;
    a.setVelocity({10.f, 0, 0});
    SceneObject& falling = sphere("falling", {5, 0, 0});
    RigidBody& b = falling.add<RigidBody>();
    SceneObject& floating = sphere("floating", {10, 0, 0});
    RigidBody& c = floating.add<RigidBody>();
    c.useGravity = false;
    EXPECT_EQ(a.velocity().x, 10.f);  // a set velocity reads back at once
    h.step(10);
    EXPECT_NEAR(a.velocity().x, 10.f * std::pow(1.f - 2.f * kStep, 10.f), 1e-4f);
    EXPECT_NEAR(b.velocity().y, -9.81f * 10 * kStep, 1e-4f);
    EXPECT_EQ(c.velocity(), vec3(0.f));

    world.setGravity({0, 0, 5.f});  // bodies already in the world follow
    const vec3 before = b.velocity();
    h.step(4);
    EXPECT_NEAR(b.velocity().z - before.z, 5.f * 4 * kStep, 1e-4f);
    EXPECT_NEAR(b.velocity().y, before.y, 1e-5f);
    EXPECT_EQ(c.velocity(), vec3(0.f));
}

TEST_F(Forces, KinematicBodyFollowsItsPlacementIgnoresForcesAndPushesDynamicOnes) {
    SceneObject& pusher = box("pusher", {0, 0, 0});
    RigidBody& k = kinematic(pusher);
    SceneObject& ball = sphere("ball", {1.2f, 0, 0}, 0.5f);
    RigidBody& d = freeBody(ball);
    h.step();
    for (int i = 1; i <= 10; ++i) {
        k.addForce({-1000.f, 0, 0});  // ignored
        pusher.setPosition({0.05f * i, 0, 0});
        h.step();
        EXPECT_FLOAT_EQ(pusher.position().x, 0.05f * i);  // the placement is never overwritten
    }
    EXPECT_NEAR(k.velocity().x, 0.05f / kStep, 1e-3f);
    EXPECT_GT(d.velocity().x, 0.5f);  // pushed ahead
    EXPECT_GT(ball.position().x, 1.2f);
}

TEST_F(Forces, MovingADynamicObjectMovesItsBodyAndKeepsTheVelocity) {
    SceneObject& o = sphere("o", {0, 0, 0});
    RigidBody& rb = freeBody(o);
    rb.setVelocity({0, 0, 1.f});
    h.step();
    EXPECT_NEAR(o.position().z, kStep, 1e-6f);
    o.setPosition({5.f, 0, 0});  // game code places it
    h.step();
    EXPECT_NEAR(o.position().x, 5.f, 1e-6f);
    EXPECT_NEAR(o.position().z, kStep, 1e-6f);
    EXPECT_FLOAT_EQ(rb.velocity().z, 1.f);
}

TEST_F(Forces, ABodyAddedOrSwitchedOffChangesWhatItsCollidersAre) {
    SceneObject& o = box("crate", {0, 0, 0});
    h.step(3);
    EXPECT_EQ(world.stats().staticColliders, 1);
    RigidBody& rb = o.add<RigidBody>();  // the static collider becomes a falling body
    h.step(10);
    EXPECT_EQ(world.stats().bodies, 1);
    EXPECT_EQ(world.stats().staticColliders, 0);
    EXPECT_LT(o.position().y, -0.1f);
    EXPECT_EQ(o.get<Collider>()->attachedRigidBody(), &rb);

    rb.enabled = false;  // off: a static collider again, where the body left it
    h.step();
    const float y = o.position().y;
    h.step(10);
    EXPECT_EQ(o.position().y, y);
    EXPECT_EQ(world.stats().staticColliders, 1);
    EXPECT_EQ(o.get<Collider>()->attachedRigidBody(), nullptr);

    rb.enabled = true;  // back on, it falls on with the velocity it had
    h.step();
    EXPECT_LT(o.position().y, y);
    EXPECT_LT(rb.velocity().y, -9.81f * 10 * kStep);
}

TEST_F(Forces, AChildsColliderFollowsTheBodiesAboveItAsTheyAndTheTreeChange) {
    // A collider two levels below the objects that may carry a body: each change, alone, of
    // the bodies above it or of its place in the tree decides again what it is part of.
    SceneObject& cart = e.createObject("cart");
    SceneObject& frame = e.createObject("frame");
    frame.setParent(&cart, false);
    SceneObject& wheel = box("wheel", {0, 0, 0});
    wheel.setParent(&frame, false);
    SceneObject& shed = e.createObject("shed");
    Collider& c = *wheel.get<Collider>();
    RigidBody* body = nullptr;
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool part;  // the wheel's collider belongs to the cart's body after it
    };
    const Change changes[] = {
        {"no body yet", [] {}, false},
        {"a body added above", [&] { body = &cart.add<RigidBody>(), body->isKinematic = true; },
         true},
        {"the body switched off", [&] { body->enabled = false; }, false},
        {"the body switched on", [&] { body->enabled = true; }, true},
        {"moved out from under it", [&] { wheel.setParent(&shed, true); }, false},
        {"moved back under it", [&] { wheel.setParent(&frame, true); }, true},
        {"the body removed", [&] { e.destroy(*body); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        h.step(2);
        EXPECT_EQ(world.stats().staticColliders, change.part ? 0 : 1);
        EXPECT_EQ(c.attachedRigidBody() != nullptr, change.part);
    }
}

TEST_F(Forces, SameSceneTwiceGivesTheSamePlacementsBitForBit) {
    auto run = [](std::vector<vec3>& out) {
        Harness h({.fps = 50});
        h.engine.log.setEcho(false);
        SceneObject& floor = h.engine.createObject("floor");
        floor.add<BoxCollider>().size = {20, 1, 20};
        std::vector<SceneObject*> pile;
        for (int i = 0; i < 12; ++i) {
            SceneObject& o = h.engine.createObject("b");
            o.setPosition({0.3f * (i % 3), 1.f + 1.1f * i, 0.2f * (i % 2)});
            o.setEulerAngles({7.f * i, 11.f * i, 0});
            o.add<BoxCollider>();
            o.add<RigidBody>().mass = 1.f + 0.1f * i;
            pile.push_back(&o);
        }
        h.step(150);
        for (SceneObject* o : pile) out.push_back(o->position());
    };
    std::vector<vec3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
    EXPECT_LT(first.back().y, 1.f + 1.1f * 11);  // the pile did fall
}

}  // namespace
}  // namespace sk::test

// Contacts: trigger enter and stay, collision enter with contact points, which pairs raise
// events, colliders leaving the simulation, compound bodies, and callbacks that change the scene.

#include "tests/physics/fixtures.h"

namespace sk::test {
namespace {

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, TriggerEntersOnceThenStaysEveryStepAndStopsTheStepItLeaves) {
    // A kinematic runner with a trigger volume passes through a static marker.
    SceneObject& marker = box("marker", {0, 0, 0}, vec3(1.f), true);
    auto& markerSide = marker.add<Contacts>();
    SceneObject& runner = sphere("runner", {0, 0, -5.f}, 0.25f, true);
    kinematic(runner);
    auto& runnerSide = runner.add<Contacts>();
    h.step(2);
    EXPECT_EQ(runnerSide.enters, 0);

    runner.setPosition({0, 0, 0});
    h.step();
    EXPECT_EQ(runnerSide.enters, 1);
    EXPECT_EQ(runnerSide.stays, 0);  // stay starts with the next step
    ASSERT_EQ(runnerSide.entered.size(), 1u);
    EXPECT_EQ(runnerSide.entered[0], marker.get<BoxCollider>());
    EXPECT_EQ(markerSide.enters, 1);  // both sides hear, each of the other
    EXPECT_EQ(markerSide.entered[0], runner.get<SphereCollider>());

    h.step(5);
    EXPECT_EQ(runnerSide.enters, 1);
    EXPECT_EQ(runnerSide.stays, 5);
    EXPECT_EQ(markerSide.stays, 5);

    runner.setPosition({0, 0, 5.f});  // gone in one step, as a fast body is
    h.step();
    EXPECT_EQ(runnerSide.stays, 5);
    EXPECT_EQ(world.stats().touchingPairs, 0);

    runner.setPosition({0.2f, 0, 0});  // coming back is a new enter
    h.step();
    EXPECT_EQ(runnerSide.enters, 2);
}

struct PairCase {
    const char* name;
    bool aTrigger, aKinematic, aDynamic;
    bool bTrigger, bKinematic;
    bool raises;
};

TEST_F(ContactsTest, APairRaisesEventsOnlyWhenOneSideHasARigidBody) {
    const PairCase cases[] = {
        {"platform marker and fall marker", true, false, false, true, false, false},
        {"static trigger and static solid", true, false, false, false, false, false},
        {"kinematic trigger in a static trigger", true, true, false, true, false, true},
        {"kinematic trigger on a static solid", true, true, false, false, false, true},
        {"dynamic trigger in a static trigger", true, false, true, true, false, true},
        {"kinematic trigger in a kinematic solid", true, true, false, false, true, true},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& a = box("a", {0, 0, 0}, vec3(1.f), c.aTrigger);
        if (c.aKinematic) kinematic(a);
        if (c.aDynamic) freeBody(a);
        SceneObject& b = box("b", {0.5f, 0, 0}, vec3(1.f), c.bTrigger);
        if (c.bKinematic) kinematic(b);
        auto& ca = a.add<Contacts>();
        auto& cb = b.add<Contacts>();
        h.step(3);
        EXPECT_EQ(ca.enters > 0, c.raises);
        EXPECT_EQ(cb.enters > 0, c.raises);
        EXPECT_EQ(ca.stays > 0, c.raises);
        e.destroy(a);
        e.destroy(b);
        h.step();
    }
}

TEST_F(ContactsTest, ACollidersWayOutOfTheSimulationStopsItsEventsAndComingBackEntersAgain) {
    struct Way {
        const char* name;
        std::function<void(SceneObject&, bool on)> set;
    };
    const Way ways[] = {
        {"collider disabled", [](SceneObject& o, bool on) { o.get<Collider>()->enabled = on; }},
        {"object switched off", [](SceneObject& o, bool on) { o.setActive(on); }},
        {"parent switched off", [](SceneObject& o, bool on) { o.parent()->setActive(on); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SceneObject& holder = e.createObject("holder");
        SceneObject& marker = holder.addChild("marker");
        marker.add<BoxCollider>().isTrigger = true;
        SceneObject& runner = sphere("runner", {0, 0, 0}, 0.3f, true);
        kinematic(runner);
        auto& seen = runner.add<Contacts>();
        way.set(marker, false);  // off before it ever meets the runner
        h.step(3);
        EXPECT_EQ(seen.enters + seen.stays, 0);
        way.set(marker, true);
        h.step();
        EXPECT_EQ(seen.enters, 1);
        way.set(marker, false);
        h.step(3);
        EXPECT_EQ(seen.stays, 0);
        way.set(marker, true);
        h.step();
        EXPECT_EQ(seen.enters, 2);
        e.destroy(holder);
        e.destroy(runner);
        h.step();
    }
}

TEST_F(ContactsTest, ACompoundBodyRaisesOneEnterPerColliderPair) {
    // A body of three colliders (two on its object, one on a child) in one trigger, and a
    // fourth collider far away that must not be named.
    SceneObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    zone.get<BoxCollider>()->center = {0.5f, 0, 0};
    auto& seen = zone.add<Contacts>();
    SceneObject& body = e.createObject("body");
    freeBody(body);
    auto& left = body.add<BoxCollider>();
    left.center = {-0.5f, 0, 0};
    left.size = vec3(0.5f);
    auto& right = body.add<SphereCollider>();
    right.center = {0.5f, 0, 0};
    right.radius = 0.25f;
    SceneObject& arm = body.addChild("arm");
    arm.setLocalPosition({0, 1.f, 0});
    auto& hand = arm.add<BoxCollider>();
    hand.size = vec3(0.3f);
    SceneObject& tail = body.addChild("tail");
    tail.setLocalPosition({0, 0, 20.f});
    tail.add<SphereCollider>();
    h.step();
    ASSERT_EQ(seen.enters, 3);
    EXPECT_EQ(std::count(seen.entered.begin(), seen.entered.end(), &left), 1);
    EXPECT_EQ(std::count(seen.entered.begin(), seen.entered.end(), &right), 1);
    EXPECT_EQ(std::count(seen.entered.begin(), seen.entered.end(), &hand), 1);
    h.step(2);
    EXPECT_EQ(seen.enters, 3);
    EXPECT_EQ(seen.stays, 6);
    EXPECT_EQ(world.stats().bodies, 1);
    EXPECT_EQ(world.stats().staticColliders, 1);  // the zone; the body's parts are one body
}

TEST_F(ContactsTest, ATriggerOnABodyWithSolidCollidersReportsOverlapsAndPushesNothing) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject& marker = box("marker", {0, 0.5f, 0}, {10, 1, 10}, true);  // a static trigger
    SceneObject& crate = box("crate", {0, 3.f, 0}, vec3(1.f));
    crate.add<RigidBody>();
    auto& crateSide = crate.add<Contacts>();
    SceneObject& sensor = crate.addChild("sensor");
    sensor.add<SphereCollider>().radius = 2.f;  // reaches well below the crate
    sensor.get<SphereCollider>()->isTrigger = true;
    auto& sensorSide = sensor.add<Contacts>();
    h.runSeconds(2);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);   // rests on its box, not on the sphere
    EXPECT_NEAR(sensor.position().y, 0.5f, 0.02f);  // and the sensor went along
    EXPECT_EQ(crateSide.collisions, 1);
    EXPECT_EQ(crateSide.enters, 1);   // the crate's box in the marker
    ASSERT_EQ(sensorSide.enters, 2);  // the sphere in the floor and in the marker, never its own
    EXPECT_TRUE(
        std::count(sensorSide.entered.begin(), sensorSide.entered.end(), floor.get<Collider>()));
    EXPECT_TRUE(
        std::count(sensorSide.entered.begin(), sensorSide.entered.end(), marker.get<Collider>()));
    EXPECT_EQ(sensor.get<Collider>()->attachedRigidBody(), crate.get<RigidBody>());
}

TEST_F(ContactsTest, AFallingBoxRaisesOneCollisionEnterWithContactPointsOnBothSides) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& floorSide = floor.add<Contacts>();
    SceneObject& crate = box("crate", {0, 1.5f, 0});
    crate.add<RigidBody>();
    auto& crateSide = crate.add<Contacts>();
    h.runSeconds(1.5);  // falls 1 unit, lands and settles
    EXPECT_EQ(crateSide.collisions, 1);
    EXPECT_EQ(floorSide.collisions, 1);
    EXPECT_EQ(crateSide.enters, 0);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);

    const Collision& c = crateSide.lastCollision;
    EXPECT_EQ(c.object, &floor);
    EXPECT_EQ(c.collider, floor.get<BoxCollider>());
    EXPECT_EQ(c.rigidBody, nullptr);
    EXPECT_GT(c.relativeVelocity.y, 3.f);  // the floor comes up at the falling crate
    ASSERT_GE(c.contactCount, 1);
    for (const ContactPoint& p : c.contactPoints()) {
        EXPECT_NEAR(p.point.y, 0.f, 0.05f);
        EXPECT_LE(std::abs(p.point.x), 0.51f);
        EXPECT_NEAR(p.normal.y, 1.f, 1e-3f);  // from the floor towards the crate
    }
    const Collision& f = floorSide.lastCollision;
    EXPECT_EQ(f.object, &crate);
    EXPECT_EQ(f.rigidBody, crate.get<RigidBody>());
    ASSERT_GE(f.contactCount, 1);
    EXPECT_NEAR(f.contacts[0].normal.y, -1.f, 1e-3f);

    crate.setPosition({0, 1.5f, 0});  // lifted and dropped again: a new contact
    h.runSeconds(1.5);
    EXPECT_EQ(crateSide.collisions, 2);
}

TEST_F(ContactsTest, ACompoundBodyLandingRaisesOneCollisionEnterPerColliderPair) {
    SceneObject& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& floorSide = floor.add<Contacts>();
    SceneObject& bench = e.createObject("bench");
    bench.setPosition({0, 1.f, 0});
    bench.add<RigidBody>();
    for (float x : {-1.f, 1.f}) {
        SceneObject& leg = bench.addChild("leg");
        leg.setLocalPosition({x, 0, 0});
        leg.add<BoxCollider>().size = {0.4f, 1.f, 0.4f};
    }
    h.runSeconds(1.5);
    EXPECT_NEAR(bench.position().y, 0.5f, 0.02f);
    EXPECT_EQ(floorSide.collisions, 2);
    EXPECT_NE(floorSide.lastCollision.collider, nullptr);
    EXPECT_EQ(floorSide.lastCollision.rigidBody, bench.get<RigidBody>());
}

TEST_F(ContactsTest, CallbacksMayDestroyTheObjectsOfLaterEventsWhichAreThenSkipped) {
    // A kill volume destroys what enters it; the arrow's own components hear nothing after it.
    Harness slow({.fps = 25});  // two physics steps per frame: destruction waits for the frame end
    Engine& se = slow.engine;
    se.log.setEcho(false);
    SceneObject& kill = se.createObject("kill");
    kill.add<BoxCollider>().isTrigger = true;
    auto& killer = kill.add<Contacts>();
    killer.onEnter = [&](Contacts&, Collider& other) { se.destroy(other.object()); };
    SceneObject& second = se.createObject("second zone");
    second.add<BoxCollider>().isTrigger = true;
    auto& secondSide = second.add<Contacts>();
    SceneObject& arrow = se.createObject("arrow");
    arrow.add<SphereCollider>().isTrigger = true;
    arrow.add<RigidBody>().useGravity = false;
    int arrowHeard = 0;
    arrow.add<Contacts>().tally = &arrowHeard;
    const Ref<SceneObject> alive = arrow.ref();
    slow.step();
    EXPECT_EQ(killer.enters, 1);
    EXPECT_EQ(arrowHeard, 0);         // its object was destroyed by the kill volume's callback
    EXPECT_EQ(secondSide.enters, 0);  // a later pair with the destroyed arrow is skipped
    EXPECT_EQ(killer.stays, 0);       // the frame's second step no longer simulates it
    EXPECT_FALSE(alive);
    slow.step(2);
    EXPECT_EQ(killer.enters + killer.stays + secondSide.enters + arrowHeard, 1);
}

TEST_F(ContactsTest, AnObjectMayDestroyItselfInItsOwnTriggerCallback) {
    SceneObject& coin = box("coin", {0, 0, 0}, vec3(0.5f), true);
    auto& coinSide = coin.add<Contacts>();
    coinSide.onEnter = [this](Contacts& self, Collider&) { e.destroy(self.object()); };
    SceneObject& runner = sphere("runner", {0, 0, -3.f}, 0.3f, true);
    kinematic(runner);
    auto& runnerSide = runner.add<Contacts>();
    const Ref<SceneObject> c = coin.ref();
    h.step();
    runner.setPosition({0, 0, 0});
    h.step();
    EXPECT_FALSE(c);
    EXPECT_EQ(runnerSide.enters, 0);  // told after the coin: skipped, the coin is gone
    h.step(3);
    EXPECT_EQ(runnerSide.enters + runnerSide.stays, 0);
}

TEST_F(ContactsTest, AFailingCallbackIsLoggedAndTheOtherSideStillHears) {
    class Throws : public ComponentOf<Throws> {
      public:
        SK_COMPONENT(Throws)
        void triggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    SceneObject& zone = box("zone", {0, 0, 0}, vec3(1.f), true);
    zone.add<Throws>();
    auto& zoneCounter = zone.add<Contacts>();
    SceneObject& runner = sphere("runner", {0, 0, 0}, 0.3f, true);
    kinematic(runner);
    auto& seen = runner.add<Contacts>();
    h.step();
    EXPECT_TRUE(e.log.contains("zone (Throws).triggerEnter: boom", LogLevel::Error));
    EXPECT_EQ(zoneCounter.enters, 1);
    EXPECT_EQ(seen.enters, 1);
}

TEST_F(ContactsTest, StretchedAndMovedStaticTriggersFollowTheirObject) {
    // A wind zone laid along its local +z from its origin, one unit long at scale 1.
    SceneObject& wind = e.createObject("wind");
    auto& volume = wind.add<BoxCollider>();
    volume.isTrigger = true;
    volume.center = {0, 0, 0.5f};
    auto& seen = wind.add<Contacts>();
    SceneObject& arrow = sphere("arrow", {0, 0, 3.5f}, 0.1f, true);
    kinematic(arrow);
    h.step(2);
    EXPECT_EQ(seen.enters, 0);
    wind.setLocalScale({1, 1, 4.f});  // drawn 4 units long
    h.step();
    EXPECT_EQ(seen.enters, 1);
    wind.setLocalScale({1, 1, 3.f});  // the arrow at 3.5 is now outside
    h.step();
    EXPECT_EQ(world.stats().touchingPairs, 0);

    // Turned towards +x by its drawing, the stretched volume now lies along the world x axis.
    wind.setLocalScale({1, 1, 4.f});
    wind.lookAt({1, 0, 0});
    arrow.setPosition({3.5f, 0, 0});
    h.step();
    EXPECT_EQ(seen.enters, 2);

    arrow.setPosition({0, 0, 20.f});
    h.step();

    // Under a scaled parent, the world scale counts.
    SceneObject& parent = e.createObject("parent");
    parent.setLocalScale({1, 1, 2.f});
    wind.setParent(&parent, false);
    wind.setLocalRotation(quat(1, 0, 0, 0));
    wind.setLocalScale({1, 1, 2.f});  // 4 units in the world
    arrow.setPosition({0, 0, 3.7f});
    h.step();
    EXPECT_EQ(seen.enters, 3);
}

TEST_F(ContactsTest, AStaticTriggerOfEveryKindFollowsItsAnimatedScale) {
    // Each volume reaches 0.5 × scale along +x; a small sphere waits at x = 1.5, so the volume
    // meets it from a scale of 2.8 on. The scale changes from step to step, as an animation's.
    struct Case {
        const char* name;
        std::function<Collider&(SceneObject&)> add;
    };
    const Case cases[] = {
        {"box", [](SceneObject& o) -> Collider& { return o.add<BoxCollider>(); }},
        {"sphere", [](SceneObject& o) -> Collider& { return o.add<SphereCollider>(); }},
        {"capsule x",
         [](SceneObject& o) -> Collider& {
             auto& c = o.add<CapsuleCollider>();
             c.height = 1.f;
             c.direction = Axis::X;
             return c;
         }},
        {"capsule z",
         [](SceneObject& o) -> Collider& {
             auto& c = o.add<CapsuleCollider>();
             c.height = 1.f;
             c.direction = Axis::Z;
             return c;
         }},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10.f;  // each case far from the others
        SceneObject& zone = e.createObject(c.name);
        zone.setPosition({0, 0, z});
        c.add(zone).isTrigger = true;
        auto& seen = zone.add<Contacts>();
        SceneObject& probe = sphere("probe", {1.5f, 0, z}, 0.1f, true);
        kinematic(probe);
        h.step();
        const float scales[] = {2.f, 2.6f, 3.f, 3.4f, 2.6f, 1.f, 3.f};
        const int enters[] = {0, 0, 1, 1, 1, 1, 2};
        const int stays[] = {0, 0, 0, 1, 1, 1, 1};
        for (size_t i = 0; i < std::size(scales); ++i) {
            zone.setLocalScale(vec3(scales[i]));
            h.step();
            EXPECT_EQ(seen.enters, enters[i]) << "at scale " << scales[i];
            EXPECT_EQ(seen.stays, stays[i]) << "at scale " << scales[i];
        }
        e.destroy(zone);
        e.destroy(probe);
        h.step();
    }
}

TEST_F(ContactsTest, RemovingTheBodyLeavesTheColliderMovingWithItsNewParent) {
    // An arrow sticks in a moving enemy: re-parented, body removed, collider switched off and on.
    SceneObject& enemy = box("enemy", {0, 0, 5.f}, vec3(1.f));
    kinematic(enemy);
    SceneObject& arrow = sphere("arrow", {0, 0, 0}, 0.1f, true);
    RigidBody& rb = freeBody(arrow);
    rb.setVelocity({0, 0, 20.f});
    auto& arrowSide = arrow.add<Contacts>();
    arrowSide.onEnter = [this, &enemy](Contacts& self, Collider& other) {
        if (&other.object() != &enemy) return;
        SceneObject& a = self.object();
        a.setParent(&enemy, true);
        e.destroy(*a.get<RigidBody>());
    };
    h.runSeconds(0.5);
    ASSERT_EQ(arrowSide.enters, 1);
    EXPECT_EQ(arrow.parent(), &enemy);
    EXPECT_EQ(arrow.get<RigidBody>(), nullptr);
    // Its collider now belongs to the enemy's body, as a part of the enemy.
    EXPECT_EQ(arrow.get<Collider>()->attachedRigidBody(), enemy.get<RigidBody>());
    const vec3 stuckAt = arrow.position();
    EXPECT_GT(stuckAt.z, 4.f);
    EXPECT_LT(stuckAt.z, 5.f);

    // It no longer flies: it moves only with the enemy, and its collider goes along.
    enemy.setPosition({10.f, 0, 5.f});
    h.step(3);
    EXPECT_NEAR(arrow.position().x, 10.f, 1e-5f);
    EXPECT_NEAR(arrow.position().z, stuckAt.z, 1e-5f);
    SceneObject& probe = sphere("probe", {10.f, 0, stuckAt.z}, 0.05f, true);
    kinematic(probe);
    auto& probeSide = probe.add<Contacts>();
    h.step();
    EXPECT_EQ(std::count(probeSide.entered.begin(), probeSide.entered.end(), arrow.get<Collider>()),
              1);
    const int entersThere = probeSide.enters;  // the arrow, and the enemy's box around it
    probe.setPosition(stuckAt);  // where it was stuck before the enemy moved: nothing there
    h.step();
    EXPECT_EQ(probeSide.enters, entersThere);
    EXPECT_EQ(probeSide.stays, 0);
}

}  // namespace
}  // namespace sk::test

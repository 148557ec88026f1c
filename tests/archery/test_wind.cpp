// Wind zones and the other field objects: the push on arrows, drawing strokes on the touch
// plane, kill volumes, timed removal and the follower.

#include <cmath>

#include "archery/combat/controlWind.h"
#include "archery/combat/destroyBox.h"
#include "archery/combat/faceTowards.h"
#include "archery/combat/smoothFollow.h"
#include "archery/combat/wind.h"
#include "common/existTime.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "tests/archery/archery_fixture.h"
#include "tests/support/contrast.h"

namespace sk::test {
namespace {

// ---- The push -------------------------------------------------------------------------------

class WindPush : public ArcheryTest {
  protected:
    // A zone from the origin along +X, `length` long.
    SceneObject& zone(float length) {
        SceneObject& z = spawn("wind", vec3(0.f));
        faceTowards(z, {1, 0, 0});
        z.setLocalScale({1, 1, length});
        return z;
    }
    // A free body at `at`: no gravity, no drag, at rest.
    RigidBody& still(SceneObject& o, vec3 at) {
        o.setPosition(at);
        RigidBody& rb = *o.get<RigidBody>();
        rb.useGravity = false;
        rb.drag = 0;
        return rb;
    }
};

TEST_F(WindPush, ItPushesArrowsOnlyByPowerTimesStepSquaredOverMass) {
    const float power = zone(6).get<wind>()->power;
    const float t = e.time.stepDuration();
    struct Case {
        const char* what;
        std::function<RigidBody&()> make;
        bool pushed;
    };
    const Case cases[] = {
        {"an arrow",
         [&]() -> RigidBody& {
             atkObjS& a = launch("archery/arrow", {2, 0, 0}, {1, 0, 0}, 0, false);
             return still(a.object(), {2, 0, 0});
         },
         true},
        {"a tumbling stone",
         [&]() -> RigidBody& {
             atkObjS& a = launch("archery/stone", {2, 0, 0}, {1, 0, 0}, 0, false);
             return still(a.object(), {2, 0, 0});
         },
         false},
        {"an untagged arrow",
         [&]() -> RigidBody& {
             atkObjS& a = launch("archery/arrow", {2, 0, 0}, {1, 0, 0}, 0, false);
             a.object().tag = "";
             return still(a.object(), {2, 0, 0});
         },
         false},
        {"a plain body",
         [&]() -> RigidBody& {
             SceneObject& o = e.createObject("crate");
             o.tag = std::string(tags::atkObj);
             o.add<SphereCollider>().radius = 0.2f;
             o.add<RigidBody>();
             return still(o, {2, 0, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        RigidBody& rb = c.make();
        const float mass = rb.mass;
        h.step(4);  // in the zone: the enter step reports, the stays push
        const float before = rb.velocity().x;
        h.step(10);
        const float gained = rb.velocity().x - before;
        EXPECT_NEAR(gained, c.pushed ? 10 * power * t * t / mass : 0.f, 1e-4f) << c.what;
        EXPECT_NEAR(rb.velocity().y, 0.f, 1e-5f) << c.what;
        e.destroy(rb.object());
        h.step();
    }
}

TEST_F(WindPush, AZoneOfNoLengthPushesNothing) {
    zone(0);
    atkObjS& a = launch("archery/arrow", {0, 0, 0}, {1, 0, 0}, 0, false);
    RigidBody& rb = still(a.object(), {0, 0, 0});
    h.step(10);
    const vec3 v = rb.velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_LT(glm::length(v), 1e-6f);
}

// ---- Drawing --------------------------------------------------------------------------------

// A camera looking at the plane z = 0 from z = −20, the touch plane 1.5 in front of it over the
// left of the view, and a plain box in front of it on the right.
class Drawing : public ArcheryTest {
  protected:
    Drawing() {
        SceneObject& cam = e.createObject("camera");
        cam.tag = std::string(tags::mainCamera);
        cam.setPosition({0, 0, -20});
        camera = &cam.add<Camera>();
        SceneObject& plane = e.createObject("touchPlane");
        plane.tag = std::string(tags::touchPlane);
        plane.setPosition({-2, 0, -1.5f});
        auto& box = plane.add<BoxCollider>();
        box.size = {12, 30, 0.05f};
        box.isTrigger = true;
        SceneObject& other = e.createObject("other");
        other.setPosition({6, 0, -1.5f});
        other.add<BoxCollider>().size = {6, 30, 0.05f};
        control = &e.createObject("drawing").add<controlWind>();
        h.step();
    }
    Camera* camera = nullptr;
    controlWind* control = nullptr;

    // The screen point whose ray meets the touch plane's face (z = −1.525) at (x, y).
    vec2 at(float x, float y) const {
        const vec3 s = camera->worldToScreenPoint({x, y, -1.525f}, e.screenSize());
        return {s.x, s.y};
    }
    void press(vec2 p) { h.press(p), h.step(); }
    void drag(vec2 p) { h.drag(p), h.step(); }
    void release(vec2 p) { h.release(p), h.step(); }
};

TEST_F(Drawing, AStrokeMakesAZoneFromThePressToTheFingerThatGoesASecondAfterTheRelease) {
    press(at(-4, -1));
    ASSERT_TRUE(control->windObj);
    Ref<SceneObject> z = control->windObj;
    EXPECT_TRUE(control->hitDownDO);
    EXPECT_LT(distance(z->position(), {-4, -1, 0}), 1e-3f);
    drag(at(-2, 0));
    drag(at(0, 2));  // the last point the held finger reached
    release(at(0, 2));
    EXPECT_FALSE(control->hitDownDO);
    EXPECT_LT(distance(control->posMove, {0, 2, 0}), 1e-3f);
    EXPECT_NEAR(z->localScale().z, std::sqrt(16.f + 9.f), 1e-3f);
    EXPECT_GT(glm::dot(z->forward(), glm::normalize(vec3(4, 3, 0))), 0.9999f);
    EXPECT_LT(distance(z->get<wind>()->point->position(), {0, 2, 0}), 1e-3f);
    h.runSeconds(0.94);
    EXPECT_TRUE(z);
    h.runSeconds(0.1);
    EXPECT_FALSE(z);
}

TEST_F(Drawing, ASecondPressRemovesTheFirstZoneAtOnce) {
    press(at(-4, 0));
    drag(at(-1, 0));
    release(at(-1, 0));
    Ref<SceneObject> first = control->windObj;
    press(at(-5, 3));
    EXPECT_FALSE(first);
    EXPECT_TRUE(control->windObj);
}

TEST_F(Drawing, StrokesOffThePlaneChangeNothing) {
    // A press on the other box draws nothing.
    press(at(6, 0));
    EXPECT_FALSE(control->windObj);
    EXPECT_FALSE(control->hitDownDO);
    release(at(6, 0));
    // A drag onto it leaves the zone as it was; a release there leaves it standing.
    press(at(-4, 0));
    drag(at(-2, 0));
    Ref<SceneObject> z = control->windObj;
    drag(at(6, 3));
    EXPECT_NEAR(z->localScale().z, 2.f, 1e-3f);
    release(at(6, 3));
    EXPECT_TRUE(control->hitDownDO);
    h.runSeconds(3);
    EXPECT_TRUE(z);
    press(at(-3, -3));  // the next press on the plane removes it
    EXPECT_FALSE(z);
}

TEST_F(Drawing, StrokesInEveryDirectionKeepTheZoneFlatInTheScreenPlane) {
    // The zone's local X (its depth) stays along world Z, so its band faces the camera, also
    // straight up and straight down.
    const vec2 ends[] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {1.5f, 1.5f}, {0.001f, 2}};
    for (vec2 d : ends) {
        press(at(-4, 0));
        drag(at(-4 + d.x, d.y));
        const SceneObject& z = *control->windObj;
        EXPECT_GT(glm::dot(z.forward(), glm::normalize(vec3(d, 0))), 0.9999f) << d.x << "," << d.y;
        EXPECT_GT(std::abs(z.right().z), 0.9999f) << d.x << "," << d.y;
        EXPECT_NEAR(z.localScale().z, glm::length(d), 1e-3f);
        release(at(-4 + d.x, d.y));
    }
}

// ---- Kill volumes, timed removal, the follower ----------------------------------------------

class FieldObjects : public ArcheryTest {};

TEST_F(FieldObjects, AKillVolumeSparesTheTouchPlaneAndRemovesWhatEntersIt) {
    SceneObject& kill = e.createObject("kill");
    kill.add<BoxCollider>().isTrigger = true;
    kill.get<BoxCollider>()->size = vec3(2);
    kill.add<destroyBox>();
    auto mover = [&](const char* name, const char* tag) -> SceneObject& {
        SceneObject& o = e.createObject(name);
        o.tag = tag;
        o.setPosition({5, 0, 0});
        o.add<BoxCollider>();
        o.add<RigidBody>().isKinematic = true;
        return o;
    };
    Ref<SceneObject> plane = &mover("plane", "touchPlane");
    Ref<SceneObject> crate = &mover("crate", "");
    Ref<SceneObject> carrier = &mover("carrier", "");
    carrier->get<BoxCollider>()->enabled = false;
    SceneObject& part = carrier->addChild("part");
    part.add<BoxCollider>();
    Ref<SceneObject> partRef = &part;
    h.step();
    for (auto* o : {plane.get(), crate.get(), carrier.get()}) o->setPosition({0, 0, 0});
    h.step(2);
    EXPECT_TRUE(plane);
    EXPECT_FALSE(crate);
    EXPECT_FALSE(partRef);  // the object carrying the entering collider, not its root
    EXPECT_TRUE(carrier);
}

TEST_F(FieldObjects, ExistTimeRemovesItsObjectTwoSecondsAfterItsFirstRun) {
    SceneObject& o = e.createObject("spark");
    o.add<existTime>();
    Ref<SceneObject> r = &o;
    h.runSeconds(1.96);
    EXPECT_TRUE(r);
    h.runSeconds(0.06);
    EXPECT_FALSE(r);
}

TEST_F(FieldObjects, TheFollowerKeepsItsStartingOffset) {
    SceneObject& target = e.createObject("target");
    SceneObject& follower = e.createObject("follower");
    follower.setPosition({0, 2, -10});
    follower.add<smoothFollow>().target = &target;
    h.step();
    target.setPosition({6, -1, 0});
    h.runSeconds(0.3);
    const vec3 partway = follower.position();
    EXPECT_GT(partway.x, 1.f);
    EXPECT_LT(partway.x, 5.f);
    h.runSeconds(3);
    EXPECT_LT(distance(follower.position(), {6, 1, -10}), 1e-3f);
}

// A wind zone reads on the match's pale sky: its band, blended over the sky, stands apart from
// it, its edges and its marks stand out of the band.
TEST_F(WindPush, AZoneReadsOnThePaleSky) {
    startMatch(1);
    const vec3 sky = vec3(Camera::main(e)->background);
    SceneObject& z = zone(4);
    auto seen = [&](const char* child, vec3 under) {
        const Material& m = *z.find(child)->get<MeshRenderer>()->material;
        return glm::mix(under, vec3(m.colour), m.colour.a);
    };
    const vec3 band = seen("band", sky);
    EXPECT_GE(contrast(band, sky), 1.6f) << "the band is pale on pale";
    EXPECT_GE(contrast(seen("edges", band), band), 3.f);
    EXPECT_GE(contrast(seen("head", band), band), 3.f);
    EXPECT_GE(contrast(seen("c0", band), band), 3.f);
}

}  // namespace
}  // namespace sk::test

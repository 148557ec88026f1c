// Ray casts through screen points, and pointer presses, drags and releases on colliders.

#include "platform/camera.h"
#include "tests/physics/fixtures.h"

namespace sk::test {
namespace {

class RaycastTest : public PhysicsTest {
  protected:
    // The main camera at the origin looking along +z (the reference screen is 1080 × 1920).
    RaycastTest() {
        SceneObject& cam = e.createObject("camera");
        cam.tag = "MainCamera";
        camera = &cam.add<Camera>();
    }
    static constexpr vec2 kCentre{540.f, 960.f};
    Camera* camera = nullptr;
};

// Counts the pointer hooks of its object.
class Touch : public ComponentOf<Touch> {
  public:
    SK_COMPONENT(Touch)
    int pressed = 0, dragged = 0, released = 0;
    void pointerPressed() override { ++pressed; }
    void pointerDragged() override { ++dragged; }
    void pointerReleased() override { ++released; }
};

TEST_F(RaycastTest, ARayThroughAScreenPointHitsTheNearestBox) {
    SceneObject& farBox = box("far", {0, 0, 10.f});
    SceneObject& nearBox = box("near", {0, 0, 5.f});
    SceneObject& side = box("side", {3.f, 0, 6.f});
    side.tag = "touchPlane";
    RaycastHit hit;
    ASSERT_TRUE(world.raycast(*camera, kCentre, hit));  // before any step: the scene as it is
    EXPECT_EQ(hit.object, &nearBox);
    EXPECT_EQ(hit.collider, nearBox.get<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    EXPECT_EQ(hit.rigidBody, nullptr);

    // The screen point of the side box's centre sees that box, whatever its distance.
    const vec3 p = camera->worldToScreenPoint({3.f, 0, 6.f}, e.screenSize());
    ASSERT_TRUE(world.raycast(*camera, vec2(p), hit));
    EXPECT_EQ(hit.object->tag, "touchPlane");

    nearBox.get<Collider>()->enabled = false;  // a disabled collider is not hit
    ASSERT_TRUE(world.raycast(*camera, kCentre, hit));
    EXPECT_EQ(hit.object, &farBox);
    EXPECT_FALSE(world.raycast(*camera, {540.f, 10.f}, hit));  // nothing up there
}

TEST_F(RaycastTest, TriggersCountUnlessExcludedAndLengthIsLimitedOnlyWhenAsked) {
    SceneObject& zone = box("zone", {0, 0, 3.f}, vec3(1.f), true);
    SceneObject& plane = box("plane", {0, 0, 4000.f}, {100, 100, 0});
    const Ray ray{{0, 0, 0}, {0, 0, 1.f}};
    RaycastHit hit;
    ASSERT_TRUE(world.raycast(ray, hit));
    EXPECT_EQ(hit.object, &zone);
    ASSERT_TRUE(world.raycast(ray, hit, std::numeric_limits<float>::infinity(), false));
    EXPECT_EQ(hit.object, &plane);  // a zero-thickness plane far away, at full precision
    EXPECT_NEAR(hit.distance, 4000.f, 1e-2f);
    EXPECT_FALSE(world.raycast(ray, hit, 100.f, false));
    EXPECT_FALSE(world.raycast(Ray{{0, 0, 0}, {0, 0, -1.f}}, hit));
}

struct ExtentCase {
    const char* name;
    std::function<void(SceneObject&)> build;
    vec3 halfExtent;  // measured along each world axis from the object's origin
};

TEST_F(RaycastTest, EachShapeReachesAsFarAsItsSizeAndItsObjectsWorldScale) {
    const ExtentCase cases[] = {
        {"box, scaled",
         [](SceneObject& o) {
             o.add<BoxCollider>().size = {1, 2, 3};
             o.setLocalScale({2, 1, 1});
         },
         {1.f, 1.f, 1.5f}},
        {"sphere, largest scale axis",
         [](SceneObject& o) {
             o.add<SphereCollider>().radius = 0.5f;
             o.setLocalScale({1, 3, 1});
         },
         {1.5f, 1.5f, 1.5f}},
        {"capsule along x, height with its caps",
         [](SceneObject& o) {
             auto& c = o.add<CapsuleCollider>();
             c.height = 3.f;
             c.direction = Axis::X;
         },
         {1.5f, 0.5f, 0.5f}},
        {"capsule along z, stretched",
         [](SceneObject& o) {
             auto& c = o.add<CapsuleCollider>();
             c.direction = Axis::Z;
             o.setLocalScale({1, 1, 2});
         },
         {0.5f, 0.5f, 2.f}},
        {"box off its origin",
         [](SceneObject& o) {
             auto& c = o.add<BoxCollider>();
             c.center = {0.5f, 0, 0};
             o.setLocalScale({2, 1, 1});
         },
         {2.f, 0.5f, 0.5f}},
    };
    const vec3 centre{0, 0, 50.f};
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = e.createObject(c.name);
        o.setPosition(centre);
        c.build(o);
        for (int axis = 0; axis < 3; ++axis) {
            vec3 dir(0.f);
            dir[axis] = -1.f;  // from outside along +axis, back towards the object
            RaycastHit hit;
            ASSERT_TRUE(world.raycast(Ray{centre - dir * 10.f, dir}, hit)) << axis;
            EXPECT_NEAR(10.f - hit.distance, c.halfExtent[axis], 5e-3f) << axis;
        }
        e.destroy(o);
        h.step();
    }
}

TEST_F(RaycastTest, AHitOnACompoundBodyNamesTheColliderThatWasHit) {
    SceneObject& body = e.createObject("body");
    body.setPosition({0, 0, 5.f});
    RigidBody& rb = freeBody(body);
    auto& shell = body.add<BoxCollider>();  // a trigger part in front of a solid part
    shell.isTrigger = true;
    shell.center = {0, 0, -1.f};
    SceneObject& core = body.addChild("core");
    core.setLocalPosition({0, 0, 1.f});
    auto& coreBox = core.add<BoxCollider>();
    h.step();
    RaycastHit hit;
    ASSERT_TRUE(world.raycast(Ray{{0, 0, 0}, {0, 0, 1.f}}, hit));
    EXPECT_EQ(hit.collider, &shell);
    EXPECT_EQ(hit.rigidBody, &rb);
    ASSERT_TRUE(world.raycast(Ray{{0, 0, 0}, {0, 0, 1.f}}, hit,
                              std::numeric_limits<float>::infinity(), false));
    EXPECT_EQ(hit.collider, &coreBox);
    EXPECT_EQ(hit.object, &core);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(RaycastTest, SpawnedCopiesAreHitAndTemplatesAndDestroyedObjectsAreNot) {
    SceneObject templ("wind");
    templ.add<BoxCollider>().size = {2, 2, 0.2f};
    RaycastHit hit;
    const Ray ray{{0, 0, 0}, {0, 0, 1.f}};
    EXPECT_FALSE(world.raycast(ray, hit));
    SceneObject& copy = e.spawn(templ, {0, 0, 2.f}, quat(1, 0, 0, 0));
    ASSERT_TRUE(world.raycast(ray, hit));  // in the same frame as the spawn
    EXPECT_EQ(hit.object, &copy);
    e.destroy(copy);
    EXPECT_FALSE(world.raycast(ray, hit));  // going: already out of the simulation
    h.step();
    EXPECT_FALSE(world.raycast(ray, hit));
}

TEST_F(RaycastTest, APressOnAColliderIsFollowedByDragsEveryHeldFrameAndOneRelease) {
    SceneObject& pad = box("drag area", {0, 0, 10.f}, {4, 4, 1});
    auto& touch = pad.add<Touch>();
    SceneObject& plain = box("plain", {0, 0, 5.f}, vec3(1.f));  // in front, not listening
    plain.setActive(false);
    h.press(kCentre);
    h.step();
    EXPECT_EQ(touch.pressed, 1);
    EXPECT_EQ(touch.dragged, 1);  // the press frame is a held frame
    h.step(4);
    h.drag({100.f, 960.f});  // dragged off the collider: it keeps the press
    h.step(3);
    EXPECT_EQ(touch.dragged, 8);
    h.release({100.f, 960.f});
    h.step(3);
    EXPECT_EQ(touch.released, 1);
    EXPECT_EQ(touch.dragged, 8);
    EXPECT_EQ(touch.pressed, 1);

    plain.setActive(true);  // now the first collider hit has no pointer hooks: nothing happens
    h.press(kCentre);
    h.step(2);
    h.release(kCentre);
    h.step(2);
    EXPECT_EQ(touch.pressed, 1);
    EXPECT_EQ(touch.released, 1);

    h.press({540.f, 10.f});  // a press on nothing
    h.step(2);
    h.release({540.f, 10.f});
    h.step();
    EXPECT_EQ(touch.pressed + touch.released, 2);
}

}  // namespace
}  // namespace sk::test

// The scene reaching Bullet: a static collider that sat still for some steps (and so was skipped
// by the sync) must still follow every later change of its placement, its parents, its shape, its
// trigger flag and its switches. Rays probe what Bullet holds.

#include <cctype>
#include <functional>
#include <string>

#include "tests/physics/fixtures.h"

namespace sk::test {
namespace {

// A holder at the origin with a child "wall" five units along +z carrying a 1-unit box; a second
// holder three units to the left, empty.
class SyncTest : public PhysicsTest {
  protected:
    SyncTest() {
        wallObj = &holder.addChild("wall");
        wall().setLocalPosition({0, 0, 5.f});
        wallBox = &wall().add<BoxCollider>();
    }
    SceneObject& wall() { return *wallObj; }

    // The distance along +z (or `dir`) from `from` to the first collider, or -1 when none.
    float hitFrom(vec3 from, vec3 dir = {0, 0, 1.f}, bool triggers = true) {
        RaycastHit hit;
        if (!world.raycast(Ray{from, dir}, hit, 100.f, triggers)) return -1.f;
        return hit.distance;
    }

    SceneObject& holder = e.createObject("holder");
    SceneObject& other = [this]() -> SceneObject& {
        SceneObject& o = e.createObject("other");
        o.setPosition({-3.f, 0, 0});
        return o;
    }();
    SceneObject* wallObj = nullptr;
    BoxCollider* wallBox = nullptr;
};

// What a case may change.
struct Parts {
    SceneObject& holder;
    SceneObject& wall;
    SceneObject& other;
    BoxCollider& box;
};

struct ChangeCase {
    const char* name;
    std::function<void(Parts&)> change;
    vec3 from;  // a ray from here along `dir`
    vec3 dir;
    float expected;        // its hit distance after the change (-1: none)
    float before;          // the same ray's distance before the change
    bool triggers = true;  // whether the ray sees triggers
};

const vec3 kAlongZ{0, 0, 1.f};

const ChangeCase kChangeCases[] = {
    {"its parent moved",
     [](Parts& t) {
         t.holder.setPosition({2.f, 0, 0});
     },
     {2.f, 0, 0},
     kAlongZ,
     4.5f,
     -1.f},
    {"its parent turned",
     [](Parts& t) {
         t.holder.setEulerAngles({0, 90.f, 0});
     },
     {0, 0, 0},
     {1.f, 0, 0},
     4.5f,
     -1.f},
    {"its parent stretched",
     [](Parts& t) {
         t.holder.setLocalScale({3.f, 1, 1});
     },
     {1.2f, 0, 0},
     kAlongZ,
     4.5f,
     -1.f},
    {"its own scale",
     [](Parts& t) {
         t.wall.setLocalScale({1, 1, 3.f});
     },
     {0, 0, 0},
     kAlongZ,
     3.5f,
     4.5f},
    {"resized",
     [](Parts& t) {
         t.box.size = {3.f, 1, 1};
     },
     {1.2f, 0, 0},
     kAlongZ,
     4.5f,
     -1.f},
    {"its centre moved",
     [](Parts& t) {
         t.box.center = {0, 0, -2.f};
     },
     {0, 0, 0},
     kAlongZ,
     2.5f,
     4.5f},
    {"switched off", [](Parts& t) { t.box.enabled = false; }, {0, 0, 0}, kAlongZ, -1.f, 4.5f},
    {"its parent switched off",
     [](Parts& t) { t.holder.setActive(false); },
     {0, 0, 0},
     kAlongZ,
     -1.f,
     4.5f},
    {"re-parented, keeping its local placement",
     [](Parts& t) { t.wall.setParent(&t.other, false); },
     {-3.f, 0, 0},
     kAlongZ,
     4.5f,
     -1.f},
    {"made a trigger",
     [](Parts& t) { t.box.isTrigger = true; },
     {0, 0, 0},
     kAlongZ,
     -1.f,
     4.5f,
     false},
};

// Each case on a fresh scene: the wall is left still for a few steps (so the sync skips it),
// then changed once.
class StillColliderChange : public SyncTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StillColliderChange, FollowsAtTheNextStep) {
    const ChangeCase& c = GetParam();
    Parts t{holder, wall(), other, *wallBox};
    h.step(3);
    EXPECT_FLOAT_EQ(hitFrom({0, 0, 0}), 4.5f);
    EXPECT_NEAR(hitFrom(c.from, c.dir, c.triggers), c.before, 1e-4f);
    h.step(2);

    c.change(t);
    h.step();
    EXPECT_NEAR(hitFrom(c.from, c.dir, c.triggers), c.expected, 1e-4f);
    h.step(2);  // and it stays so while nothing more changes
    EXPECT_NEAR(hitFrom(c.from, c.dir, c.triggers), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(SyncTest, StillColliderChange, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) {
                             // "its parent moved" → "ItsParentMoved"
                             std::string name;
                             bool upper = true;
                             for (const char* p = info.param.name; *p; ++p) {
                                 const auto ch = static_cast<unsigned char>(*p);
                                 if (!std::isalnum(ch)) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? char(std::toupper(ch)) : char(ch);
                                 upper = false;
                             }
                             return name;
                         });

// Each field of each kind's volume, changed on a collider that sat still: Bullet has the new
// volume at the next step. Every collider is probed by a ray along +z from the origin.
TEST_F(SyncTest, EachKindOfStillColliderTakesAChangeOfAnyOfItsFields) {
    wall().setActive(false);
    struct VolumeCase {
        const char* name;
        std::function<Collider&(SceneObject&)> make;  // its collider, on an object at z 5
        std::function<void(Collider&)> change;
        float expected;
        float before = 4.5f;  // the ray's distance before the change
    };
    using Make = std::function<Collider&(SceneObject&)>;
    const Make box = [](SceneObject& o) -> Collider& { return o.add<BoxCollider>(); };
    const Make sphere = [](SceneObject& o) -> Collider& { return o.add<SphereCollider>(); };
    const Make capsule = [](SceneObject& o) -> Collider& { return o.add<CapsuleCollider>(); };
    // A capsule along z, `height` long.
    const auto zCapsule = [](float height) -> Make {
        return [height](SceneObject& o) -> Collider& {
            auto& c = o.add<CapsuleCollider>();
            c.direction = Axis::Z;
            c.height = height;
            return c;
        };
    };
    const VolumeCase cases[] = {
        {"box centre", box,
         [](Collider& c) {
             static_cast<BoxCollider&>(c).center = {0, 0, 1.f};
         },
         5.5f},
        {"box size", box,
         [](Collider& c) {
             static_cast<BoxCollider&>(c).size = {1, 1, 3.f};
         },
         3.5f},
        {"sphere centre", sphere,
         [](Collider& c) {
             static_cast<SphereCollider&>(c).center = {0, 0, -1.f};
         },
         3.5f},
        {"sphere radius", sphere,
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.5f; }, 3.5f},
        {"capsule centre", capsule,
         [](Collider& c) {
             static_cast<CapsuleCollider&>(c).center = {0, 0, 1.f};
         },
         5.5f},
        {"capsule radius", capsule,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1.f; }, 4.f},
        {"capsule height", zCapsule(1.f),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4.f; }, 3.f},
        {"capsule direction", zCapsule(4.f),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = Axis::X; }, 4.5f, 3.f},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = e.createObject(c.name);
        o.setPosition({0, 0, 5.f});
        Collider& collider = c.make(o);
        h.step(4);
        // Rays meet round volumes within a few thousandths (Bullet's convex test).
        EXPECT_NEAR(hitFrom({0, 0, 0}), c.before, 0.01f);
        c.change(collider);
        h.step();
        EXPECT_NEAR(hitFrom({0, 0, 0}), c.expected, 0.01f);
        o.setActive(false);
        h.step();
    }
}

// A static collider moved at every other step (as a per-frame animation moves it when frames
// take two physics steps each), then left still: Bullet has it where it is after every step.
TEST_F(SyncTest, AStaticColliderMovedAtEveryOtherStepIsWhereItIsAfterEachStep) {
    h.step(3);
    float z = 5.f;
    for (int i = 0; i < 12; ++i) {
        if (i % 2 == 0 && i < 8) {
            z += 0.3f;
            wall().setLocalPosition({0, 0, z});
        }
        h.step();
        EXPECT_NEAR(hitFrom({0, 0, 0}), z - 0.5f, 1e-4f) << "step " << i;
        EXPECT_NEAR(hitFrom({0, 0, 10.f}, {0, 0, -1.f}), 10.f - z - 0.5f, 1e-4f) << "step " << i;
    }
}

}  // namespace
}  // namespace sk::test

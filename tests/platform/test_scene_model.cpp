// The scene model: placement, the tree, handles, deep copies of templates, destruction.

#include <algorithm>
#include <cstring>  // memcmp
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/camera.h"
#include "platform/core/harness.h"
#include "tests/support/recorder.h"

namespace sk {
namespace {

using test::CallLog;
using test::Recorder;

void expectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A component that points at other parts of its tree and at something outside it.
class Archer : public ComponentOf<Archer> {
  public:
    SK_COMPONENT(Archer)
    Ref<SceneObject> bow;
    Ref<SceneObject> outside;
    Ref<Recorder> indicator;
    std::vector<Ref<SceneObject>> aimPoints;
    int hp = 3;
};

class Thrower : public ComponentOf<Thrower> {
  public:
    SK_COMPONENT(Thrower)
    int frames = 0;
    void frame() override {
        ++frames;
        throw std::runtime_error("boom");
    }
};

TEST(SceneModel, WorldPlacementFollowsParentsAndKeepsItWhenReparented) {
    Engine e;
    SceneObject& a = e.createObject("a");
    a.setPosition({10, 0, 0});
    a.setLocalEulerAngles({0, 90, 0});
    a.setLocalScale({2, 2, 2});
    SceneObject& b = a.addChild("b");
    b.setLocalPosition({0, 0, 1});  // along a's forward, which is world +x after the yaw
    expectNear(b.position(), {12, 0, 0});
    expectNear(b.lossyScale(), {2, 2, 2});
    expectNear(b.forward(), {1, 0, 0});

    SceneObject& c = e.createObject("c");
    c.setPosition({0, 5, 0});
    b.setParent(&c, true);
    expectNear(b.position(), {12, 0, 0});
    expectNear(b.lossyScale(), {2, 2, 2});
    expectNear(b.localPosition(), {12, -5, 0});
    EXPECT_EQ(c.find("b"), &b);
    EXPECT_EQ(a.find("b"), nullptr);

    b.setParent(nullptr, false);  // a root again, local placement kept as it was
    expectNear(b.position(), {12, -5, 0});
}

// An object's local matrix is kept between placements of its world: it must be worked out again
// after every change of its own local placement, whichever call makes it, and still be reused
// correctly while only a parent moves. Each world is compared, to the bit, with that of a fresh
// object given the same local placement under an equally placed parent.
TEST(SceneModel, KeptLocalMatrixFollowsEveryChangeOfTheLocalPlacement) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> change;
    };
    const Case cases[] = {
        {"setLocalPosition",
         [](SceneObject& o) {
             o.setLocalPosition({3, -1, 2});
         }},
        {"setLocalRotation",
         [](SceneObject& o) {
             o.setLocalRotation(eulerToQuat({10, 20, 30}));
         }},
        {"setLocalScale",
         [](SceneObject& o) {
             o.setLocalScale({0.5f, 2, 3});
         }},
        {"setLocalEulerAngles",
         [](SceneObject& o) {
             o.setLocalEulerAngles({0, 45, 0});
         }},
        {"setPosition",
         [](SceneObject& o) {
             o.setPosition({-4, 1, 7});
         }},
        {"setRotation",
         [](SceneObject& o) {
             o.setRotation(eulerToQuat({0, 0, 60}));
         }},
        {"translate",
         [](SceneObject& o) {
             o.translate({0, 0, 1.5f});
         }},
        {"rotate",
         [](SceneObject& o) {
             o.rotate({0, 30, 0});
         }},
        {"lookAt",
         [](SceneObject& o) {
             o.lookAt({5, 5, 5});
         }},
    };
    auto same = [](const mat4& a, const mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        SceneObject& parent = e.createObject("parent");
        parent.setLocalEulerAngles({0, 90, 0});
        parent.setLocalScale({2, 2, 2});
        SceneObject& child = parent.addChild("child");
        child.setLocalPosition({1, 0, 1});
        child.setLocalEulerAngles({5, 0, 0});
        (void)child.localToWorld();  // the local matrix is now kept

        // The world worked out without anything kept: the parent's local matrix by the child's.
        auto fresh = [](const SceneObject& o) {
            auto local = [](const SceneObject& x) {
                return glm::translate(mat4(1.f), x.localPosition()) *
                       glm::toMat4(x.localRotation()) * glm::scale(mat4(1.f), x.localScale());
            };
            return local(*o.parent()) * local(o);
        };
        parent.setLocalPosition({0, 3, 0});  // only the parent moves: the kept matrix serves
        EXPECT_TRUE(same(child.localToWorld(), fresh(child)));
        c.change(child);
        EXPECT_TRUE(same(child.localToWorld(), fresh(child)));
        parent.setLocalPosition({1, 1, 1});
        EXPECT_TRUE(same(child.localToWorld(), fresh(child)));
    }
}

// The inverse of an object's world is kept while its placement stays: it must be worked out
// again after anything that moves the object's world (its own placement, a parent's, a new
// parent), and a child placed by world position under it must land where it was asked to.
TEST(SceneModel, KeptWorldInverseFollowsEveryMoveOfTheWorld) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& grand, SceneObject& parent, SceneObject& other)> move;
    };
    const Case cases[] = {
        {"own position",
         [](SceneObject&, SceneObject& p, SceneObject&) {
             p.setPosition({4, 0, 1});
         }},
        {"own rotation",
         [](SceneObject&, SceneObject& p, SceneObject&) {
             p.setLocalEulerAngles({0, 30, 0});
         }},
        {"own scale",
         [](SceneObject&, SceneObject& p, SceneObject&) {
             p.setLocalScale({3, 1, 2});
         }},
        {"a grandparent moves",
         [](SceneObject& g, SceneObject&, SceneObject&) {
             g.setLocalPosition({0, -2, 5});
         }},
        {"a new parent",
         [](SceneObject&, SceneObject& p, SceneObject& o) { p.setParent(&o, false); }},
    };
    auto same = [](const mat4& a, const mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        SceneObject& grand = e.createObject("grand");
        grand.setLocalEulerAngles({0, 90, 0});
        SceneObject& other = e.createObject("other");
        other.setLocalPosition({-7, 1, 0});
        other.setLocalScale({0.5f, 0.5f, 0.5f});
        SceneObject& parent = grand.addChild("parent");
        parent.setLocalPosition({1, 2, 3});
        SceneObject& child = parent.addChild("child");
        child.setPosition({1, 1, 1});
        (void)parent.worldToLocal();  // the inverse is now kept

        c.move(grand, parent, other);
        EXPECT_TRUE(same(parent.worldToLocal(), glm::inverse(parent.localToWorld())));
        child.setPosition({2, 0, -3});
        expectNear(child.position(), {2, 0, -3});
        expectNear(parent.inverseTransformPoint(parent.transformPoint({1, 2, 3})), {1, 2, 3});
    }
}

TEST(SceneModel, TranslateAlongOwnAxesAndLookAt) {
    Engine e;
    SceneObject& o = e.createObject("o");
    o.setEulerAngles({0, 90, 0});
    o.translate({0, 0, 2});  // own forward is world +x
    expectNear(o.position(), {2, 0, 0});
    o.translate({0, 1, 0}, Space::World);
    expectNear(o.position(), {2, 1, 0});
    o.lookAt({2, 1, 10});
    expectNear(o.forward(), {0, 0, 1});
    o.lookAt({-8, 1, 0});
    expectNear(o.forward(), {-1, 0, 0});
    expectNear(o.up(), {0, 1, 0});
}

TEST(SceneModel, EulerAnglesRoundTrip) {
    const vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 270, 0}, {10, 20, 30}, {350, 45, 5}};
    for (vec3 d : cases) {
        const vec3 back = quatToEuler(eulerToQuat(d));
        const quat q1 = eulerToQuat(d), q2 = eulerToQuat(back);
        EXPECT_NEAR(std::fabs(glm::dot(q1, q2)), 1.f, 1e-5f) << d.x << "," << d.y << "," << d.z;
    }
    EXPECT_NEAR(quatToEuler(eulerToQuat({0, 270, 0})).y, 270.f, 1e-3f);
}

TEST(SceneModel, FindBySlashPathAndTags) {
    Engine e;
    SceneObject& root = e.createObject("enemy02_a");
    SceneObject& bip = root.addChild("body").addChild("charters").addChild("Bip001");
    EXPECT_EQ(root.find("body/charters/Bip001"), &bip);
    EXPECT_EQ(root.find("body/charters/Bip002"), nullptr);
    EXPECT_EQ(root.find("body/nothing/Bip001"), nullptr);
    EXPECT_EQ(root.find(""), nullptr);

    bip.tag = "enemy";
    SceneObject& other = e.createObject("x");
    other.tag = "enemy";
    EXPECT_EQ(e.findWithTag("enemy"), &bip);
    EXPECT_EQ(e.findAllWithTag("enemy").size(), 2u);
    root.setActive(false);  // inactive objects are not found, children follow their parent
    EXPECT_FALSE(bip.activeInHierarchy());
    EXPECT_TRUE(bip.activeSelf());
    EXPECT_EQ(e.findWithTag("enemy"), &other);
    EXPECT_EQ(e.findByName("Bip001"), nullptr);
    root.setActive(true);
    EXPECT_EQ(e.findByName("Bip001"), &bip);
}

// findWithTag remembers its answer (Camera::main asks it many times a frame); every change
// of the tree that can change the answer must be seen, in the order a walk would find.
TEST(SceneModel, FindWithTagSeesEveryChangeOfTheTree) {
    Engine e;
    SceneObject& first = e.createObject("first");
    SceneObject& cam = e.createObject("cam");
    cam.tag = "MainCamera";
    ASSERT_EQ(e.findWithTag("MainCamera"), &cam);

    // A tagged object joining under an earlier root comes first in the walk.
    auto early = std::make_unique<SceneObject>("early");
    early->tag = "MainCamera";
    SceneObject& earlyRef = *early;
    first.adoptChild(std::move(early));
    EXPECT_EQ(e.findWithTag("MainCamera"), &earlyRef);

    earlyRef.setActive(false);  // the remembered one stops qualifying
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam);
    earlyRef.setActive(true);  // and qualifies again, ahead of the other
    EXPECT_EQ(e.findWithTag("MainCamera"), &earlyRef);

    earlyRef.setParent(&cam, false);  // moved after the other in the walk
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam);

    // Trees whose tagged object lies deeper: one joining under an earlier root, and one
    // activated there; a tree without the tag leaves the answer as it was.
    auto untagged = std::make_unique<SceneObject>("untagged");
    untagged->addChild("leaf");
    first.adoptChild(std::move(untagged));
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam);
    auto holder = std::make_unique<SceneObject>("holder");
    SceneObject& deep = holder->addChild("mid").addChild("deep");
    deep.tag = "MainCamera";
    SceneObject& holderRef = *holder;
    first.adoptChild(std::move(holder));
    EXPECT_EQ(e.findWithTag("MainCamera"), &deep);
    holderRef.setActive(false);
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam);
    holderRef.setActive(true);
    EXPECT_EQ(e.findWithTag("MainCamera"), &deep);
    deep.setParent(&cam, false);
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam);

    e.destroy(cam);  // destroyed at the end of the frame, but not found from now on
    EXPECT_EQ(e.findWithTag("MainCamera"), nullptr) << "its child goes with it";
    e.runFrame(0.02);
    EXPECT_EQ(e.findWithTag("MainCamera"), nullptr);

    // Nothing found is not remembered: an object tagged after the question is found.
    SceneObject& later = e.createObject("later");
    later.tag = "MainCamera";
    EXPECT_EQ(e.findWithTag("MainCamera"), &later);
    EXPECT_EQ(e.findWithTag("other"), nullptr);
}

// Its answer is kept across new roots (a spawn comes last in the walk) and across objects
// leaving the tree; it must still be the first in the walk's order after each change.
TEST(SceneModel, FindWithTagStaysTheFirstInTheWalkAcrossSpawnsAndDepartures) {
    Engine e;
    SceneObject& first = e.createObject("first");
    SceneObject& cam = e.createObject("cam");
    cam.tag = "MainCamera";
    ASSERT_EQ(e.findWithTag("MainCamera"), &cam);

    SceneObject coin("coin");
    coin.addChild("tagged").tag = "MainCamera";
    SceneObject& spawned = e.spawn(coin);
    SceneObject* spawnedTagged = spawned.child(0);
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam) << "a spawn comes after it";

    std::unique_ptr<SceneObject> owned = e.releaseRoot(&cam);  // out of the tree, still alive
    EXPECT_EQ(e.findWithTag("MainCamera"), spawnedTagged);
    e.adoptRoot(std::move(owned));  // back, as the last root
    EXPECT_EQ(e.findWithTag("MainCamera"), spawnedTagged);

    std::unique_ptr<SceneObject> child = spawned.detachChild(spawnedTagged);
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam) << "a detached child is not in the tree";
    spawned.adoptChild(std::move(child));
    EXPECT_EQ(e.findWithTag("MainCamera"), spawnedTagged);

    e.destroy(first);  // an object before it leaves
    e.runFrame(0.02);
    EXPECT_EQ(e.findWithTag("MainCamera"), spawnedTagged);
    e.spawn(coin);  // a tagged copy after the camera
    e.destroy(spawned);
    e.runFrame(0.02);
    EXPECT_EQ(e.findWithTag("MainCamera"), &cam);
}

// A camera keeps the matrix of its last screen ray; after any change of what it is computed
// from, its rays must be exactly those of a camera made afresh with the same inputs.
TEST(SceneModel, ScreenRaysFollowEveryChangeOfTheCamera) {
    struct Rig {
        SceneObject* parent;
        SceneObject* object;
        Camera* camera;
    };
    Engine e;
    auto makeRig = [&e](const char* name) {
        SceneObject& parent = e.createObject(std::string(name) + "Parent");
        SceneObject& object = parent.addChild(name);
        return Rig{&parent, &object, &object.add<Camera>()};
    };
    const Rig kept = makeRig("kept");
    vec2 screen{540, 960};
    kept.parent->setLocalPosition({1, 2, -3});
    kept.object->setLocalPosition({0, 4, -10});

    struct Change {
        const char* what;
        std::function<void(const Rig&, vec2&)> apply;
    };
    const Change changes[] = {
        {"nothing", [](const Rig&, vec2&) {}},
        {"position",
         [](const Rig& r, vec2&) {
             r.object->setLocalPosition({3, 5, -12});
         }},
        {"rotation",
         [](const Rig& r, vec2&) {
             r.object->setLocalEulerAngles({12, -7, 3});
         }},
        {"scale",
         [](const Rig& r, vec2&) {
             r.object->setLocalScale({1, 2, 1});
         }},
        {"parent moved",
         [](const Rig& r, vec2&) {
             r.parent->setLocalPosition({-4, 0, 2});
         }},
        {"parent turned",
         [](const Rig& r, vec2&) {
             r.parent->setLocalEulerAngles({0, 30, 0});
         }},
        {"field of view", [](const Rig& r, vec2&) { r.camera->fieldOfView = 40; }},
        {"narrowest horizontal view",
         [](const Rig& r, vec2&) { r.camera->minHorizontalFieldOfView = 50; }},
        {"near plane", [](const Rig& r, vec2&) { r.camera->nearPlane = 1.5f; }},
        {"far plane", [](const Rig& r, vec2&) { r.camera->farPlane = 20; }},
        {"screen",
         [](const Rig&, vec2& s) {
             s = {1280, 720};
         }},
        {"field of view back", [](const Rig& r, vec2&) { r.camera->fieldOfView = 70; }},
    };
    const vec2 points[] = {{100, 200}, {1000, 30}};
    std::vector<std::function<void(const Rig&, vec2&)>> done;
    vec2 freshScreen = screen;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        (void)kept.camera->screenPointToRay(points[0],
                                            screen);  // the cache holds the inputs before
        change.apply(kept, screen);
        done.push_back(change.apply);
        const Rig fresh = makeRig("fresh");
        fresh.parent->setLocalPosition({1, 2, -3});
        fresh.object->setLocalPosition({0, 4, -10});
        freshScreen = {540, 960};
        for (const auto& apply : done) apply(fresh, freshScreen);
        for (const vec2 p : points) {
            const Ray a = kept.camera->screenPointToRay(p, screen);
            const Ray b = fresh.camera->screenPointToRay(p, freshScreen);
            // Bit for bit: the cached matrix is the one the same computation gives.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof(Ray)), 0)
                << a.origin.x << " " << a.direction.x << " / " << b.origin.x << " "
                << b.direction.x;
        }
    }
}

TEST(SceneModel, SpawnCopiesTheWholeTreeAndRemapsInternalReferences) {
    Engine e;
    SceneObject& world = e.createObject("world");
    auto templ = std::make_unique<SceneObject>("archer");
    SceneObject& bow = templ->addChild("bow");
    SceneObject& up = templ->addChild("aim").addChild("pointU");
    SceneObject& ind = templ->addChild("indicator");
    auto& rec = ind.add<Recorder>();
    rec.label = "ind";
    auto& archer = templ->add<Archer>();
    archer.bow = &bow;
    archer.outside = &world;
    archer.indicator = &rec;
    archer.aimPoints = {Ref<SceneObject>(&up), Ref<SceneObject>(&world)};
    archer.hp = 7;
    e.resources.addTemplate("archer", std::move(templ));

    SceneObject* t = e.resources.loadTemplate("archer");
    ASSERT_NE(t, nullptr);
    SceneObject& copy = e.spawn(*t, {1, 2, 3}, eulerToQuat({0, 180, 0}));
    Archer* a = copy.get<Archer>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->hp, 7);
    EXPECT_EQ(a->bow.get(), copy.find("bow"));
    EXPECT_NE(a->bow.get(), &bow);
    EXPECT_EQ(a->indicator.get(), copy.find("indicator")->get<Recorder>());
    EXPECT_EQ(a->indicator->label, "ind");
    EXPECT_EQ(a->outside.get(), &world);  // outside the template: unchanged
    EXPECT_EQ(a->aimPoints[0].get(), copy.find("aim/pointU"));
    EXPECT_EQ(a->aimPoints[1].get(), &world);
    expectNear(copy.position(), {1, 2, 3});
    expectNear(copy.find("bow")->position(), {1, 2, 3});
    // The template itself is untouched and not part of the scene.
    EXPECT_EQ(archer.bow.get(), &bow);
    EXPECT_FALSE(t->inScene());
    EXPECT_EQ(e.findByName("pointU"), copy.find("aim/pointU"));

    // A copy under a parent keeps the requested world placement.
    SceneObject& holder = e.createObject("holder");
    holder.setPosition({10, 0, 0});
    holder.setLocalScale({2, 2, 2});
    SceneObject& c2 = e.spawn(*t, {11, 0, 0}, quat(1, 0, 0, 0), &holder);
    EXPECT_EQ(c2.parent(), &holder);
    expectNear(c2.position(), {11, 0, 0});
}

TEST(SceneModel, HandlesReportDestroyedTargetsAfterTheFrame) {
    Harness h;
    Engine& e = h.engine;
    SceneObject& o = e.createObject("doomed");
    SceneObject& child = o.addChild("child");
    auto& rec = child.add<Recorder>();
    Ref<SceneObject> ro = &o, rc = &child;
    Ref<Recorder> rr = &rec;
    e.destroy(o);
    EXPECT_TRUE(ro);  // destruction waits for the end of the frame
    h.step();
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rr);
    EXPECT_EQ(rr.get(), nullptr);
    EXPECT_THROW((void)rr->label, DeadReference);
    EXPECT_EQ(e.roots().size(), 0u);
}

TEST(SceneModel, DelayedDestroyCountsGameTime) {
    Harness h({.fps = 50});
    Engine& e = h.engine;
    SceneObject& o = e.createObject("platform");
    Ref<SceneObject> r = &o;
    e.destroy(o, 2.0f);
    e.time.setTimeScale(0.5f);
    h.runSeconds(3.9);  // 1.95 game seconds
    EXPECT_TRUE(r);
    h.runSeconds(0.2);
    EXPECT_FALSE(r);
}

// Destroying a component alongside its object, twice, or just before a scene load: whatever
// the mix, the component's destroyed hook runs once and nothing freed is touched (under
// AddressSanitizer a freed component read here is a heap-use-after-free).
struct ComponentDestroyCase {
    const char* name;
    // Acts on the scene of "first": "holder", with a child "child" carrying the recorder "r".
    std::function<void(Harness&, SceneObject& holder, Recorder& r)> act;
    bool holderGone;  // whether "holder" is gone once the frames have run
};

class ComponentDestroyTest : public ::testing::TestWithParam<ComponentDestroyCase> {};

TEST_P(ComponentDestroyTest, TheComponentGoesOnceAndNothingFreedIsTouched) {
    CallLog calls;  // outlives the harness, whose scene notes its destruction
    Harness h;
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.scenes.add(0, "first", [&calls](Engine& en) {
        SceneObject& holder = en.createObject("holder");
        auto& r = holder.addChild("child").add<Recorder>();
        r.calls = &calls;
        holder.add<test::FrameCounter>();
    });
    e.scenes.add(1, "second", [](Engine& en) { en.createObject("other"); });
    ASSERT_TRUE(e.loadSceneNow("first"));
    h.step();
    SceneObject& holder = *e.findByName("holder");
    Recorder& r = *holder.child(0)->get<Recorder>();
    Ref<Recorder> rr = &r;
    Ref<SceneObject> rh = &holder;
    calls.clear();

    GetParam().act(h, holder, r);
    h.step(3);

    EXPECT_FALSE(rr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.destroyed"), 1)
        << testing::PrintToString(calls);
    EXPECT_EQ(!rh, GetParam().holderGone);
    for (const LogEntry& l : e.log.entries()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

const ComponentDestroyCase kComponentDestroyCases[] = {
    {"Alone", [](Harness& h, SceneObject&, Recorder& r) { h.engine.destroy(r); }, false},
    {"Twice",
     [](Harness& h, SceneObject&, Recorder& r) {
         h.engine.destroy(r);
         h.engine.destroy(r);
     },
     false},
    {"ThenItsObject",
     [](Harness& h, SceneObject&, Recorder& r) {
         h.engine.destroy(r);
         h.engine.destroy(r.object());
     },
     false},
    {"ThenItsParent",
     [](Harness& h, SceneObject& holder, Recorder& r) {
         h.engine.destroy(r);
         h.engine.destroy(holder);
     },
     true},
    {"AfterItsParent",
     [](Harness& h, SceneObject& holder, Recorder& r) {
         h.engine.destroy(holder);
         h.engine.destroy(r);
     },
     true},
    {"TwiceWithItsParentBetween",
     [](Harness& h, SceneObject& holder, Recorder& r) {
         h.engine.destroy(r);
         h.engine.destroy(holder);
         h.engine.destroy(r);
     },
     true},
    {"OnOneFrameAgainOnTheNext",
     [](Harness& h, SceneObject&, Recorder& r) {
         Ref<Recorder> rr = &r;
         h.engine.destroy(r);
         h.step();
         if (rr) h.engine.destroy(*rr);
     },
     false},
    {"WhileItsParentWaitsForADelay",
     [](Harness& h, SceneObject& holder, Recorder& r) {
         h.engine.destroy(holder, 0.02f);
         h.engine.destroy(r);
     },
     true},
    {"ThenASceneLoadAtTheEndOfTheFrame",
     [](Harness& h, SceneObject&, Recorder& r) {
         h.engine.destroy(r);
         EXPECT_TRUE(h.engine.scenes.load("second"));
     },
     true},
    {"ThenASceneLoadAtOnce",
     [](Harness& h, SceneObject&, Recorder& r) {
         h.engine.destroy(r);
         EXPECT_TRUE(h.engine.loadSceneNow("second"));
     },
     true},
    {"TwiceThenASceneLoadAtOnce",
     [](Harness& h, SceneObject&, Recorder& r) {
         h.engine.destroy(r);
         h.engine.destroy(r);
         EXPECT_TRUE(h.engine.loadSceneNow("second"));
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(SceneModel, ComponentDestroyTest,
                         ::testing::ValuesIn(kComponentDestroyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneModel, FailingCallbackIsLoggedWithTheObjectNameAndOthersStillRun) {
    Harness h;
    Engine& e = h.engine;
    auto& bad = e.createObject("Troublemaker").add<Thrower>();
    auto& good = e.createObject("Fine").add<test::FrameCounter>();
    h.step(3);
    EXPECT_EQ(bad.frames, 3);
    EXPECT_EQ(good.frames, 3);
    EXPECT_TRUE(e.log.contains("Troublemaker (Thrower).frame: boom", LogLevel::Error));
}

TEST(SceneModel, OnlyOverriddenHooksAreRegistered) {
    EXPECT_EQ(test::FrameCounter().hooks(), uint32_t(HookFrame));
    const uint32_t all = Recorder().hooks();
    EXPECT_TRUE(all & HookPhysicsStep);
    EXPECT_TRUE(all & HookDestroyed);
    EXPECT_FALSE(all & HookTriggerEnter);
}

TEST(SceneModel, CreatedWaitsForAnInactiveObjectToBeActivated) {
    CallLog calls;  // outlives the harness, whose scene notes its destruction
    Harness h;
    Engine& e = h.engine;
    SceneObject& o = e.createObject("sleeper");
    o.setActive(false);
    auto& r = o.add<Recorder>();
    r.calls = &calls;
    h.step(2);
    EXPECT_TRUE(calls.empty());
    o.setActive(true);
    EXPECT_EQ(calls, CallLog{"r.created"});
    h.step();
    EXPECT_EQ(calls[1], "r.firstRun");
}

TEST(SceneModel, SceneLoadKeepsSurvivorsStaticsAndTimeScale) {
    Harness h;
    Engine& e = h.engine;
    static int builds = 0;
    builds = 0;
    e.scenes.add(0, "first", [](Engine& en) {
        ++builds;
        en.createObject("level object");
        en.createObject("ads").tag = "ads";
    });
    e.scenes.add(1, "second", [](Engine& en) { en.createObject("other"); });
    ASSERT_TRUE(e.loadSceneNow("first"));
    SceneObject* ads = e.findWithTag("ads");
    e.keepAcrossLoads(*ads);
    Ref<SceneObject> level = e.findByName("level object"), adsRef = ads;
    e.time.setTimeScale(1.5f);
    EXPECT_TRUE(e.scenes.load("second"));
    EXPECT_EQ(e.scenes.activeName(), "first");  // deferred to the end of the frame
    h.step();
    EXPECT_EQ(e.scenes.activeName(), "second");
    EXPECT_FALSE(level);
    EXPECT_TRUE(adsRef);
    EXPECT_FLOAT_EQ(e.time.timeScale(), 1.5f);
    EXPECT_FALSE(e.scenes.load("nowhere"));
    EXPECT_TRUE(e.scenes.load(0));
    h.step();
    EXPECT_EQ(e.scenes.activeNumber(), 0);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(e.findAllWithTag("ads").size(), 2u);  // the kept one plus the new scene's own
}

// A delayed destroy given to an object kept across loads, or to a child of one, still happens
// at its time when a scene load comes between (the deferred load at the end of a frame, or one
// at once): at the same game time as without the load, with its destroyed hook run once. An
// object of the unloaded scene that was waiting for its own delay goes with its scene, once.
TEST(SceneModel, AKeptObjectsDelayedDestroyHappensAtItsTimeAcrossASceneLoad) {
    enum class Load { None, AtTheEndOfTheFrame, AtOnce };
    struct Case {
        const char* name;
        Load load;
        bool onChild;  // the destroy is given to a child of the kept object
    };
    const Case cases[] = {
        {"no load", Load::None, false},
        {"a load at the end of the frame", Load::AtTheEndOfTheFrame, false},
        {"a load at once", Load::AtOnce, false},
        {"a child's, a load at the end of the frame", Load::AtTheEndOfTheFrame, true},
        {"a child's, a load at once", Load::AtOnce, true},
    };
    std::optional<double> expectedAt;  // when the object goes without a load
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog calls;  // outlives the harness, whose scene notes its destruction
        Harness h({.fps = 50});
        Engine& e = h.engine;
        e.log.setEcho(false);
        e.scenes.add(0, "first", [&calls](Engine& en) {
            auto& r = en.createObject("level object").add<Recorder>();
            r.label = "level";
            r.calls = &calls;
        });
        e.scenes.add(1, "second", [](Engine& en) { en.createObject("other"); });
        ASSERT_TRUE(e.loadSceneNow("first"));
        SceneObject& kept = e.createObject("toast");
        e.keepAcrossLoads(kept);
        SceneObject& doomed = c.onChild ? kept.addChild("line") : kept;
        auto& r = doomed.add<Recorder>();
        r.label = "toast";
        r.calls = &calls;
        h.step();
        e.destroy(*e.findByName("level object"), 0.5f);
        e.destroy(doomed, 1.0f);
        Ref<SceneObject> keptRef = &kept, doomedRef = &doomed;
        if (c.load == Load::AtTheEndOfTheFrame) EXPECT_TRUE(e.scenes.load("second"));
        if (c.load == Load::AtOnce) EXPECT_TRUE(e.loadSceneNow("second"));
        std::optional<double> goneAt;
        h.afterEachFrame = [&] {
            if (!goneAt && !doomedRef) goneAt = e.time.gameTime();
        };
        h.runSeconds(2);
        if (c.load != Load::None) {
            EXPECT_EQ(e.scenes.activeName(), "second");
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "level.destroyed"), 1);
        }
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "toast.destroyed"), 1);
        EXPECT_TRUE(goneAt) << "the kept object was never destroyed";
        if (!goneAt) continue;
        if (!expectedAt) expectedAt = goneAt;
        EXPECT_DOUBLE_EQ(*goneAt, *expectedAt);
        EXPECT_EQ(bool(keptRef), c.onChild);
        for (const LogEntry& l : e.log.entries()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    }
}

}  // namespace
}  // namespace sk

// A steady physics step allocates nothing: bodies flying, a kinematic body sweeping through
// triggers with enter and stay events delivered, while every heap allocation is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/harness.h"
#include "platform/physics.h"

#include "tests/support/count_allocations.h"

namespace sk {
namespace {

// Bullet allocates through its own allocator, not operator new: counted here too.
std::atomic<long> g_bulletAllocations{0};
void* countedBulletAlloc(size_t n) {
    ++g_bulletAllocations;
    return std::malloc(n ? n : 1);
}
void countedBulletFree(void* p) {
    std::free(p);
}

class Counts : public ComponentOf<Counts> {
  public:
    SK_COMPONENT(Counts)
    long events = 0;
    void triggerEnter(Collider&) override { ++events; }
    void triggerStay(Collider&) override { ++events; }
};

// Swings its object back and forth along x, one full period every 2 seconds.
class Swing : public ComponentOf<Swing> {
  public:
    SK_COMPONENT(Swing)
    void physicsStep() override {
        const double t = engine().time.gameTime();
        object().setPosition({float(6 * std::sin(t * 3.14159265)), 0, 0});
    }
};

// Breathes its object's scale between 1 and 3 along z, like an animated wind zone.
class Breathe : public ComponentOf<Breathe> {
  public:
    SK_COMPONENT(Breathe)
    void physicsStep() override {
        const double t = engine().time.gameTime();
        object().setLocalScale({1, 1, float(2 + std::sin(t * 3.14159265))});
    }
};

TEST(PhysicsStep, AllocatesNothingOnceWarm) {
    btAlignedAllocSetCustom(countedBulletAlloc, countedBulletFree);
    Harness h({.fps = 50});
    Engine& e = h.engine;
    e.log.setEcho(false);
    long* counter = nullptr;
    for (int i = 0; i < 20; ++i) {
        SceneObject& t = e.createObject("trigger");
        t.setPosition({-5.f + 0.5f * i, 0, 0});
        t.add<BoxCollider>().isTrigger = true;
        counter = &t.add<Counts>().events;
    }
    // A trigger whose volume changes every step, off its object's centre.
    SceneObject& zone = e.createObject("zone");
    auto& volume = zone.add<BoxCollider>();
    volume.isTrigger = true;
    volume.center = {0, 0, 0.5f};
    zone.add<Breathe>();
    SceneObject& runner = e.createObject("runner");
    runner.add<SphereCollider>().isTrigger = true;
    runner.add<RigidBody>().isKinematic = true;
    runner.add<Swing>();
    SceneObject& floor = e.createObject("floor");
    floor.setPosition({0, -3.f, 0});
    floor.add<BoxCollider>().size = {40, 1, 40};
    for (int i = 0; i < 20; ++i) {
        SceneObject& b = e.createObject("ball");
        b.setPosition({-5.f + 0.5f * i, 5.f + i, 3.f});
        b.add<SphereCollider>().radius = 0.2f;
        b.add<RigidBody>();
    }
    h.runSeconds(6);  // warm up: every pair has met, the balls rest on the floor
    const long events = *counter;
    const long before = test::allocationCount();
    const long bulletBefore = g_bulletAllocations.load();
    h.runSeconds(4);
    EXPECT_EQ(test::allocationCount() - before, 0);
    EXPECT_EQ(g_bulletAllocations.load() - bulletBefore, 0);
    EXPECT_GT(*counter, events);  // events kept flowing
}

}  // namespace
}  // namespace sk

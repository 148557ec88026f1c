// Animators allocate nothing in steady play: looping states, `then` chains and trigger
// transitions run while every heap allocation of the process is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/animation.h"
#include "platform/core/harness.h"

#include "tests/support/count_allocations.h"

namespace sk {
namespace {

class Entries : public StateBehaviourOf<Entries> {
  public:
    int n = 0;
    void stateEntered(Animator&, const AnimatorStateInfo&, int) override { ++n; }
};

// Sets the archer's triggers on a beat, as the shot cycle does.
class Shooter : public ComponentOf<Shooter> {
  public:
    SK_COMPONENT(Shooter)
    int frames = 0;
    void frame() override {
        Animator* a = object().get<Animator>();
        if (++frames % 17 == 0) a->setTrigger("atk");
        if (frames % 41 == 0) a->setTrigger("hit");
    }
};

TEST(AnimatorIdle, SteadyPlayAllocatesNothing) {
    Harness h({.fps = 60});
    h.engine.log.setEcho(false);
    auto pose = [](const char* name, float len) {
        auto c = std::make_shared<AnimationClip>(name);
        c->position("", {{0, {0, 0, 0}}, {len, {0, 1, 0}}}, Interpolation::Smooth)
            .rotation("arm", {{0, {0, 0, 0}}, {len, {0, 0, 45}}});
        return c;
    };
    auto c = std::make_shared<AnimatorController>();
    c->state("idle", pose("idle", 1)).loop().addBehaviour<Entries>();
    c->state("shoot", pose("shoot", 0.2f)).then("idle").addBehaviour<Entries>();
    c->state("hit", pose("hit", 0.3f)).then("idle").addBehaviour<Entries>();
    c->fromStateOnTrigger("idle", "atk", "shoot");
    c->anyStateOnTrigger("hit", "hit");
    for (int i = 0; i < 50; ++i) {
        SceneObject& o = h.engine.createObject("archer");
        o.addChild("arm");
        o.add<Animator>().controller = c;
        o.add<Shooter>();
    }
    h.step(120);  // warm up: every state entered, caches at their sizes
    const long before = test::allocationCount();
    h.step(240);
    EXPECT_EQ(test::allocationCount() - before, 0);
    Animator* a = h.engine.roots()[0]->get<Animator>();
    EXPECT_GT(a->behaviour<Entries>("shoot")->n, 10);  // the states really changed
}

}  // namespace
}  // namespace sk

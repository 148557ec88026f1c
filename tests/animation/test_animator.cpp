// The animator's state machine: entry, trigger transitions, `then`, play by name, state
// behaviours, disabling, errors, and copies spawned from a template.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/animation.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

// ---- Fixture --------------------------------------------------------------------------------

using EntryLog = std::vector<std::string>;

// Writes "<owner>:<state>" for every entry it hears of; each animator has its own copy.
class EntryCounter : public StateBehaviourOf<EntryCounter> {
  public:
    // The copies made for each animator keep this pointer, so they all write to one list, while
    // `entries` counts for one animator alone.
    EntryLog* log = nullptr;
    int entries = 0;
    // Stays -1 until the first entry is heard.
    int lastLayer = -1;
    void stateEntered(Animator& a, const AnimatorStateInfo& s, int layer) override {
        ++entries;
        lastLayer = layer;
        if (log) log->push_back(a.object().name + ":" + std::string(s.name));
    }
};

// A clip that moves x from `from` to `to` over `seconds`: the pose tells the state and its time.
ClipRef ramp(const char* name, float from, float to, float seconds) {
    // The tests read the curve as a straight line: from 10 to 11 over 0.5 s, x is 10.96 at 0.48 s.
    auto c = std::make_shared<AnimationClip>(name);
    c->curve("", Channel::PositionX, {{0, from}, {seconds, to}});
    return c;
}

// An archer's body: idle loops; shoot, hit and jump play once and go back to idle.
std::shared_ptr<AnimatorController> bodyController(EntryLog* log) {
    // The clips cover separate ranges of x (0 to 1, 10 to 11, 20 to 21, 30 to 31), so a position
    // alone tells which state was sampled and how far it had played. The idle state is described
    // first, which makes it the entry state.
    auto c = std::make_shared<AnimatorController>();
    struct Pose {
        const char* name;
        float x;  // where its clip starts; it moves 1 unit over its length
        float length;
    };
    for (const Pose& p : {Pose{"idle", 0, 1}, Pose{"shoot", 10, 0.5f}, Pose{"hit", 20, 0.5f},
                          Pose{"jump", 30, 0.5f}}) {
        auto& s = c->state(p.name, ramp(p.name, p.x, p.x + 1, p.length));
        // Only idle starts at 0, so this picks the one state that loops.
        if (p.x == 0)
            s.loop();
        else
            s.then("idle");
        s.addBehaviour<EntryCounter>().log = log;
    }
    c->anyStateOnTrigger("hit", "hit");
    c->fromStateOnTrigger("idle", "jump", "jump");
    c->fromStateOnTrigger("idle", "atk", "shoot");
    return c;
}

// One animator with the archer's controller in an engine of its own. The engine owns the object
// and the animator, and the behaviours write through a pointer to `log`, so a Body has to stay
// where it was built.
struct Body {
    Harness h{{.fps = 50}};  // 0.02 s frames
    EntryLog log;
    SceneObject* obj;
    Animator* anim;
    // Nothing is entered here: the first state comes with the first step, so a test may still call
    // play() before it.
    Body() {
        h.engine.log.setEcho(false);
        obj = &h.engine.createObject("body");
        anim = &obj->add<Animator>();
        anim->controller = bodyController(&log);
    }
    // Asks the animator, not the controller, for the behaviour, and so reads this animator's own
    // count.
    int entries(const char* state) { return anim->behaviour<EntryCounter>(state)->entries; }
    std::string state() const { return std::string(anim->currentState().name); }
};

// ---- Entry and trigger transitions ----------------------------------------------------------

TEST(Animator, EntersTheFirstStateAtItsFirstPass) {
    Body b;
    // No state is current before the first pass, which the index -1 shows.
    EXPECT_EQ(b.anim->currentState().index, -1);
    b.h.step(1);
    EXPECT_EQ(b.state(), "idle");
    // The pass that enters a state samples its start and does not advance it. The frame counts in
    // the tests below allow for this one extra step.
    EXPECT_FLOAT_EQ(b.anim->currentState().time, 0.f);
    EXPECT_EQ(b.log, EntryLog{"body:idle"});
    EXPECT_EQ(b.entries("idle"), 1);
    EXPECT_EQ(b.anim->behaviour<EntryCounter>("idle")->lastLayer, 0);
    // 100 frames of 0.02 s are 2 s, twice the length of the idle clip.
    b.h.step(100);  // a looping state wraps without a new entry
    EXPECT_EQ(b.entries("idle"), 1);
}

TEST(Animator, TriggerTransitionsFireAndConsumeTheirTrigger) {
    struct Case {
        const char* from;
        const char* trigger;
        const char* expected;
        bool stillSet;
    };
    const Case cases[] = {
        {"idle", "jump", "jump", false},                                   // from the current state
        {"idle", "atk", "shoot", false},  {"shoot", "hit", "hit", false},  // from any state
        {"hit", "hit", "hit", false},      // back into the state it leaves: a new entry
        {"shoot", "jump", "shoot", true},  // no transition here: the trigger waits
    };
    for (const Case& c : cases) {
        Body b;
        // Played before the first step, so this state is the first one entered and idle is left
        // out unless it is the one named.
        b.anim->play(c.from);
        // One frame to enter and four to play: 0.08 s, well inside the 0.5 s clips, so no `then`
        // can interfere.
        b.h.step(5);
        // For hit to hit the starting state has already counted one entry, so the check below
        // compares with this count and not with 1.
        const int before = b.entries(c.expected);
        b.anim->setTrigger(c.trigger);
        b.h.step(1);
        EXPECT_EQ(b.state(), c.expected) << c.from << " + " << c.trigger;
        EXPECT_EQ(b.anim->isTriggerSet(c.trigger), c.stillSet) << c.from << " + " << c.trigger;
        if (!c.stillSet) {
            EXPECT_FLOAT_EQ(b.anim->currentState().time, 0.f) << c.from << " + " << c.trigger;
            EXPECT_EQ(b.entries(c.expected), before + 1) << c.from << " + " << c.trigger;
        }
    }
}

TEST(Animator, AWaitingTriggerFiresOnceAStateThatListensComes) {
    Body b;
    b.anim->play("shoot");
    b.h.step(1);
    b.anim->setTrigger("jump");
    // Brings shoot to 0.4 s, still short of its end at 0.5 s.
    b.h.step(20);
    EXPECT_EQ(b.state(), "shoot");  // no transition from shoot: the trigger waits
    ASSERT_TRUE(b.h.runUntil([&] { return b.state() != "shoot"; }, 1.0));
    EXPECT_EQ(b.state(), "idle");  // shoot has ended and gone on to idle
    // The pass that moves on to idle does not also take the trigger, though idle listens for it.
    // The jump needs one more pass.
    EXPECT_TRUE(b.anim->isTriggerSet("jump"));
    b.h.step(1);
    EXPECT_EQ(b.state(), "jump");
    EXPECT_FALSE(b.anim->isTriggerSet("jump"));
    // Idle counts as properly entered, though it was current for a single pass.
    EXPECT_EQ(b.log, (EntryLog{"body:shoot", "body:idle", "body:jump"}));
}

TEST(Animator, ResetTriggerWithdrawsIt) {
    Body b;
    b.h.step(1);
    b.anim->setTrigger("jump");
    // Both calls come between two passes, so no pass ever sees the trigger set.
    b.anim->resetTrigger("jump");
    b.h.step(1);
    EXPECT_EQ(b.state(), "idle");
}

TEST(Animator, ThenGoesOnWhenTheClipHasPlayedCarryingTheTimeLeftOver) {
    Body b;
    b.anim->play("shoot");
    b.h.step(1);
    // x is 10 + 0.48 / 0.5 = 10.96, just before the end of the clip.
    b.h.step(24);  // 0.48 s
    EXPECT_EQ(b.state(), "shoot");
    EXPECT_NEAR(b.obj->localPosition().x, 10.96f, 1e-3f);
    b.h.step(2);  // 0.52 s: 0.02 s into idle
    EXPECT_EQ(b.state(), "idle");
    // Shoot ends at 0.5 s and the remaining 0.02 s are played in idle. Starting idle at 0 instead
    // would lose a little time at every change.
    EXPECT_NEAR(b.anim->currentState().time, 0.02f, 1e-4f);
    EXPECT_NEAR(b.obj->localPosition().x, 0.02f, 1e-3f);
}

// ---- Play by name ---------------------------------------------------------------------------

TEST(Animator, PlaySwitchesAtOnceAndEachPlayIsANewEntry) {
    Body b;
    b.h.step(10);
    b.anim->play("jump");
    EXPECT_EQ(b.state(), "jump");  // at once
    EXPECT_FLOAT_EQ(b.anim->currentState().time, 0.f);
    EXPECT_EQ(b.entries("jump"), 0);  // its behaviours hear of it in the pass
    b.h.step(1);
    EXPECT_EQ(b.entries("jump"), 1);
    EXPECT_NEAR(b.obj->localPosition().x, 30.f, 1e-5f);  // sampled at its start
    b.h.step(5);
    // Playing the state that is already current starts it again and counts as an entry.
    b.anim->play("jump");
    b.h.step(1);
    EXPECT_EQ(b.entries("jump"), 2);
    // Several plays before one pass: the last one is the state entered.
    b.anim->play("hit");
    b.anim->play("shoot");
    b.h.step(1);
    EXPECT_EQ(b.state(), "shoot");
    // The replaced state was never entered as far as its behaviours know, although play() had made
    // it current for a moment.
    EXPECT_EQ(b.entries("hit"), 0);
    EXPECT_EQ(b.entries("shoot"), 1);
}

TEST(Animator, PlayingAnUnknownStateIsReportedAndChangesNothing) {
    Body b;
    b.h.step(3);
    b.anim->play("dance");
    EXPECT_EQ(b.state(), "idle");
    EXPECT_TRUE(b.h.engine.log.contains(
        "animator on body: no state \"dance\" to play; describe it in the controller",
        LogLevel::Error));
    // A trigger the controller does not know is reported as well, when it is set.
    b.anim->setTrigger("dance");
    EXPECT_EQ(b.h.engine.log.count(
                  "animator on body: no trigger \"dance\" in the controller; declare it with "
                  "trigger() or a transition"),
              1u);
}

// ---- Disabled animator ----------------------------------------------------------------------

TEST(Animator, DisabledAnimatorLeavesThePoseAndGoesOnFromThereWhenEnabled) {
    Body b;
    b.anim->play("shoot");
    // The first frame enters and ten more play: 10 * 0.02 = 0.2 s.
    b.h.step(11);  // 0.2 s into shoot: x = 10.4
    b.anim->enabled = false;
    b.h.step(50);
    EXPECT_NEAR(b.obj->localPosition().x, 10.4f, 1e-3f);
    b.obj->setLocalPosition({-3, 0, 0});  // another part of the game moves it meanwhile
    b.anim->setTrigger("hit");
    b.h.step(10);
    // A disabled animator writes no pose, so the position set from outside stays.
    EXPECT_FLOAT_EQ(b.obj->localPosition().x, -3.f);
    EXPECT_EQ(b.state(), "shoot");
    EXPECT_NEAR(b.anim->currentState().time, 0.2f, 1e-4f);
    // The trigger is accepted while the animator is disabled, but no pass takes it until the
    // animator is enabled again.
    EXPECT_TRUE(b.anim->isTriggerSet("hit"));
    b.anim->enabled = true;
    b.h.step(1);
    // The first pass after enabling takes the waiting trigger straight away.
    EXPECT_EQ(b.state(), "hit");
    b.obj->setActive(false);  // an inactive object's animator makes no pass either
    b.h.step(10);
    // Ten frames would have brought hit to 0.2 s; its time still stands at the entry.
    EXPECT_NEAR(b.anim->currentState().time, 0.f, 1e-6f);
}

// ---- State behaviours -----------------------------------------------------------------------

// Plays `next` when its state is entered.
class PlayOnEntry : public StateBehaviourOf<PlayOnEntry> {
  public:
    std::string next;
    // Calls play() from within the entry notice, while the animator is still in its pass.
    void stateEntered(Animator& a, const AnimatorStateInfo&, int) override { a.play(next); }
};

class Throws : public StateBehaviourOf<Throws> {
  public:
    void stateEntered(Animator&, const AnimatorStateInfo&, int) override {
        throw std::runtime_error("broken cue");
    }
};

// The throwing behaviour is added first, so the later two run only if its failure is contained.
// The last one then plays another state from inside the pass.
TEST(Animator, BehavioursRunInOrderAndMayPlayStatesAndAFailureIsLogged) {
    Harness h({.fps = 50});
    h.engine.log.setEcho(false);
    EntryLog log;
    auto c = std::make_shared<AnimatorController>();
    auto& start = c->state("start");
    start.addBehaviour<Throws>();
    start.addBehaviour<EntryCounter>().log = &log;
    start.addBehaviour<PlayOnEntry>().next = "landed";
    c->state("landed", ramp("landed", 5, 6, 1)).addBehaviour<EntryCounter>().log = &log;
    SceneObject& o = h.engine.createObject("cue");
    o.add<Animator>().controller = c;
    h.step(1);
    EXPECT_EQ(log, (EntryLog{"cue:start", "cue:landed"}));  // both in the first pass
    EXPECT_TRUE(h.engine.log.contains("animator on cue: state \"start\" behaviour: broken cue",
                                      LogLevel::Error));
    // The pose comes from the start of landed, so the state played by the behaviour was also
    // sampled in that first pass.
    EXPECT_NEAR(o.localPosition().x, 5.f, 1e-5f);
}

TEST(Animator, ControllerFaultsAreReportedOncePerController) {
    Harness h;
    h.engine.log.setEcho(false);
    auto c = std::make_shared<AnimatorController>();
    // Two faults: a `then` and a trigger transition that each lead to a state never described.
    c->state("a").then("nowhere");
    c->fromStateOnTrigger("a", "go", "missing");
    for (const char* name : {"one", "two"})
        h.engine.createObject(name).add<Animator>().controller = c;
    h.step(3);
    size_t lines = 0;
    for (const LogEntry& e : h.engine.log.entries()) lines += e.level == LogLevel::Error;
    // Two animators over three frames still give one line per fault, because the faults belong to
    // the shared controller.
    EXPECT_EQ(lines, 2u);
    // The message names the first animator that used the controller.
    EXPECT_TRUE(h.engine.log.contains(
        "animator on one: state \"a\" goes on to \"nowhere\", which is not a state; describe it "
        "or fix the name"));
}

// ---- Copies and controllers -----------------------------------------------------------------

TEST(Animator, SpawnedCopiesPlayOnTheirOwnObjectsWithTheirOwnBehaviours) {
    Harness h({.fps = 50});
    h.engine.log.setEcho(false);
    EntryLog log;
    auto c = std::make_shared<AnimatorController>();
    auto clip = std::make_shared<AnimationClip>("lift");
    // The curve names the child "bow", which has to be found under each copy's own object and not
    // under the template's.
    clip->curve("bow", Channel::PositionY, {{0, 0}, {1, 1}});
    c->state("rest").loop();
    c->state("lift", clip).addBehaviour<EntryCounter>().log = &log;
    c->anyStateOnTrigger("lift", "lift");
    auto templ = std::make_unique<SceneObject>("enemy");
    templ->addChild("bow");
    templ->add<Animator>().controller = c;
    // The resources take over the template, so it is fetched again by name below.
    h.engine.resources.addTemplate("enemy", std::move(templ));
    SceneObject& t = *h.engine.resources.loadTemplate("enemy");

    SceneObject& a = h.engine.spawn(t, {0, 0, 0}, quat(1, 0, 0, 0));
    SceneObject& b = h.engine.spawn(t, {5, 0, 0}, quat(1, 0, 0, 0));
    // Renamed before the first step, so that the shared log tells the copies apart.
    a.name = "a";
    b.name = "b";
    h.step(1);
    a.get<Animator>()->setTrigger("lift");
    // The first frame takes the trigger and enters lift at 0; the other 25 give 0.5 s, half of the
    // rise from 0 to 1.
    h.step(26);  // a: 0.5 s into lift
    EXPECT_NEAR(a.find("bow")->localPosition().y, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(b.find("bow")->localPosition().y, 0.f);
    // The template keeps its pose too: playing a copy must not write into what later copies are
    // made from.
    EXPECT_FLOAT_EQ(t.find("bow")->localPosition().y, 0.f);
    EXPECT_EQ(b.get<Animator>()->currentState().name, "rest");
    EXPECT_EQ(a.get<Animator>()->behaviour<EntryCounter>("lift")->entries, 1);
    EXPECT_EQ(b.get<Animator>()->behaviour<EntryCounter>("lift")->entries, 0);
    EXPECT_EQ(log, EntryLog{"a:lift"});
}

TEST(Animator, AnotherControllerStartsAfreshAtItsEntryState) {
    Body b;
    b.anim->play("shoot");
    b.anim->setTrigger("hit");
    b.h.step(3);
    auto other = std::make_shared<AnimatorController>();
    // The clip goes from 7 to 7, so x is 7 at any time and differs from every pose of the old
    // controller.
    other->state("stand", ramp("stand", 7, 7, 1)).loop();
    // Declared without a transition, so the name is known here but can lead nowhere.
    other->trigger("hit");
    b.anim->controller = other;
    EXPECT_FALSE(b.anim->isTriggerSet("hit"));
    b.h.step(1);
    EXPECT_EQ(b.state(), "stand");
    EXPECT_NEAR(b.obj->localPosition().x, 7.f, 1e-5f);
}

TEST(Animator, DestroyedAnimatorLeavesTheSystem) {
    Body b;
    b.h.step(1);
    // The system is looked up after a step and watched from outside, since the animator itself
    // cannot be asked once it is gone.
    AnimationSystem* sys = b.h.engine.system<AnimationSystem>();
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->animatorCount(), 1u);
    // The engine owned the object, so the pointers in `b` must not be used from here on.
    b.h.engine.destroy(*b.obj);
    b.h.step(2);
    EXPECT_EQ(sys->animatorCount(), 0u);
}

}  // namespace
}  // namespace sk

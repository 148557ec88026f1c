// The runner's bounce cycle, platform chain and contacts, in small fixture scenes and in the
// real scene 0.

#include <cmath>

#include "common/keys.h"
#include "platform/physics.h"
#include "runner/play/CameraFollow.h"
#include "runner/play/MovePlatform.h"
#include "runner/play/MoveUpDown.h"
#include "runner/services/Leaderboard.h"
#include "tests/runner/runner_fixture.h"

namespace sk {
namespace {

// A runner alone on an empty track: it bounces by itself; nothing to land on.
struct LoneRunner {
    explicit LoneRunner(int fps) : h({.fps = fps}) {
        h.engine.log.setEcho(false);
        errors.watch(h.engine.log);
        SceneObject& o = h.engine.createObject("Runner");
        o.setPosition({0, 0.75f, 0});
        bb = &o.add<BallBehavior>();
        bb->minimumValueOfT = 1;
        bb->maximumValueOfT = 2;
        bb->jumpSpeed = 3;  // overwritten by the first live step
        bb->fallSpeed = 40;
    }
    test::ErrorLines errors;  // first: it outlives the engine
    Harness h;
    BallBehavior* bb;
};

class BounceRate : public ::testing::TestWithParam<int> {};

// Notes the runner's z at every physics step that detects a landing (it is created after the
// runner, so its step runs right after the runner's).
class LandingProbe : public ComponentOf<LandingProbe> {
  public:
    SK_COMPONENT(LandingProbe)
    BallBehavior* bb = nullptr;
    std::vector<float> landings;
    void physicsStep() override {
        if (bb->isGrounded) landings.push_back(bb->object().position().z);
    }
};

// Landing z of bounce n is 6n at any frame rate: the rise stops short of it and the fall is
// straight down, and every bounce aims at an absolute z.
TEST_P(BounceRate, LandingZOfBounceNIsSixN) {
    LoneRunner r(GetParam());
    auto& probe = r.h.engine.createObject("probe").add<LandingProbe>();
    probe.bb = r.bb;
    r.h.runSeconds(8);
    std::vector<float>& landings = probe.landings;
    ASSERT_GE(landings.size(), 7u);
    EXPECT_FLOAT_EQ(landings[0], 0.f);  // the start position
    landings.erase(landings.begin());
    for (size_t n = 0; n < landings.size(); ++n) {
        const float target = 6.f * float(n + 1);
        EXPECT_LE(landings[n], target) << "bounce " << n + 1;
        EXPECT_GT(landings[n], target - 0.6f) << "bounce " << n + 1;
    }
    EXPECT_FLOAT_EQ(r.bb->jumpSpeed, 7.25f);
    EXPECT_FLOAT_EQ(r.bb->fallSpeed, 12.25f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BounceRate, ::testing::Values(30, 60, 144));

TEST(JumpCycle, FirstStepLandsAtTheStartAndTheSecondStartsTheBounce) {
    LoneRunner r(50);  // one physics step per frame
    r.h.step();        // first run, then the first physics step: a landing at the start position
    EXPECT_TRUE(r.bb->isGrounded);
    EXPECT_EQ(r.bb->ballPosZ, 0);
    r.h.step();
    EXPECT_EQ(r.bb->ballPosZ, 6);
    EXPECT_EQ(r.bb->currentstate, ballState::up);
    EXPECT_FALSE(r.bb->isGrounded);
}

TEST(JumpCycle, DeadRunnerSinksAtThreeTimesFallSpeedAndSubmitsEveryStep) {
    LoneRunner r(50);
    r.h.step(1);  // standing: no Jump routine runs yet (a running one would go on after death)
    r.bb->isDead = true;
    r.h.engine.store().setInt(keys::totalTiles, 17);
    const int64_t before = Leaderboard::submissions;
    const float y0 = r.bb->object().position().y;
    r.h.step(10);
    EXPECT_EQ(Leaderboard::submissions - before, 10);
    EXPECT_EQ(Leaderboard::lastScore, 17);
    // The Jump routine may still be falling too; the physics steps alone sink 3 × 12.25 × 0.02.
    EXPECT_LE(r.bb->object().position().y, y0 - 10 * 3 * 12.25f * 0.02f + 1e-3f);
}

// A landing marker in the layout the contacts rely on: root → holder → marker.
struct PlatformFixture {
    SceneObject* root;
    SceneObject* holder;
    SceneObject* marker;
    Collider* collider;
};

PlatformFixture platformFixture(Engine& e, const char* tag) {
    PlatformFixture f;
    f.root = &e.createObject("Platform");
    f.holder = &f.root->addChild("Holder");
    for (int i = 0; i < 6; ++i) f.holder->addChild("Child" + std::to_string(i));
    f.marker = f.holder->child(tag == std::string("ground") ? 1 : 0);
    f.marker->tag = tag;
    auto& box = f.marker->add<BoxCollider>();
    box.isTrigger = true;
    f.collider = &box;
    return f;
}

TEST(Contacts, SpeedUpReachesTheCeilingOnceAndStays) {
    LoneRunner r(50);
    r.h.step();
    struct Case {
        int tilesBefore;
        float expected;
    };
    r.bb->tilesCount = 249;
    const Case cases[] = {{249, 2.f}, {250, 2.004f}, {251, 2.004f}, {252, 2.004f}};
    for (const Case& c : cases) {
        ASSERT_EQ(r.bb->tilesCount, c.tilesBefore);
        PlatformFixture p = platformFixture(r.h.engine, "ground");
        r.bb->triggerEnter(*p.collider);
        EXPECT_NEAR(r.h.engine.time.timeScale(), c.expected, 1e-6) << "tile " << c.tilesBefore + 1;
    }
}

TEST(Contacts, LandingScoresFlattensSinksAndRemovesThePlatform) {
    LoneRunner r(50);
    r.h.step();
    const int64_t before = Leaderboard::submissions;
    PlatformFixture p = platformFixture(r.h.engine, "ground");
    Ref<SceneObject> root = p.root;
    r.bb->triggerEnter(*p.collider);
    EXPECT_EQ(r.bb->tilesCount, 1);
    EXPECT_EQ(r.h.engine.store().getInt(keys::totalTiles), 1);
    EXPECT_EQ(Leaderboard::submissions - before, 1);
    EXPECT_FALSE(p.marker->activeSelf());
    for (size_t i : {0u, 4u, 5u}) EXPECT_FALSE(p.holder->child(i)->activeSelf()) << i;
    for (size_t i : {2u, 3u}) EXPECT_TRUE(p.holder->child(i)->activeSelf()) << i;
    r.h.runSeconds(0.8);
    ASSERT_TRUE(root);
    EXPECT_NEAR(root->localScale().y, 0.1f, 1e-4);
    EXPECT_NEAR(root->localScale().x, 1.25f, 1e-4);
    EXPECT_NEAR(root->position().y, -5.f, 1e-4);
    r.h.runSeconds(1.3);
    EXPECT_FALSE(root);
    // A second landing below the stored best neither writes nor submits.
    r.h.engine.store().setInt(keys::totalTiles, 50);
    const int64_t mid = Leaderboard::submissions;
    PlatformFixture q = platformFixture(r.h.engine, "ground");
    r.bb->triggerEnter(*q.collider);
    EXPECT_EQ(r.h.engine.store().getInt(keys::totalTiles), 50);
    EXPECT_EQ(Leaderboard::submissions, mid);
}

TEST(Contacts, ScoreMilestonesAreRaisedOnceEver) {
    LoneRunner r(50);
    r.h.step();
    SaveStore& store = r.h.engine.store();
    r.bb->tilesCount = 199;
    PlatformFixture p = platformFixture(r.h.engine, "ground");
    r.bb->triggerEnter(*p.collider);
    EXPECT_EQ(store.getInt(keys::score200), 1);
    EXPECT_EQ(store.getInt(keys::ScoreTwoHundred), 1);
    EXPECT_EQ(store.getInt(keys::ScoreFiveHundred), 0);
    store.setInt(keys::ScoreTwoHundred, 0);  // claimed
    r.bb->tilesCount = 199;                  // another run reaching 200
    PlatformFixture q = platformFixture(r.h.engine, "ground");
    r.bb->triggerEnter(*q.collider);
    EXPECT_EQ(store.getInt(keys::ScoreTwoHundred), 0);
}

TEST(Contacts, BonusStreakSwitchesTheEffectOnAndANonBonusOff) {
    LoneRunner r(50);
    SceneObject& effect = r.h.engine.createObject("BonusEffect");
    effect.setActive(false);
    r.bb->bonusEffect = &effect;
    r.h.step();
    for (int i = 0; i < 3; ++i) {
        PlatformFixture b = platformFixture(r.h.engine, "bonus");
        r.bb->triggerEnter(*b.collider);
        EXPECT_FALSE(b.marker->activeSelf());
        for (size_t c : {1u, 2u, 3u}) EXPECT_FALSE(b.holder->child(c)->activeSelf());
    }
    EXPECT_EQ(r.bb->bonusCounter, 3);
    EXPECT_FALSE(effect.activeSelf());  // switched on by the next physics step
    r.h.step();
    EXPECT_TRUE(effect.activeSelf());
    PlatformFixture n = platformFixture(r.h.engine, "nonBonus");
    r.bb->triggerEnter(*n.collider);
    EXPECT_EQ(r.bb->bonusCounter, 0);
    EXPECT_FALSE(effect.activeSelf());
    EXPECT_TRUE(n.marker->activeSelf());  // the non-bonus marker itself stays on
}

TEST(Contacts, FallAfterALandingIsQuietOtherwiseFull) {
    LoneRunner r(50);
    r.h.step();
    SceneObject& fall = r.h.engine.createObject("FallCollider");
    auto& fc = fall.add<BoxCollider>();
    fc.isTrigger = true;
    r.h.engine.time.setTimeScale(1.7f);
    r.bb->isGroundCollider = true;
    r.bb->currentstate = ballState::down;
    r.bb->triggerEnter(fc);
    EXPECT_TRUE(r.bb->isDead);
    EXPECT_FALSE(r.bb->isGroundCollider);
    EXPECT_FLOAT_EQ(r.h.engine.time.timeScale(), 1.7f);
    EXPECT_EQ(r.bb->currentstate, ballState::down);
    r.bb->isDead = false;
    r.bb->triggerEnter(fc);  // no landing since: the full branch
    EXPECT_TRUE(r.bb->isDead);
    EXPECT_FLOAT_EQ(r.h.engine.time.timeScale(), 1.f);
    EXPECT_EQ(r.bb->currentstate, ballState::none);
}

// ---- The real scene -------------------------------------------------------------------------

TEST(RunnerScene, StartsWithFivePlatformsDroppingIntoPlaceAt6To30) {
    test::RunnerScene s;
    s.h.step(1);
    SceneObject* env = s.runner().environment.get();
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->childCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(env->child(i)->position().z, 6.f * float(i + 1));
        EXPECT_GT(env->child(i)->position().y, 0.6f);  // still dropping
    }
    EXPECT_EQ(s.runner().PosZ, 36);
    s.h.runSeconds(0.15);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(env->child(i)->position().y, 0.6f, 1e-4);
    EXPECT_EQ(s.store().getInt(keys::gamePlayed), 1);
    EXPECT_FALSE(s.runner().enabled);
}

TEST(RunnerScene, CountdownReleasesTheRunnerExactlyThreeSecondsAfterThePress) {
    test::RunnerScene s;
    s.h.step(5);
    s.tap("StartButton");  // the press lands in the first of these two frames, the click in the
                           // second
    const double clickTime = s.engine().time.gameTime();
    s.h.runUntil([&] { return s.runner().enabled; }, 5);
    EXPECT_NEAR(s.engine().time.gameTime() - clickTime, 3.0, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(DragMove::instance->hasGameStarted);
    EXPECT_FALSE(s.game().startButton->get<Button>()->interactable);
}

TEST(RunnerScene, DragKeepsTheGrabOffsetAndClampsAtTheTrackEdge) {
    test::RunnerScene s;
    // A still camera, so that one finger position always means one world x.
    s.engine().findWithTag("MainCamera")->get<CameraFollow>()->enabled = false;
    s.h.step(2);
    // Before the countdown nothing moves.
    s.h.press({540, 1400});
    s.h.step(2);
    s.h.drag({900, 1400});
    s.h.step(2);
    s.h.release({900, 1400});
    s.h.step(2);
    EXPECT_NEAR(s.runnerObject().position().x, 0.f, 1e-5);
    s.start();
    const float x0 = s.runnerObject().position().x;
    s.h.press({300, 1500});  // left of the runner: the runner must not jump under the finger
    s.h.step(2);
    EXPECT_FLOAT_EQ(s.runnerObject().position().x, x0);
    s.h.drag({400, 1000});  // right, and up (the vertical part is ignored)
    s.h.step(2);
    const float moved = s.runnerObject().position().x - x0;
    EXPECT_GT(moved, 0.1f);
    s.h.drag({400, 1800});
    s.h.step(2);
    EXPECT_FLOAT_EQ(s.runnerObject().position().x - x0, moved);
    s.h.drag({5000, 1500});
    s.h.step(2);
    EXPECT_FLOAT_EQ(s.runnerObject().position().x, 3.3f);
    s.h.drag({-5000, 1500});
    s.h.step(2);
    EXPECT_FLOAT_EQ(s.runnerObject().position().x, -3.3f);
    s.h.release({-5000, 1500});
    s.h.step(2);
    EXPECT_FLOAT_EQ(s.runnerObject().position().x, -3.3f);
}

TEST(RunnerScene, CameraHeightNeverChanges) {
    test::RunnerScene s;
    SceneObject* cam = s.engine().findWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    s.start();
    const float y = cam->position().y;
    float minZ = cam->position().z;
    for (int i = 0; i < 120; ++i) {
        s.h.step();
        EXPECT_FLOAT_EQ(cam->position().y, y);
    }
    EXPECT_GT(cam->position().z, minZ);  // it follows along z
}

TEST(MovingPlatforms, SlideBetweenTheBoundsAndBob) {
    test::ErrorLines errors;
    Harness h({.fps = 50});
    h.engine.log.setEcho(false);
    errors.watch(h.engine.log);
    SceneObject& runner = h.engine.createObject("Runner");
    auto& bb = runner.add<BallBehavior>();
    bb.enabled = false;
    bb.tilesCount = 100;
    int sliding = 0;
    std::vector<MovePlatform*> all;
    for (int i = 0; i < 400; ++i) {
        SceneObject& p = h.engine.createObject("P");
        auto& m = p.add<MovePlatform>();
        m.xValue = 2;
        all.push_back(&m);
    }
    h.runSeconds(0.2);
    for (auto* m : all) sliding += m->moveThisObject;
    EXPECT_NEAR(sliding / 400.0, 0.21, 0.06);

    MovePlatform* m = nullptr;
    for (auto* c : all)
        if (c->moveThisObject) m = c;
    ASSERT_NE(m, nullptr);
    // From the middle lane it moves right to 2, turns, goes to -2, turns: 1.5 units a second.
    float maxX = -10, minX = 10;
    const float start = m->object().position().x;
    h.runSeconds(1);
    EXPECT_NEAR(m->object().position().x - start, 1.5f, 0.05f);
    for (int i = 0; i < 400; ++i) {
        h.step();
        maxX = std::max(maxX, m->object().position().x);
        minX = std::min(minX, m->object().position().x);
    }
    EXPECT_NEAR(maxX, 2.f, 0.04f);
    EXPECT_NEAR(minX, -2.f, 0.04f);

    // Below a score of 100 nothing slides.
    bb.tilesCount = 99;
    SceneObject& q = h.engine.createObject("Q");
    auto& still = q.add<MovePlatform>();
    h.runSeconds(0.3);
    EXPECT_FALSE(still.moveThisObject);

    // Bobbing: up first, highest after 1.5 s, back after 3 s.
    SceneObject& bob = h.engine.createObject("Bob");
    bob.add<MoveUpDown>();
    h.step();
    const float y0 = bob.position().y;
    h.runSeconds(0.1);
    EXPECT_GT(bob.position().y, y0);
    h.runSeconds(1.4);
    const float top = bob.position().y;
    h.runSeconds(1.5);
    EXPECT_NEAR(bob.position().y, y0, 0.06f);
    EXPECT_NEAR(top - y0, 2.39f, 0.1f);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// A coin picked up after the balance changed elsewhere (a purchase on the start screen) adds one
// to the balance as it is, instead of writing back the runner's older copy.
TEST(Contacts, CoinAddsToTheBalanceAsStoredNow) {
    test::RunnerScene s;
    s.h.step(2);
    s.store().setInt(keys::coinsAmount, 300);
    s.engine().scenes.load(0);
    s.h.step(2);                               // the runner's first run has read 300
    s.store().setInt(keys::coinsAmount, 200);  // a prop bought for 100
    SceneObject& coin = s.engine().createObject("Coin");
    coin.tag = "Coin";
    auto& c = coin.add<SphereCollider>();
    c.isTrigger = true;
    s.runner().triggerEnter(c);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), 201);
}

// At 30 frames per second and the top speed the last fall of a bounce covers about 0.8 units in
// one frame: the landing still meets the platform's marker.
TEST(RunnerScene, LandingsAreMetAtThirtyFramesPerSecondAndTopSpeed) {
    test::RunnerScene s(30, 5);
    s.start();
    s.runner().tilesCount = 260;  // past the ceiling: the time scale goes to 2.004
    s.runner().minimumValueOfT = 2.004f;
    s.engine().time.setTimeScale(2.004f);
    // Keep the runner over the next platform as the autoplay would, by moving it directly.
    int landed = 0;
    for (int frame = 0; frame < 30 * 20 && !s.runner().isDead; ++frame) {
        BallBehavior& bb = s.runner();
        for (size_t i = 0; i < bb.environment->childCount(); ++i) {
            SceneObject* p = bb.environment->child(i);
            if (std::fabs(p->position().z - bb.groundPos.z) < 1.f) {
                vec3 pos = bb.object().position();
                bb.object().setPosition({p->position().x, pos.y, pos.z});
            }
        }
        const int before = bb.tilesCount;
        s.h.step();
        landed += bb.tilesCount - before;
    }
    EXPECT_FALSE(s.runner().isDead);
    EXPECT_GT(landed, 20);
}

}  // namespace
}  // namespace sk

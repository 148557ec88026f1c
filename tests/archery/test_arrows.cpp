// Arrows and tumbling projectiles: the timed removal, sticking, heart pickups, mission targets,
// and the single hit of a thrown projectile.

#include "tests/archery/archery_fixture.h"

namespace sk::test {
namespace {

class Arrows : public ArcheryTest {
  protected:
    // The match at `level` with its archers held; the test's objects stand above the course.
    void stage(int level) {
        startMatch(level);
        holdFire();
    }
    static constexpr vec3 kAbove{4, 20, 0};
    // An arrow flying right along y = kAbove.y at 10 units/s, no gravity.
    atkObjS& arrowFrom(vec3 at, float power = 50) {
        return launch("archery/arrow", at, {1, 0, 0}, power, /*gravity=*/false);
    }
};

TEST_F(Arrows, AnArrowThatMeetsNothingGoesAfterFiveSecondsAndOneThatMetSomethingStays) {
    stage(1);
    Ref<SceneObject> lone = &arrowFrom(kAbove, 0).object();
    // The second rests inside a plain trigger box: a contact whose tag matches no case.
    SceneObject& box = e.createObject("crate");
    box.setPosition(kAbove + vec3(6, 0, 0));
    box.add<BoxCollider>().isTrigger = true;
    Ref<SceneObject> met = &arrowFrom(kAbove + vec3(6, 0, 0), 0).object();
    h.runSeconds(4.9);
    EXPECT_TRUE(lone);
    h.runSeconds(0.2);
    EXPECT_FALSE(lone);
    h.runSeconds(3);
    EXPECT_TRUE(met);
}

TEST_F(Arrows, AnArrowFacesBackAlongItsFlight) {
    stage(1);
    atkObjS& a = launch("archery/arrow", kAbove, {1, 1, 0}, 12);
    h.step(3);
    const vec3 v = a.rig->velocity();
    EXPECT_LT(glm::dot(a.object().forward(), glm::normalize(v)), -0.99f);
}

// A flying arrow or fireball trails a streak back along its path, however it spins; once it
// stops (stuck in a platform, at rest) the streak is gone.
TEST_F(Arrows, AFlyingProjectileTrailsAStreakBackAlongItsPathAndNoneOnceItStops) {
    stage(1);
    const struct {
        const char* path;
        vec3 dir;
        float power;
    } cases[] = {{"archery/arrow", {1, 1, 0}, 50}, {"archery/fireball", {-1, 1, 0}, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        atkObjS& a = launch(c.path, kAbove, c.dir, c.power);
        h.step(4);
        SceneObject* streak = a.object().find("trail");
        ASSERT_NE(streak, nullptr);
        ASSERT_TRUE(streak->activeInHierarchy());
        const vec3 v = glm::normalize(a.rig->velocity());
        const vec3 back = streak->rotation() * vec3(0, 0, 1);
        EXPECT_LT(glm::dot(back, v), -0.95f) << "the streak points along the flight";
        EXPECT_GT(streak->localScale().z, 0.2f);
        EXPECT_NEAR(glm::distance(streak->position(), a.object().position()), 0, 1e-3f);
    }
    // An arrow into a platform: stuck, no streak.
    SceneObject& ground = spawn("archery/platform00", kAbove + vec3(3, -1, 0));
    (void)ground;
    atkObjS& a = launch("archery/arrow", kAbove + vec3(0, 1, 0), {1, -0.6f, 0}, 40, false);
    h.runSeconds(1.5);
    ASSERT_TRUE(a.object().find("trail"));
    EXPECT_FALSE(a.object().find("trail")->activeInHierarchy());
}

TEST_F(Arrows, AnArrowThroughAHeartGivesAHitPointRaisesEventTwoAndFliesOn) {
    for (int hp : {3, 2}) {
        stage(16);  // "2_1": the first heart wins
        archer().HP = hp;
        const Ref<SceneObject> oldIcon = archer().hearts.front();
        SceneObject& heart = spawn("heart", kAbove + vec3(2, 0, 0));
        heart.get<Animator>()->enabled = false;
        Ref<SceneObject> pickup = &heart;
        atkObjS& a = arrowFrom(kAbove);
        h.runSeconds(0.4);
        EXPECT_FALSE(pickup) << hp;
        EXPECT_EQ(archer().HP, 3) << hp;
        EXPECT_FALSE(oldIcon) << "icons rebuilt at " << hp;
        EXPECT_EQ(archer().hearts.size(), 3u);
        EXPECT_TRUE(gm().gameOverDO) << hp;
        EXPECT_EQ(countNamed("heart_hit"), 1);
        ASSERT_TRUE(a.rig);
        EXPECT_TRUE(a.rig->enabled);
        EXPECT_GT(a.object().position().x, kAbove.x + 3);  // it flew on
    }
}

TEST_F(Arrows, AMissionTargetCountsByItsNameBeforeTheFirstParenthesis) {
    const std::pair<const char*, bool> cases[] = {{"target03", true},
                                                  {"target03(Clone)", true},
                                                  {"target03 (2)", false},
                                                  {"target3(1)", false},
                                                  {"target04", false}};
    for (auto [name, counts] : cases) {
        stage(14);  // "10_2": two target03
        SceneObject& t = spawn("archery/target03", kAbove + vec3(3, -2, 0));
        t.name = name;
        atkObjS& a = arrowFrom(kAbove);
        h.runSeconds(0.5);
        EXPECT_EQ(gm().score, 1) << name;  // a defeated opponent whatever its name
        EXPECT_EQ(gm().missionCount, counts ? 1 : 2) << name;
        EXPECT_EQ(&a.object().root(), &t) << name;  // stuck in it
        EXPECT_FALSE(a.rig) << name;
        // The target takes no second arrow before the advance removes it.
        arrowFrom(kAbove);
        h.runSeconds(0.5);
        EXPECT_EQ(gm().score, 1) << name;
    }
}

TEST_F(Arrows, AnArrowInAnEnemyMovesWithItsBoneAndGoesWithIt) {
    stage(3);
    SceneObject& foeObj = spawn("archery/enemy03", kAbove + vec3(4, -1.2f, 0));
    foeObj.get<enemy>()->HP = 10;
    h.step();
    atkObjS& a = arrowFrom(kAbove);
    h.runSeconds(0.6);
    SceneObject* bone = foeObj.find("body/charters/Bip001");
    ASSERT_EQ(a.object().parent(), bone);
    EXPECT_FALSE(a.rig);
    EXPECT_FALSE(a.object().get<Collider>()->enabled);
    EXPECT_EQ(countNamed("enemy_hit"), 1);
    EXPECT_EQ(a.object().find("enemy_hit") != nullptr, true);  // the effect rides on the arrow
    // The bone moves and turns: the arrow keeps its place and its turn on it.
    const vec3 local = a.object().localPosition();
    const quat turn = a.object().localRotation();
    foeObj.get<Animator>()->enabled = false;
    bone->get<Animator>();
    foeObj.find("body/charters")->get<Animator>()->enabled = false;
    bone->setLocalEulerAngles({0, 0, 40});
    foeObj.setPosition(foeObj.position() + vec3(0, 2, 0));
    h.step(3);
    EXPECT_LT(distance(a.object().localPosition(), local), 1e-4f);
    EXPECT_GT(std::abs(glm::dot(a.object().localRotation(), turn)), 0.9999f);
    EXPECT_LT(distance(a.object().position(), bone->transformPoint(local)), 1e-4f);
    Ref<SceneObject> arrow = &a.object();
    e.destroy(foeObj);
    h.step();
    EXPECT_FALSE(arrow);
}

TEST_F(Arrows, AnArrowInAPlatformSticksInItAndAngersTheArcher) {
    stage(1);
    SceneObject& plat = spawn("archery/platform00", kAbove + vec3(4, 0.5f, 0));
    atkObjS& a = arrowFrom(kAbove);
    h.runSeconds(0.6);
    EXPECT_EQ(a.object().parent(), &plat);
    EXPECT_FALSE(a.rig);
    EXPECT_TRUE(archer().bodyAni->isTriggerSet("angry") || archer().bodyAni->isInState("angry"));
}

class Thrown : public Arrows {
  protected:
    // A stone thrown at the player's archer from 3 units to its right, at its chest.
    atkObjS& throwAtPlayer(enemy* thrower) {
        atkObjS& a = launch("archery/stone", archerObject().position() + vec3(3, 1.2f, 0),
                            {-1, 0, 0}, 60, /*gravity=*/false);
        a.enemyObj = thrower;
        return a;
    }
};

TEST_F(Thrown, AProjectileHitsThePlayerOnceAndStillGoesAfterFiveSeconds) {
    stage(3);
    enemy* thrower = foe();
    thrower->bodyAni->enabled = false;  // keep its triggers to look at them
    atkObjS& a = throwAtPlayer(thrower);
    Ref<SceneObject> stone = &a.object();
    h.runSeconds(0.8);
    EXPECT_EQ(archer().HP, 2);
    EXPECT_TRUE(a.hitDO);
    EXPECT_EQ(countNamed("people_hit"), 1);
    EXPECT_TRUE(thrower->bodyAni->isTriggerSet("happy"));
    // It touches the archer again: nothing more.
    a.object().setPosition(archerObject().position() + vec3(1.2f, 1.2f, 0));
    a.rig->setVelocity({-4, 0, 0});
    h.runSeconds(0.5);
    EXPECT_EQ(archer().HP, 2);
    EXPECT_EQ(countNamed("people_hit"), 0);  // the first effect has removed itself; no second
    h.runSeconds(3.5);                       // 4.8 s after the throw
    EXPECT_TRUE(stone);
    h.runSeconds(0.3);
    EXPECT_FALSE(stone);
}

TEST_F(Thrown, AThrowerThatIsGoneHearsNothing) {
    stage(3);
    enemy* thrower = foe();
    throwAtPlayer(thrower);
    e.destroy(thrower->object());
    h.runSeconds(0.8);
    EXPECT_EQ(archer().HP, 2);
    for (const LogEntry& l : e.log.entries()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(Thrown, EveryNewLandingOnAPlatformAngersTheThrower) {
    stage(3);
    enemy* thrower = foe();
    thrower->bodyAni->enabled = false;
    SceneObject& plat = spawn("archery/platform01", kAbove);
    int angry = 0;
    for (int drop = 0; drop < 3; ++drop) {
        atkObjS& a = launch("archery/stone", kAbove + vec3(0, 2, 0), {0, -1, 0}, 0);
        a.enemyObj = thrower;
        h.runSeconds(1.0);
        if (thrower->bodyAni->isTriggerSet("angry")) ++angry;
        thrower->bodyAni->resetTrigger("angry");
        EXPECT_FALSE(a.hitDO);
        e.destroy(a.object());
        h.step();
    }
    EXPECT_EQ(angry, 3);
    (void)plat;
}

TEST_F(Thrown, PowerZeroJustDrops) {
    stage(3);
    atkObjS& a = launch("archery/axe", kAbove, {-1, 0, 0}, 0);
    h.runSeconds(0.5);
    const vec3 v = a.rig->velocity();
    EXPECT_NEAR(v.x, 0.f, 1e-4f);
    EXPECT_LT(v.y, -4.f);
    EXPECT_LT(glm::length(a.rig->angularVelocity()), 1e-4f);
}

}  // namespace
}  // namespace sk::test

// The enemy archer: hit points, the mission event of its name, its turn and its throw.

#include "tests/archery/archery_fixture.h"

namespace sk::test {
namespace {

class EnemyArcher : public ArcheryTest {
  protected:
    // A copy of enemy template `kind` standing above the course, out of the match's way.
    enemy& standIn(int kind, const std::string& name, int hp) {
        SceneObject& o = spawn(("archery/enemy0" + std::to_string(kind)).c_str(), {8, 20, 0});
        o.name = name;
        enemy& en = *o.get<enemy>();
        en.HP = hp;
        h.step();  // its first run
        return en;
    }
    // An arrow from 3 units to the left of `en`, at its chest, flying straight at it.
    void shootAt(const enemy& en) {
        launch("archery/arrow", en.object().position() + vec3(-3, 1.2f, 0), {1, 0, 0}, 50,
               /*gravity=*/false);
        h.runSeconds(0.5);
    }
    static int countStuckIn(const enemy& en) {
        int n = 0;
        for (auto& c : en.object().find("body/charters/Bip001")->children())
            if (c->get<atkObjS>()) ++n;
        return n;
    }
};

TEST_F(EnemyArcher, ItSurvivesOneArrowFewerThanItsHitPoints) {
    startMatch(3);
    holdFire();
    for (int hp : {1, 3}) {
        enemy& en = standIn(0, "enemy00_test", hp);
        for (int arrow = 1; arrow <= hp; ++arrow) {
            EXPECT_FALSE(en.dieDO) << hp << " before arrow " << arrow;
            shootAt(en);
        }
        EXPECT_TRUE(en.dieDO) << hp;
        EXPECT_EQ(en.HP, 0);
        EXPECT_FALSE(en.object().get<Collider>()->enabled);
        EXPECT_FALSE(en.jiantou->activeSelf());
        EXPECT_EQ(countStuckIn(en), hp);
        shootAt(en);  // a later arrow flies through
        EXPECT_EQ(countStuckIn(en), hp);
    }
}

TEST_F(EnemyArcher, ItsNameBeforeTheFirstUnderscoreChoosesTheMissionEvent) {
    const std::pair<const char*, bool> cases[] = {{"enemy02_x", true},  {"enemy02_brute_(2)", true},
                                                  {"enemy02", true},    {"enemy02x", false},
                                                  {"enemy03_x", false}, {"xenemy02_", false}};
    for (auto [name, counts] : cases) {
        startMatch(8);  // "5_3": three kills of enemy02
        holdFire();
        enemy& en = standIn(2, name, 1);
        shootAt(en);
        ASSERT_TRUE(en.dieDO) << name;
        EXPECT_EQ(gm().score, 1) << name;  // a defeated opponent either way
        EXPECT_EQ(gm().missionCount, counts ? 2 : 3) << name;
    }
}

TEST_F(EnemyArcher, ItWaitsForItsTurnAndThrowsOncePerTurn) {
    startMatch(3);
    archer().enabled = false;  // the player never shoots: no turn is ever given
    h.runSeconds(8);
    enemy& en = *foe();
    EXPECT_EQ(en.stateNum, stateWaiting);
    int throws = 0;
    h.afterEachFrame = [&] {
        for (SceneObject* o : e.findAllWithTag(tags::atkObj))
            if (atkObjS* a = o->get<atkObjS>(); a && !a->jianDO && a->enemyObj == &en && !a->hitDO)
                if (o->name != "counted") ++throws, o->name = "counted";
    };
    en.stateNum = stateBeginAim;  // the manager's turn
    h.runSeconds(6);
    h.afterEachFrame = nullptr;
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(en.stateNum, stateWaiting);
}

TEST_F(EnemyArcher, ItsPowerFollowsTheAimAndVariesByAQuarter) {
    startMatch(3);
    holdFire();
    enemy& en = standIn(1, "enemy01_test", 5);
    en.enabled = true;
    // One aim point 2 units ahead of the bow.
    SceneObject& p = en.points->addChild("two");
    p.setPosition(en.fireForward->position() + vec3(-2, 0, 0));
    en.point = {&p};
    en.points = nullptr;          // keep the point where it is
    en.bodyAni->enabled = false;  // and the bow still: the body's poses move the shoulder
    for (int shot = 0; shot < 30; ++shot) {
        en.stateNum = stateBeginAim;
        ASSERT_TRUE(runUntil([&] { return en.stateNum == stateShoot; }, 10));
        EXPECT_NEAR(en.powerTemp, 2 * en.power, 0.05f * en.power);
        const float aimed = en.powerTemp;
        h.step();
        atkObjS* thrown = nullptr;
        for (SceneObject* o : e.findAllWithTag(tags::atkObj))
            if (atkObjS* a = o->get<atkObjS>(); a && a->enemyObj == &en) thrown = a;
        ASSERT_NE(thrown, nullptr);
        EXPECT_GE(thrown->power, 0.75f * aimed - 1e-3f);
        EXPECT_LE(thrown->power, 1.25f * aimed + 1e-3f);
        EXPECT_FALSE(thrown->jianDO);
        e.destroy(thrown->object());
    }
}

TEST_F(EnemyArcher, ADeadEnemyIgnoresItsTurn) {
    startMatch(3);
    holdFire();
    enemy& en = standIn(0, "enemy00_dead", 1);
    en.enabled = true;
    shootAt(en);
    ASSERT_TRUE(en.dieDO);
    // The match removes the defeated enemy a second after its death: it is watched while it lasts.
    Ref<enemy> dead = &en;
    en.stateNum = stateBeginAim;
    int framesWatched = 0;
    EXPECT_TRUE(runUntil(
        [&] {
            if (!dead) return true;
            EXPECT_EQ(dead->stateNum, stateBeginAim) << "after " << framesWatched << " frames";
            ++framesWatched;
            return false;
        },
        3));
    EXPECT_GT(framesWatched, 5);
    EXPECT_EQ(gm().score, 1);  // and it was defeated once
}

TEST_F(EnemyArcher, ItTurnsItsAimPointsToThePlayerBeforeEachAim) {
    startMatch(3);
    holdFire();
    enemy& en = *foe();
    en.enabled = true;
    en.stateNum = stateBeginAim;
    h.step();
    const vec3 toPlayer = glm::normalize(archerObject().position() - en.points->position());
    EXPECT_NEAR(glm::dot(en.points->forward(), toPlayer), 1.f, 1e-4f);
    EXPECT_TRUE(en.bodyAni->isTriggerSet("atk") || en.bodyAni->isInState("aim"));
}

}  // namespace
}  // namespace sk::test

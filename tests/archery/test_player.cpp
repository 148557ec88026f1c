// The player's archer: the shot cycle with its aim glide and power, heart icons and hit points,
// and the demonstration archer of the menu.

#include "tests/archery/archery_fixture.h"

namespace sk::test {
namespace {

class PlayerArcher : public ArcheryTest {
  protected:
    // Stops the match's turn-taking so a test can run the archer's cycle by hand.
    void aloneOnStage() {
        for (SceneObject* o : e.findAllWithTag(tags::enemy)) e.destroy(*o);
        gm().enabled = false;
        archer().stopAllRoutines();
        archer().stateNum = stateWaiting;
        h.step();
    }
    // The newest of the player's arrows.
    atkObjS* newestArrow() {
        atkObjS* found = nullptr;
        for (SceneObject* o : e.findAllWithTag(tags::atkObj))
            if (atkObjS* a = o->get<atkObjS>(); a && a->jianDO) found = a;
        return found;
    }
};

TEST_F(PlayerArcher, PowerIsCappedAtThreeUnitsOfAimAndVariesByHalf) {
    startMatch(1);
    aloneOnStage();
    control& c = archer();
    // An aim point 5 units from the bow: the power counts 3 of them; the indicator shows 1.5.
    SceneObject& far = c.target->parent()->addChild("pointM");
    far.setPosition(c.fireForward->position() + vec3(3, 4, 0));
    c.point = {&far};
    float lowest = 1e9f, highest = 0;
    for (int shot = 0; shot < 40; ++shot) {
        c.stateNum = stateBeginAim;
        ASSERT_TRUE(runUntil([&] { return c.stateNum == stateShoot; }, 10));
        EXPECT_FLOAT_EQ(c.powerTemp, 3 * c.power);
        EXPECT_NEAR(c.jiantou->localScale().z, 1.5f, 1e-4f);
        EXPECT_TRUE(c.jiantou->activeSelf());
        h.step();
        EXPECT_FALSE(c.jiantou->activeSelf());
        atkObjS* arrow = newestArrow();
        ASSERT_NE(arrow, nullptr);
        lowest = std::min(lowest, arrow->power);
        highest = std::max(highest, arrow->power);
        EXPECT_GE(arrow->power, 1.5f * c.power - 1e-3f);
        EXPECT_LE(arrow->power, 4.5f * c.power + 1e-3f);
        e.destroy(arrow->object());
    }
    EXPECT_LT(lowest, 2.0f * c.power);  // the variation spreads over its whole range
    EXPECT_GT(highest, 4.0f * c.power);
}

TEST_F(PlayerArcher, TheAimPointsNameChoosesThePose) {
    startMatch(1);
    aloneOnStage();
    control& c = archer();
    SceneObject* aim = c.target->parent();
    const std::pair<const char*, const char*> cases[] = {
        {"pointU", "atkU"}, {"pointM", "atkM"}, {"pointD", "atkD"}, {"pointX", nullptr}};
    for (auto [name, trigger] : cases) {
        SceneObject& p = aim->addChild(name);
        p.setLocalPosition({1.5f, 1.f, 0});
        c.point = {&p};
        for (const char* t : {"atkU", "atkM", "atkD"}) c.bodyAni->resetTrigger(t);
        c.stateNum = stateBeginAim;
        c.enabled = true;
        // One frame of the cycle, before the animator consumes the trigger.
        c.frame();
        for (const char* t : {"atkU", "atkM", "atkD"})
            EXPECT_EQ(c.bodyAni->isTriggerSet(t), trigger && std::string(t) == trigger)
                << name << t;
        EXPECT_EQ(c.stateNum, stateAiming);
        EXPECT_EQ(c.pointTemp.get(), &p);
        EXPECT_EQ(c.target->localPosition(), vec3(0.f));  // the glide starts at the parent's origin
    }
}

TEST_F(PlayerArcher, AHeartPickupGivesBackOneHitPointUpToThree) {
    const std::pair<int, int> cases[] = {{3, 3}, {2, 3}, {1, 2}, {5, 3}};
    for (auto [before, after] : cases) {
        startMatch(1);
        control& c = archer();
        c.HP = before;
        const Ref<SceneObject> oldIcon = c.hearts.empty() ? nullptr : c.hearts.front();
        c.addHeart();
        h.step();
        EXPECT_EQ(c.HP, after) << before;
        ASSERT_EQ(c.hearts.size(), size_t(after));
        EXPECT_FALSE(oldIcon) << "the row is rebuilt whole";
        for (auto& icon : c.hearts) {
            ASSERT_TRUE(icon);
            EXPECT_TRUE(icon->activeInHierarchy());
            EXPECT_EQ(icon->parent(), c.heart->parent());
        }
    }
}

TEST_F(PlayerArcher, TheLastHitPointTakesTheArcherOutOfPlay) {
    startMatch(3);
    control& c = archer();
    c.HP = 1;
    c.hit();
    h.step();
    EXPECT_EQ(c.HP, 0);
    EXPECT_TRUE(c.hearts.empty());
    EXPECT_TRUE(c.gameOverDO);
    // Out of play the frame does nothing, not even the Delete key.
    e.store().setInt(keys::coinsAmount, 9);
    gm().enabled = false;  // the manager reads the key too
    c.stateNum = stateBeginAim;
    h.key(Key::Delete);
    h.step(2);
    EXPECT_EQ(c.stateNum, stateBeginAim);
    EXPECT_TRUE(e.store().hasKey(keys::coinsAmount));
}

TEST_F(PlayerArcher, ASecondHitOnAFallenArcherStartsNoSecondLosingSequence) {
    startMatch(3);
    holdFire();
    gm().score = gm().scoreTemp = 3;
    archer().HP = 1;
    archer().hit();
    h.runSeconds(0.5);
    archer().hit();  // another throw lands on the fallen archer
    h.runSeconds(0.6);
    ASSERT_TRUE(gm().reliveUI->activeSelf());
    gm().btnRelive();
    h.runSeconds(1.5);  // a second losing sequence would offer the relive again now
    EXPECT_FALSE(gm().reliveUI->activeSelf());
    EXPECT_EQ(archer().HP, 3);
}

TEST_F(PlayerArcher, AJumpSwitchesTheColliderOffUntilTheLanding) {
    startMatch(1);
    aloneOnStage();
    control& c = archer();
    Collider& col = *archerObject().get<Collider>();
    SceneObject& stage = spawn("archery/platform01", {12, 1.5f, 0});
    c.jump(stage);
    EXPECT_FALSE(col.enabled);
    h.runSeconds(0.2);
    EXPECT_TRUE(c.jumpDO);
    EXPECT_FALSE(col.enabled);
    ASSERT_TRUE(runUntil([&] { return !c.jumpDO; }, 5));
    EXPECT_TRUE(col.enabled);
    EXPECT_LT(distance(archerObject().position(), stage.position()), 0.05f);
}

TEST_F(PlayerArcher, TheDemonstrationArcherShootsForeverWithoutTheManager) {
    // The match archer made a demonstration archer before its first run: the match goes on
    // around it, and its enemy would take a turn if the archer ever handed one over.
    ASSERT_TRUE(e.loadSceneNow("gameMission"));
    control& c = archer();
    c.mainDO = true;
    c.fireCD = 2;
    SceneObject& hearts = *c.heart->parent();
    std::vector<double> shots, aims;
    int last = c.stateNum;
    bool enemyAimed = false;
    h.afterEachFrame = [&] {
        if (last == stateShoot && c.stateNum == stateWaiting) shots.push_back(now());
        if (last != stateBeginAim && c.stateNum == stateBeginAim) aims.push_back(now());
        last = c.stateNum;
        if (enemy* f = foe(); f && f->stateNum != stateWaiting) enemyAimed = true;
    };
    h.runSeconds(16);
    h.afterEachFrame = nullptr;
    ASSERT_GE(shots.size(), 3u);
    EXPECT_NEAR(aims.front(), 1.0, 0.021);
    for (size_t i = 0; i + 1 < aims.size(); ++i) EXPECT_NEAR(aims[i + 1] - shots[i], 2.0, 0.021);
    EXPECT_FALSE(enemyAimed);
    EXPECT_TRUE(c.hearts.empty());
    EXPECT_EQ(hearts.childCount(), 1u);  // only the hidden icon template
}

}  // namespace
}  // namespace sk::test

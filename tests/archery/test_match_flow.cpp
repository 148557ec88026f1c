// The match manager: the level key, the course, turn hand-over, the advance, losing with and
// without the relive offer, pause, the Delete key and the scene buttons.

#include <cmath>

#include "tests/archery/archery_fixture.h"
#include "tests/support/error_lines_check.h"

namespace sk::test {
namespace {

// Runs real matches through the scene and checks the manager's public state at chosen moments of
// simulated time. A test starts a level with startMatch, often stops the archers from shooting
// with holdFire, triggers an event such as enemyDie or hit by hand, then lets the time pass that
// the manager waits before reacting. Delays are checked by bracketing them, once just before they
// are due and once just after, or by a per-frame callback that records state changes.
class MatchFlow : public ArcheryTest {};

// The fixture on its own, outside a test body, to show its check at work.
struct ArcheryScene : ArcheryTest {
    void TestBody() override {}
    Engine& engine() { return e; }
    using ArcheryTest::errors;
    using ArcheryTest::h;
    using ArcheryTest::startMatch;
};

TEST(ArcheryTestFixture, FailsTheTestOnAnErrorLineItDidNotDeclare) {
    expectTheFixtureFailsOnUndeclaredErrors([] {
        auto s = std::make_unique<ArcheryScene>();
        s->startMatch(1);
        return s;
    });
}

TEST_F(MatchFlow, TheStoredLevelIsPlayedAndAMissingOneStartsLevelOne) {
    startMatch(0);
    EXPECT_EQ(gm().level, 1);
    EXPECT_EQ(e.store().getInt(keys::level), 1);
    EXPECT_TRUE(e.log.contains("level1"));

    // startMatch(0) leaves the stored level as it is, so the 7 written here is what the match
    // reads. A non-zero argument is stored first, as the 101 in the next test shows.
    e.store().setInt(keys::level, 7);
    startMatch(0);
    EXPECT_EQ(gm().level, 7);
    EXPECT_TRUE(e.log.contains("level7"));
    // The level's table entry is split at the underscore: the type stays as text in sArray[0], and
    // the number after it becomes the missionCount of 3.
    ASSERT_EQ(gm().sArray.size(), 2u);
    EXPECT_EQ(gm().sArray[0], "4");
    EXPECT_EQ(gm().missionCount, 3);
}

// Winning level 100 stores 101; a table lookup there would read past the end. The match plays
// the last level again and leaves the stored value alone.
TEST_F(MatchFlow, ALevelPastTheLastPlaysTheLastOne) {
    startMatch(101);
    EXPECT_EQ(gm().level, 100);
    EXPECT_EQ(gm().missionCount, 8);
    EXPECT_EQ(e.store().getInt(keys::level), 101);
    // The low end is handled differently from the high end: a level below 1 is replaced by 1 in
    // the store too, while 101 stayed there.
    e.store().setInt(keys::level, -4);
    startMatch(0);
    EXPECT_EQ(gm().level, 1);
    EXPECT_EQ(e.store().getInt(keys::level), 1);
}

TEST_F(MatchFlow, EachNewPlatformLiesAboutTwelveAheadWithItsOpponent) {
    startMatch(5);  // "7_2": opponents are enemies or the target00 mission object
    holdFire();
    int targets = 0, enemies = 0;
    for (int i = 0; i < 60; ++i) {
        const vec3 before = gm().platformLast->position();
        gm().enemyDie(*e.findWithTag(tags::player));  // any object: only the advance matters here
        // Cleared before the delayed advance runs, so that the advance does not remove the player
        // object passed in above; the next pass looks it up again.
        gm().enemyObjTemp = nullptr;
        // The advance comes one second after enemyDie, so 1.02 seconds is just enough to have the
        // new platform in place.
        h.runSeconds(1.02);
        const vec3 p = gm().platformLast->position();
        EXPECT_GE(p.x - before.x, 11.f - 1e-3f);
        EXPECT_LE(p.x - before.x, 12.5f + 1e-3f);
        // The height range is absolute, while the x range is measured from the previous platform.
        // Heights therefore cannot drift up or down over a long match.
        EXPECT_GE(p.y, -1.5f - 1e-3f);
        EXPECT_LE(p.y, 2.f + 1e-3f);
        EXPECT_EQ(gm().platformLast->tag, tags::platform);
        // An opponent belongs to the new platform if it stands exactly at its position. Those of
        // earlier stages are at least 11 units away and are not counted again.
        for (SceneObject* o : e.findAllWithTag(tags::obj))
            if (distance(o->position(), p) < 1e-3f) {
                ++targets;
                EXPECT_EQ(o->name, "target00");
            }
        for (SceneObject* o : e.findAllWithTag(tags::enemy))
            if (distance(o->position(), p) < 1e-3f) ++enemies;
    }
    // Exactly one opponent per advance, of either kind. At 40 % about 24 of the 60 are targets,
    // and the bounds accept 13 to 35.
    EXPECT_EQ(targets + enemies, 60);
    EXPECT_GT(targets, 12);  // about 40 %
    EXPECT_LT(targets, 36);
}

TEST_F(MatchFlow, HeartChanceZeroPlacesNoneAndHundredOneWithEveryPlatform) {
    for (float chance : {0.f, 100.f}) {
        startMatch(1);
        holdFire();
        gm().glHeart = chance;
        for (int i = 0; i < 10; ++i) {
            gm().enemyDie(*e.findWithTag(tags::player));
            gm().enemyObjTemp = nullptr;
            h.runSeconds(1.02);
            if (chance > 0) {
                SceneObject* heart = nullptr;
                const vec3 p = gm().platformLast->position();
                // The heart belonging to this platform hangs 5 units before it in x. Its height
                // above the platform must be a whole number from 0 to 3.
                for (SceneObject* o : e.findAllWithTag(tags::heart))
                    if (std::abs(o->position().x - (p.x - 5)) < 1e-3f) heart = o;
                ASSERT_NE(heart, nullptr);
                const float up = heart->position().y - p.y;
                EXPECT_TRUE(up > -1e-3f && up < 3 + 1e-3f && std::abs(up - std::round(up)) < 1e-3f);
            }
        }
        // Nothing collects the hearts here, so they add up over the ten advances, and the fresh
        // match for the second chance starts without any.
        EXPECT_EQ(e.findAllWithTag(tags::heart).size(), chance > 0 ? 10u : 0u);
    }
}

// Watches the archers' shot cycles and notes when each shot left and each turn was given.
struct TurnLog {
    // Times from now(), in the order they happened, so entries with the same index can be paired.
    // A shot is the change from stateShoot to stateWaiting, a turn the entry into stateBeginAim.
    std::vector<double> playerShots, enemyShots, playerTurns, enemyTurns;
};

TEST_F(MatchFlow, TurnsPassOneAndAHalfSecondsAfterEachShot) {
    startMatch(1);
    foe()->HP = 1000;  // the duel goes on whatever hits
    archer().HP = 1000;
    TurnLog log;
    int lastPlayer = archer().stateNum, lastEnemy = foe()->stateNum;
    // foe() is dereferenced after each frame, so the opponent has to survive the whole run; the
    // raised hit points see to that as well.
    h.afterEachFrame = [&] {
        const int p = archer().stateNum, q = foe()->stateNum;
        if (lastPlayer == stateShoot && p == stateWaiting) log.playerShots.push_back(now());
        if (lastEnemy == stateShoot && q == stateWaiting) log.enemyShots.push_back(now());
        if (p == stateBeginAim && lastPlayer != stateBeginAim) log.playerTurns.push_back(now());
        if (q == stateBeginAim && lastEnemy != stateBeginAim) log.enemyTurns.push_back(now());
        lastPlayer = p;
        lastEnemy = q;
    };
    h.runSeconds(20);
    // The callback refers to local variables and must be removed before they go out of scope.
    h.afterEachFrame = nullptr;
    ASSERT_GE(log.playerShots.size(), 3u);
    ASSERT_GE(log.enemyShots.size(), 2u);
    // The first aim begins 1 second after the scene starts.
    EXPECT_NEAR(log.playerTurns.front(), 1.0, 0.021);
    // Each enemy turn follows a player shot by 1.5 s; each later player turn an enemy shot.
    ASSERT_GE(log.enemyTurns.size(), log.enemyShots.size());
    // The player opens the match, so there must be one more player turn than enemy shots; the loop
    // below reads playerTurns[i + 1]. A player shot at 3.0 s, for example, means an enemy turn at
    // 4.5 s and, after the enemy's shot, the next player turn 1.5 s later.
    ASSERT_GT(log.playerTurns.size(), log.enemyShots.size());
    for (size_t i = 0; i < log.enemyShots.size(); ++i) {
        EXPECT_NEAR(log.enemyTurns[i] - log.playerShots[i], 1.5, 0.021) << i;
        EXPECT_NEAR(log.playerTurns[i + 1] - log.enemyShots[i], 1.5, 0.021) << i;
    }
}

TEST_F(MatchFlow, WithNoEnemyThePlayerShootsAgainFourAndAHalfSecondsLater) {
    startMatch(1);
    e.destroy(*e.findWithTag(tags::enemy));
    h.step();
    // -1 means not seen yet, so just the first shot and the first aim after it are kept.
    double shot = -1, turn = -1;
    int last = archer().stateNum;
    h.afterEachFrame = [&] {
        const int s = archer().stateNum;
        if (last == stateShoot && s == stateWaiting && shot < 0) shot = now();
        if (shot >= 0 && turn < 0 && s == stateBeginAim && last != stateBeginAim) turn = now();
        last = s;
    };
    h.runSeconds(10);
    h.afterEachFrame = nullptr;
    ASSERT_GE(shot, 0);
    // If no new aim came, turn is still -1 and the difference is negative, so this check fails as
    // well.
    EXPECT_NEAR(turn - shot, 4.5, 0.021);
}

TEST_F(MatchFlow, ADefeatedOpponentMovesThePlayerOnAndTheNextAppears) {
    startMatch(5);
    holdFire();
    archer().enabled = true;  // it carries the jump out
    archer().stateNum = stateWaiting;
    // The opening aim is still pending from the start of the match. Left running, it could begin
    // during the jump and spoil the landing time measured below.
    archer().stopAllRoutines();
    SceneObject& target = spawn("archery/target03", gm().platformLast->position());
    Ref<SceneObject> gone = &target;
    // Kept before the advance replaces platformLast: the archer jumps to the platform where the
    // opponent stood, not to the new one.
    const Ref<SceneObject> stage = gm().platformLast;
    gm().enemyDie(target);
    EXPECT_EQ(gm().score, 1);
    // The score rises at once, but removal, jump and new platform wait one second; 0.98 and then
    // 0.04 more put a check on either side of it.
    h.runSeconds(0.98);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(archer().jumpDO);
    h.runSeconds(0.04);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(archer().jumpDO);
    EXPECT_EQ(archer().targetJump.get(), stage.get());
    EXPECT_NE(gm().platformLast.get(), stage.get());
    EXPECT_EQ(countNamed("target_dead"), 1);  // a "tar…" leaves its effect where it stood
    // The jump lands within 0.05 units and the next aim begins 0.3 s later.
    ASSERT_TRUE(runUntil([&] { return !archer().jumpDO; }, 5));
    const double landed = now();
    EXPECT_LT(distance(archerObject().position(), stage->position()), 0.05f);
    ASSERT_TRUE(runUntil([&] { return archer().stateNum != stateWaiting; }, 2));
    EXPECT_NEAR(now() - landed, 0.3, 0.021);
}

class Losing : public ArcheryTest {
  protected:
    // Takes the archer's last hit point on the given level with the given number of defeats. The
    // losing sequence has then just begun, and the caller advances time from there.
    void fall(int level, int score) {
        startMatch(level);
        holdFire();
        // Both values are set together so that the manager's score watch sees no new defeat and
        // does not count one towards the mission.
        gm().score = gm().scoreTemp = score;
        archer().HP = 1;
        archer().hit();
    }
    // The win uses the same panel with another text, so the panel being visible does not prove a
    // loss.
    bool failed() {
        return gm().gameOverUI->activeSelf() && gm().gameOverText->text == "Level Failed";
    }
};

TEST_F(Losing, BelowThreeDefeatsTheFailureScreenComesASecondLater) {
    for (int score : {0, 1, 2}) {
        fall(3, score);
        EXPECT_EQ(archer().HP, 0);
        EXPECT_TRUE(archer().hearts.empty());
        h.runSeconds(0.96);
        EXPECT_FALSE(gm().gameOverUI->activeSelf()) << score;
        h.runSeconds(0.06);
        EXPECT_TRUE(failed()) << score;
        EXPECT_FALSE(gm().reliveUI->activeSelf());
        EXPECT_EQ(gm().btnNextObj->find("Text")->get<Label>()->text, "Play");
        EXPECT_TRUE(gm().btnNextObj->activeSelf());
        EXPECT_EQ(e.store().getInt(keys::level), 3);  // the same level again
    }
}

TEST_F(Losing, FromThreeDefeatsTheReliveOfferRunsFourSecondsOfGameTime) {
    fall(3, 3);
    h.runSeconds(1.02);
    ASSERT_TRUE(gm().reliveUI->activeSelf());
    EXPECT_TRUE(gm().reliveTimeDO);
    EXPECT_FALSE(gm().btnReliveObj->activeSelf());
    // The offer opened at 1 s and would end at 5 s. This reaches 4.92 s, with the bar about 0.98
    // full; the 0.14 below goes past the end to 5.06 s.
    h.runSeconds(3.9);
    EXPECT_TRUE(gm().reliveUI->activeSelf());
    EXPECT_NEAR(gm().reliveTime->fillAmount(), 3.9f / 4.f, 0.02f);
    h.runSeconds(0.14);
    EXPECT_FALSE(gm().reliveUI->activeSelf());
    EXPECT_TRUE(failed());
}

TEST_F(Losing, PauseFreezesTheCountdownAndResumeFinishesIt) {
    fall(3, 4);
    h.runSeconds(2.02);  // one second into the countdown
    const float filled = gm().reliveTime->fillAmount();
    gm().btnPause();
    // Far longer than the four-second countdown, so a countdown that ignored the pause would have
    // run out here.
    h.runSeconds(10);
    EXPECT_EQ(gm().reliveTime->fillAmount(), filled);
    EXPECT_TRUE(gm().reliveUI->activeSelf());
    gm().btnResume();
    // Without the paused stretch this makes 4.92 s since the fall, just short of the end at 5 s;
    // the next 0.2 s crosses it.
    h.runSeconds(2.9);
    EXPECT_TRUE(gm().reliveUI->activeSelf());
    h.runSeconds(0.2);
    EXPECT_TRUE(failed());
}

TEST_F(Losing, AReliveRestoresThreeHeartsAndANewAim) {
    fall(3, 3);
    h.runSeconds(1.5);
    archer().stopAllRoutines();  // its first aim's routine waited while it was held
    archer().enabled = true;
    gm().btnRelive();
    EXPECT_FALSE(gm().reliveUI->activeSelf());
    EXPECT_FALSE(gm().reliveTimeDO);
    EXPECT_EQ(archer().HP, 3);
    EXPECT_EQ(archer().hearts.size(), 3u);
    EXPECT_EQ(archer().stateNum, stateBeginAim);
    EXPECT_EQ(countNamed("FXrelive"), 1);
    h.step();
    EXPECT_EQ(archer().stateNum, stateAiming);
    // Longer than the countdown, so one still running after the relive would have brought up the
    // failure screen.
    h.runSeconds(5);
    EXPECT_FALSE(gm().gameOverUI->activeSelf());
}

TEST_F(Losing, ALossOnLevelOneHundredHidesTheNextButton) {
    fall(100, 0);
    h.runSeconds(1.05);
    EXPECT_TRUE(failed());
    EXPECT_FALSE(gm().btnNextObj->activeSelf());
}

TEST_F(MatchFlow, TheDeleteKeyErasesBothGamesProgress) {
    e.store().setInt(keys::coinsAmount, 500);  // a runner key
    startMatch(9);
    e.store().setInt(keys::levelComplete(8), 1);
    h.key(Key::Delete);
    h.step(2);
    // hasKey tells an erased key from one that was merely reset to zero.
    EXPECT_FALSE(e.store().hasKey(keys::coinsAmount));
    EXPECT_FALSE(e.store().hasKey(keys::levelComplete(8)));
    EXPECT_FALSE(e.store().hasKey(keys::level));
}

TEST_F(MatchFlow, TheScreenButtonsLoadScenesAndSetTheTimeScale) {
    startMatch(4);
    gm().btnPause();
    EXPECT_EQ(e.time.timeScale(), 0.f);
    gm().btnMain();  // back to the menu while paused resumes time
    EXPECT_EQ(e.time.timeScale(), 1.f);
    // A scene change requested by a button takes effect in the next step, so the active name is
    // read after it.
    h.step();
    EXPECT_EQ(e.scenes.activeName(), "main");

    startMatch(4);
    gm().btnRestart();
    h.step();
    EXPECT_EQ(e.scenes.activeName(), "gameMission");
    EXPECT_EQ(gm().score, 0);
    // The pause panel's restart resumes time first, so the new match does not start frozen.
    gm().btnPause();
    SceneObject* restart = e.findByName("btnRestartPause");
    ASSERT_EQ(restart, nullptr);  // hidden with its panel
    // The manager's btnPause() stops time without showing the panel; clicking the button itself
    // also opens it, which makes btnRestartPause findable by name.
    e.findByName("btnPause")->get<Button>()->click();
    h.step();
    e.findByName("btnRestartPause")->get<Button>()->click();
    h.step(2);
    EXPECT_EQ(e.time.timeScale(), 1.f);
    EXPECT_EQ(e.scenes.activeName(), "gameMission");
}

}  // namespace
}  // namespace sk::test

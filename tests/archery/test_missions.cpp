// Level missions: the table of 100 levels, the arming call, counting by type, and the win.

#include "tests/archery/archery_fixture.h"

namespace sk::test {
namespace {

TEST(LevelMissionTable, HoldsTheHundredLevelsAsGiven) {
    const auto& t = levelMissionTable();
    ASSERT_EQ(t.size(), 101u);
    const std::pair<int, const char*> spots[] = {
        {0, "1_1"},  {1, "1_2"},   {2, "1_3"},    {10, "6_1"},   {16, "2_1"},  {25, "12_1"},
        {38, "8_1"}, {49, "1_13"}, {61, "10_12"}, {83, "10_17"}, {97, "1_28"}, {100, "8_8"},
    };
    for (auto [level, entry] : spots) EXPECT_EQ(t[size_t(level)], entry) << "level " << level;
    for (size_t i = 1; i < t.size(); ++i) {  // every entry is "type_count" with a count ≥ 1
        const size_t sep = t[i].find('_');
        ASSERT_NE(sep, std::string::npos) << i;
        const int type = std::stoi(t[i].substr(0, sep)), count = std::stoi(t[i].substr(sep + 1));
        EXPECT_TRUE(type >= 1 && type <= 12) << i;
        EXPECT_GE(count, 1) << i;
    }
}

class Missions : public ArcheryTest {};

TEST_F(Missions, TheArmingCallCountsNothing) {
    for (int level : {10, 16, 38, 1}) {  // counts of 1 included: arming never wins
        startMatch(level);
        const int count = gm().missionTotal();
        EXPECT_TRUE(gm().firstCheckDO) << level;
        EXPECT_EQ(gm().missionCount, count) << level;
        EXPECT_FALSE(gm().gameOverDO) << level;
        EXPECT_EQ(gm().levelMission.size(), 101u);
    }
}

TEST_F(Missions, TypeOneLevelIsWonByTheSecondDefeatedOpponent) {
    startMatch(1);  // "1_2"
    holdFire();
    SceneObject& first = *e.findWithTag(tags::enemy);
    gm().enemyDie(first);
    h.step();  // the score watch raises type 1
    EXPECT_EQ(gm().missionCount, 1);
    EXPECT_FALSE(gm().gameOverDO);
    EXPECT_EQ(e.store().getInt(keys::levelComplete(1)), 0);

    h.runSeconds(1.2);  // the advance spawns the next opponent: a target counts the same
    SceneObject* second = e.findWithTag(tags::enemy);
    ASSERT_NE(second, nullptr);
    gm().enemyDie(*second);
    h.step();
    EXPECT_EQ(gm().missionCount, 0);
    EXPECT_TRUE(gm().gameOverDO);
    EXPECT_TRUE(archer().gameOverDO);
    EXPECT_EQ(e.store().getInt(keys::levelComplete(1)), 1);
    EXPECT_FALSE(gm().gameOverUI->activeSelf());  // the win screen follows a second later

    h.runSeconds(1.05);
    EXPECT_TRUE(gm().gameOverUI->activeSelf());
    EXPECT_EQ(gm().gameOverText->text, "Mission Completed");
    EXPECT_EQ(gm().btnNextObj->find("Text")->get<Label>()->text, "Next");
    EXPECT_EQ(e.store().getInt(keys::level), 2);
}

TEST_F(Missions, TwoDefeatsInOnePhysicsStepCountOnce) {
    startMatch(2);  // "1_3"
    holdFire();
    SceneObject& foeObj = *e.findWithTag(tags::enemy);
    gm().enemyDie(foeObj);
    gm().enemyDie(foeObj);
    h.step();
    EXPECT_EQ(gm().score, 2);
    EXPECT_EQ(gm().missionCount, 2);
}

TEST_F(Missions, EventsOfOtherTypesAndAfterTheWinAreIgnored) {
    startMatch(16);  // "2_1": one heart
    holdFire();
    for (int type : {1, 3, 5, 7, 12}) gm().missionCheck(type);
    EXPECT_EQ(gm().missionCount, 1);
    gm().missionCheck(2);
    EXPECT_TRUE(gm().gameOverDO);
    EXPECT_EQ(e.store().getInt(keys::levelComplete(16)), 1);
    gm().missionCheck(2);
    EXPECT_EQ(gm().missionCount, 0);
    h.runSeconds(1.1);
    EXPECT_EQ(e.store().getInt(keys::level), 17);
}

// An opponent that falls after the archer's last hit point (an arrow still in flight) must not
// win the level while the losing sequence runs: the store would say won, the screen failed.
TEST_F(Missions, NoWinWhileTheArcherIsOutOfPlay) {
    startMatch(16);
    holdFire();
    archer().HP = 1;
    archer().hit();
    gm().missionCheck(2);
    EXPECT_FALSE(gm().gameOverDO);
    EXPECT_EQ(e.store().getInt(keys::levelComplete(16)), 0);
    h.runSeconds(1.1);
    EXPECT_EQ(gm().gameOverText->text, "Level Failed");
}

TEST_F(Missions, ARelivedArcherCanWinAgainAndKeepsTheCount) {
    startMatch(12);  // "3_4": four kills of enemy00
    holdFire();
    gm().missionCheck(3);
    EXPECT_EQ(gm().missionCount, 3);
    gm().score = gm().scoreTemp = 3;
    archer().HP = 1;
    archer().hit();
    h.runSeconds(1.1);
    ASSERT_TRUE(gm().reliveUI->activeSelf());
    gm().btnRelive();
    EXPECT_EQ(gm().missionCount, 3);
    for (int i = 0; i < 3; ++i) gm().missionCheck(3);
    EXPECT_TRUE(gm().gameOverDO);
}

}  // namespace
}  // namespace sk::test

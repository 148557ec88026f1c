// End to end: scene 0 headless, played by the autoplay through the real pointer path.

#include "runner/play/RunnerAutoplay.h"
#include "common/keys.h"
#include "tests/runner/runner_fixture.h"

namespace sk {
namespace {

// Start, autoplay 300 tiles without a miss, then miss, die, and check the store.
TEST(RunnerEndToEnd, AutoplayScoresThreeHundredThenMissesAndTheStoreKeepsTheBest) {
    test::RunnerScene s(60, 7);
    RunnerAutoplay& bot = addRunnerAutoplay(s.engine(), 0, 7);
    ASSERT_TRUE(s.h.runUntil([&] { return BallBehavior::BB && BallBehavior::BB->tilesCount >= 300; }, 600))
        << "tiles " << BallBehavior::BB->tilesCount << " dead " << BallBehavior::BB->isDead;
    EXPECT_EQ(bot.runs, 1);
    EXPECT_FALSE(s.runner().isDead);
    const int coinsBefore = s.store().getInt(keys::coinsAmount);
    bot.missEvery = 1;  // from now on every landing misses
    ASSERT_TRUE(s.h.runUntil([&] { return BallBehavior::BB->isDead; }, 30));
    const int tiles = s.runner().tilesCount;
    EXPECT_GE(tiles, 300);
    EXPECT_EQ(s.store().getInt(keys::totalTiles), tiles);
    EXPECT_EQ(s.store().getInt(keys::score200), 1);
    EXPECT_EQ(s.store().getInt(keys::ScoreTwoHundred), 1);
    EXPECT_GE(s.store().getInt(keys::coinsAmount), coinsBefore);
    EXPECT_GT(s.store().getInt(keys::coinsAmount), 0);  // coins were picked up on the way
    // The game-over panel shows, then the autoplay restarts: a fresh runner, the best kept.
    s.h.step(2);
    EXPECT_TRUE(s.game().menu->gameoverPanel->activeSelf());
    ASSERT_TRUE(s.h.runUntil([&] { return bot.runs == 2; }, 5));
    EXPECT_EQ(s.store().getInt(keys::totalTiles), tiles);
    EXPECT_EQ(s.store().getInt(keys::gamePlayed), 2);
    EXPECT_EQ(s.engine().app.reportFields["runs"], "2");
    EXPECT_EQ(s.engine().app.reportFields["best"], std::to_string(tiles));
}

}  // namespace
}  // namespace sk

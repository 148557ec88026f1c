// End to end: scene 0 headless, played by the autoplay through the real pointer path.

#include "common/keys.h"
#include "platform/audio.h"
#include "runner/play/RunnerAutoplay.h"
#include "tests/runner/runner_fixture.h"
#include "tests/support/error_lines_check.h"

namespace sk {
namespace {

// What one landing did to the bonus streak.
struct Landing {
    int counter;      // bonusCounter after the landing's contacts
    bool bonusSound;  // the bonus sound started with the landing
    bool glow;        // the bonus glow a few frames later
};

// Steps frame by frame until the runner has scored one more tile and records that landing.
Landing nextLanding(test::RunnerScene& s) {
    BallBehavior& bb = s.runner();
    const int tiles = bb.tilesCount;
    EXPECT_TRUE(s.h.runUntil([&] { return bb.tilesCount > tiles || bb.isDead; }, 5));
    EXPECT_FALSE(bb.isDead);
    const AudioSource& bonus = *bb.Sounds[2];
    Landing l{bb.bonusCounter, bonus.isPlaying() && bonus.time() < 0.05, false};
    s.h.step(3);  // the glow follows the counter at the next physics step
    l.glow = bb.bonusEffect->activeSelf();
    return l;
}

// Start, autoplay 300 tiles without a miss, then miss, die, and check the store.
TEST(RunnerScene, FailsTheTestOnAnErrorLineItDidNotDeclare) {
    test::expectTheFixtureFailsOnUndeclaredErrors(
        [] { return std::make_unique<test::RunnerScene>(); });
}

TEST(RunnerEndToEnd, AutoplayScoresThreeHundredThenMissesAndTheStoreKeepsTheBest) {
    test::RunnerScene s(60, 7);
    RunnerAutoplay& bot = addRunnerAutoplay(s.engine(), 0, 7);
    ASSERT_TRUE(
        s.h.runUntil([&] { return BallBehavior::BB && BallBehavior::BB->tilesCount >= 300; }, 600))
        << "tiles " << BallBehavior::BB->tilesCount << " dead " << BallBehavior::BB->isDead;
    EXPECT_EQ(bot.runs, 1);
    EXPECT_FALSE(s.runner().isDead);
    // Steered to the middle every time, each landing counted a bonus, on all three platform
    // sizes (the platforms shrink at 200 and 300) and on the sliding ones (from 100 on).
    EXPECT_EQ(s.runner().bonusCounter, s.runner().tilesCount);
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

// The report follows the store at every frame, also when neither the runs nor the tiles change:
// coins or a best written by other code between two frames are in the next frame's report.
TEST(RunnerEndToEnd, TheReportFollowsEveryStoreWriteAtTheNextFrame) {
    test::RunnerScene s(60, 7);
    addRunnerAutoplay(s.engine(), 0, 7);
    s.h.step(5);
    auto field = [&](const char* k) { return s.engine().app.reportFields[k]; };
    ASSERT_EQ(field("coins"), "0");
    struct Case {
        std::string_view key;
        const char* field;
        int value;
    };
    for (const Case& c : {Case{keys::coinsAmount, "coins", 17}, Case{keys::totalTiles, "best", 9},
                          Case{keys::coinsAmount, "coins", 0}}) {
        SCOPED_TRACE(c.value);
        s.store().setInt(c.key, c.value);
        s.h.step(1);
        EXPECT_EQ(field(c.field), std::to_string(c.value));
    }
}

// Landings steered to a platform's middle each count a bonus: the third lights the glow. One
// steered well right of the middle breaks the streak without the bonus sound; the next centred
// one starts it again.
TEST(RunnerEndToEnd, CentredLandingsBuildTheBonusStreakAndAnOffCentreOneBreaksIt) {
    for (int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        test::RunnerScene s(fps, 11);
        RunnerAutoplay& bot = addRunnerAutoplay(s.engine(), 0, 11);
        ASSERT_TRUE(s.h.runUntil(
            [] { return DragMove::instance && DragMove::instance->hasGameStarted; }, 5));
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            const Landing l = nextLanding(s);
            EXPECT_EQ(l.counter, n);
            EXPECT_TRUE(l.bonusSound);
            EXPECT_EQ(l.glow, n >= 3);
        }
        bot.aimOffset = 0.8f;
        const Landing off = nextLanding(s);
        EXPECT_EQ(off.counter, 0);
        EXPECT_FALSE(off.bonusSound);
        EXPECT_FALSE(off.glow);
        bot.aimOffset = 0.f;
        const Landing again = nextLanding(s);
        EXPECT_EQ(again.counter, 1);
        EXPECT_TRUE(again.bonusSound);
        EXPECT_FALSE(again.glow);
    }
}

}  // namespace
}  // namespace sk

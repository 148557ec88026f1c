// End to end: the autoplay plays matches headless through the pointer, as --autoplay does.

#include "archery/flow/MatchAutoplay.h"
#include "tests/archery/archery_fixture.h"

namespace sk::test {
namespace {

// A headless app run of "gameMission" with --autoplay at 60 frames per second.
struct AutoplayRun {
    explicit AutoplayRun(int level, uint64_t seed) : h({.fps = 60, .seed = seed}), e(h.engine) {
        e.log.setEcho(false);
        errors.watch(e.log);
        e.app.autoplay = true;
        registerArcheryContent(e);
        e.store().setInt(keys::level, level);
        e.loadSceneNow("gameMission");
    }
    ErrorLines errors;  // first: it outlives the engine
    Harness h;
    Engine& e;
    gameManage& gm() { return *e.findWithTag(tags::gameManage)->get<gameManage>(); }
    const std::string& field(const char* k) { return e.app.reportFields[k]; }
    // Frames until the match is won (or lost), at most `seconds`; the win's frame, or 0.
    uint64_t playUntilWon(double seconds) {
        bool lost = false;
        const bool won = h.runUntil(
            [&] {
                lost = gm().gameOverUI->activeSelf() && !gm().gameOverDO;
                return gm().gameOverDO || lost;
            },
            seconds);
        return won && !lost ? h.frames() : 0;
    }
};

TEST(Autoplay, WinsLevelOneAndPlaysOn) {
    AutoplayRun run(1, 7);
    const uint64_t wonAt = run.playUntilWon(90);
    ASSERT_GT(wonAt, 0u) << "lost or still playing";
    const MatchAutoplay* bot = run.e.findByName("autoplay")->get<MatchAutoplay>();
    EXPECT_GT(bot->strokes(), 0);  // it steered through the touch plane
    run.h.step();
    EXPECT_EQ(run.field("result"), "\"won\"");
    EXPECT_EQ(run.field("level"), "1");
    EXPECT_EQ(run.field("mission_left"), "0");
    EXPECT_EQ(run.e.store().getInt(keys::levelComplete(1)), 1);
    // It presses Next on the win screen: level 2 begins, the tally stays.
    ASSERT_TRUE(run.h.runUntil([&] { return run.gm().level == 2; }, 5));
    run.h.step();
    EXPECT_EQ(run.field("wins"), "1");
    EXPECT_EQ(run.field("losses"), "0");
    EXPECT_EQ(run.field("result"), "\"playing\"");
    EXPECT_EQ(run.field("level"), "2");
}

TEST(Autoplay, TheSameSeedPlaysTheSameMatch) {
    AutoplayRun a(1, 11), b(1, 11);
    const uint64_t first = a.playUntilWon(90), second = b.playUntilWon(90);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(a.e.findByName("autoplay")->get<MatchAutoplay>()->strokes(),
              b.e.findByName("autoplay")->get<MatchAutoplay>()->strokes());
}

TEST(Autoplay, WinsLevelSixteenWithAHeartPickup) {
    AutoplayRun run(16, 3);  // "2_1": only a heart collected by an arrow wins it
    ASSERT_GT(run.playUntilWon(180), 0u);
    EXPECT_EQ(run.gm().missionType(), 2);
    EXPECT_EQ(run.gm().missionCount, 0);
    EXPECT_EQ(run.e.store().getInt(keys::levelComplete(16)), 1);
}

}  // namespace
}  // namespace sk::test

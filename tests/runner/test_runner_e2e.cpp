// End to end: scene 0 headless, played by the autoplay through the real pointer path.

#include <cstdio>
#include <vector>

#include "common/keys.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/play/StreakDisplay.h"
#include "tests/runner/runner_fixture.h"
#include "tests/support/contrast.h"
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
    // The bonus chime: on whichever of the two sources that take turns as the runner's bonus
    // source (each chime a step higher) played it.
    bool chimed = false;
    for (const VoiceInfo& v : AudioSystem::of(s.engine()).voices())
        if (v.clip && v.clip->name.starts_with("sounds/bonus") && v.source->isPlaying() &&
            v.position < 0.05)
            chimed = true;
    Landing l{bb.bonusCounter, chimed, false};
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

// Under --autoplay the runner scene adds its own autoplayer, with the app's miss rate and seed,
// once: the same one plays on after every restart, which loads the scene again. Without
// --autoplay the scene has none.
TEST(RunnerEndToEnd, TheSceneAddsOneAutoplayerUnderAutoplayAndKeepsItAcrossRestarts) {
    for (bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay);
        Harness h({.fps = 60, .seed = 4});
        Engine& e = h.engine;
        e.log.setEcho(false);
        e.app.autoplay = autoplay;
        e.app.autoplayMiss = 1;  // every landing missed: a death and a restart every few seconds
        e.app.autoplaySeed = 4;
        registerContent(e);
        e.loadSceneNow("0");
        h.runSeconds(40);
        std::vector<RunnerAutoplay*> bots;
        e.forEachObject([&](SceneObject& o) {
            if (auto* a = o.get<RunnerAutoplay>()) bots.push_back(a);
        });
        if (!autoplay) {
            EXPECT_TRUE(bots.empty());
            EXPECT_FALSE(DragMove::instance && DragMove::instance->hasGameStarted);
            continue;
        }
        ASSERT_EQ(bots.size(), 1u);
        EXPECT_EQ(bots[0]->missEvery, 1);
        EXPECT_EQ(bots[0]->seed, 4u);
        EXPECT_GE(bots[0]->runs, 3);
        EXPECT_EQ(e.app.reportFields["runs"], std::to_string(bots[0]->runs));
    }
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// The streak as the player sees and hears it: the third centred landing starts it with a burst
// at the runner, each centred landing chimes a step higher, an off-centre one says "STREAK LOST"
// and flashes the pips; the score still grows by one a tile. The pips, the count and the glow
// ring read against the sky by day and by night.
TEST(RunnerEndToEnd, TheStreakStartsWithABurstClimbsInPitchAndItsLossShows) {
    test::RunnerScene s(60, 11);
    RunnerAutoplay& bot = addRunnerAutoplay(s.engine(), 0, 11);
    ASSERT_TRUE(
        s.h.runUntil([] { return DragMove::instance && DragMove::instance->hasGameStarted; }, 5));
    SceneObject& hud = *s.game().menu->gameplayPanel;
    StreakDisplay& streak = *hud.find("Streak")->get<StreakDisplay>();
    std::vector<std::string> chimes;
    bool burst = false;
    s.h.afterEachFrame = [&] {
        for (const VoiceInfo& v : AudioSystem::of(s.engine()).voices())
            if (v.clip && v.clip->name.starts_with("sounds/bonus") && v.source->isPlaying() &&
                v.position < 1e-3)  // 0 in the frame it starts in
                chimes.push_back(v.clip->name);
        burst = burst || s.engine().findByName("StreakBurst(Clone)") ||
                s.engine().findByName("StreakBurst");
    };
    BallBehavior& bb = s.runner();
    for (int n = 1; n <= 4; ++n) {
        const int tiles = bb.tilesCount;
        ASSERT_TRUE(s.h.runUntil([&] { return bb.tilesCount > tiles; }, 5));
        EXPECT_EQ(bb.tilesCount, tiles + 1) << "one point a tile";
        s.h.step(2);
        EXPECT_EQ(streak.starts(), n >= 3 ? 1 : 0) << n;
    }
    EXPECT_TRUE(burst) << "no burst at the streak's start";
    EXPECT_EQ(chimes, (std::vector<std::string>{"sounds/bonus", "sounds/bonus1", "sounds/bonus2",
                                                "sounds/bonus3"}));
    // Off centre: the streak breaks, and the player sees it.
    bot.aimOffset = 0.8f;
    bool flashed = false, lostShown = false;
    const vec4 lostColour = streak.pipLost;
    auto watch = s.h.afterEachFrame;
    s.h.afterEachFrame = [&] {
        watch();
        lostShown = lostShown || hud.find("StreakLost")->activeSelf();
        flashed = flashed || streak.pips[0]->color == lostColour;
    };
    // (the landing the bot is already steering for may still be centred)
    ASSERT_TRUE(s.h.runUntil([&] { return bb.bonusCounter == 0 || bb.isDead; }, 5));
    ASSERT_FALSE(bb.isDead);
    s.h.runSeconds(0.3);
    EXPECT_EQ(streak.losses(), 1);
    EXPECT_TRUE(lostShown);
    EXPECT_TRUE(flashed);
    // The next centred landing chimes from the bottom again.
    bot.aimOffset = 0.f;
    chimes.clear();
    const int again = bb.tilesCount;
    ASSERT_TRUE(s.h.runUntil([&] { return bb.tilesCount > again; }, 5));
    s.h.step(2);
    s.h.afterEachFrame = nullptr;
    EXPECT_EQ(chimes, (std::vector<std::string>{"sounds/bonus"}));
    EXPECT_FALSE(hud.find("StreakLost")->activeSelf()) << "a new streak takes it away";

    // Readable colours against the day and night skies: a lit pip and the count each have an
    // edge of 3:1 or more to the sky around them (the dark rim or outline on the pale day sky,
    // the gold or the white itself on the dark night sky), and a lit pip stands out of its rim.
    const GameManager& gm = s.game();
    const vec4 rim = hud.find("Streak/PipRim0")->get<Image>()->color;
    const Label& count = *hud.find("Streak/Count")->get<Label>();
    auto over = [](vec4 c, vec3 under) { return vec3(c) * c.a + under * (1 - c.a); };
    for (const vec4& sky : {gm.dayColor, gm.nightColor}) {
        SCOPED_TRACE(sky == gm.dayColor ? "day" : "night");
        const vec3 back(sky), rimSeen = over(rim, back), outline = over(count.outlineColor, back);
        const vec3 pip = over(streak.pipOn, rimSeen);
        EXPECT_GE(std::max(test::contrast(rimSeen, back), test::contrast(pip, back)), 3.f);
        EXPECT_GE(test::contrast(pip, rimSeen), 3.f);
        const vec3 text(count.color);
        EXPECT_GE(std::max(test::contrast(outline, back), test::contrast(text, back)), 3.f);
        EXPECT_GE(test::contrast(text, outline), 4.5f);
        std::printf(
            "%s sky: pip rim %.2f:1, lit pip %.2f:1 (to its rim %.2f:1), count outline "
            "%.2f:1, count text %.2f:1 (to its outline %.2f:1)\n",
            sky == gm.dayColor ? "day" : "night", test::contrast(rimSeen, back),
            test::contrast(pip, back), test::contrast(pip, rimSeen), test::contrast(outline, back),
            test::contrast(text, back), test::contrast(text, outline));
    }
    // The glow ring stands around the waist, not on the ground, and not in the landing disc's
    // gold.
    SceneObject& ring = *bb.bonusEffect->find("Ring");
    EXPECT_GE(ring.position().y - bb.object().position().y, 0.4f);
    const vec4 ringColour = ring.get<MeshRenderer>()->material->colour;
    EXPECT_GT(ringColour.b, ringColour.r) << "a cool ring, unlike the gold landing disc";
}

}  // namespace
}  // namespace sk

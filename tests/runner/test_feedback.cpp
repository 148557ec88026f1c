// The run's feedback in the real scene 0, played by the autoplay: the landing shadow, the score
// pop, the bonus streak's call-out and pips, the new-best ribbon, and where the camera puts the
// runner on screen.

#include "common/keys.h"
#include "content/runner/runner_content.h"
#include "runner/play/DragCoach.h"
#include "runner/play/EffectBurst.h"
#include "runner/play/LandingShadow.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/play/StreakDisplay.h"
#include "tests/runner/runner_fixture.h"

namespace sk {
namespace {

// The platform copy whose centre lies at z, or nullptr.
SceneObject* platformAt(float z) {
    SceneObject& track = *BallBehavior::BB->environment;
    for (size_t i = 0; i < track.childCount(); ++i)
        if (std::fabs(track.child(i)->position().z - z) < 0.5f) return track.child(i);
    return nullptr;
}

struct PlayedScene : test::RunnerScene {
    explicit PlayedScene(uint64_t seed = 3) : test::RunnerScene(60, seed) {
        bot = &addRunnerAutoplay(engine(), 0, seed);
        EXPECT_TRUE(
            h.runUntil([] { return DragMove::instance && DragMove::instance->hasGameStarted; }, 5));
    }
    // Runs until the runner is rising towards its next landing.
    void untilRising() {
        const int tiles = runner().tilesCount;
        ASSERT_TRUE(h.runUntil([&] { return runner().tilesCount > tiles; }, 5));
        ASSERT_TRUE(h.runUntil([&] { return runner().currentstate == ballState::up; }, 2));
        h.step(2);
    }
    LandingShadow& shadow() { return *engine().findByName("LandingShadow")->get<LandingShadow>(); }
    RunnerAutoplay* bot = nullptr;
};

// What a landing at a point of the next platform meets: its centre zone, the rest of it, the
// band where a fall marker beside it is also met, or nothing.
TEST(LandingShadow, JudgesTheSpotByThePlatformsMarkers) {
    PlayedScene s;
    s.untilRising();
    const float landingZ = s.runner().groundPos.z;
    SceneObject* next = platformAt(landingZ);
    ASSERT_NE(next, nullptr);
    const float x = next->position().x, z = landingZ - 0.27f, half = 0.15f;
    struct Case {
        float dx, dz;
        LandingSpot spot;
    };
    const Case cases[] = {
        {0, 0, LandingSpot::Zone},         {0.30f, 0, LandingSpot::Zone},
        {0.40f, 0, LandingSpot::Platform}, {-1.0f, 0, LandingSpot::Platform},
        {1.2f, 0, LandingSpot::Platform},  {1.4f, 0, LandingSpot::Water},
        {2.5f, 0, LandingSpot::Water},     {0, 2.0f, LandingSpot::Water},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandingShadow::judge(x + c.dx, z + c.dz, half), c.spot) << c.dx << " " << c.dz;
}

// The platforms' parts are kept between judgements: a platform joining the track, a marker's
// box destroyed and a fall marker added are each seen by the next judgement, with no frame
// between.
TEST(LandingShadow, JudgesTheTrackAsItIsAfterEveryChangeOfItsParts) {
    PlayedScene s;
    s.untilRising();
    SceneObject* next = platformAt(s.runner().groundPos.z);
    ASSERT_NE(next, nullptr);
    const float x = next->position().x, z = s.runner().groundPos.z - 0.27f + 20, half = 0.15f;
    ASSERT_EQ(LandingShadow::judge(x, z, half), LandingSpot::Water);  // nothing there yet
    SceneObject& track = *BallBehavior::BB->environment;
    SceneObject& copy =
        s.engine().spawn(*next, next->position() + vec3(0, 0, 20), next->rotation(), &track);
    struct Case {
        const char* what;
        std::function<void()> change;  // before the judgement; none for the first
        LandingSpot spot;
    };
    const Case cases[] = {
        {"a platform joins the track", [] {}, LandingSpot::Zone},
        {"its centre marker's box destroyed",
         [&] { s.engine().destroy(*copy.find("Bonus/Centre")->get<BoxCollider>()); },
         LandingSpot::Platform},
        {"a fall marker added beside it",
         [&] {
             SceneObject& fall = copy.addChild(std::string(kFallColliderName));
             fall.setPosition({x, 0, z});
             fall.add<BoxCollider>().isTrigger = true;
         },
         LandingSpot::Water},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(LandingShadow::judge(x, z, half), c.spot);
    }
}

// While the runner rises the shadow lies at the landing point below, on the next platform; it
// is the zone's colour for a centred landing, the water's for one steered past the edge; it
// hides once the run is over.
TEST(LandingShadow, FollowsTheLandingPointAndHidesAtTheEnd) {
    PlayedScene s;
    s.untilRising();
    LandingShadow& sh = s.shadow();
    const SceneObject& disc = sh.object();
    EXPECT_NEAR(disc.position().z, s.runner().groundPos.z - sh.shortfall, 1e-3f);
    EXPECT_NEAR(disc.position().x, s.runner().object().position().x, 1e-3f);
    EXPECT_NEAR(disc.position().y, runner_content::kGroundY + sh.lift, 1e-3f);
    EXPECT_LT(disc.localScale().x, 2 * sh.radius);  // smaller while the runner is up
    s.h.step(20);                                   // the autoplay has it over the middle by now
    EXPECT_EQ(sh.spot(), LandingSpot::Zone);
    EXPECT_EQ(sh.disc->material, sh.onZone);
    s.bot->missEvery = 1;
    s.untilRising();
    ASSERT_TRUE(s.h.runUntil([&] { return sh.spot() == LandingSpot::Water; }, 1));
    EXPECT_EQ(sh.disc->material, sh.overWater);
    ASSERT_TRUE(s.h.runUntil([&] { return s.runner().isDead; }, 3));
    s.h.step();
    EXPECT_FALSE(sh.disc->enabled);
}

// The score pops at every tile and settles; the streak's call-out names the streak from the
// second bonus landing on, the pips fill up to three, and an off-centre landing empties them.
// The hand that shows how to steer stays over the run, sliding, until the first sideways drag;
// from then on it stays away for the session, restarts included.
TEST(PlayFeedback, TheDragHandStaysUntilTheFirstDragOfTheSession) {
    test::RunnerScene s;
    s.start();
    SceneObject& coach = *s.game().menu->gameplayPanel->find("DragCoach");
    UIRect& hand = *coach.find("Hand")->get<UIRect>();
    EXPECT_TRUE(coach.activeInHierarchy()) << "shown as the run starts";
    float lo = 1e9f, hi = -1e9f;
    s.runner().enabled = false;  // the runner stands, so the run goes on without steering
    for (int f = 0; f < 120; ++f) {
        s.h.step(1);
        lo = std::min(lo, hand.position.x);
        hi = std::max(hi, hand.position.x);
    }
    EXPECT_TRUE(coach.activeInHierarchy()) << "two seconds on, still no drag: still shown";
    EXPECT_GT(hi - lo, 300.f) << "the hand moves from side to side";
    // A press that does not move is no drag; one that moves sideways is.
    const double t = s.h.clock();
    s.h.script.add({ScriptAction::Kind::Press, t, {540, 1500}});
    s.h.script.add({ScriptAction::Kind::Release, t + 0.1, {540, 1500}});
    s.h.runSeconds(0.3);
    EXPECT_TRUE(coach.activeInHierarchy());
    s.h.script.add({ScriptAction::Kind::Press, t + 0.4, {540, 1500}});
    s.h.script.add({ScriptAction::Kind::Drag, t + 0.5, {700, 1500}});
    s.h.script.add({ScriptAction::Kind::Release, t + 0.6, {700, 1500}});
    s.h.runSeconds(0.5);
    EXPECT_FALSE(coach.activeInHierarchy());
    s.engine().loadSceneNow("0");
    s.start();
    EXPECT_FALSE(s.game().menu->gameplayPanel->find("DragCoach")->activeSelf())
        << "not again after a restart";
    EXPECT_EQ(s.engine().app.sessionFlags.count(DragCoach::kDraggedFlag), 1u);
}

TEST(PlayFeedback, ScorePopsAndTheStreakIsShown) {
    PlayedScene s;
    Engine& e = s.engine();
    SceneObject& score = s.runner().tiles->object();
    StreakDisplay& streak = *e.findByName("Streak")->get<StreakDisplay>();
    SceneObject& callout = *streak.callout;
    auto pipsOn = [&] {
        int n = 0;
        for (auto& p : streak.pips) n += p->color == streak.pipOn;
        return n;
    };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const int tiles = s.runner().tilesCount;
        ASSERT_TRUE(s.h.runUntil([&] { return s.runner().tilesCount > tiles; }, 5));
        s.h.step();
        EXPECT_GT(score.localScale().x, 1.1f);
        EXPECT_TRUE(callout.activeSelf());
        EXPECT_EQ(streak.calloutText->text, n == 1 ? "PERFECT" : "PERFECT x" + std::to_string(n));
        EXPECT_EQ(pipsOn(), std::min(n, 3));
        EXPECT_EQ(streak.streakText->text, n > 3 ? "x" + std::to_string(n) : "");
        if (n == 4) {
            // The text follows the number of pips, and is put right when changed from outside.
            streak.pips.push_back(streak.pips[0]);
            streak.pips.push_back(streak.pips[0]);
            s.h.step();
            EXPECT_EQ(streak.streakText->text, "");
            streak.pips.resize(3);
            streak.streakText->text = "stale";
            s.h.step();
            EXPECT_EQ(streak.streakText->text, "x4");
            s.bot->aimOffset = 0.8f;  // the next landing comes down off the middle
        }
        s.h.runSeconds(0.3);
        EXPECT_FLOAT_EQ(score.localScale().x, 1.f);
    }
    const int tiles = s.runner().tilesCount;
    ASSERT_TRUE(s.h.runUntil([&] { return s.runner().tilesCount > tiles; }, 5));
    s.h.step();
    EXPECT_EQ(s.runner().bonusCounter, 0);
    EXPECT_EQ(pipsOn(), 0);
    EXPECT_EQ(streak.streakText->text, "");
    EXPECT_GT(score.localScale().x, 1.1f);  // a tile all the same
    // No bonus since the fourth: the call-out has gone.
    EXPECT_FALSE(callout.activeSelf());
    // A two-digit streak's call-out keeps clear of its pill's rounded ends (at rest, scale 1).
    callout.setActive(true);
    callout.setLocalScale({1, 1, 1});
    streak.calloutText->text = "PERFECT x88";
    UISystem::of(e).updateLayout();
    const float pillWidth = callout.get<UIRect>()->screenRect().w;
    EXPECT_LE(streak.calloutText->textSize().x, pillWidth - 2 * 36.f);
}

// The game-over card shows the ribbon for a run that beat the best the scene started with, and
// not for one that only equalled it.
TEST(PlayFeedback, NewBestRibbonOnlyForABetterRun) {
    test::RunnerScene s(60, 3);
    RunnerAutoplay& bot = addRunnerAutoplay(s.engine(), 0, 3);
    auto playTo = [&](int tiles) {
        EXPECT_TRUE(s.h.runUntil(
            [&] { return BallBehavior::BB && BallBehavior::BB->tilesCount >= tiles; }, 60));
        bot.missEvery = 1;
        EXPECT_TRUE(s.h.runUntil([&] { return BallBehavior::BB->isDead; }, 5));
        s.h.step(3);
        SceneObject* ribbon = s.engine().findByName("NewBest");
        const bool shown = ribbon && ribbon->activeInHierarchy();
        if (shown) {  // its words stand clear of its stars
            UISystem::of(s.engine()).updateLayout();
            const Label& text = *ribbon->find("Text")->get<Label>();
            const ScreenRect r = text.object().get<UIRect>()->screenRect();
            const float w = text.textSize().x;
            EXPECT_GT(w, 0.f);
            const ScreenRect words{r.x + (r.w - w) / 2, r.y, w, r.h};
            for (const char* star : {"StarLeft", "StarRight"})
                EXPECT_TRUE(
                    words.intersect(ribbon->find(star)->get<UIRect>()->screenRect()).empty())
                    << star;
        }
        const int score = s.runner().tilesCount;
        bot.missEvery = 0;
        EXPECT_TRUE(s.h.runUntil([&] { return bot.runs == 2 || bot.runs == 3; }, 5));
        return std::pair{score, shown};
    };
    const auto [first, firstShown] = playTo(4);
    EXPECT_TRUE(firstShown) << first;
    EXPECT_EQ(s.store().getInt(keys::totalTiles), first);
    ASSERT_TRUE(
        s.h.runUntil([] { return DragMove::instance && DragMove::instance->hasGameStarted; }, 5));
    const auto [second, secondShown] = playTo(first);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(secondShown);
}

// Over a whole bounce, at the three window shapes, the runner stays in the lower middle of the
// screen (between 45 % and 85 % of its height from the top) and the platform after the next
// one shows above it; over twenty bounces through all five lanes it never leaves the screen's
// sides, even on the narrow tall phone.
// The bursts of a bonus landing and of a coin play by the runner: left where they were spawned,
// the camera following the runner to its next platform would bring them down to the screen's
// bottom edge (or past it), where they read as stray sparks over the banner.
TEST(PlayFeedback, TheBurstsPlayByTheRunnerNotAtTheScreensBottomEdge) {
    for (vec2 screen : {vec2(540, 960), vec2(540, 1170), vec2(1280, 720)}) {
        SCOPED_TRACE(screen.y);
        PlayedScene t;
        t.engine().setScreenSize(screen);
        const Camera& c = *Camera::main(t.engine());
        int seen = 0;
        float lowest = 0, belowFeet = 0;  // fractions of the screen's height, from the top
        t.h.afterEachFrame = [&] {
            t.engine().forEachObject([&](SceneObject& o) {
                if (!o.get<EffectBurst>() || o.isDestroyPending()) return;
                ++seen;
                const float y = c.worldToScreenPoint(o.position(), screen).y / screen.y;
                const float feet =
                    c.worldToScreenPoint(t.runner().object().position(), screen).y / screen.y;
                lowest = std::max(lowest, y);
                belowFeet = std::max(belowFeet, y - feet);
            });
        };
        const int tiles = t.runner().tilesCount;
        t.h.runUntil([&] { return t.runner().tilesCount >= tiles + 8; }, 20);
        t.h.afterEachFrame = nullptr;
        EXPECT_GT(seen, 0);
        EXPECT_LT(lowest, 0.9f);
        EXPECT_LT(belowFeet, 0.15f);
    }
}

// A coin's and a bonus landing's burst play for their lifetime and are then gone: a copy of
// each template is still there just before its lifetime ends and removed just after.
TEST(PlayFeedback, EachBurstIsRemovedWhenItHasPlayed) {
    for (const char* path : {"FX/coin", "FX/bonus"}) {
        SCOPED_TRACE(path);
        test::RunnerScene s;
        SceneObject* templ = s.engine().resources.loadTemplate(path);
        ASSERT_NE(templ, nullptr);
        SceneObject& copy = s.engine().spawn(*templ, vec3(0, 1, 5), quat(1, 0, 0, 0));
        const EffectBurst* burst = copy.get<EffectBurst>();
        ASSERT_NE(burst, nullptr);
        const float lifetime = burst->lifetime;
        Ref<SceneObject> alive = &copy;
        s.h.runSeconds(lifetime - 0.05);
        EXPECT_TRUE(alive && !alive->isDestroyPending());
        s.h.runSeconds(0.1);
        EXPECT_FALSE(alive);
    }
}

TEST(Camera, PutsTheRunnerInTheLowerMiddleWithThePlatformsAhead) {
    for (vec2 screen : {vec2(540, 960), vec2(540, 1170), vec2(1280, 720)}) {
        SCOPED_TRACE(screen.y);
        PlayedScene t;
        t.untilRising();
        const Camera& c = *Camera::main(t.engine());
        auto chestOnScreen = [&] {
            const vec3 chest = t.runner().object().position() + vec3(0, 0.6f, 0);
            const vec3 p = c.worldToScreenPoint(chest, screen);
            return vec2(p.x / screen.x, p.y / screen.y);
        };
        const int tiles = t.runner().tilesCount;
        float top = 1, bottom = 0;
        t.h.runUntil(
            [&] {
                top = std::min(top, chestOnScreen().y);
                bottom = std::max(bottom, chestOnScreen().y);
                return t.runner().tilesCount > tiles;
            },
            3);
        EXPECT_GT(top, 0.45f);
        EXPECT_LT(bottom, 0.85f);
        SceneObject* ahead = platformAt(t.runner().groundPos.z + 12);
        ASSERT_NE(ahead, nullptr);
        const vec3 p = c.worldToScreenPoint(ahead->position(), screen);
        EXPECT_GT(p.z, 0);
        EXPECT_GT(p.y / screen.y, 0.2f);
        EXPECT_LT(p.y / screen.y, top);

        float left = 1, right = 0, widest = 0;
        t.h.runUntil(
            [&] {
                left = std::min(left, chestOnScreen().x);
                right = std::max(right, chestOnScreen().x);
                widest = std::max(widest, std::fabs(t.runner().object().position().x));
                return t.runner().tilesCount >= tiles + 20;
            },
            30);
        EXPECT_GE(widest, 2.9f);  // an outer lane was among them
        EXPECT_GT(left, 0.05f);
        EXPECT_LT(right, 0.95f);
    }
}

}  // namespace
}  // namespace sk

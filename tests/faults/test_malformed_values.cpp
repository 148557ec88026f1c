// Stored values outside their meanings, as a save edited by hand or by an older version holds
// them: the games behave as their rules say and nothing crashes.

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include <cstdio>

#include "archery/flow/gameManage.h"
#include "common/keys.h"
#include "content/scenes.h"
#include "platform/camera.h"
#include "platform/core/harness.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/progress/DailyReward.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"

namespace sk {
namespace {

// ---- Internal helpers -----------------------------------------------------------------------

// A harness with both games' content and an in-memory store prepared by `prepare`.
struct Game {
    Harness h{{.fps = 50, .seed = 5}};
    Engine& e = h.engine;
    explicit Game(const std::function<void(SaveStore&)>& prepare) {
        e.log.setEcho(false);
        auto store = std::make_unique<SaveStore>(e.log);
        prepare(*store);
        e.setStore(std::move(store));
        e.app.setFixedTicks(ticksFromCivil(2026, 12, 23, 12, 0, 0));
        registerContent(e);
    }
    GameManager* runnerManager() const {
        SceneObject* o = e.findByName("GameManager");
        return o ? o->get<GameManager>() : nullptr;
    }
};

vec4 runnerBackground(int dayNight) {
    Game g([&](SaveStore& s) { s.setInt(keys::dayNight, dayNight); });
    g.e.loadSceneNow("0");
    g.h.runSeconds(1);
    GameManager* gm = g.runnerManager();
    EXPECT_TRUE(gm && gm->myMainCamera);
    return gm && gm->myMainCamera ? gm->myMainCamera->background : vec4(-1.f);
}

// ---- Tests ----------------------------------------------------------------------------------

// "dayNight" other than 0 or 1 paints neither mode: the camera keeps the scene's colour, and
// the toggle then changes nothing but writes the value back; the value is not repaired.
TEST(MalformedValues, ADayNightOfSevenAppliesNeitherMode) {
    const vec4 day = runnerBackground(1), night = runnerBackground(0), seven = runnerBackground(7);
    EXPECT_NE(day, night);
    EXPECT_NE(seven, day);
    EXPECT_NE(seven, night);

    Game g([](SaveStore& s) { s.setInt(keys::dayNight, 7); });
    g.e.loadSceneNow("0");
    g.h.runSeconds(0.5);
    GameManager* gm = g.runnerManager();
    ASSERT_NE(gm, nullptr);
    gm->invoke("DayNightToggleButton");
    g.h.runSeconds(0.5);
    EXPECT_EQ(g.e.store().getInt(keys::dayNight), 7);
    EXPECT_EQ(gm->myMainCamera->background, seven);
    EXPECT_FALSE(g.e.log.contains("exception"));
}

// A claim time that is not a number counts as never claimed; one in the future wraps around to
// a very long time ago. Either way the bonus is there at once; a claim made a minute ago is not.
TEST(MalformedValues, AnUnreadableOrFutureClaimTimeMakesTheBonusAvailable) {
    const uint64_t now = ticksFromCivil(2026, 12, 23, 12, 0, 0);
    struct Case {
        const char* name;
        std::string stored;
        bool available;
    };
    const Case cases[] = {
        {"letters", "abc", true},
        {"signed", "-5", true},
        {"in a year", std::to_string(now + 365ull * 86400 * kTicksPerSecond), true},
        {"too long for 64 bits", "99999999999999999999999", true},
        {"a minute ago", std::to_string(now - 60 * kTicksPerSecond), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g([&](SaveStore& s) { s.setString(keys::LastRewarded, c.stored); });
        g.e.loadSceneNow("0");
        g.h.runSeconds(0.5);
        SceneObject* managers = g.e.findByName("GameManager");
        ASSERT_NE(managers, nullptr);
        DailyReward* daily = managers->get<DailyReward>();
        ASSERT_NE(daily, nullptr);
        ASSERT_TRUE(daily->displayText);
        EXPECT_EQ(daily->displayText->text == "Bonus Available!", c.available)
            << daily->displayText->text;
        const int coins = g.e.store().getInt(keys::coinsAmount);
        daily->invoke("GetReward");
        EXPECT_EQ(g.e.store().getInt(keys::coinsAmount), coins + (c.available ? 50 : 0));
    }
}

// Counters at the top of the 32-bit range stay there instead of wrapping around to a negative
// balance: every operation that adds coins, a coin picked up in a run, and the games played.
TEST(MalformedValues, CountersAtTheTopOfTheRangeStayThere) {
    constexpr int32_t kTop = INT32_MAX;
    struct Case {
        const char* operation;
        bool onMenu;  // an operation of MenuScript, else of GameManager
    };
    const Case cases[] = {
        {"GIVE100COINS", false},
        {"updateCoins", false},  // the daily bonus, the five-day reward, a watched video
        {"OnClickUnlockAll", true},
        {"OnClick_100Coins", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Game g([](SaveStore& s) { s.setInt(keys::coinsAmount, kTop - 1); });
        g.e.loadSceneNow("0");
        g.h.runSeconds(0.5);
        SceneObject* managers = g.e.findByName("GameManager");
        ASSERT_NE(managers, nullptr);
        Component* target = c.onMenu ? static_cast<Component*>(managers->get<MenuScript>())
                                     : static_cast<Component*>(managers->get<GameManager>());
        ASSERT_NE(target, nullptr);
        target->invoke(c.operation);
        EXPECT_EQ(g.e.store().getInt(keys::coinsAmount), kTop);
    }
    {
        SCOPED_TRACE("games played");
        Game g([](SaveStore& s) { s.setInt(keys::gamePlayed, kTop); });
        g.e.loadSceneNow("0");
        g.h.runSeconds(0.5);
        EXPECT_EQ(g.e.store().getInt(keys::gamePlayed), kTop);
    }
    {
        SCOPED_TRACE("coins picked up in a run");
        Game g([](SaveStore& s) { s.setInt(keys::coinsAmount, kTop - 1); });
        addRunnerAutoplay(g.e, 0, 5);
        g.e.loadSceneNow("0");
        const auto collected = [] {
            return BallBehavior::BB ? BallBehavior::BB->gameCoinsCollected : 0;
        };
        g.h.runUntil([&] { return collected() >= 2; }, 120);
        ASSERT_GE(collected(), 2) << "the run picked up too few coins";
        EXPECT_EQ(g.e.store().getInt(keys::coinsAmount), kTop);
    }
}

// "level" 0 or below starts level 1 and stores it; above the last level plays level 100 and
// leaves the stored value alone. The menu shows the levels either way.
TEST(MalformedValues, AStoredLevelOutsideOneToHundred) {
    {
        Game probe([](SaveStore&) {});
        ASSERT_NE(probe.e.scenes.findByNameOrNumber("gameMission"), nullptr)
            << "the scene \"gameMission\" is not registered";
    }
    struct Case {
        int stored, played, storedAfter;
    };
    const Case cases[] = {{0, 1, 1}, {-3, 1, 1}, {250, 100, 250}, {100, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Game g([&](SaveStore& s) { s.setInt(keys::level, c.stored); });
        g.e.loadSceneNow("gameMission");
        g.h.runSeconds(2);
        SceneObject* o = g.e.findWithTag("gameManage");
        ASSERT_NE(o, nullptr);
        gameManage* gm = o->get<gameManage>();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->level, c.played);
        EXPECT_EQ(g.e.store().getInt(keys::level), c.storedAfter);
        EXPECT_GT(gm->missionCount, 0);

        g.e.loadSceneNow("main");  // the level select reads the same store
        g.h.runSeconds(1);
        EXPECT_EQ(g.e.scenes.activeName(), "main");
    }
}

}  // namespace
}  // namespace sk

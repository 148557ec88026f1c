// End to end in scene 0, through the real pointer path: the watch-video challenge claimed with a
// simulated rewarded video; the start screen's leaderboard, share and rate buttons; a fall that
// shows the interstitial.

#include <algorithm>

#include "common/keys.h"
#include "runner/play/BallBehavior.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"
#include "tests/services/services_fixture.h"
#include "tests/support/error_lines_check.h"

namespace sk {
namespace {

using test::ServicesScene;

TEST(ServicesScene, FailsTheTestOnAnErrorLineItDidNotDeclare) {
    test::expectTheFixtureFailsOnUndeclaredErrors([] { return std::make_unique<ServicesScene>(); });
}
using Screen = SimAdNetwork::Screen;

TEST(ServicesEndToEnd, WatchVideoChallengeIsClaimedThroughARewardedVideo) {
    ServicesScene s;
    s.h.step(2);
    ASSERT_EQ(s.store().getInt(keys::WatchVideo), 1);  // a starter challenge of a fresh store
    const int coins = s.store().getInt(keys::coinsAmount);
    s.tap("ChallengesButton");
    // Pressed before a video has loaded: nothing shows, the flag stays, a new request goes out.
    s.tap("Claim_WatchVideo");
    EXPECT_EQ(s.ads().screen(), Screen::None);
    EXPECT_EQ(s.ads().loadRequests(AdFormat::RewardedVideo), 2);
    EXPECT_EQ(s.store().getInt(keys::WatchVideo), 1);

    s.h.runSeconds(1);  // both requests answered
    ASSERT_TRUE(AdManager::_instance->rewardBasedVideo->isLoaded());
    const size_t mark = s.logMark();
    s.tap("Claim_WatchVideo");
    EXPECT_EQ(s.ads().screen(), Screen::Video);
    EXPECT_FALSE(s.reachable("Claim_WatchVideo"));  // the video covers the screen
    ASSERT_TRUE(s.runUntil([&] { return s.ads().screen() == Screen::VideoPaid; }));
    s.h.step(2);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + 50);
    EXPECT_EQ(s.store().getInt(keys::WatchVideo), 0);
    s.tap("AdClose");
    EXPECT_EQ(s.ads().screen(), Screen::None);
    s.h.runSeconds(1);
    EXPECT_FALSE(s.reachable("Claim_WatchVideo"));  // claimed: the panel hides its button

    EXPECT_EQ(
        s.log(mark, {"VURAZ"}),
        (std::vector<std::string>{
            "error: VURAZ Show reward ad called", "error: VURAZ Show reward ad start",
            "error: VURAZ Request Reward ad", "error: VURAZ The video ad is about to be opened",
            "error: VURAZ Video ad started", "error: VURAZ The video ad successfuly loaded",
            "error: VURAZ User got 50 number of coins", "error: VURAZ Video ad closed",
            "error: VURAZ Request Reward ad", "error: VURAZ The video ad successfuly loaded"}));
}

TEST(ServicesEndToEnd, StartScreenOpensTheLeaderboardSharesAndRates) {
    ServicesScene s;
    s.h.runSeconds(1);
    for (const char* name : {"LeaderboardButton", "ShareButton", "RateButton"})
        EXPECT_TRUE(s.reachable(name)) << name;
    s.tap("ShareButton");
    ASSERT_EQ(s.sim().share().shareCount(), 1u);
    EXPECT_EQ(s.sim().share().shared().back().text,
              "Checkout #Skarvel\n https://play.google.com/store/apps/details?id=com.skarvel.game");
    s.tap("RateButton");
    EXPECT_EQ(s.engine().app.openedUrls(),
              (std::vector<std::string>{
                  "https://play.google.com/store/apps/details?id=com.skarvel.game"}));
    s.tap("LeaderboardButton");
    EXPECT_TRUE(s.games().leaderboard().visible());
    // The challenges' share claim goes through Android's share chooser.
    s.tap("LeaderboardClose");
    s.tap("ChallengesButton");
    s.recording->clear();
    s.tap("Claim_ShareFriends");
    EXPECT_EQ(s.store().getInt(keys::ShareFriends), 0);
    const auto calls = s.recording->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(),
              "call com.veltra.engine.VeltraPlayer.currentActivity.startActivity(createChooser())");
}

// A fall with no landing before it shows the loaded interstitial; without a window it closes
// itself and the autoplay's restart goes on as before.
TEST(ServicesEndToEnd, AFallShowsTheInterstitialAndTheRunGoesOn) {
    ServiceSettings settings = test::quickSettings();
    settings.simAds.autoClose = AdAutoClose::Headless;
    ServicesScene s(settings);
    RunnerAutoplay& bot = addRunnerAutoplay(s.engine(), 1, 9);  // misses the first platform
    ASSERT_TRUE(s.runUntil([] { return BallBehavior::BB && BallBehavior::BB->isDead; }, 30));
    s.h.step();
    EXPECT_EQ(s.ads().shows(AdFormat::Interstitial), 1);
    EXPECT_EQ(s.ads().screen(), Screen::Interstitial);
    EXPECT_TRUE(s.engine().log.contains("PELMOR INSTERTITIAL SHOW", LogLevel::Info));
    ASSERT_TRUE(s.runUntil([&] { return bot.runs == 2; }, 5));
    EXPECT_EQ(s.ads().screen(), Screen::None);
    EXPECT_EQ(s.ads().interstitialsCreated(), 2);
}

// Three minutes of runs that each fall at the first platform, with the shipped pacing: every fall
// still asks for an interstitial, but none shows in the first minute, two never come closer
// than 45 s, and each covers the screen only after the game-over screen has been seen alone.
TEST(ServicesEndToEnd, FallsAskForAnInterstitialEveryTimeAndTheNetworkPacesThem) {
    ServiceSettings settings = test::quickSettings();
    const SimAdBehaviour shipped;
    settings.simAds.interstitialFirstAfter = shipped.interstitialFirstAfter;
    settings.simAds.interstitialMinInterval = shipped.interstitialMinInterval;
    settings.simAds.interstitialShowDelay = shipped.interstitialShowDelay;
    settings.simAds.autoClose = AdAutoClose::Headless;
    ServicesScene s(settings);
    addRunnerAutoplay(s.engine(), 1, 4);  // misses every platform
    std::vector<double> deaths, appearances;
    bool wasDead = false, adOnScreen = false;
    s.runUntil(
        [&] {
            const double now = s.h.clock();
            BallBehavior* bb = BallBehavior::BB;
            const bool isDead = bb && bb->isDead;
            if (isDead && !wasDead) {
                deaths.push_back(now);
                // The fall is seen: the game-over screen shows and no ad covers it.
                EXPECT_FALSE(s.ads().fullScreenVisible()) << now;
            }
            wasDead = isDead;
            if (s.ads().fullScreenVisible() && !adOnScreen) appearances.push_back(now);
            adOnScreen = s.ads().fullScreenVisible();
            if (!deaths.empty() && now - deaths.back() < 1.0 && now - deaths.back() > 0.1) {
                EXPECT_TRUE(GameManager::_instance->menu->gameoverPanel->activeInHierarchy())
                    << now;
                EXPECT_FALSE(adOnScreen) << now;
            }
            return false;
        },
        180);
    ASSERT_GE(deaths.size(), 20u);
    EXPECT_EQ(s.log(0, {"PELMOR INSTERTITIAL SHOW"}).size(), deaths.size());
    ASSERT_GE(appearances.size(), 2u);
    EXPECT_EQ(int(appearances.size()), s.ads().shows(AdFormat::Interstitial));
    EXPECT_GE(appearances.front(), 60.0);
    for (size_t i = 1; i < appearances.size(); ++i)
        EXPECT_GE(appearances[i] - appearances[i - 1], 45.0);
    for (double at : appearances) {
        // The fall that asked for it came 1.5 s before.
        const auto fall = std::upper_bound(deaths.begin(), deaths.end(), at) - 1;
        EXPECT_NEAR(at - *fall, 1.5, 0.05) << at;
    }
    EXPECT_EQ(s.ads().interstitialsHeldBack(), int(deaths.size() - appearances.size()));
}

}  // namespace
}  // namespace sk

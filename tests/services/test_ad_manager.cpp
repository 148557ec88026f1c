// AdManager on the simulated ad network: the single instance, the requests and their log lines,
// showing before a load, the rewarded video's reward and its thread, retries, the back key.

#include <thread>

#include "common/keys.h"
#include "runner/progress/GameManager.h"
#include "tests/services/services_fixture.h"

namespace sk {
namespace {

using test::ServicesScene;
using Screen = SimAdNetwork::Screen;

int countNamed(Engine& e, const std::string& name) {
    int n = 0;
    e.forEachObject([&](SceneObject& o) { n += o.name == name && !o.isDestroyPending(); });
    return n;
}

TEST(AdManagerInstance, ASecondOneRemovesItselfAndTheFirstKeepsItsBannerAndHandlers) {
    ServicesScene s(test::quickSettings(), test::kAdsOnlyScene);
    s.h.step(2);
    AdManager* first = AdManager::_instance;
    ASSERT_NE(first, nullptr);
    s.h.runSeconds(1);
    ASSERT_TRUE(s.ads().bannerOnScreen());

    for (int scene : {test::kAdsOnlyScene, 0, test::kEmptyScene}) {
        SCOPED_TRACE(scene);
        s.engine().scenes.load(scene);
        s.h.step(3);
        EXPECT_EQ(AdManager::_instance, first);
        EXPECT_EQ(countNamed(s.engine(), "AdManager"), 1);
        EXPECT_EQ(s.ads().initializeCalls(), 1);
        EXPECT_EQ(s.ads().bannersCreated(), 1);
        EXPECT_EQ(s.ads().rewardedVideo().onAdRewarded.handlerCount(), 1u);
        EXPECT_EQ(s.ads().rewardedVideo().onAdClosed.handlerCount(), 1u);
        EXPECT_TRUE(s.ads().bannerOnScreen());
    }
    // The banner sits at the bottom of the screen (screen pixels, y down).
    UISystem::of(s.engine()).updateLayout();
    const ScreenRect r = s.engine().findByName("BannerAd")->get<UIRect>()->screenRect();
    EXPECT_NEAR(r.y + r.h, s.engine().screenSize().y, 0.5f);
    EXPECT_NEAR(r.centre().x, s.engine().screenSize().x / 2, 0.5f);
}

TEST(AdManagerFirstRun, InitialisesRequestsAllThreeAndLogsInOrder) {
    ServicesScene s(test::quickSettings(), test::kAdsOnlyScene);
    const size_t mark = s.logMark();
    s.h.step(1);
    AdManager& ads = *AdManager::_instance;
    EXPECT_EQ(s.ads().appId(), ads.appId);
    EXPECT_EQ(ads.rewardBasedVideo, &s.ads().rewardedVideo());
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo})
        EXPECT_EQ(s.ads().loadRequests(f), 1);
    s.h.runSeconds(0.6);
    EXPECT_EQ(s.log(mark),
              (std::vector<std::string>{
                  "info: PELMOR BANNER REQUEST ARE MADE",
                  "error: VEDIZIVAVAR BANNER REQUEST ARE MADE", "error: VURAZ Request Reward ad",
                  "info: PELMOR BANNER LOADED", "info: The video ad successfuly loaded",
                  "error: VURAZ The video ad successfuly loaded"}));
    EXPECT_TRUE(ads.interstitial->isLoaded());
    EXPECT_TRUE(ads.rewardBasedVideo->isLoaded());
}

TEST(AdManagerInterstitial, AskedForBeforeItLoadedShowsNothingAndRequestsANewOne) {
    ServicesScene s;
    s.h.step(2);
    AdManager& ads = *AdManager::_instance;
    const auto before = ads.interstitial;
    ads.showInstertitial();
    s.h.step();
    EXPECT_TRUE(s.engine().log.contains("PELMOR INSTERTITIAL SHOW", LogLevel::Info));
    EXPECT_EQ(s.ads().screen(), Screen::None);
    EXPECT_EQ(s.ads().shows(AdFormat::Interstitial), 0);
    EXPECT_NE(ads.interstitial, before);  // a new one, requested
    EXPECT_EQ(s.ads().loadRequests(AdFormat::Interstitial), 2);
    EXPECT_TRUE(s.reachable("StartButton"));

    // Once loaded it covers the screen until closed; each show asks for the next one.
    ASSERT_TRUE(s.runUntil([&] { return ads.interstitial->isLoaded(); }));
    ads.showInstertitial();
    s.h.step();
    EXPECT_EQ(s.ads().screen(), Screen::Interstitial);
    EXPECT_EQ(s.ads().loadRequests(AdFormat::Interstitial), 3);
    EXPECT_FALSE(s.reachable("StartButton"));
    s.h.runSeconds(3);
    EXPECT_EQ(s.ads().screen(), Screen::Interstitial);
    s.tap("AdClose");
    EXPECT_EQ(s.ads().screen(), Screen::None);
    EXPECT_TRUE(s.reachable("StartButton"));
}

// The reward is raised on the SDK's thread; it waits in the main-thread queue and pays only
// when the frame hands it over, on the main thread.
TEST(AdManagerRewardedVideo, ARewardFromTheSdkThreadPaysOnlyOnTheMainThread) {
    ServicesScene s;
    s.h.step(2);
    AdManager& ads = *AdManager::_instance;
    ASSERT_TRUE(s.runUntil([&] { return ads.rewardBasedVideo->isLoaded(); }));
    std::thread::id rewardedOn;
    ads.rewardBasedVideo->onAdRewarded.subscribe(
        [&](Ad&, const Reward&) { rewardedOn = std::this_thread::get_id(); });
    const int coins = s.store().getInt(keys::coinsAmount);
    ads.showRewardVideoAds();
    s.h.step(3);
    ASSERT_EQ(s.ads().screen(), Screen::Video);

    SimServices& sim = s.sim();
    const uint64_t foreign = sim.mainThread().postedFromOtherThreads();
    sim.ads().update(sim.now() + 60);  // the countdown has run out
    sim.runWorker();                   // the SDK thread raises the reward
    EXPECT_EQ(sim.mainThread().pending(), 1u);
    EXPECT_EQ(sim.mainThread().postedFromOtherThreads(), foreign + 1);
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins);
    EXPECT_EQ(s.store().getInt(keys::WatchVideo), 1);
    EXPECT_EQ(rewardedOn, std::thread::id());

    s.h.step();
    EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + 50);
    EXPECT_EQ(GameManager::Coins, coins + 50);
    EXPECT_EQ(s.store().getInt(keys::WatchVideo), 0);
    EXPECT_EQ(rewardedOn, std::this_thread::get_id());
    EXPECT_NE(rewardedOn, sim.sdkThread().workerId());
}

TEST(AdManagerRewardedVideo, PaysFiftyAndClaimsWhateverTheNetworkReports) {
    const Reward rewards[] = {{10, "coins"}, {2.5, "gems"}, {0, ""}, {-3, "debt"}, {1e20, "stars"}};
    const char* amounts[] = {"10", "2.5", "0", "-3", "1E+20"};
    for (size_t i = 0; i < std::size(rewards); ++i) {
        SCOPED_TRACE(amounts[i]);
        EXPECT_EQ(AdManager::amountText(rewards[i].amount), amounts[i]);
        ServicesScene s;
        s.ads().setReward(rewards[i]);
        s.h.step(2);
        AdManager& ads = *AdManager::_instance;
        ASSERT_TRUE(s.runUntil([&] { return ads.rewardBasedVideo->isLoaded(); }));
        const int coins = s.store().getInt(keys::coinsAmount);
        ads.showRewardVideoAds();
        const size_t mark = s.logMark();
        ASSERT_TRUE(s.runUntil([&] { return s.ads().screen() == Screen::VideoPaid; }));
        s.h.step();
        EXPECT_EQ(s.store().getInt(keys::coinsAmount), coins + 50);
        EXPECT_EQ(s.store().getInt(keys::WatchVideo), 0);
        const std::string got =
            std::string("User got ") + amounts[i] + " number of " + rewards[i].type;
        EXPECT_EQ(s.log(mark, {"User got"}),
                  (std::vector<std::string>{"error: VURAZ " + got, "info: " + got}));
    }
}

TEST(AdManagerRewardedVideo, AFailedLoadIsLoggedAndRequestedAgainAtOnce) {
    ServicesScene s;
    s.ads().scriptNextLoad(AdFormat::RewardedVideo, false);
    s.ads().scriptNextLoad(AdFormat::RewardedVideo, false);
    s.h.step(1);
    const size_t mark = s.logMark();
    AdManager& ads = *AdManager::_instance;
    ASSERT_TRUE(s.runUntil([&] { return s.ads().loadsFailed(AdFormat::RewardedVideo) == 1; }));
    EXPECT_EQ(s.ads().loadRequests(AdFormat::RewardedVideo), 2);  // in the frame of the failure
    ASSERT_TRUE(s.runUntil([&] { return ads.rewardBasedVideo->isLoaded(); }, 2));
    EXPECT_EQ(s.ads().loadsFailed(AdFormat::RewardedVideo), 2);
    EXPECT_EQ(s.ads().loadRequests(AdFormat::RewardedVideo), 3);
    const std::vector<std::string> retry = {"info: The video did'nt load, try again",
                                            "error: VURAZ The video did'nt load, try again",
                                            "error: VURAZ Request Reward ad"};
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), retry.begin(), retry.end());
    expected.push_back("info: The video ad successfuly loaded");
    expected.push_back("error: VURAZ The video ad successfuly loaded");
    EXPECT_EQ(s.log(mark, {"video", "Reward ad"}), expected);
}

// Once an ad manager exists, the back key (Escape) quits from whatever scene runs.
TEST(AdManagerBackKey, QuitsTheAppFromEveryScene) {
    for (int then : {-1, test::kEmptyScene, test::kAdsOnlyScene}) {
        SCOPED_TRACE(then);
        ServicesScene s;
        s.h.step(2);
        if (then >= 0) {
            s.engine().scenes.load(then);
            s.h.step(2);
        }
        EXPECT_FALSE(s.engine().app.quitRequested());
        s.h.key(Key::Escape);
        s.h.step();
        EXPECT_TRUE(s.engine().app.quitRequested());
    }
    ServicesScene none(test::quickSettings(), test::kEmptyScene);
    none.h.key(Key::Escape);
    none.h.step(2);
    EXPECT_FALSE(none.engine().app.quitRequested());
}

// Who closes a full-screen ad: in a window a person does; without one, or under autoplay, the
// ad closes itself (so headless runs and the autoplay go on).
TEST(SimulatedAds, AFullScreenAdClosesItselfOnlyWhenNoOneIsThere) {
    struct Case {
        AdAutoClose mode;
        bool window, autoplay, closesItself;
    };
    const Case cases[] = {
        {AdAutoClose::Headless, false, false, true}, {AdAutoClose::Headless, true, false, false},
        {AdAutoClose::Headless, true, true, true},   {AdAutoClose::Always, true, false, true},
        {AdAutoClose::Never, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.mode) << " window " << c.window << " autoplay " << c.autoplay);
        ServiceSettings settings = test::quickSettings();
        settings.simAds.autoClose = c.mode;
        ServicesScene s(settings);
        if (c.window) s.engine().app.urlOpener = [](const std::string&) {};
        s.engine().app.autoplay = c.autoplay;
        s.h.step(2);
        AdManager& ads = *AdManager::_instance;
        ASSERT_TRUE(s.runUntil([&] { return ads.interstitial->isLoaded(); }));
        ads.showInstertitial();
        s.h.step();
        ASSERT_EQ(s.ads().screen(), Screen::Interstitial);
        s.h.runSeconds(0.6);
        EXPECT_EQ(s.ads().screen() == Screen::None, c.closesItself);
    }
}

// The frequency cap and the pause before an interstitial covers the screen, on the steppable
// clock: each row asks for an interstitial at a time after the SDK's initialisation and says
// whether the network accepts it.
TEST(SimulatedAds, InterstitialsKeepToTheFrequencyCapAndAppearAfterAPause) {
    ServiceSettings settings = test::quickSettings();
    settings.simAds.interstitialFirstAfter = 60;
    settings.simAds.interstitialMinInterval = 45;
    settings.simAds.interstitialShowDelay = 1.5;
    settings.simAds.autoClose = AdAutoClose::Always;
    settings.simAds.closeAfter = 0.5;
    ServicesScene s(settings, test::kAdsOnlyScene);
    s.h.step();  // the ad manager's first run initialises the SDK at t = 1/60 s
    AdManager& ads = *AdManager::_instance;
    struct Ask {
        double at;
        bool shows;
    };
    // The one asked for at 61 s covers the screen at 62.5 s: 45 s later is the next chance.
    const Ask asks[] = {{10, false}, {59.9, false},  {61, true},
                        {80, false}, {107.2, false}, {108, true}};
    int shows = 0, heldBack = 0;
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.at);
        ASSERT_TRUE(s.runUntil([&] { return s.h.clock() >= a.at; }, 200));
        ASSERT_TRUE(ads.interstitial->isLoaded());
        ads.showInstertitial();
        s.h.step();
        if (!a.shows) {
            EXPECT_EQ(s.ads().interstitialsHeldBack(), ++heldBack);
            EXPECT_EQ(s.ads().screen(), Screen::None);
            EXPECT_EQ(s.ads().shows(AdFormat::Interstitial), shows);
            continue;
        }
        EXPECT_EQ(s.ads().shows(AdFormat::Interstitial), ++shows);
        EXPECT_EQ(s.ads().screen(), Screen::InterstitialDue);
        s.h.runSeconds(1.4);  // the pause: nothing covers the screen yet
        EXPECT_FALSE(s.ads().fullScreenVisible());
        s.h.runSeconds(0.15);
        EXPECT_EQ(s.ads().screen(), Screen::Interstitial);
        EXPECT_TRUE(s.ads().fullScreenVisible());
        s.h.runSeconds(0.6);
        EXPECT_EQ(s.ads().screen(), Screen::None);
    }
}

}  // namespace
}  // namespace sk

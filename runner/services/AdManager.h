// AdManager: the runner game's one ad component, alive for the whole run of the app.
//
// Created: the first AdManager registers itself in `_instance`; a later one (scene 0 loaded
// again) destroys its own object; either way the object is marked to survive scene loads.
// First run: initialises the ad network with `appId`, writes the two "banner request" lines,
// requests the banner, an interstitial and the rewarded video, and subscribes its handlers to
// the rewarded video's events. Every frame: the back key (Escape on desktop) quits the app, in
// whatever scene is running.
//
// `showInstertitial()` (the runner's fall) and `showRewardVideoAds()` (the challenges panel's
// watch-video button) show their ad when one is loaded and request a new one in every case. The
// handlers run on the main thread (the ad network hands its events over first); the reward
// handler pays 50 coins through the game manager and writes "WatchVideo" = 0, whatever the
// reward the network reports. `ShareMy()` opens the share sheet with the store page.
//
// Fields: the four identifiers default to the ad network's published test identifiers; the
// scene sets them from the settings file. Log lines are fixed texts (the error lines start with
// "VURAZ"); see each operation.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/engine.h"

namespace sk {

class AdManager : public ComponentOf<AdManager> {
  public:
    SK_COMPONENT(AdManager)

    // ---- Fields, in declaration order ----
    std::string appId = "ca-app-pub-3940256099942544~3347511713";
    std::string bannerAdID = "ca-app-pub-3940256099942544/6300978111";
    std::string instertitialAdID = "ca-app-pub-3940256099942544/1033173712";
    std::string rewardVideoAdID = "ca-app-pub-3940256099942544/5224354917";
    std::shared_ptr<InterstitialAd> interstitial;  // the latest one created and requested
    std::shared_ptr<BannerView> bannerView;
    RewardedVideo* rewardBasedVideo = nullptr;  // the network's shared object, from first run
    static AdManager* _instance;                // the registered instance

    // ---- Hooks ----
    void created() override;
    void firstRun() override;
    void frame() override;
    void destroyed() override;
    void declareOperations() override;

    // ---- Operations ----
    // Shows the interstitial if loaded, then requests a new one.
    void showInstertitial();
    // Shows the rewarded video if loaded, then requests a new one.
    void showRewardVideoAds();
    // Opens the share sheet: the product name as title and subject, "Checkout #<name>\n <page>".
    void ShareMy();
    // Creates, requests and hooks up the bottom banner.
    void RequestBanner();
    // Creates a new interstitial (dropping the previous one) and requests it.
    void RequestInterstitial();
    // Requests a rewarded video of `rewardVideoAdID`.
    void RequestRewardBasedVideoAds();

    // ---- Ad network handlers (main thread) ----
    void HandleOnAdLoaded(Ad& a, const AdArgs& args);             // banner loaded: shows it
    void rHandleOnAdLoaded(Ad& sender, const AdArgs& args);       // video loaded
    void HandleOnAdFailedToLoad(Ad& sender, const AdArgs& args);  // video failed: requests again
    void HandleOnAdOpening(Ad& sender, const AdArgs& args);
    void HandleOnAdStarted(Ad& sender, const AdArgs& args);
    void HandleOnAdClosed(Ad& sender, const AdArgs& args);    // requests again
    void HandleOnAdRewarded(Ad& sender, const Reward& args);  // pays 50 coins, claims WatchVideo
    void HandleOnAdLeavingApplication(Ad& sender, const AdArgs& args);

    // A reward amount as the log writes it: a whole amount as its digits alone ("10"), others
    // in their shortest exact form ("2.5").
    static std::string amountText(double amount);
};

}  // namespace sk

// AdManager: the single ad component (banner, interstitial, rewarded video, back key, ShareMy).

// ---- Includes -------------------------------------------------------------------------------
#include "runner/services/AdManager.h"

#include <cmath>

#include "common/keys.h"
#include "platform/share.h"
#include "platform/text_numbers.h"
#include "runner/progress/GameManager.h"

namespace sk {

// Null until the first created(), and again once the registered manager is destroyed.
AdManager* AdManager::_instance = nullptr;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// A handler that reaches this manager only while it exists (the network keeps its handlers).
template <class Args>
typename AdEvent<Args>::Handler bound(AdManager* self,
                                      void (AdManager::*handler)(Ad&, const Args&)) {
    // The Ref is resolved at each event instead of keeping a raw pointer, so an event that comes
    // after the manager is gone does nothing. Args follows from the member pointer, which lets the
    // one template serve both the AdArgs and the Reward events.
    return [ref = Ref<AdManager>(self), handler](Ad& sender, const Args& args) {
        if (AdManager* m = ref.get()) (m->*handler)(sender, args);
    };
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string AdManager::amountText(double amount) {
    // Neither NaN nor an infinity can take the whole-number branch (NaN equals nothing, and
    // infinity is not below 1e15), so they get their fixed texts before shortestText is reached.
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount > 0 ? "Infinity" : "-Infinity";
    // The bound keeps the cast well inside int64_t, where an out-of-range conversion would be
    // undefined. 10.0 passes and gives "10"; 2.5 differs from its truncation 2 and goes on to
    // shortestText.
    if (amount == std::trunc(amount) && std::fabs(amount) < 1e15)
        return std::to_string(int64_t(amount));
    std::string s = shortestText(amount);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// The names are registered as literal text, so renaming a method does not rename its operation.
void AdManager::declareOperations() {
    addOperation("showInstertitial", [this] { showInstertitial(); });
    addOperation("showRewardVideoAds", [this] { showRewardVideoAds(); });
    addOperation("ShareMy", [this] { ShareMy(); });
    addOperation("RequestBanner", [this] { RequestBanner(); });
    addOperation("RequestInterstitial", [this] { RequestInterstitial(); });
    addOperation("RequestRewardBasedVideoAds", [this] { RequestRewardBasedVideoAds(); });
}

void AdManager::created() {
    if (!_instance) {
        _instance = this;
    } else if (_instance != this) {
        engine().destroy(object());
    }
    engine().keepAcrossLoads(object());
}

// The comparison matters for a duplicate: its destruction must leave the registered manager in
// place.
void AdManager::destroyed() {
    if (_instance == this) _instance = nullptr;
}

// The order counts: the network is initialised before anything is requested from it, and
// rewardBasedVideo is set before its request, which sends nothing while that pointer is null.
void AdManager::firstRun() {
    Engine& e = engine();
    adNetwork(e).initialize(appId);
    e.log.info("PELMOR BANNER REQUEST ARE MADE");
    e.log.error("VEDIZIVAVAR BANNER REQUEST ARE MADE");
    RequestBanner();
    RequestInterstitial();
    rewardBasedVideo = &adNetwork(e).rewardedVideo();
    RequestRewardBasedVideoAds();
    // The rewarded video is one object reused for every request, so its handlers are subscribed
    // once here. Banners get theirs in RequestBanner, once for each banner created.
    rewardBasedVideo->onAdClosed.subscribe(bound(this, &AdManager::HandleOnAdClosed));
    rewardBasedVideo->onAdFailedToLoad.subscribe(bound(this, &AdManager::HandleOnAdFailedToLoad));
    rewardBasedVideo->onAdLeavingApplication.subscribe(
        bound(this, &AdManager::HandleOnAdLeavingApplication));
    // The handler with the "r" is the one for the video; HandleOnAdLoaded would show the banner
    // instead.
    rewardBasedVideo->onAdLoaded.subscribe(bound(this, &AdManager::rHandleOnAdLoaded));
    rewardBasedVideo->onAdOpening.subscribe(bound(this, &AdManager::HandleOnAdOpening));
    rewardBasedVideo->onAdRewarded.subscribe(bound(this, &AdManager::HandleOnAdRewarded));
    rewardBasedVideo->onAdStarted.subscribe(bound(this, &AdManager::HandleOnAdStarted));
}

void AdManager::frame() {
    if (engine().input.backPressed()) engine().app.quit();
}

void AdManager::RequestBanner() {
    // Replaces the manager's reference to any earlier banner, so the handler subscribed below
    // belongs to the new object.
    bannerView = adNetwork(engine()).createBanner(bannerAdID, AdSize::Banner, AdPosition::Bottom);
    AdRequest request;
    bannerView->loadAd(request);
    bannerView->onAdLoaded.subscribe(bound(this, &AdManager::HandleOnAdLoaded));
}

// Ignores the sender and shows whatever banner the member holds when the event arrives.
void AdManager::HandleOnAdLoaded(Ad&, const AdArgs&) {
    engine().log.info("PELMOR BANNER LOADED");
    if (bannerView) bannerView->show();
}

void AdManager::RequestInterstitial() {
    interstitial = adNetwork(engine()).createInterstitial(instertitialAdID);
    AdRequest request;
    interstitial->loadAd(request);
}

void AdManager::showInstertitial() {
    engine().log.info("PELMOR INSTERTITIAL SHOW");
    // Tested before RequestInterstitial puts a new object into the member; the other way round,
    // the test would ask an ad that was only just requested.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    RequestInterstitial();
}

void AdManager::RequestRewardBasedVideoAds() {
    engine().log.error("VURAZ Request Reward ad");
    AdRequest request;
    // Null until firstRun, in which case only the log line is written. Unlike the interstitial,
    // the same object is loaded again rather than replaced.
    if (rewardBasedVideo) rewardBasedVideo->loadAd(request, rewardVideoAdID);
}

// Can be called before firstRun: both the show and the request check the pointer.
void AdManager::showRewardVideoAds() {
    Engine& e = engine();
    e.log.error("VURAZ Show reward ad called");
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        e.log.error("VURAZ Show reward ad start");
        rewardBasedVideo->show();
    }
    RequestRewardBasedVideoAds();
}

void AdManager::rHandleOnAdLoaded(Ad&, const AdArgs&) {
    engine().log.info("The video ad successfuly loaded");
    engine().log.error("VURAZ The video ad successfuly loaded");
}

void AdManager::HandleOnAdFailedToLoad(Ad&, const AdArgs&) {
    engine().log.info("The video did'nt load, try again");
    engine().log.error("VURAZ The video did'nt load, try again");
    // The request goes to the same shared object, so the handlers from firstRun stay in force and
    // nothing is subscribed again.
    RequestRewardBasedVideoAds();
}

void AdManager::HandleOnAdOpening(Ad&, const AdArgs&) {
    engine().log.info("The video ad is about to be opened");
    engine().log.error("VURAZ The video ad is about to be opened");
}

void AdManager::HandleOnAdStarted(Ad&, const AdArgs&) {
    engine().log.info("Video ad started");
    engine().log.error("VURAZ Video ad started");
}

void AdManager::HandleOnAdClosed(Ad&, const AdArgs&) {
    engine().log.info("Video ad closed");
    engine().log.error("VURAZ Video ad closed");
    RequestRewardBasedVideoAds();
}

void AdManager::HandleOnAdRewarded(Ad&, const Reward& args) {
    Engine& e = engine();
    // An amount of 10 with type "coins" reads "User got 10 number of coins".
    const std::string got = "User got " + amountText(args.amount) + " number of " + args.type;
    e.log.error("VURAZ " + got);
    e.log.info(got);
    // Fifty coins whatever the network reported.
    if (GameManager::_instance) GameManager::_instance->updateCoins();
    // Written whether or not a game manager was there to take the coins.
    e.store().setInt(keys::WatchVideo, keys::flagClaimed);
}

void AdManager::HandleOnAdLeavingApplication(Ad&, const AdArgs&) {
    engine().log.error("VURAZ Application close during ad");
}

// Names the running application's product and package, where IntentShareScript uses its fixed game
// name and the package of the settings. The second line of the text starts with a space.
void AdManager::ShareMy() {
    Engine& e = engine();
    const std::string& product = e.app.productName;
    const std::string page = storePageAddress(storePageSettings(e).base, e.app.packageIdentifier);
    ShareRequest(shareSheet(e))
        .setTitle(product)
        .setSubject(product)
        .setText("Checkout #" + product + "\n" + " " + page)
        .share();
}

}  // namespace sk

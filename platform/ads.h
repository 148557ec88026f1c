// The mobile ad network: initialisation, a banner, interstitials and the shared rewarded video.
//
// What game code sees of an ad SDK. An Android build implements it on the real SDK; this machine
// runs the simulated network of platform/sim/ (loads complete after a latency and may fail, ads
// show as overlays of the engine's UI). Reach it with adNetwork(engine).
//
// Ownership: banners and interstitials are shared objects that the caller keeps (dropping one
// drops the ad; the network finishes its pending work quietly). The rewarded video is one object
// owned by the network for its whole life: rewardedVideo() always returns the same one.
//
// Events. An ad raises its events when its SDK decides (a load finished or failed, the user
// opened, watched, left or closed an ad). The SDK may decide on any thread of its own; the
// platform hands every event to the engine's main thread before any handler runs, so handlers
// are called on the main thread only, in the frame pass of the systems (step 4 of a frame), in
// the order the events were raised and, for one event, in the order the handlers subscribed.
// A handler may show ads and request new ones. There is no unsubscribing: a handler whose owner
// may go away checks its owner first (capture a Ref).
//
// Requests carry no options here; loading a loaded ad loads it again. Showing an ad that is not
// loaded shows nothing. Nothing reports a failure except the failed-to-load events.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sk {

class Engine;

// ---- Plain types ----------------------------------------------------------------------------

// The standard banner, 320 × 50 density-independent pixels.
enum class AdSize { Banner };
enum class AdPosition { Top, Bottom };

// An ad request. No targeting options are used, so it carries none.
struct AdRequest {};

// Arguments of the plain events; `message` says why a load failed (empty otherwise).
struct AdArgs {
    std::string message;
};

// What a watched rewarded video earned, as the network reports it.
struct Reward {
    double amount = 0;
    std::string type;
    bool operator==(const Reward&) const = default;
};

// An ad object of the SDK, the sender of its events.
class Ad {
  public:
    virtual ~Ad() = default;
    // The ad unit identifier it was made with.
    virtual const std::string& adUnitId() const = 0;
};

// A list of handlers of one event (see the top of this file for when they run).
template <class Args>
class AdEvent {
  public:
    using Handler = std::function<void(Ad& sender, const Args& args)>;
    // Adds a handler after the ones already there.
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    size_t handlerCount() const { return handlers_.size(); }
    // For the implementation, on the main thread: calls every handler in order.
    void raise(Ad& sender, const Args& args) const {
        for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i](sender, args);
    }

  private:
    std::vector<Handler> handlers_;
};

// ---- Ads ------------------------------------------------------------------------------------

class BannerView : public Ad {
  public:
    AdEvent<AdArgs> onAdLoaded;
    AdEvent<AdArgs> onAdFailedToLoad;

    // Starts loading a banner; onAdLoaded or onAdFailedToLoad follows.
    virtual void loadAd(const AdRequest& request) = 0;
    // Puts the banner on screen at its position (once loaded), or takes it off.
    virtual void show() = 0;
    virtual void hide() = 0;
};

class InterstitialAd : public Ad {
  public:
    AdEvent<AdArgs> onAdLoaded;
    AdEvent<AdArgs> onAdFailedToLoad;
    AdEvent<AdArgs> onAdOpening;
    AdEvent<AdArgs> onAdClosed;

    // Starts loading; onAdLoaded or onAdFailedToLoad follows.
    virtual void loadAd(const AdRequest& request) = 0;
    // True once a load has finished and the ad has not been shown since.
    virtual bool isLoaded() const = 0;
    // Covers the screen with the ad until the user closes it; nothing when not loaded.
    virtual void show() = 0;
};

// The SDK's one rewarded-video object (AdNetwork::rewardedVideo).
class RewardedVideo : public Ad {
  public:
    AdEvent<AdArgs> onAdClosed;
    AdEvent<AdArgs> onAdFailedToLoad;
    AdEvent<AdArgs> onAdLeavingApplication;
    AdEvent<AdArgs> onAdLoaded;
    AdEvent<AdArgs> onAdOpening;
    AdEvent<Reward> onAdRewarded;
    AdEvent<AdArgs> onAdStarted;

    // Starts loading a video of the ad unit `adUnitId`; onAdLoaded or onAdFailedToLoad follows.
    virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    // Plays the video: opening, started, then rewarded when watched to the end, closed when the
    // user closes it. Nothing when not loaded.
    virtual void show() = 0;
};

// ---- The network ----------------------------------------------------------------------------

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    // Starts the SDK for the application identifier `appId`.
    virtual void initialize(const std::string& appId) = 0;
    // A new banner for an ad unit, of a size at a position of the screen (hidden until shown).
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    // A new interstitial for an ad unit (not loaded).
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    // The shared rewarded-video object.
    virtual RewardedVideo& rewardedVideo() = 0;
};

// The ad identifiers of this application, from the settings file.
struct AdSettings {
    std::string appId = "ca-app-pub-3940256099942544~3347511713";
    std::string bannerAdID = "ca-app-pub-3940256099942544/6300978111";
    std::string instertitialAdID = "ca-app-pub-3940256099942544/1033173712";
    std::string rewardVideoAdID = "ca-app-pub-3940256099942544/5224354917";
    bool operator==(const AdSettings&) const = default;
};

// The engine's ad network (made on first use, with the settings read at start).
AdNetwork& adNetwork(Engine& engine);
// The ad identifiers of the settings.
const AdSettings& adSettings(Engine& engine);

}  // namespace sk

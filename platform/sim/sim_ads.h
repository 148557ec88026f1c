// The simulated ad network: the AdNetwork of platform/ads.h on this machine.
//
// Loads are decided on the SDK thread (SdkThread) a latency after the request, succeeding or
// failing with the failure rate of the settings (or as scripted), and every event is raised
// there and handed to the main thread (MainThreadQueue) before any handler runs. The ads show as
// AdOverlay screens: a shown banner stays on screen; an interstitial or a rewarded video covers
// the screen until it is closed (by its close button, or by itself when no one is there: see
// SimAdBehaviour::autoClose). A rewarded video counts its seconds down, then raises rewarded
// with the configured (or scripted) reward. Only one full-screen ad is on screen at a time:
// showing another meanwhile does nothing and leaves it loaded.
//
// Interstitials are paced as ad networks cap their frequency (SimAdBehaviour): a show within the
// first interstitialFirstAfter seconds after initialize, or within interstitialMinInterval
// seconds of the last interstitial's appearance, is held back: nothing shows, nothing is raised,
// and the ad stays loaded. An accepted show covers the screen interstitialShowDelay seconds
// later (screen() is InterstitialDue meanwhile), and opening is raised then.
//
// Order of a rewarded video's events: opening and started when shown; rewarded when the
// countdown ends; closed when closed (a video closed before its end pays nothing). Leaving
// application when "Learn more" is pressed.
//
// All public functions are for the main thread.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/sim/ad_overlay.h"

namespace sk {

class SimServices;

enum class AdFormat { Banner, Interstitial, RewardedVideo };

class SimAdNetwork final : public AdNetwork {
  public:
    explicit SimAdNetwork(SimServices& services);
    ~SimAdNetwork() override;

    // ---- AdNetwork ----
    void initialize(const std::string& appId) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    RewardedVideo& rewardedVideo() override;

    // ---- Scripting the outcomes (tests, headless runs) ----
    // The next load of `format` succeeds or fails whatever the failure rate (queued in order).
    void scriptNextLoad(AdFormat format, bool succeeds);
    // What watched videos report from now on.
    void setReward(Reward reward) { reward_ = std::move(reward); }

    // ---- What happened ----
    enum class Screen { None, InterstitialDue, Interstitial, Video, VideoPaid };
    Screen screen() const { return screen_; }
    bool bannerOnScreen() const { return overlay_.bannerVisible(); }
    int initializeCalls() const { return initializeCalls_; }
    const std::string& appId() const { return appId_; }
    int loadRequests(AdFormat f) const { return loadRequests_[size_t(f)]; }
    int loadsFailed(AdFormat f) const { return loadsFailed_[size_t(f)]; }
    int shows(AdFormat f) const { return shows_[size_t(f)]; }
    int interstitialsHeldBack() const { return interstitialsHeldBack_; }
    bool fullScreenVisible() const { return overlay_.fullScreenVisible(); }
    int bannersCreated() const { return bannersCreated_; }
    int interstitialsCreated() const { return interstitialsCreated_; }

    // Main thread, every frame: the countdown and the ads that close themselves.
    void update(double now);
    // What a run started in the middle of a session sees of the network besides its ad objects
    // (a recording of that run carries it): the session's start, the interstitials' pacing, the
    // outcomes' random numbers. restore() sets it back on a network with no ad on screen.
    struct Saved {
        int initializeCalls = 0;
        std::string appId;
        double sessionStart = -1, lastInterstitialAt = -1;
        std::string random;  // the outcomes' generator, as its stream text
        // The full-screen ad on screen or due: what (0 none, 1 an interstitial, 2 the video),
        // of which unit, where it stands (Screen) and its clocks.
        int showing = 0;
        std::string showingUnit;
        int screen = 0;
        double appearsAt = -1, closeAt = -1, videoEnds = 0;
        bool operator==(const Saved&) const = default;
    };
    Saved saved() const;
    void restore(const Saved& saved);
    // Nothing on screen or due: no full-screen ad shown, due or closing.
    bool idle() const { return screen_ == Screen::None && closeAt_ < 0 && !showing_; }
    const Reward& reward() const { return reward_; }
    AdOverlay& overlay() { return overlay_; }
    // Loads asked and not answered yet (all of the SDK's jobs but its events); when the one of
    // `ad` (an ad object of this network) will be answered, or -1 when none is.
    size_t loadsInFlight() const { return inFlight_.size(); }
    double loadDue(const Ad* ad) const;
    // Asks for `ad`'s load again, answered at `due` (a run's start setting up a load that was
    // on its way): the ad is not loaded until then.
    void loadAgain(const std::shared_ptr<Ad>& ad, double due);
    void loadVideoAgain(double due);
    // Loads on their way for ad objects no one holds any more (each still draws its outcome's
    // number when answered), by when; and setting one up again.
    std::vector<double> orphanLoads() const;
    void loadOrphan(double due);

    // ---- For the ad objects ----
    struct Loadable;
    void load(AdFormat format, const std::shared_ptr<Loadable>& ad);
    void showInterstitial(const std::shared_ptr<Loadable>& ad);
    void showVideo();
    void bannerChanged(const std::shared_ptr<Loadable>& banner);
    // Raises an event from the SDK thread: `raise` runs on the main thread, on `ad` if it is
    // still there.
    void raiseFromSdk(const std::shared_ptr<Loadable>& ad, std::function<void(Loadable&)> raise);

  private:
    struct InFlight {
        uint64_t id = 0;
        double due = 0;
        std::weak_ptr<Loadable> ad;
        bool scripted = false;
    };
    void schedule(AdFormat format, const std::shared_ptr<Loadable>& ad, double due,
                  std::optional<bool> scripted);
    void close();
    void learnMore();
    bool closesItself() const;
    bool interstitialCapped(double now) const;
    void interstitialAppears(double now);

    SimServices& services_;
    std::shared_ptr<SimAdNetwork*> self_;   // cleared when the network goes, checked by the ads
    std::shared_ptr<std::mt19937_64> rng_;  // used on the SDK thread only
    std::shared_ptr<Loadable> video_;
    RewardedVideo* videoAd_ = nullptr;   // the same object as video_
    std::shared_ptr<Loadable> showing_;  // the full-screen ad on screen
    std::weak_ptr<Loadable> banner_;     // the banner last shown
    std::array<std::deque<bool>, 3> scripts_;
    Reward reward_;
    AdOverlay overlay_;
    Screen screen_ = Screen::None;
    double videoEnds_ = 0, closeAt_ = -1;
    double sessionStart_ = -1;        // when initialize was first called
    double lastInterstitialAt_ = -1;  // when the last interstitial covered the screen
    double interstitialAppearsAt_ = -1;
    int interstitialsHeldBack_ = 0;
    std::string appId_;
    int initializeCalls_ = 0;
    std::array<int, 3> loadRequests_{}, loadsFailed_{}, shows_{};
    int bannersCreated_ = 0, interstitialsCreated_ = 0;
    std::vector<InFlight> inFlight_;
    uint64_t nextLoad_ = 0;
};

}  // namespace sk

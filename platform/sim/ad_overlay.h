// How the simulated ads look on screen, as engine UI: the banner at the bottom (or top) of the
// screen, and the full-screen ads (an interstitial, a rewarded video with its countdown) over
// everything. Two canvases kept across scene loads, made on first use; their sort orders put
// the banner over the game's screens and a full-screen ad over the banner.
//
// Buttons (for the user and for scripts' `tap`): "AdClose" closes the full-screen ad on screen,
// "AdLearnMore" (on the video) is the user leaving the app for the advertiser. Their callbacks
// are the ones given at construction, called in the UI's pointer pass.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <string>

#include "platform/ads.h"
#include "platform/ui.h"

namespace sk {

class AdOverlay {
  public:
    static constexpr int kBannerSortOrder = 900;
    static constexpr int kFullScreenSortOrder = 1000;
    // The standard banner in reference pixels (320 × 50 at two reference pixels each).
    static constexpr vec2 kBannerSize{640.f, 100.f};

    AdOverlay(Engine& engine, std::function<void()> onClose, std::function<void()> onLearnMore);

    // Puts the banner of `adUnitId` on screen at `position`, or takes it off.
    void setBanner(bool on, const std::string& adUnitId, AdPosition position);
    // Covers the screen with an interstitial.
    void showInterstitial(const std::string& adUnitId);
    // Covers the screen with a rewarded video of `seconds`.
    void showVideo(const std::string& adUnitId, double seconds);
    // The video's countdown: whole seconds left (the label changes only when they do).
    void setVideoLeft(double secondsLeft, double seconds);
    // The video has paid `reward`.
    void videoFinished(const Reward& reward);
    // Takes the full-screen ad off.
    void hideFullScreen();

    bool bannerVisible() const;
    bool fullScreenVisible() const;

  private:
    void buildBanner();
    void buildFullScreen();

    Engine& engine_;
    std::function<void()> onClose_, onLearnMore_;
    Ref<SceneObject> bannerRoot_, banner_;
    Ref<Label> bannerText_;
    Ref<SceneObject> fullRoot_, interstitial_, video_;
    Ref<Label> interstitialUnit_, videoTitle_, videoCountdown_;
    Ref<Image> videoProgress_;
    int shownLeft_ = -1;
};

}  // namespace sk

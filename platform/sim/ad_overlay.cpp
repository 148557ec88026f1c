// The simulated ads' screens: a banner canvas and a full-screen canvas, built once.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/ad_overlay.h"

#include <cmath>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr vec4 kWhite{1, 1, 1, 1};
constexpr vec4 kDim{0.72f, 0.74f, 0.8f, 1};
constexpr vec4 kAdYellow{0.98f, 0.8f, 0.2f, 1};
constexpr vec4 kAdBlue{0.2f, 0.5f, 0.95f, 1};

// Whole amounts print without a fraction, so 10.0 gives "10". Others take std::to_string's six
// decimals and lose the trailing zeros, so 2.5 goes from "2.500000" to "2.5". The 1e15 bound keeps
// the cast inside int64_t's range, which an infinite or huge double would leave.
std::string amountText(double a) {
    if (a == std::floor(a) && std::fabs(a) < 1e15) return std::to_string(int64_t(a));
    std::string s = std::to_string(a);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

}  // namespace

// Runs once, from the first setBanner() that turns the banner on. The bottom anchor used here is
// only a starting place, since setBanner() sets the rectangle again on each show.
void AdOverlay::buildBanner() {
    Canvas& canvas = ui::canvas(engine_, "AdBannerCanvas", ScaleMode::Fit, kBannerSortOrder);
    // The members filled in below are reused for later shows and nothing rebuilds them, so the
    // canvas has to outlast a scene change.
    engine_.keepAcrossLoads(canvas.object());
    SceneObject& banner =
        ui::panel(canvas.object(), "BannerAd", ui::anchored({0.5f, 0}, {0, 0}, kBannerSize),
                  {0.97f, 0.97f, 0.95f, 1});
    ui::image(banner, "Badge", ui::anchored({0, 0.5f}, {12, 0}, {90, 60}), Sprite::Rounded,
              kAdYellow)
        .raycastTarget = false;
    ui::label(banner, "BadgeText", "Ad", ui::anchored({0, 0.5f}, {12, 0}, {90, 60}),
              {.fontSize = 34, .color = {0.1f, 0.1f, 0.1f, 1}, .bold = true});
    ui::label(
        banner, "Title", "Test ad  320 x 50 banner", ui::anchored({0, 1}, {120, -8}, {500, 50}),
        {.fontSize = 32, .color = {0.15f, 0.15f, 0.2f, 1}, .align = HAlign::Left, .bold = true});
    bannerText_ =
        &ui::label(banner, "Unit", "", ui::anchored({0, 0}, {120, 8}, {500, 36}),
                   {.fontSize = 22, .color = {0.4f, 0.4f, 0.45f, 1}, .align = HAlign::Left});
    // bannerRoot_ doubles as the "already built" mark that setBanner() tests. It is the canvas,
    // which is switched on and off, while banner_ is the panel inside it that is moved.
    bannerRoot_ = &canvas.object();
    banner_ = &banner;
}

// Builds both full-screen ads as sibling panels under one root. The root's active flag decides
// whether an ad shows at all, and the panels' own flags decide which one.
void AdOverlay::buildFullScreen() {
    Canvas& canvas =
        ui::canvas(engine_, "AdFullScreenCanvas", ScaleMode::Fit, kFullScreenSortOrder);
    engine_.keepAcrossLoads(canvas.object());
    SceneObject& root = canvas.object();

    // Both full-screen ads cover everything, take every press and share the close button's place.
    auto closeButton = [&](SceneObject& parent) {
        // Both panels get a button with this same name, which stays unambiguous on screen because
        // the show methods leave just one panel active.
        Button& b = ui::iconButton(parent, "AdClose", Sprite::Cross, Ref<Component>(), "",
                                   ui::anchored({1, 1}, {-40, -60}, {120, 120}),
                                   {.sprite = Sprite::Circle, .color = {0.3f, 0.3f, 0.35f, 1}});
        // The handler captures only `this`, not the builder's locals, so it remains valid after
        // the build returns, but the overlay must outlive its buttons. It hides nothing itself:
        // the ad stays up until hideFullScreen() is called.
        b.onClick.call([this] {
            if (onClose_) onClose_();
        });
    };

    SceneObject& inter = ui::panel(root, "InterstitialAd", ui::fill(), {0.06f, 0.07f, 0.1f, 0.98f});
    ui::label(inter, "Badge", "Test Ad", ui::anchored({0, 1}, {40, -60}, {300, 90}),
              {.fontSize = 44, .color = kAdYellow, .align = HAlign::Left, .bold = true});
    SceneObject& card =
        ui::panel(inter, "Card", ui::centred({0, 80}, {900, 900}), kAdBlue, Sprite::Rounded);
    ui::label(card, "Title", "Your ad here", ui::anchored({0.5f, 1}, {0, -220}, {860, 160}),
              {.fontSize = 100, .color = kWhite, .bold = true});
    ui::label(card, "Subtitle", "a full-screen interstitial",
              ui::anchored({0.5f, 1}, {0, -380}, {860, 80}), {.fontSize = 50, .color = kWhite});
    interstitialUnit_ = &ui::label(card, "Unit", "", ui::anchored({0.5f, 0}, {0, 60}, {860, 60}),
                                   {.fontSize = 30, .color = {1, 1, 1, 0.7f}});
    closeButton(inter);

    SceneObject& video =
        ui::panel(root, "RewardedVideoAd", ui::fill(), {0.03f, 0.03f, 0.05f, 0.99f});
    ui::label(video, "Badge", "Test Ad", ui::anchored({0, 1}, {40, -60}, {300, 90}),
              {.fontSize = 44, .color = kAdYellow, .align = HAlign::Left, .bold = true});
    videoTitle_ = &ui::label(video, "Title", "Rewarded video", ui::centred({0, 360}, {1000, 120}),
                             {.fontSize = 80, .color = kWhite, .bold = true});
    videoCountdown_ = &ui::label(video, "Countdown", "", ui::centred({0, 100}, {1000, 200}),
                                 {.fontSize = 120, .color = kAdYellow, .bold = true});
    SceneObject& bar = ui::panel(video, "ProgressTrack", ui::centred({0, -120}, {800, 36}),
                                 {0.25f, 0.25f, 0.3f, 1}, Sprite::Rounded);
    Image& progress = ui::image(bar, "Progress", ui::fill(), Sprite::Rounded, kAdYellow);
    // A horizontally filled image shows the part of the bar given by setFillAmount(), so progress
    // needs no resizing of the rectangle.
    progress.type = ImageType::Filled;
    progress.fillMethod = FillMethod::Horizontal;
    progress.raycastTarget = false;
    videoProgress_ = &progress;
    Button& more =
        ui::button(video, "AdLearnMore", "Learn more", Ref<Component>(), "",
                   ui::anchored({0.5f, 0}, {0, 260}, {520, 140}),
                   {.color = kAdBlue, .text = {.fontSize = 54, .color = kWhite, .bold = true}});
    // Only reports the press; the video panel and its countdown are left as they are.
    more.onClick.call([this] {
        if (onLearnMore_) onLearnMore_();
    });
    ui::label(video, "Hint", "closing before the end earns nothing",
              ui::anchored({0.5f, 0}, {0, 120}, {1000, 60}), {.fontSize = 34, .color = kDim});
    closeButton(video);

    // Everything starts inactive, so building shows nothing by itself; the show method that asked
    // for the build then switches on its panel and the root.
    inter.setActive(false);
    video.setActive(false);
    root.setActive(false);
    fullRoot_ = &root;
    interstitial_ = &inter;
    video_ = &video;
}

// ---- Public functions -----------------------------------------------------------------------

AdOverlay::AdOverlay(Engine& engine, std::function<void()> onClose,
                     std::function<void()> onLearnMore)
    : engine_(engine), onClose_(std::move(onClose)), onLearnMore_(std::move(onLearnMore)) {}

// Turning off a banner that was never shown returns before anything is built. Each show refreshes
// the unit text and the anchor, so a visible banner can move from bottom to top without a rebuild;
// hiding leaves both as they were.
void AdOverlay::setBanner(bool on, const std::string& adUnitId, AdPosition position) {
    if (!on && !bannerRoot_) return;
    if (!bannerRoot_) buildBanner();
    if (on) {
        bannerText_->text = adUnitId;
        // The anchor's y picks the screen edge, 0 for the bottom and 1 for the top. Any position
        // other than Bottom goes to the top.
        ui::rect(*banner_, position == AdPosition::Bottom
                               ? ui::anchored({0.5f, 0}, {0, 0}, kBannerSize)
                               : ui::anchored({0.5f, 1}, {0, 0}, kBannerSize));
    }
    bannerRoot_->setActive(on);
}

void AdOverlay::showInterstitial(const std::string& adUnitId) {
    if (!fullRoot_) buildFullScreen();
    interstitialUnit_->text = adUnitId;
    // The two panels share the root, so the other one is switched off first; otherwise a video
    // shown earlier would still be active beside the interstitial. The root comes last, when its
    // contents are settled.
    video_->setActive(false);
    interstitial_->setActive(true);
    fullRoot_->setActive(true);
}

void AdOverlay::showVideo(const std::string& adUnitId, double seconds) {
    if (!fullRoot_) buildFullScreen();
    // videoFinished() changes this title, so a second video has to put it back.
    videoTitle_->text = "Rewarded video";
    (void)adUnitId;
    // A countdown is never below 0, so -1 matches no real value and forces the next call to write
    // the label. Without it, a video starting at the number last shown would keep the old text,
    // such as the previous reward.
    shownLeft_ = -1;
    setVideoLeft(seconds, seconds);
    interstitial_->setActive(false);
    video_->setActive(true);
    fullRoot_->setActive(true);
}

// Rounds up, so 4.2 seconds left reads "Reward in 5" and 0 appears only when the time is up. The
// bar moves on every call: with 4.2 of 30 seconds left it is filled to 1 - 0.14 = 0.86. A video of
// zero length gets a full bar instead of a division by zero. Before the screens are built the call
// does nothing.
void AdOverlay::setVideoLeft(double secondsLeft, double seconds) {
    if (!videoCountdown_) return;
    const int left = int(std::ceil(std::max(0.0, secondsLeft)));
    if (left != shownLeft_) {
        shownLeft_ = left;
        videoCountdown_->text = "Reward in " + std::to_string(left);
    }
    videoProgress_->setFillAmount(seconds > 0 ? float(1.0 - secondsLeft / seconds) : 1.f);
}

// Reuses the countdown label for the reward, for example "10 coins", and leaves shownLeft_ alone.
// A later setVideoLeft() with the same whole second therefore keeps this text, while a different
// second would overwrite it.
void AdOverlay::videoFinished(const Reward& reward) {
    if (!videoCountdown_) return;
    videoTitle_->text = "Reward earned";
    videoCountdown_->text = amountText(reward.amount) + " " + reward.type;
    videoProgress_->setFillAmount(1.f);
}

void AdOverlay::hideFullScreen() {
    // Only the root is switched off. The panels keep their own flags, which is harmless because
    // both show methods set the two of them again.
    if (fullRoot_) fullRoot_->setActive(false);
}

bool AdOverlay::bannerVisible() const {
    // Reads the flag that setBanner() sets on the canvas; a banner not yet built counts as hidden.
    return bannerRoot_ && bannerRoot_->activeSelf();
}

bool AdOverlay::fullScreenVisible() const {
    return fullRoot_ && fullRoot_->activeSelf();
}

}  // namespace sk

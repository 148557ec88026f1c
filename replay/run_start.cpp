// A run's start in the middle of a session: taken and set up again.

// ---- Includes -------------------------------------------------------------------------------
#include <limits>

#include "replay/run_start.h"

#include "content/button_click.h"
#include "content/runner/runner_content.h"
#include "platform/sim/services.h"
#include "platform/sim/sim_ads.h"
#include "platform/sim/sim_game_services.h"
#include "platform/sim/toast.h"
#include "replay/recorder.h"
#include "runner/services/AdManager.h"

namespace sk::replay {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The objects kept across loads a run's start can make again.
constexpr const char* kButtonClick = "ButtonClick";
constexpr const char* kAdManager = "AdManager";
constexpr const char* kToast = "ServiceToast";
constexpr const char* kBanner = "AdBannerCanvas";
constexpr const char* kFullScreen = "AdFullScreenCanvas";

// Decides what captureRunStart accepts. restoreRunStart has a branch for each of these names, so a
// name added here needs a branch there too.
bool known(const std::string& name) {
    for (const char* k : {kButtonClick, kAdManager, kToast, kBanner, kFullScreen})
        if (name == k) return true;
    return false;
}

// Answers every ad load asked so far at once (their outcomes are scripted) and hands their
// events to the game, as the services' frame would once they fall due.
void answerLoads(SimServices& services) {
    // An event handed to the game may ask for another load, so one round may not be enough. Eight
    // rounds bound the loop if requests keep coming; restoreRunStart checks afterwards whether
    // anything is left.
    for (int i = 0; i < 8 && (services.sdkThread().scheduled() || services.mainThread().pending());
         ++i) {
        // Infinity makes every scheduled event due, whatever its time. The SDK's queue runs before
        // the main one, so what it hands over is drained in the same round.
        services.sdkThread().runDue(std::numeric_limits<double>::infinity(), services.engine().log);
        services.mainThread().drain([](const std::function<void()>& f) { f(); });
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::optional<RunStart> captureRunStart(Engine& e, double clockSeconds, std::string& why) {
    // Every refusal below sets `why` and returns nothing, so a half-filled RunStart never leaves
    // this function.
    RunStart s;
    s.time = e.time.saved();
    s.random = e.random.state();
    s.clockSeconds = clockSeconds;
    s.ticks = e.app.localTicks();
    s.sessionFlags.assign(e.app.sessionFlags.begin(), e.app.sessionFlags.end());
    const SceneObject* fullScreen = nullptr;
    for (const auto& root : e.roots()) {
        // The autoplayer's (its input is recorded) and the app's own notices play no part.
        if (!e.keptAcrossLoads(*root) || root->tag == "autoplay" || root->tag == "overlay")
            continue;
        if (!known(root->name)) {
            why = "an object kept across loads a run's start cannot make: " + root->name;
            return std::nullopt;
        }
        // Remembered because its children tell, further down, which kind of ad was shown last.
        if (root->name == kFullScreen) fullScreen = root.get();
        // The names are kept in the order of the roots, and restoreRunStart makes the objects in
        // that same order. The digest hashes the roots in order, so a swapped pair would give
        // another digest.
        s.kept.push_back(root->name);
    }
    SimServices* found = e.system<SimServices>();  // (looked for, not made: that would be play)
    if (!found) {
        why = "no simulated services";
        return std::nullopt;
    }
    SimServices& services = *found;
    SimAdNetwork& ads = services.ads();
    // Only loads can be set up again, so each scheduled event has to be one. With two loads in
    // flight and three events scheduled, the third has no place in a RunStart.
    if (services.sdkThread().scheduled() != ads.loadsInFlight() ||
        services.mainThread().pending()) {
        why = "an ad's event is being handed over";
        return std::nullopt;
    }
    // A RunStart holds only whether the player is signed in, not an answer on its way.
    if (services.games().pendingSignIns()) {
        why = "a sign-in is being answered";
        return std::nullopt;
    }
    const SimAdNetwork::Saved saved = ads.saved();
    s.adsInitializeCalls = saved.initializeCalls;
    s.adsAppId = saved.appId;
    s.adsSessionStart = saved.sessionStart;
    s.adsLastInterstitial = saved.lastInterstitialAt;
    s.adsRandom = saved.random;
    s.adShowing = uint8_t(saved.showing);
    s.adShowingUnit = saved.showingUnit;
    s.adScreen = uint8_t(saved.screen);
    s.adAppearsAt = saved.appearsAt;
    s.adCloseAt = saved.closeAt;
    s.adVideoEnds = saved.videoEnds;
    s.bannerShown = ads.bannerOnScreen();
    const AdManager* manager = AdManager::_instance;
    // The kept object and the static instance must agree, both there or both missing. The three
    // ads must exist as well, because they are dereferenced just below.
    const bool hasManager = std::find(s.kept.begin(), s.kept.end(), kAdManager) != s.kept.end();
    if (hasManager != bool(manager) ||
        (manager &&
         (!manager->interstitial || !manager->rewardBasedVideo || !manager->bannerView))) {
        why = "the ad manager is not in a state its first frame makes";
        return std::nullopt;
    }
    if (manager) {
        s.interstitialLoaded = manager->interstitial->isLoaded();
        s.videoLoaded = manager->rewardBasedVideo->isLoaded();
        // A due time of 0 or more means a load on its way; a negative one means none. The count
        // below and restoreRunStart both rely on this.
        s.bannerLoadDue = ads.loadDue(manager->bannerView.get());
        s.interstitialLoadDue = ads.loadDue(manager->interstitial.get());
        s.videoLoadDue = ads.loadDue(manager->rewardBasedVideo);
    }
    // Every load on its way is one of the ad manager's (a video neither loaded nor being loaded
    // is no state its handlers leave).
    s.orphanLoadDues = ads.orphanLoads();
    // With the banner and the video loading and one orphan, the sum is 1 + 0 + 1 + 1 = 3, which
    // has to equal the network's own count. Otherwise some load would be lost in the replay.
    const size_t loading = size_t(s.bannerLoadDue >= 0) + size_t(s.interstitialLoadDue >= 0) +
                           size_t(s.videoLoadDue >= 0) + s.orphanLoadDues.size();
    if (loading != ads.loadsInFlight() || (manager && !s.videoLoaded && s.videoLoadDue < 0)) {
        why = "an ad is being loaded for no ad the manager holds";
        return std::nullopt;
    }
    // 1 stands for an interstitial and 2 for a video. If neither child is active the field keeps
    // its default, and restoreRunStart shows an interstitial for anything but 2.
    if (fullScreen)
        for (const auto& child : fullScreen->children()) {
            if (child->name == "InterstitialAd" && child->activeSelf()) s.fullScreenLast = 1;
            if (child->name == "RewardedVideoAd" && child->activeSelf()) s.fullScreenLast = 2;
        }
    s.signedIn = gameServices(e).localPlayer().authenticated();
    Toast& toast = services.toast();
    s.toastText = toast.text();
    s.toastUntil = toast.until();
    s.toastVisible = toast.visible();
    return s;
}

bool restoreRunStart(Engine& e, const RunStart& s, std::string& why) {
    SimServices& services = SimServices::of(e);
    SimAdNetwork& ads = services.ads();
    // Objects come first and saved values last, because making the objects runs a frame and shows
    // ads, which moves the very state that is restored at the end.
    for (const std::string& name : s.kept) {
        if (name == kButtonClick) {
            useButtonClick(e);
        } else if (name == kAdManager) {
            // The manager is reached through one static instance, so a second one, for example
            // from a name listed twice, is refused.
            if (AdManager::_instance) {
                why = "two ad managers";
                return false;
            }
            // Made as the scene makes it; its first frame initialises the network and asks
            // for the ads, whose outcomes are the recorded ones.
            makeAdManager(e);
            // The outcomes must be scripted before the frame below runs, since that frame makes
            // the requests that use them.
            ads.scriptNextLoad(AdFormat::Banner, s.bannerShown);
            ads.scriptNextLoad(AdFormat::Interstitial, s.interstitialLoaded);
            // Loaded even if the recorded video was not: captureRunStart accepts an unloaded video
            // only with a load on its way, and loadVideoAgain starts that load further down.
            ads.scriptNextLoad(AdFormat::RewardedVideo, true);
            // A frame of zero length lets the manager do its first-frame work without advancing
            // the game by any duration.
            e.runFrame(0);
        } else if (name == kToast) {
            services.toast().restore(s.toastText, s.toastUntil, s.toastVisible);
        } else if (name == kBanner) {
            // The banner's canvas comes with its answered load. Answering here, not after the
            // loop, gives the canvas its recorded place among the kept objects.
            answerLoads(services);
            if (!ads.bannerOnScreen()) {
                why = "the banner did not come on screen";
                return false;
            }
        } else if (name == kFullScreen) {
            // The ad last shown, on screen still or taken off.
            const bool onScreen = s.adScreen >= uint8_t(SimAdNetwork::Screen::Interstitial);
            if (s.fullScreenLast == 2) {
                const double seconds = services.settings().simAds.videoSeconds;
                ads.overlay().showVideo(s.adShowingUnit, seconds);
                // A paid video is shown as finished, with its reward. One still playing gets the
                // time it has left: ending at 130 with the real clock at 118, it has 12 seconds to
                // go.
                if (onScreen && s.adScreen == uint8_t(SimAdNetwork::Screen::VideoPaid))
                    ads.overlay().videoFinished(ads.reward());
                else if (onScreen)
                    ads.overlay().setVideoLeft(s.adVideoEnds - s.time.realTime, seconds);
            } else {
                ads.overlay().showInterstitial(s.adShowingUnit);
            }
            // Showing the ad and hiding it at once still leaves the canvas in place, as it was in
            // the session after the ad was taken off.
            if (!onScreen) ads.overlay().hideFullScreen();
        } else {
            // captureRunStart does not write such a name, but a recording read from bytes may hold
            // one.
            why = "an object kept across loads a run's start cannot make: " + name;
            return false;
        }
    }
    // Without a kept banner, nothing in the loop has answered the manager's loads yet.
    answerLoads(services);
    // This must come before the loads below are asked again, since those are meant to stay
    // scheduled when the function returns.
    if (services.sdkThread().scheduled() || services.mainThread().pending() || !ads.idle()) {
        why = "the ads could not be set up as the run started";
        return false;
    }
    // The loads that were on their way, answered when they were due.
    if (AdManager* manager = AdManager::_instance) {
        if (s.bannerLoadDue >= 0) ads.loadAgain(manager->bannerView, s.bannerLoadDue);
        if (s.interstitialLoadDue >= 0) ads.loadAgain(manager->interstitial, s.interstitialLoadDue);
        if (s.videoLoadDue >= 0) ads.loadVideoAgain(s.videoLoadDue);
        for (double due : s.orphanLoadDues) ads.loadOrphan(due);
    } else if (s.bannerLoadDue >= 0 || s.interstitialLoadDue >= 0 || s.videoLoadDue >= 0) {
        why = "ad loads on their way without an ad manager";
        return false;
    }
    // The whole saved state replaces what the manager's first frame and the shown ads left in the
    // network, such as the count of initialise calls and the random state.
    SimAdNetwork::Saved saved;
    saved.initializeCalls = s.adsInitializeCalls;
    saved.appId = s.adsAppId;
    saved.sessionStart = s.adsSessionStart;
    saved.lastInterstitialAt = s.adsLastInterstitial;
    saved.random = s.adsRandom;
    saved.showing = s.adShowing;
    saved.showingUnit = s.adShowingUnit;
    saved.screen = s.adScreen;
    saved.appearsAt = s.adAppearsAt;
    saved.closeAt = s.adCloseAt;
    saved.videoEnds = s.adVideoEnds;
    ads.restore(saved);
    services.games().setSignedIn(s.signedIn);
    // Clocks and random numbers are set only now, so whatever the setup above took from them
    // leaves no trace in the run.
    e.time.restore(s.time);
    e.random.setState(s.random);
    e.app.sessionFlags = std::set<std::string>(s.sessionFlags.begin(), s.sessionFlags.end());
    e.app.setFixedTicks(s.ticks);
    return true;
}

}  // namespace sk::replay

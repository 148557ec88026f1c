// AdManager: the ad component of the runner game, one instance for the whole run of the app.
//
// Until the ad network is wired in, it registers as the single instance (a second one removes
// itself), keeps its object across scene loads, and counts interstitial requests.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"

namespace sk {

class AdManager : public ComponentOf<AdManager> {
public:
    SK_COMPONENT(AdManager)
    static AdManager* _instance;
    int interstitialsShown = 0;

    void created() override;
    void destroyed() override {
        if (_instance == this) _instance = nullptr;
    }
    // Shows an interstitial ad (when one is loaded).
    void showInstertitial();
    // Shows the rewarded video (when one is loaded); its reward pays 50 coins.
    void showRewardVideoAds();
};

}  // namespace sk

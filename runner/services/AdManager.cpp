// AdManager: the single ad component.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/services/AdManager.h"

namespace sk {

AdManager* AdManager::_instance = nullptr;

// ---- Public functions -----------------------------------------------------------------------

void AdManager::created() {
    if (_instance && _instance != this) {
        engine().destroy(object());
        return;
    }
    _instance = this;
    engine().keepAcrossLoads(object());
}

void AdManager::showInstertitial() { ++interstitialsShown; }

void AdManager::showRewardVideoAds() {}

}  // namespace sk

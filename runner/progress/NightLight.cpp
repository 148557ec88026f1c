// NightLight: moonlight by night, sunlight by day.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/NightLight.h"

#include "runner/progress/GameManager.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void NightLight::apply() {
    const int mode = GameManager::isDayTime == 0 ? 0 : 1;
    // applied_ starts at -1, which matches neither mode, so the first call sets the light whatever
    // the mode is.
    if (mode == applied_) return;
    applied_ = mode;
    const bool night = mode == 0;
    if (sun) {
        sun->intensity = night ? nightIntensity : dayIntensity;
        sun->colour = night ? nightColour : dayColour;
    }
    // The ambient light does not depend on `sun`, so it follows the mode even when no sun is set.
    renderSettings(engine()).ambient = night ? nightAmbient : dayAmbient;
}

}  // namespace sk

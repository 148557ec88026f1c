// NightLight: the scene's light follows the day/night mode.
//
// The game manager paints the camera's background and the fog with the mode's colour; this dims
// what those colours do not reach: the sun and the ambient light on the water, the platforms and
// the runner, to a cool moonlight by night. Every frame it compares GameManager::isDayTime with
// the mode it last applied, and sets the light only when the mode changed (1 day, 0 night; any
// other value keeps the day's light, as it keeps the scene's colours).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/render.h"

namespace sk {

class NightLight : public ComponentOf<NightLight> {
  public:
    SK_COMPONENT(NightLight)
    Ref<Light> sun;
    float dayIntensity = 1.f, nightIntensity = 0.38f;
    vec3 dayColour{1.f, 1.f, 1.f}, nightColour{0.75f, 0.82f, 1.f};
    vec3 dayAmbient{0.35f, 0.35f, 0.4f}, nightAmbient{0.13f, 0.15f, 0.24f};

    void firstRun() override { apply(); }
    void frame() override { apply(); }

  private:
    void apply();
    int applied_ = -1;
};

}  // namespace sk

// LandingShadow: where the runner will come down, and what the landing meets there.
//
// It only reads the runner (BallBehavior::BB) and its platforms; it changes nothing the game
// relies on. The platforms' parts (found by name and type) are kept while
// SceneObject::structureVersion stays; their flags and placements are read every frame.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/render.h"

namespace sk {

// What a landing at a point would meet, as LandingShadow judges it.
enum class LandingSpot { Zone, Platform, Water };

// A disc on the ground where the runner will come down: under it while it stands, below the
// landing point of the bounce in progress while it jumps (the rise ends about 0.27 units short
// of the landing z, and the fall is straight down). Its material says what the landing meets:
// a platform's centre zone (the bonus streak's "Centre" marker, whole feet inside it), the rest
// of a platform, or nothing. It shrinks as the runner climbs and hides when the run is over.
class LandingShadow : public ComponentOf<LandingShadow> {
  public:
    SK_COMPONENT(LandingShadow)
    Ref<MeshRenderer> disc;
    MaterialPtr onZone, onPlatform, overWater;
    float ground = 0.75f;     // world y of the runner's feet on the pad or a landed platform
    float lift = 0.05f;       // above the ground level (clear of the platforms' paint)
    float radius = 0.42f;     // world units, with the runner on the ground
    float shortfall = 0.27f;  // how far short of the landing z a rise ends

    void afterFrame() override;
    // What a landing with the feet centred at world (x, z) would meet, among the runner's
    // platforms.
    static LandingSpot judge(float x, float z, float feetHalf);

    // What the disc showed at the last frame.
    LandingSpot spot() const { return spot_; }

  private:
    LandingSpot spot_ = LandingSpot::Platform;
};

}  // namespace sk

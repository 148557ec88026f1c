// Effects of the runner game: self-removing bursts, and the feedback that tells the player what
// the run is doing (where the runner will land, the score changing, the bonus streak, a new
// best). The feedback components only read the runner (BallBehavior::BB) and the labels they are
// given; they change nothing the game relies on.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sk {

// Grows, spins and rises for `lifetime` seconds of game time, then is destroyed.
class EffectBurst : public ComponentOf<EffectBurst> {
public:
    SK_COMPONENT(EffectBurst)
    float lifetime = 0.6f;    // seconds of game time before the effect removes itself
    float growth = 2.5f;      // scale reached at the end, times the start scale
    float riseSpeed = 1.5f;   // world units per second upwards
    float spinSpeed = 360.f;  // degrees per second about y

    void firstRun() override;
    void frame() override;

private:
    float age_ = 0;
    vec3 startScale_{1.f};
};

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
    float lift = 0.05f;       // above the ground level (clear of the platforms' paint)
    float radius = 0.42f;     // world units, with the runner on the ground
    float shortfall = 0.27f;  // how far short of the landing z a rise ends

    void afterFrame() override;
    // What a landing with the feet centred at world (x, z) would meet, among the runner's
    // platforms.
    static LandingSpot judge(float x, float z, float feetHalf);

    LandingSpot spot() const { return spot_; }

private:
    LandingSpot spot_ = LandingSpot::Platform;
};

// Pops its object (a UI element) whenever the label's text changes: scaled up at once, eased
// back over `duration` seconds of real time.
class TextPop : public ComponentOf<TextPop> {
public:
    SK_COMPONENT(TextPop)
    Ref<Label> label;
    float peak = 1.35f;
    float duration = 0.25f;

    void frame() override;

private:
    std::string last_;
    bool seen_ = false;
    float age_ = 1e9f;
};

// The bonus streak on the gameplay screen: a "PERFECT" call-out at every bonus landing (with the
// streak's length from the second one on), and pips that fill towards the three landings that
// light the glow. A broken streak takes its call-out away at once.
class StreakDisplay : public ComponentOf<StreakDisplay> {
public:
    SK_COMPONENT(StreakDisplay)
    Ref<SceneObject> callout;     // shown for `showFor` seconds after a bonus landing
    Ref<Label> calloutText;
    std::vector<Ref<Image>> pips;  // filled up to the streak's length
    Ref<Label> streakText;         // "x4" beside the pips past the third
    vec4 pipOff{1, 1, 1, 0.35f}, pipOn{1, 0.8f, 0.2f, 1};
    float showFor = 0.8f;

    void frame() override;

private:
    int lastCounter_ = 0;
    float age_ = 1e9f;
};

// The game-over card's "new best" ribbon: shown, with a pop and a gentle pulse, when the run
// just over beat the best score the scene started with.
class NewBestBadge : public ComponentOf<NewBestBadge> {
public:
    SK_COMPONENT(NewBestBadge)
    Ref<SceneObject> badge;

    void frame() override;
    bool shown() const { return shownFor_ >= 0; }

private:
    float shownFor_ = -1;
};

}  // namespace sk

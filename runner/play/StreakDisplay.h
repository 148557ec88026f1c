// StreakDisplay: the bonus streak on the gameplay screen.
//
// It only reads the runner (BallBehavior::BB) and the labels it is given.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

// The bonus streak on the gameplay screen: a "PERFECT" call-out at every bonus landing (with the
// streak's length from the second one on), and pips that fill towards the three landings that
// light the glow. The third landing in a row starts the streak with a burst at the runner; a
// broken streak takes its call-out away at once, flashes the pips and says "STREAK LOST". Each
// landing of a streak chimes a note higher: the runner's bonus source (its Sounds entry 2) is
// handed, after every change of the count, the other of two sources with the next step's chime,
// so the chime ringing now is not cut off by the clip change.
class StreakDisplay : public ComponentOf<StreakDisplay> {
  public:
    SK_COMPONENT(StreakDisplay)
    Ref<SceneObject> callout;  // shown for `showFor` seconds after a bonus landing
    Ref<Label> calloutText;
    std::vector<Ref<Image>> pips;  // filled up to the streak's length
    Ref<Label> streakText;         // "x4" beside the pips past the third
    vec4 pipOff{1, 1, 1, 0.35f}, pipOn{1, 0.8f, 0.2f, 1}, pipLost{0.9f, 0.2f, 0.15f, 1};
    float showFor = 0.8f;
    Ref<SceneObject> lostCallout;  // "STREAK LOST", shown for `showFor` seconds after a loss
    Ref<SceneObject> startBurst;   // a template spawned at the runner at the third landing
    std::vector<Ref<AudioSource>> chimeSources;  // two sources taking turns as the bonus source
    std::vector<AudioClipRef> chimes;            // the chime of step 0, 1, 2 … (the last repeats)

    // Number of streak starts and losses shown so far.
    int starts() const { return starts_; }
    int losses() const { return losses_; }

    void frame() override;

  private:
    void nextChime(int counter);
    int lastCounter_ = 0;
    float age_ = 1e9f, lostAge_ = 1e9f;
    int starts_ = 0, losses_ = 0;
    size_t chimeTurn_ = 0;
    // The streak text for `streakFor_` with `streakPips_` pips (none made yet at first).
    std::string streak_;
    int streakFor_ = -1;
    size_t streakPips_ = 0;
};

}  // namespace sk

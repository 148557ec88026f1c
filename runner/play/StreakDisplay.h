// StreakDisplay: the bonus streak on the gameplay screen.
//
// It only reads the runner (BallBehavior::BB) and the labels it is given.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

// The bonus streak on the gameplay screen: a "PERFECT" call-out at every bonus landing (with the
// streak's length from the second one on), and pips that fill towards the three landings that
// light the glow. A broken streak takes its call-out away at once.
class StreakDisplay : public ComponentOf<StreakDisplay> {
  public:
    SK_COMPONENT(StreakDisplay)
    Ref<SceneObject> callout;  // shown for `showFor` seconds after a bonus landing
    Ref<Label> calloutText;
    std::vector<Ref<Image>> pips;  // filled up to the streak's length
    Ref<Label> streakText;         // "x4" beside the pips past the third
    vec4 pipOff{1, 1, 1, 0.35f}, pipOn{1, 0.8f, 0.2f, 1};
    float showFor = 0.8f;

    void frame() override;

  private:
    int lastCounter_ = 0;
    float age_ = 1e9f;
    // The streak text for `streakFor_` with `streakPips_` pips (none made yet at first).
    std::string streak_;
    int streakFor_ = -1;
    size_t streakPips_ = 0;
};

}  // namespace sk

// CardFit: shrinks a card on an upright screen so that it fits under a part of the screen kept
// free (the runner figure in the shop's view), by the local scale of its object about its pivot.
//
// The canvas's area is 1920 reference pixels high on a 9:16 phone and more on a taller one; the
// card's scale is the room between `bottom` and `freeAbove` of the area's height over the
// card's own height, at most 1 and at least `minScale`. A wide screen gets `wideScale`. Runs
// when it first runs and every frame, and sets the scale only when the screen size changed.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class CardFit : public ComponentOf<CardFit> {
  public:
    SK_COMPONENT(CardFit)
    Ref<UIRect> card;
    float freeAbove = 0.55f;  // fraction of the area's height from the bottom the card may use
    float bottom = 130;       // reference pixels kept free at the bottom
    float minScale = 0.6f;
    float wideScale = 1.f;

    // The card's scale for a screen of `screen` pixels.
    float scaleFor(vec2 screen) const;

    void firstRun() override { apply(); }
    void frame() override { apply(); }

  private:
    void apply();
    vec2 doneFor_{0.f};
};

}  // namespace sk

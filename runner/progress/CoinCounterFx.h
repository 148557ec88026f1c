// CoinCounterFx: coins paid out are seen reaching the counter.
//
// The game manager writes the stored balance into `amount` (kept hidden) in every physics step;
// this shows the balance on `shown`. A rise of `flyFrom` coins or more (a claim, a bonus, a
// video's reward) sends a few coin images from where the player last pressed (or from the
// middle of the screen) to the counter's icon while the number counts up to the new balance; a
// smaller rise (a coin picked up in a run) just counts up, and a fall (a purchase) shows at
// once. The counter gives a short pulse as the coins arrive. Runs in real time, so the game's
// time scale neither speeds it up nor stops it.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class CoinCounterFx : public ComponentOf<CoinCounterFx> {
  public:
    SK_COMPONENT(CoinCounterFx)
    Ref<Label> amount;                // the balance as the game manager writes it (scene)
    Ref<Label> shown;                 // what the player sees (scene)
    Ref<UIRect> icon;                 // where flying coins land (scene)
    std::vector<Ref<UIRect>> flyers;  // coin images, hidden while idle (scene)
    int flyFrom = 10;                 // coins
    float countSeconds = 0.9f;        // real seconds of the count-up
    float flySeconds = 0.6f;          // real seconds of one coin's flight
    float stagger = 0.07f;            // real seconds between two coins' starts
    // The number's font: `fontSize` reference pixels, smaller for a number too wide for the
    // label's rect (a balance of ten digits), but not below `minFontSize`.
    float fontSize = 60.f;
    float minFontSize = 38.f;

    // The number on the counter now.
    int displayed() const { return displayed_; }
    // True while coins fly or the number counts.
    bool busy() const { return t_ < total_; }

    void frame() override;

  private:
    void launch(long long gained);
    bool known_ = false;
    int target_ = 0, from_ = 0, displayed_ = 0;
    float t_ = 0, total_ = 0;
    bool flying_ = false;
    vec2 source_{0.f};       // screen pixels
    double pressTime_ = -1;  // real time of the last press
    double lastFrame_ = -1;  // real time of the last frame it ran in
    vec2 pressAt_{0.f};
};

}  // namespace sk

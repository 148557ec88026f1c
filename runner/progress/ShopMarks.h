// ShopMarks: the shop shows what is worn and what the player can afford.
//
// Every physics step, read from the store like the coin labels: a bought prop's WEAR button
// reads "WORN" on a dark button while its worn key is non-zero (the same test its toggle makes);
// a price the balance does not reach is greyed, and so is a skin's lock.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class ShopMarks : public ComponentOf<ShopMarks> {
  public:
    SK_COMPONENT(ShopMarks)
    struct Wear {
        std::string_view wornKey;  // one of keys::propWorn (static storage)
        Ref<Image> button;         // the WEAR button's image
        Ref<Label> text;
        Ref<Image> cell;  // the prop's cell, tinted while worn
    };
    struct Price {
        int price = 0;
        Ref<Image> button;  // the price button's (or skin lock's) image
        Ref<Label> text;    // may be unset
    };
    std::vector<Wear> wear;
    std::vector<Price> prices;
    vec4 wearColour{0.1f, 0.5f, 0.25f, 1}, wornColour{0.12f, 0.12f, 0.18f, 1};
    vec4 cellColour{0.92f, 0.9f, 0.88f, 1}, wornCellColour{0.8f, 0.93f, 0.82f, 1};
    vec4 affordColour{0.98f, 0.75f, 0.15f, 1}, tooDearColour{0.78f, 0.78f, 0.8f, 1};
    vec4 affordText{0.12f, 0.12f, 0.18f, 1}, tooDearText{0.3f, 0.3f, 0.34f, 1};
    // Skin locks keep their own colour while affordable, this one otherwise.
    vec4 lockAfford{0.2f, 0.2f, 0.25f, 0.85f}, lockTooDear{0.45f, 0.45f, 0.5f, 0.9f};

    void physicsStep() override;
};

}  // namespace sk

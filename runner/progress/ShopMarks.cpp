// ShopMarks: worn props and prices out of reach, from the store.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/ShopMarks.h"

#include "common/keys.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void ShopMarks::physicsStep() {
    SaveStore& store = engine().store();
    for (Wear& w : wear) {
        // A key the store has no value for reads as 0, so the prop counts as not worn.
        const bool worn = store.getInt(w.wornKey, 0) != 0;
        if (w.button) w.button->color = worn ? wornColour : wearColour;
        if (w.text) {
            const char* t = worn ? "WORN" : "WEAR";
            // Assigned only when the wording differs, so a step without a change leaves the
            // label's text untouched.
            if (w.text->text != t) w.text->text = t;
        }
        if (w.cell) w.cell->color = worn ? wornCellColour : cellColour;
    }
    const int coins = store.getInt(keys::coinsAmount, 0);
    for (Price& p : prices) {
        // A balance equal to the price is enough: 100 coins afford a price of 100.
        const bool afford = coins >= p.price;
        if (p.button) {
            // An entry without a label is coloured as a skin's lock, one with a label as a price
            // button.
            if (p.text)
                p.button->color = afford ? affordColour : tooDearColour;
            else
                p.button->color = afford ? lockAfford : lockTooDear;
        }
        if (p.text) p.text->color = afford ? affordText : tooDearText;
    }
}

}  // namespace sk

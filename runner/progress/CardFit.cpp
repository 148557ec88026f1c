// CardFit: a card scaled to the room an upright screen leaves it.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/CardFit.h"

#include <algorithm>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

float CardFit::scaleFor(vec2 screen) const {
    // A square screen counts as upright.
    if (screen.x > screen.y) return wideScale;
    const Canvas* canvas = nullptr;
    // Climbs from the card's own object to the nearest canvas above it.
    for (SceneObject* o = card ? &card->object() : nullptr; o && !canvas; o = o->parent())
        canvas = o->get<Canvas>();
    const float s = canvas ? canvas->scaleFor(screen) : 0.f;
    if (!card || s <= 0 || card->size.y <= 0) return 1.f;
    // Screen pixels over the canvas scale give reference pixels, the unit of `bottom` and the
    // card's size.
    const float areaHeight = screen.y / s;
    // With the defaults, an area 1920 high leaves 1056 - 130 = 926, so a card 1200 high gets about
    // 0.77.
    return std::clamp((areaHeight * freeAbove - bottom) / card->size.y, minScale, 1.f);
}

void CardFit::apply() {
    const vec2 screen = engine().screenSize();
    if (!card || screen == doneFor_) return;
    doneFor_ = screen;
    const float k = scaleFor(screen);
    card->object().setLocalScale({k, k, 1.f});
}

}  // namespace sk

// DragCoach: the moving hand until the first drag.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/play/DragCoach.h"

#include <cmath>

#include "runner/play/DragMove.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void DragCoach::frame() {
    Engine& e = engine();
    const bool steering = DragMove::instance && DragMove::instance->hasGameStarted;
    bool dragged = e.app.sessionFlags.count(kDraggedFlag) > 0;
    if (steering && !dragged) {
        // A press counts only if it begins while steering is allowed, so a finger already down
        // from the start screen cannot end the coaching.
        if (e.input.pointerPressed()) {
            pressing_ = true;
            pressX_ = e.input.pointerPosition().x;
        }
        if (pressing_ && e.input.pointerHeld() &&
            std::fabs(e.input.pointerPosition().x - pressX_) >= dragPixels) {
            // Updating the local copy as well hides the hint in this same frame.
            dragged = true;
            e.app.sessionFlags.insert(kDraggedFlag);
        }
        if (!e.input.pointerHeld()) pressing_ = false;
    }
    const bool on = steering && !dragged;
    if (hint && hint->activeSelf() != on) hint->setActive(on);
    if (!on || !hand) return;
    t_ += e.time.unscaledDeltaTime();
    // The sine starts at the centre: with period 1.4 the hand is 220 right at 0.35 s and 220 left
    // at 1.05 s.
    hand->position.x = swing * std::sin(6.2831853f * t_ / period);
}

}  // namespace sk

// DragCoach: keeps the "drag sideways" hand on screen, sliding from side to side, from the start
// of the run until the player's first sideways drag of the session.
//
// A new player usually meets an off-centre first platform; the hint on the start screen goes
// with the start press, so the hand comes back over the run, under the runner, and stays there
// until a press has moved at least `dragPixels` sideways while steering is allowed. The flag is
// the application's session flag "dragged": it holds for the app's run, across restarts, and is
// not stored (a replay's own application starts without it, as the recorded run did). Runs in
// real time, so the game's time scale does not speed the hand up.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class DragCoach : public ComponentOf<DragCoach> {
  public:
    SK_COMPONENT(DragCoach)
    Ref<SceneObject> hint;  // the hand and its text, shown while coaching
    Ref<UIRect> hand;       // slid from side to side
    float swing = 220;      // reference pixels to each side
    float period = 1.4f;    // seconds of one sweep there and back
    float dragPixels = 12;  // screen pixels sideways that count as a drag

    // The session flag set once the player has steered in this app's run.
    static constexpr const char* kDraggedFlag = "dragged";

    void frame() override;

  private:
    float t_ = 0;
    bool pressing_ = false;
    float pressX_ = 0;
};

}  // namespace sk

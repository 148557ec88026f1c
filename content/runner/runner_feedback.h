// The run's feedback, added to scene 0 after its screens: the landing shadow in the world, the
// score pop and the bonus streak (call-out and pips) on the gameplay screen, and the "new best"
// ribbon inside the game-over card. None of it takes the pointer: drags still reach the track.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include "content/runner/runner_screens.h"

namespace sk {
class BallBehavior;
namespace runner_content {

// Adds the landing shadow to the scene, the score pop to `runner`'s score label, the streak to
// the gameplay panel and the ribbon to the game-over card of `screens`.
void buildPlayFeedback(Engine& e, const Screens& screens, BallBehavior& runner);

}  // namespace runner_content
}  // namespace sk
